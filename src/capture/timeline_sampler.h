#pragma once
// The timeline sampler: while the user has the timeline on, looks every few seconds at the
// frontmost window and records it as `timeline` blocks, a new block whenever the application
// or the title changes and a later `endedAt` while they stay. Blocks older than 30 days are
// pruned when a new block is made. One thread; a database connection per cycle; no lock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/frontmost.h"

namespace brevlin::capture {

// Epoch milliseconds now.
using MillisClock = std::function<std::int64_t()>;
// Waits for the given time; the real one resumes after signals for the time left.
using Sleeper = std::function<void(std::chrono::seconds)>;

std::int64_t system_now_ms();
void system_sleep(std::chrono::seconds pause);

class TimelineSampler {
 public:
  TimelineSampler(std::string db_path, std::unique_ptr<platform::FrontmostReader> reader,
                  MillisClock now_ms = system_now_ms, Sleeper sleep = system_sleep);

  // Sleeps the pause (15 s before the first cycle), then runs one cycle. Sampler thread only.
  void step();
  [[noreturn]] void run();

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

// Starts a detached thread running the sampler forever and returns at once. The shell's
// setup step calls it once, with a copy of the database path and the X11 reader.
void spawn_timeline_sampler(std::string db_path, std::unique_ptr<platform::FrontmostReader> reader);

}  // namespace brevlin::capture
