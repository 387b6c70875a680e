#pragma once
// The page's start-up load, read ahead. The page asks for the data set as soon as its script
// runs, but WebKit takes most of a second to start the page's process, and meanwhile the
// database thread is idle. The load is read and shaped in that time and kept for the page's
// first call, which it answers only when nothing can have changed the database since.
#include <cstdint>
#include <optional>

#include "store/db_path.h"
#include "shell/dispatch/dispatch.h"
#include "shell/reply_shaper.h"
#include "store/db.h"

namespace brevlin::shell {

// Database thread only, both calls; the kept connection is used there and nowhere else.
class LoadAhead {
 public:
  // Reads the data set as load_db does, applies `shape` to the reply and keeps it with the
  // connection it was read on. A failure keeps nothing: the page's own call then meets it.
  void read(DbPath& path, const ReplyShaper& shape);

  // For every call the database thread runs: the kept reply, shaped, when `request` is the
  // first call since read(), is load_db's without arguments, and no other connection has
  // committed to the file since. Nothing is kept afterwards.
  std::optional<InvokeReply> take(DbPath& path, const InvokeRequest& request);

 private:
  struct Kept {
    Db db;
    std::int64_t version;
    Json reply;
  };
  std::optional<Kept> kept_;
};

}  // namespace brevlin::shell
