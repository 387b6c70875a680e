#include "shell/commands/commands.h"
#include "shell/commands/help_address.h"

namespace brevlin {

// Composes the address and hands it to the opener; nothing is fetched here, and whatever
// the browser then shows is not observed.
Result<Json> cmd_open_help_page(CommandCall& call) {
  const auto topic = clean_help_topic(call.string("topic"));
  if (!topic) return fail("unknown help topic");
  return open_with_platform(call, help_page_address(call.context.help_base, *topic));
}

}  // namespace brevlin
