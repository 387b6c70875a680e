#include "capture/cli_auth.h"

#include "capture/text.h"
#include "store/meta.h"

namespace brevlin::capture {

std::optional<AuthorizedCall> authorize_cli_call(const CaptureRequest& request) {
  const std::string_view text = trim_space(request.body);
  Json body = parse_json_or_discarded(text);
  if (body.is_discarded()) {
    reply(request, kStatusBadRequest, R"({"error":"bad json"})");
    return std::nullopt;
  }
  auto db = open_db(request.db_path);
  if (!db) return std::nullopt;
  const Json* sent = nullptr;
  if (body.is_object()) {
    const auto found = body.find("token");
    if (found != body.end() && found->is_string()) sent = &*found;
  }
  const std::string token = capture_token(*db);
  if (sent == nullptr || sent->get_ref<const std::string&>() != token) {
    reply(request, kStatusUnauthorized, R"({"error":"bad token"})");
    return std::nullopt;
  }
  return AuthorizedCall{std::move(*db), std::move(body)};
}

}  // namespace brevlin::capture
