#pragma once
// What a transport makes of a reply's value before it is handed to the main thread, run on
// the database thread for a database command's reply (and not at all for others): the place
// for encoding too costly for the window's thread. Empty: the value goes as it is.
#include <functional>

#include "store/json.h"

namespace brevlin::shell {

using ReplyShaper = std::function<Json(Json value)>;

}  // namespace brevlin::shell
