#pragma once
// The one way commands and threads open timesheet.db, and a thin RAII layer over SQLite.
// A Db belongs to one thread (SQLite's per-connection mutex is off) and lives for one
// operation; nothing caches connections.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/json.h"
#include "base/result.h"

namespace brevlin {

// A statement of the connection's cache that is in use, or one of its own when the cache had
// no free slot for it. Each statement is used by one Statement at a time.
struct CachedStatement {
  std::string sql;
  sqlite3_stmt* stmt;
  bool in_use;
};

class Statement {
 public:
  // `slot` is the cache entry lent out, or null when the Statement owns `stmt` alone.
  Statement(sqlite3_stmt* stmt, CachedStatement* slot) : stmt_(stmt), slot_(slot) {}
  Statement(Statement&& other) noexcept
      : stmt_(std::exchange(other.stmt_, nullptr)), slot_(std::exchange(other.slot_, nullptr)) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Resets the statement and hands it back to the cache (or finalizes one it owns).
  ~Statement();

  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);
  // SQLITE_ROW: true; SQLITE_DONE: false; anything else: the connection's error text.
  Result<bool> step();
  // Runs to completion, for statements without result rows.
  Status run();
  // Column text, or nullopt when the column is NULL or not readable as text.
  std::optional<std::string_view> text(int column) const;
  std::int64_t integer(int column) const;
  sqlite3_stmt* raw() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
  CachedStatement* slot_;
};

class Db {
 public:
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  Db(Db&&) noexcept;
  Db& operator=(Db&&) noexcept;
  ~Db();

  // Prepares through a small cache of 16 statements, so repeated statements within one
  // operation are compiled once. A statement still in use is never evicted or lent twice.
  // The Statement must not outlive the Db.
  Result<Statement> prepare(std::string_view sql);
  // Runs one or more statements that return no rows of interest.
  Status exec(const char* sql);
  std::string error_text() const;
  sqlite3* raw() const { return db_; }

  // Opens the file with the connection settings every caller shares; no folder or schema
  // step (the start-up backup uses this directly).
  static Result<Db> open_file(const std::string& path);

 private:
  explicit Db(sqlite3* db) : db_(db) {}
  // Finalizes the cached statements and closes the connection; leaves an empty Db.
  void close() noexcept;
  sqlite3* db_ = nullptr;
  // Most recently used last; entries are heap-held so a lent-out slot never moves.
  std::vector<std::unique_ptr<CachedStatement>> cache_;
};

// The schema batch, kept as one text exactly as it is stored in new files.
extern const char* const kSchemaBatch;

// Creates the folder, opens (creating) the file and applies the schema.
// Errors: "cannot open timesheet.db: <sqlite>" and "schema init failed: <sqlite>".
Result<Db> open_db(const std::string& path);

// The first column of the first row `sql` gives, as an integer (a PRAGMA's value); nothing
// when the statement fails or gives no row.
std::optional<std::int64_t> first_integer(Db& db, std::string_view sql);

// Parsed JSON of the first column of each row, in row order. Rows that are not text or not
// JSON are skipped; a failed step ends the walk quietly.
void rows_as_json(Statement& stmt, const std::function<void(Json&&)>& each);
// The same for `projects` rows, with `costRate` removed from every object.
void project_rows_without_cost_rate(Statement& stmt, const std::function<void(Json&&)>& each);

}  // namespace brevlin
