#pragma once
// The token check of the routes that change something.
#include <optional>

#include "capture/capture_request.h"
#include "store/db.h"
#include "store/json.h"

namespace brevlin::capture {

struct AuthorizedCall {
  Db db;      // the request's own connection
  Json body;  // the parsed body (an object: only an object can carry the token)
};

// Parses the trimmed body ("400" bad json when it is not JSON), opens the database (no reply
// when that fails), gets the capture token (made and stored when the Meta has none), and
// compares it byte for byte with the body's `token` ("401" bad token). Replies itself and
// returns nothing on every failure.
std::optional<AuthorizedCall> authorize_cli_call(const CaptureRequest& request);

}  // namespace brevlin::capture
