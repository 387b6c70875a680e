#include "backup/restore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <memory>

#include "backup/backup_files.h"
#include "backup/snapshot.h"
#include "platform/atomic_file.h"
#include "platform/os_error.h"
#include "store/db.h"
#include "store/restore_note.h"

namespace brevlin::backup {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// "file:" URI of a path, so SQLite can be told the backup is immutable (no -wal or -shm is
// made beside it, and it opens even in a read-only folder).
std::string immutable_uri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7F) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

// The first row of a one-column query as text; nothing on any error.
std::string first_text(sqlite3* db, const char* sql, int* rc_out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  std::string text;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(stmt, 0);
      if (value != nullptr) text = reinterpret_cast<const char*>(value);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  *rc_out = rc;
  return text;
}

// Opens the backup read-only and checks it is sound and holds brevlin's schema.
Result<Connection> open_checked(const std::string& path, const std::string& name) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int opened = sqlite3_open_v2(immutable_uri(path).c_str(), &raw, flags, nullptr);
  Connection db(raw);
  const std::string refused = name + " is not a brevlin database: ";
  if (opened != SQLITE_OK) return fail(refused + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
  sqlite3_extended_result_codes(raw, 1);
  int rc = SQLITE_OK;
  const std::string check = first_text(raw, "PRAGMA quick_check;", &rc);
  if (rc != SQLITE_OK) return fail(refused + sqlite3_errmsg(raw));
  if (check != "ok") return fail(refused + check);
  const std::string columns = first_text(
      raw,
      "SELECT (SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('items') ORDER BY cid)) || ';' ||"
      " (SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('kv') ORDER BY cid));",
      &rc);
  if (rc != SQLITE_OK) return fail(refused + sqlite3_errmsg(raw));
  if (columns != "collection,id,seq,data;name,data") return fail(refused + "it holds no items and kv tables");
  return db;
}

}  // namespace

std::string clean_backup_name(const std::string& name) {
  std::string out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const auto size = static_cast<int32_t>(name.size());
  int32_t i = 0;
  while (i < size) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, size, c);
    if (c < 0) continue;  // an invalid sequence leaves nothing
    const int8_t type = u_charType(c);
    const bool keep = c == '-' || c == '.' || c == '_' || u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
                      type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
    if (keep) out.append(name, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
  }
  return out;
}

Status restore_backup(const std::string& db_path, const std::string& name) {
  const std::string cleaned = clean_backup_name(name);
  const std::string source = backups_dir(db_path) + "/" + cleaned;
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0) return fail(platform::os_error(errno));
  if (!S_ISREG(info.st_mode)) return fail("the source path is neither a regular file nor a symlink to a regular file");
  auto backup = open_checked(source, cleaned);
  if (!backup) return fail(backup.error());
  auto live = open_db(db_path);
  if (!live) return fail(live.error());
  if (auto copied = copy_pages(backup->get(), live->raw(), {}); !copied) return copied;
  (void)live->exec("PRAGMA wal_checkpoint(PASSIVE);");
  const timespec times[2] = {{0, UTIME_NOW}, info.st_mtim};
  ::utimensat(AT_FDCWD, db_path.c_str(), times, 0);  // the restored data's time; a failure changes nothing else
  (void)platform::replace_file_atomically(restore_note_path(db_path), cleaned, 0644,
                                          platform::ExistingMode::Override);
  return {};
}

}  // namespace brevlin::backup
