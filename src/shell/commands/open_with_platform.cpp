#include "shell/commands/commands.h"

namespace brevlin {

Result<Json> open_with_platform(CommandCall& call, const std::string& target) {
  if (call.context.opener == nullptr) return fail("no opener is available");
  if (auto started = call.context.opener->open(target); !started) return fail(started.error());
  return Json();
}

}  // namespace brevlin
