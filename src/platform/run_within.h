#pragma once
// Waiting a bounded time for work that may never end (a copy into a folder whose file system
// has stalled): the work runs on a thread of its own and the caller goes on once the bound
// has passed.
#include <chrono>
#include <functional>

namespace brevlin::platform {

// Any thread. Runs `work` on a new thread and waits for it at most `bound`. True when it
// ended in time (its thread is joined). False when it still runs: its thread is left
// running, so the caller must then end the process without running destructors
// (std::_Exit), as `work` may still use what it refers to. A thread that cannot start runs
// `work` on the calling thread.
bool run_within(std::chrono::milliseconds bound, std::function<void()> work);

}  // namespace brevlin::platform
