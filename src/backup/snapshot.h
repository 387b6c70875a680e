#pragma once
// Consistent copies of the live database, made through SQLite rather than by copying bytes of
// a file that other connections (the capture server, the sampler, the start-up backup, a
// save) may be writing at that moment.
#include <sqlite3.h>

#include <functional>
#include <stop_token>
#include <string>

#include "store/db.h"
#include "base/result.h"

namespace brevlin::backup {

// Copies the database that `source` is connected to into `target` through SQLite's online
// backup API, from one read snapshot, into a temporary file beside the target whose name
// starts with a dot (so it never counts as a backup; see partial_copies.h), synced, given
// the database file's permission bits and the moment the snapshot began as its modification
// time, and renamed over the target. Copies of one target land in the order of their
// snapshots: a copy whose rename comes after that of a newer snapshot is dropped (and
// counts as done). `before_rename` runs just before the rename (tests stall a copy there).
// A crash or a failure leaves the target as it was. Errors: the system's
// "<message> (os error <code>)" or SQLite's text; "stopped" when `stop` ends it. Thread of
// `source`; the target's folder must exist.
Status snapshot_database(Db& source, const std::string& db_path, const std::string& target,
                         std::stop_token stop = {}, const std::function<void()>& before_rename = {});

// Copies every page of `from` into `to` ("main" to "main") in steps, waiting out busy locks
// for up to the busy timeout; the destination's write is one transaction. Errors: SQLite's
// text, or "stopped". Used by snapshots and by the restore.
Status copy_pages(sqlite3* from, sqlite3* to, std::stop_token stop);

}  // namespace brevlin::backup
