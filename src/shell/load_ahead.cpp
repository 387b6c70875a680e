#include "shell/load_ahead.h"

#include <utility>

#include "shell/commands/commands.h"

namespace brevlin::shell {
namespace {

// Changes whenever another connection commits to the file, in this process or another (the
// capture server, a command's own connection, a restore).
constexpr const char* kDataVersion = "PRAGMA data_version";

}  // namespace

void LoadAhead::read(DbPath& path, const ReplyShaper& shape) {
  kept_.reset();
  auto guard = path.lock();
  if (!guard) return;
  auto db = open_db(guard->path());
  if (!db) return;
  // Taken first: a commit while the text is read then sends the page's call to a load of
  // its own, as one after it does.
  const auto version = first_integer(*db, kDataVersion);
  // The capture journal's rows this reply holds are handed out under its generation, but stay
  // journaled until a save of the page's shows it took a reply that held them: a reply
  // dropped here is never taken.
  auto text = load_db_text(*db);
  if (!text || !version) return;
  Json reply(std::move(*text));
  if (shape) reply = shape(std::move(reply));
  kept_.emplace(Kept{std::move(*db), *version, std::move(reply)});
}

std::optional<InvokeReply> LoadAhead::take(DbPath& path, const InvokeRequest& request) {
  if (!kept_) return std::nullopt;
  Kept kept = std::move(*kept_);
  kept_.reset();
  if (request.name != "load_db" || request.bytes_payload || request.args != Json::object()) return std::nullopt;
  auto guard = path.lock();
  if (!guard) return std::nullopt;
  if (first_integer(kept.db, kDataVersion) != kept.version) return std::nullopt;
  return InvokeReply{true, std::move(kept.reply)};
}

}  // namespace brevlin::shell
