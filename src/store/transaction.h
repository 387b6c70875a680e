#pragma once
// Transactions over one connection. An immediate transaction takes SQLite's write lock before
// the first read, so a read-modify-write (the meta row, the diffing save) cannot interleave
// with another connection's write and never meets a stale-snapshot busy error halfway.
#include <type_traits>

#include "store/db.h"
#include "base/result.h"

namespace brevlin {

// Runs `work` (returning Status) inside BEGIN IMMEDIATE ... COMMIT. When BEGIN fails the work
// does not run and SQLite's text is returned; when the work or COMMIT fails, the transaction
// is rolled back and that error is returned.
template <class Work>
Status in_immediate_transaction(Db& db, Work&& work) {
  if (auto began = db.exec("BEGIN IMMEDIATE"); !began) return began;
  Status done = work();
  if (done) done = db.exec("COMMIT");
  if (!done && !sqlite3_get_autocommit(db.raw())) db.exec("ROLLBACK").ok();
  return done;
}

}  // namespace brevlin
