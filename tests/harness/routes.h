#pragma once
// The harness's HTTP routes: commands, the event queue the UI's test bridge polls, and the
// UI's files.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "command_runner.h"
#include "http_server.h"
#include "store/json.h"

namespace brevlin::harness {

// Events posted by a test, waiting for the page to fetch them. Any thread.
class EventQueue {
 public:
  void push(std::string event, Json payload);
  // Every queued event as [{"event": ..., "payload": ...}], emptying the queue.
  Json take_all();

 private:
  std::mutex mutex_;
  Json events_ = Json::array();  // guarded by mutex_
};

// POST /invoke/NAME  body: JSON arguments -> 200 reply value | 500 error value | 404 unknown
// POST /emit/EVENT   body: payload JSON   -> 200 null (queued)
// GET  /events                            -> 200 queued events, queue emptied
// GET  /<path>                            -> a file of `static_dir`, when one was given
HttpHandler make_routes(CommandRunner& runner, EventQueue& events, std::optional<std::string> static_dir);

}  // namespace brevlin::harness
