#pragma once
// The program's background threads, started by the setup step with copies of the database
// path (the start-up backup locks brevlin::DbPath itself) and all stopped and joined here,
// in one place, before the program ends: no thread may still use SQLite while static objects
// are destroyed. A thread added later starts here, waits on `stop_` in its pauses, and is
// joined in stop_and_join().
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_server.h"
#include "platform/stop_signal.h"
#include "store/db_path.h"

namespace brevlin::shell {

class BackgroundThreads {
 public:
  BackgroundThreads() = default;
  ~BackgroundThreads();  // stop_and_join()
  BackgroundThreads(const BackgroundThreads&) = delete;
  BackgroundThreads& operator=(const BackgroundThreads&) = delete;

  // Main thread. A failed bind is written to standard error and the program goes on without.
  void start_capture_server(const std::string& db_path, std::uint16_t port);
  void start_timeline_sampler(const std::string& db_path);
  // The one-off start-up backup (wait 4 s, back up, mirror, diagnostic line). `db_path` must
  // outlive stop_and_join().
  void start_startup_backup(DbPath& db_path);

  // Removes what earlier processes left: documents in the documents folder older than a day
  // and receipt parts no writer holds. A short thread of its own, off the window's thread.
  void start_startup_tidy();

  // The capture server's port while it runs (port 0 above binds an ephemeral one).
  std::optional<std::uint16_t> capture_port() const;

  // Asks every thread to stop, ends the capture server's connections, lets the sync copies
  // under way and waiting land, abandons a running object-store transfer and waits for all
  // of them, so no thread using SQLite, libcurl or OpenSSL is left. One thread at a time,
  // once the event loop has ended (quitting bounds it, see App::run); a second call does
  // nothing.
  void stop_and_join();

 private:
  platform::StopSignal stop_;
  std::unique_ptr<capture::CaptureServer> capture_;
  std::vector<std::thread> threads_;  // each ends soon after stop_ is requested
  std::jthread startup_backup_;
};

}  // namespace brevlin::shell
