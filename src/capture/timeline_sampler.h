#pragma once
// The timeline sampler: while the user has the timeline on, looks every few seconds at the
// frontmost window and records it as `timeline` blocks, a new block whenever the application
// or the title changes and a later `endedAt` while they stay. Blocks older than 30 days are
// pruned when a new block is made. One thread, stopped and joined at quit; a database
// connection per cycle; no lock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/frontmost.h"
#include "platform/stop_signal.h"

namespace brevlin::capture {

// Epoch milliseconds now.
using MillisClock = std::function<std::int64_t()>;
// Waits for the given time; false when the sampler is to stop instead (the wait may end early).
using Sleeper = std::function<bool(std::chrono::seconds)>;

std::int64_t system_now_ms();

class TimelineSampler {
 public:
  TimelineSampler(std::string db_path, std::unique_ptr<platform::FrontmostReader> reader, MillisClock now_ms,
                  Sleeper sleep);

  // Sleeps the pause (15 s before the first cycle), then runs one cycle; false, without a
  // cycle, when the sleep says to stop. Sampler thread only.
  bool step();
  // Steps until the sleeper says to stop.
  void run();

 private:
  struct LastSample {
    std::string app;
    std::string title;
    std::string block_id;
  };

  void cycle();

  std::string db_path_;
  std::unique_ptr<platform::FrontmostReader> reader_;
  MillisClock now_ms_;
  Sleeper sleep_;
  std::chrono::seconds pause_{15};
  std::optional<LastSample> last_;  // none at start and while the timeline is off
};

// Starts a thread running the sampler, on the system clock, until `stop` is requested; its
// pauses end at once then. The caller joins the thread after requesting the stop; `stop`
// outlives it. The shell's setup step calls it once, with a copy of the database path and the
// X11 reader.
std::thread start_timeline_sampler(std::string db_path, std::unique_ptr<platform::FrontmostReader> reader,
                                   const platform::StopSignal& stop);

}  // namespace brevlin::capture
