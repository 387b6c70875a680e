#pragma once
// Native settings (the `kv` row "meta") and the passwords kept apart in SecretsFile.
// Every reader reads both afresh; nothing is cached.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "store/db.h"
#include "store/json.h"
#include "base/result.h"

namespace brevlin {

using Secrets = std::map<std::string, Json>;

// The parsed "meta" row, whatever JSON it holds; {"autoBackup": true} when missing or bad.
Json load_meta(Db& db);
// The entries of SecretsFile; empty when missing, unreadable, not UTF-8 or not an object.
Secrets load_secrets();
// The Meta with the secrets set into it (secrets win); a non-object Meta comes back as is.
Json load_meta_with_secrets(Db& db);
// Writes the Meta row as compact sorted JSON.
Status save_meta_row(Db& db, const Json& meta);
// Replaces SecretsFile atomically: "<file>.tmp" beside it, 0600, synced, renamed over it.
// A failure leaves the old file whole and returns "<message> (os error <code>)".
Status write_secrets(const Secrets& secrets);
// Removes temporary copies of SecretsFile (with passwords in them) that a write killed midway
// left behind. At start, in the one running instance only; failures are ignored.
void remove_stale_secrets_temporaries();
// Takes smtpPass and r2Secret out of a Meta object into the secrets; true when one moved.
bool move_stray_passwords(Json& meta, Secrets& secrets);
// load_db's clean-up: moves passwords still in the stored Meta into SecretsFile, and stores
// the Meta without them only once SecretsFile holds them. One immediate transaction; every
// failure is silent (the next load tries again).
void move_stored_stray_passwords(Db& db);
// The capture server's token, made (64 random bits as 16 lowercase hex digits) and stored
// once. The read-modify-write runs in one immediate transaction; when the write lock cannot be
// had, the token is returned unstored (the next call makes another) and nothing is written.
std::string capture_token(Db& db);
// Wall-clock seconds since the epoch; 0 for a clock set before it (not worth stopping for).
std::uint64_t now_secs();
// The same for a given time; whole seconds, truncated.
std::uint64_t secs_since_epoch(std::chrono::system_clock::time_point when);

}  // namespace brevlin
