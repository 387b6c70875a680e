#include "backup/forced_backup.h"

namespace brevlin::backup {

Result<std::string> SingleFlight::run(const Work& work, std::stop_token stop) {
  std::shared_ptr<Flight> flight;
  bool runs_it = false;
  {
    std::lock_guard lock(mutex_);
    if (!current_) {
      current_ = std::make_shared<Flight>();
      runs_it = true;
    }
    flight = current_;
  }
  if (!runs_it) {
    if (on_join_) on_join_();
    std::unique_lock lock(flight->mutex);
    if (!flight->landed.wait(lock, stop, [&] { return flight->outcome.has_value(); })) return fail("stopped");
    return *flight->outcome;
  }
  // Ends the run and answers those waiting on it, also when `work` throws.
  struct Land {
    SingleFlight& self;
    Flight& flight;
    const Result<std::string>& outcome;
    ~Land() {
      {
        std::lock_guard lock(self.mutex_);
        self.current_.reset();
      }
      {
        std::lock_guard lock(flight.mutex);
        flight.outcome = outcome;
      }
      flight.landed.notify_all();
    }
  };
  Result<std::string> outcome = fail("backup failed");
  {
    const Land land{*this, *flight, outcome};
    outcome = work();
  }
  return outcome;
}

SingleFlight& forced_backups() {
  static SingleFlight flights;
  return flights;
}

}  // namespace brevlin::backup
