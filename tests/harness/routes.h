#pragma once
// The harness's HTTP routes: commands, the event queue the UI's test bridge polls, and the
// UI's files.
#include <chrono>
#include <condition_variable>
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
  // Every queued event as [{"event": ..., "payload": ...}], emptying the queue; while none is
  // queued it waits for one, at most `wait`.
  Json take_all(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

 private:
  std::mutex mutex_;
  std::condition_variable pushed_;
  Json events_ = Json::array();  // guarded by mutex_
};

// POST /invoke/NAME  body: JSON arguments -> 200 reply value | 500 error value | 404 unknown;
//                                            a reply as the shell's invoke path gives it: the
//                                            value itself, a text as it stands, anything else
//                                            as JSON, with its outcome and form in headers
// POST /emit/EVENT   body: payload JSON   -> 200 null (queued)
// GET  /events                            -> 200 queued events, queue emptied; with none
//                                            queued, once one is or after a second
// GET  /<path>                            -> a file of `static_dir`, when one was given
HttpHandler make_routes(CommandRunner& runner, EventQueue& events, std::optional<std::string> static_dir);

}  // namespace brevlin::harness
