#pragma once
// Letting the page write its last change before the window or the application goes away.
// The page saves 250 ms after a change; a quit inside that delay would lose it. The page
// listens for the event "save-now" and returns the promise of its save; this asks for it and
// waits, within a bound, for the page to finish. Main thread only.
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>

namespace brevlin::shell {

inline constexpr const char* kSaveNowEvent = "save-now";

// Long enough for a large data set to be written, short enough that a page that never answers
// (hung, or still loading) does not hold up a quit the user asked for.
inline constexpr std::chrono::milliseconds kPageSaveBound{3000};

class PageSaveRequest {
 public:
  // Sends "save-now" to the page in `view` and calls `done` once: when every listener's promise
  // has settled, when the page cannot be asked, or after `bound`, whichever comes first.
  PageSaveRequest(WebKitWebView* view, std::chrono::milliseconds bound, std::function<void()> done);
  // Before `done` has run: cancels, and `done` never runs.
  ~PageSaveRequest();
  PageSaveRequest(const PageSaveRequest&) = delete;
  PageSaveRequest& operator=(const PageSaveRequest&) = delete;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace brevlin::shell
