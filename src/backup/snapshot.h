#pragma once
// Consistent copies of the live database, made through SQLite rather than by copying bytes of
// a file that other connections (the capture server, the sampler, the start-up backup, a
// save) may be writing at that moment.
#include <sqlite3.h>

#include <stop_token>
#include <string>

#include "store/db.h"
#include "store/result.h"

namespace brevlin::backup {

// Copies the database that `source` is connected to into `target` through SQLite's online
// backup API, from one read snapshot, into a temporary file beside the target whose name
// starts with a dot (so it never counts as a backup), synced, given the database file's
// permission bits and modification time (read from `db_path` just before the copy), and
// renamed over the target. A crash or a failure leaves the target as it was. Errors: the
// system's "<message> (os error <code>)" or SQLite's text; "stopped" when `stop` ends it.
// Thread of `source`; the target's folder must exist.
Status snapshot_database(Db& source, const std::string& db_path, const std::string& target,
                         std::stop_token stop = {});

// Copies every page of `from` into `to` ("main" to "main") in steps, waiting out busy locks
// for up to the busy timeout; the destination's write is one transaction. Errors: SQLite's
// text, or "stopped". Used by snapshots and by the restore.
Status copy_pages(sqlite3* from, sqlite3* to, std::stop_token stop);

}  // namespace brevlin::backup
