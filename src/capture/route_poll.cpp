#include "capture/pending_command.h"
#include "capture/routes.h"

namespace brevlin::capture {

// Hands the pending command out once; the UI polls it every 2 seconds.
void route_cli_poll(const CaptureRequest& request) {
  const auto text = take_pending_command();
  Json pending = nullptr;
  if (text) {
    pending = parse_json_or_discarded(*text);
    if (pending.is_discarded()) pending = Json{{"cmd", "unknown"}};
  }
  reply(request, kStatusOk, to_json_text(Json{{"pending", pending}}));
}

}  // namespace brevlin::capture
