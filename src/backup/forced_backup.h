#pragma once
// "Back up now" pressed again while its backup runs: one forced backup at a time in the
// process. A call while one runs does not copy the database again; it waits for that one and
// gets its outcome. Any thread.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "base/result.h"

namespace brevlin::backup {

class SingleFlight {
 public:
  using Work = std::function<Result<std::string>()>;
  // `on_join` runs when a call joins the run under way, before it waits (tests use it to
  // let that run end).
  explicit SingleFlight(std::function<void()> on_join = {}) : on_join_(std::move(on_join)) {}
  // Runs `work` when no run is under way; otherwise waits for the run under way (until
  // `stop`: "stopped") and returns its outcome without running `work`.
  Result<std::string> run(const Work& work, std::stop_token stop = {});

 private:
  struct Flight {
    std::mutex mutex;
    std::condition_variable_any landed;
    std::optional<Result<std::string>> outcome;  // guarded by mutex
  };
  std::function<void()> on_join_;
  std::mutex mutex_;
  std::shared_ptr<Flight> current_;  // guarded by mutex_
};

// The program's forced backups (the command backup_now).
SingleFlight& forced_backups();

}  // namespace brevlin::backup
