#pragma once
// Restoring a backup into the live database.
#include <string>

#include "base/result.h"

namespace brevlin::backup {

// Keeps only Unicode letters (Alphabetic) and digits (Nd, Nl, No) and "-", "." and "_", so
// the name can never leave the backups folder. Invalid UTF-8 sequences are dropped.
std::string clean_backup_name(const std::string& name);

// Caller holds the lock of DbPath. Restores "<backups folder>/<cleaned name>" into the
// database at `db_path` through SQLite (one write transaction on a normal connection, so
// other connections and the write-ahead log stay consistent), gives the database file the
// backup's modification time, and leaves the restore note holding the cleaned name.
// The source must be a regular file that opens as SQLite, passes quick_check and holds the
// tables items and kv; anything else fails and leaves the database untouched. Errors: the
// system's text for a missing source; "the source path is neither a regular file nor a
// symlink to a regular file"; "<name> is not a brevlin database: <why>"; SQLite's text.
Status restore_backup(const std::string& db_path, const std::string& name);

}  // namespace brevlin::backup
