#pragma once
// brevlin::TrayState: the tray menu's status and toggle items, stored by the setup step once
// the tray exists. Main thread only; the mutexes mirror the shell's contract.
#include <memory>
#include <mutex>
#include <string>

namespace brevlin {

class TrayItem {
 public:
  virtual ~TrayItem() = default;
  virtual void set_text(const std::string& text) = 0;
};

struct TrayState {
  std::mutex status_mutex;
  std::unique_ptr<TrayItem> status;  // guarded by status_mutex; empty until the tray exists
  std::mutex toggle_mutex;
  std::unique_ptr<TrayItem> toggle;  // guarded by toggle_mutex
};

}  // namespace brevlin
