#include "store/db.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace brevlin {

const char* const kSchemaBatch =
    "PRAGMA journal_mode=WAL;\n"
    "         CREATE TABLE IF NOT EXISTS items (\n"
    "           collection TEXT NOT NULL,\n"
    "           id TEXT NOT NULL,\n"
    "           seq INTEGER NOT NULL,\n"
    "           data TEXT NOT NULL,\n"
    "           PRIMARY KEY (collection, id)\n"
    "         );\n"
    "         CREATE TABLE IF NOT EXISTS kv (\n"
    "           name TEXT PRIMARY KEY,\n"
    "           data TEXT NOT NULL\n"
    "         );";

namespace {
constexpr std::size_t kStatementCacheSize = 16;
constexpr auto kBusyWait = std::chrono::milliseconds(5000);

// Two connections that create the file at the same moment both switch it to WAL. SQLite
// answers one of them SQLITE_BUSY at once, without its busy handler, because waiting could
// deadlock; the batch is idempotent, so that connection runs it again until the other is done.
Status run_schema_batch(Db& db) {
  const auto deadline = std::chrono::steady_clock::now() + kBusyWait;
  for (;;) {
    auto status = db.exec(kSchemaBatch);
    if (status || (sqlite3_errcode(db.raw()) & 0xff) != SQLITE_BUSY ||
        std::chrono::steady_clock::now() >= deadline) {
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
}  // namespace

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  if (slot_ == nullptr) {
    sqlite3_finalize(stmt_);
    return;
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  slot_->in_use = false;
}

Statement& Statement::bind(int index, std::string_view text) {
  sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  sqlite3_bind_int64(stmt_, index, number);
  return *this;
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

Status Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return fail(row.error());
    if (!*row) break;
  }
  sqlite3_reset(stmt_);
  return {};
}

std::optional<std::string_view> Statement::text(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (bytes == nullptr) return std::nullopt;
  return std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

Db::Db(Db&& other) noexcept : db_(std::exchange(other.db_, nullptr)), cache_(std::move(other.cache_)) {}

Db& Db::operator=(Db&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

Db::~Db() { close(); }

void Db::close() noexcept {
  for (auto& c : cache_) sqlite3_finalize(c->stmt);
  cache_.clear();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Result<Statement> Db::prepare(std::string_view sql) {
  auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const auto& c) { return !c->in_use && c->sql == sql; });
  if (hit != cache_.end()) {
    std::rotate(hit, hit + 1, cache_.end());
    CachedStatement* slot = cache_.back().get();
    slot->in_use = true;
    return Statement(slot->stmt, slot);
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    return fail(error_text());
  }
  if (cache_.size() == kStatementCacheSize) {
    auto idle = std::find_if(cache_.begin(), cache_.end(), [](const auto& c) { return !c->in_use; });
    if (idle == cache_.end()) return Statement(stmt, nullptr);
    sqlite3_finalize((*idle)->stmt);
    cache_.erase(idle);
  }
  cache_.push_back(std::make_unique<CachedStatement>(CachedStatement{std::string(sql), stmt, true}));
  return Statement(stmt, cache_.back().get());
}

Status Db::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : error_text();
    sqlite3_free(message);
    return fail(std::move(text));
  }
  return {};
}

std::string Db::error_text() const { return sqlite3_errmsg(db_); }

Result<Db> Db::open_file(const std::string& path) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    return fail(raw != nullptr ? db.error_text() : sqlite3_errstr(rc));
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, static_cast<int>(kBusyWait.count()));
  return db;
}

Result<Db> open_db(const std::string& path) {
  std::error_code ignored;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  auto db = Db::open_file(path);
  if (!db) return fail("cannot open timesheet.db: " + db.error());
  if (auto schema = run_schema_batch(*db); !schema) return fail("schema init failed: " + schema.error());
  // Pages are read through a mapping of the file rather than a read call and a copy each: a
  // save compares every stored record with the page's. Without it, reads are only slower.
  (void)db->exec("PRAGMA mmap_size=268435456;");
  return db;
}

std::optional<std::int64_t> first_integer(Db& db, std::string_view sql) {
  auto stmt = db.prepare(sql);
  if (!stmt) return std::nullopt;
  auto row = stmt->step();
  if (!row || !*row) return std::nullopt;
  return stmt->integer(0);
}

void rows_as_json(Statement& stmt, const std::function<void(Json&&)>& each) {
  for (;;) {
    auto row = stmt.step();
    if (!row || !*row) return;
    const auto text = stmt.text(0);
    if (!text) continue;
    Json value = parse_json_or_discarded(*text);
    if (value.is_discarded()) continue;
    each(std::move(value));
  }
}

void project_rows_without_cost_rate(Statement& stmt, const std::function<void(Json&&)>& each) {
  rows_as_json(stmt, [&](Json&& value) {
    if (value.is_object()) value.erase("costRate");
    each(std::move(value));
  });
}

}  // namespace brevlin
