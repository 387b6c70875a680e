#include "shell/commands/commands.h"

namespace brevlin {

// Tells the timeline view whether the frontmost application and its window titles can be
// read. Takes no lock and opens no database; blocks the main thread for one read.
Result<Json> cmd_timeline_permission_status(CommandCall& call) {
  const auto front = call.context.frontmost != nullptr ? call.context.frontmost->read() : std::nullopt;
  if (!front) return Json("blocked (Automation/Accessibility denied)");
  // The reader gives the application name as the title when no title could be read.
  if (front->title == front->app) {
    return Json("app: " + front->app + "; window titles blocked (grant Accessibility to brevlin)");
  }
  return Json("titles: ok (" + front->app + ")");
}

}  // namespace brevlin
