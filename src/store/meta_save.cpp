#include "store/meta_save.h"

#include <filesystem>
#include <optional>

#include "store/home.h"
#include "store/lone_surrogates.h"
#include "store/meta.h"
#include "store/transaction.h"

namespace brevlin {
namespace {

// What SecretsFile held before a save_meta rewrote it, to put back when the Meta row that
// goes with the new passwords does not commit. Its readers see only its entries, so those are
// what is put back; a file that was not there is removed again.
struct SecretsBefore {
  Secrets entries;
  bool existed;

  void put_back() const {
    if (existed) {
      write_secrets(entries).ok();
      return;
    }
    std::error_code ignored;
    std::filesystem::remove(secrets_path(), ignored);
  }
};

}  // namespace

Status save_meta(Db& db, std::string_view data) {
  auto parsed = parse_page_json(data);
  if (!parsed) return fail(parsed.error());
  std::optional<SecretsBefore> rewritten;
  Status saved = in_immediate_transaction(db, [&]() -> Status {
    Json meta = load_meta(db);
    Secrets secrets = load_secrets();
    if (!meta.is_object() || !parsed->is_object()) return fail("meta must be a JSON object");
    std::error_code ignored;
    SecretsBefore before{secrets, std::filesystem::exists(secrets_path(), ignored)};
    move_stray_passwords(meta, secrets);
    // Json objects iterate in byte-wise key order.
    for (const auto& [key, value] : parsed->items()) {
      if (key == "smtpPass" || key == "r2Secret") {
        if (value.is_null()) {
          secrets.erase(key);
        } else {
          secrets[key] = value;
        }
      } else {
        meta[key] = value;
      }
    }
    if (auto written = write_secrets(secrets); !written) return written;
    rewritten = std::move(before);
    return save_meta_row(db, meta);
  });
  // The row or its commit failed (the database busy past the busy wait, a full disk): the
  // error must not stand beside passwords that changed all the same. Should the old ones not
  // go back either, the new ones stay, as a second failure leaves them.
  if (!saved && rewritten) rewritten->put_back();
  return saved;
}

}  // namespace brevlin
