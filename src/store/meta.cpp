#include "store/meta.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include "platform/atomic_file.h"
#include "platform/os_error.h"
#include "platform/read_file.h"
#include "store/home.h"
#include "store/transaction.h"

namespace brevlin {
namespace {

const Json& default_meta() {
  static const Json meta = {{"autoBackup", true}};
  return meta;
}

constexpr const char* kPasswordKeys[] = {"smtpPass", "r2Secret"};

}  // namespace

Json load_meta(Db& db) {
  auto stmt = db.prepare("SELECT data FROM kv WHERE name='meta'");
  if (!stmt) return default_meta();
  auto row = stmt->step();
  if (!row || !*row) return default_meta();
  const auto text = stmt->text(0);
  if (!text) return default_meta();
  Json meta = parse_json_or_discarded(*text);
  return meta.is_discarded() ? default_meta() : meta;
}

Secrets load_secrets() {
  const auto text = platform::read_file(secrets_path());
  if (!text || !is_valid_utf8(*text)) return {};
  Json parsed = parse_json_or_discarded(*text);
  if (parsed.is_discarded() || !parsed.is_object()) return {};
  Secrets secrets;
  for (auto& [key, value] : parsed.items()) secrets.emplace(key, value);
  return secrets;
}

Json load_meta_with_secrets(Db& db) {
  Json meta = load_meta(db);
  if (!meta.is_object()) return meta;
  for (const auto& [key, value] : load_secrets()) meta[key] = value;
  return meta;
}

Status save_meta_row(Db& db, const Json& meta) {
  auto stmt = db.prepare("INSERT INTO kv (name,data) VALUES ('meta',?1) ON CONFLICT(name) DO UPDATE SET data=?1");
  if (!stmt) return fail(stmt.error());
  return stmt->bind(1, to_json_text(meta)).run();
}

bool move_stray_passwords(Json& meta, Secrets& secrets) {
  if (!meta.is_object()) return false;
  bool moved = false;
  for (const char* key : kPasswordKeys) {
    auto it = meta.find(key);
    if (it == meta.end()) continue;
    secrets[key] = *it;
    meta.erase(it);
    moved = true;
  }
  return moved;
}

Status write_secrets(const Secrets& secrets) {
  namespace fs = std::filesystem;
  const fs::path target = secrets_path();
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fail(platform::os_error(ec.value()));

  Json object = Json::object();
  for (const auto& [key, value] : secrets) object[key] = value;
  // A failed write leaves the old passwords whole, and a file that had wider bits is narrowed.
  return platform::replace_file_atomically(target.string(), to_json_text(object), 0600,
                                           platform::ExistingMode::Override);
}

void remove_stale_secrets_temporaries() { platform::remove_stale_temporaries(secrets_path()); }

void move_stored_stray_passwords(Db& db) {
  // Nearly every load finds nothing to move; only then is the write lock worth taking.
  Json unlocked = load_meta(db);
  Secrets ignored;
  if (!move_stray_passwords(unlocked, ignored)) return;
  in_immediate_transaction(db, [&]() -> Status {
    Json meta = load_meta(db);
    Secrets secrets = load_secrets();
    if (!move_stray_passwords(meta, secrets)) return {};
    // The Meta keeps the passwords until SecretsFile holds them, so none is ever lost.
    if (auto written = write_secrets(secrets); !written) return written;
    return save_meta_row(db, meta);
  }).ok();
}

namespace {

std::string random_token() {
  unsigned char bytes[8];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::random_device fallback;  // /dev/urandom when getrandom is unavailable
      while (got < sizeof bytes) bytes[got++] = static_cast<unsigned char>(fallback());
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  char hex[17];
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", bytes[i]);
  return std::string(hex, 16);
}

}  // namespace

namespace {

std::optional<std::string> stored_token(const Json& meta) {
  if (!meta.is_object()) return std::nullopt;
  auto it = meta.find("captureToken");
  if (it == meta.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::string capture_token(Db& db) {
  // Almost every request finds the token stored: read it without taking the write lock, so
  // capture requests do not queue behind each other.
  if (auto token = stored_token(load_meta(db))) return *token;
  std::string token;
  auto read_or_make = [&]() -> Status {
    Json meta = load_meta(db);
    if (auto stored = stored_token(meta)) {
      token = *stored;
      return {};
    }
    token = random_token();
    // A Meta that is not an object cannot hold the token; replacing it with the default
    // object keeps the token stable instead of handing out a new one on every request.
    if (!meta.is_object()) meta = default_meta();
    meta["captureToken"] = token;
    save_meta_row(db, meta).ok();  // unstored, the token still serves this request
    return {};
  };
  if (in_immediate_transaction(db, read_or_make) || !token.empty()) return token;
  // Without the write lock (busy for 5 s) nothing is written: a Meta written out of order
  // would undo settings committed meanwhile. The token still serves this request, and a
  // later call stores one.
  if (auto stored = stored_token(load_meta(db))) return *stored;
  return random_token();
}

std::uint64_t secs_since_epoch(std::chrono::system_clock::time_point when) {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
  return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

std::uint64_t now_secs() { return secs_since_epoch(std::chrono::system_clock::now()); }

}  // namespace brevlin
