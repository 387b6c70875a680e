#include "store/meta_save.h"

#include "store/lone_surrogates.h"
#include "store/meta.h"
#include "store/transaction.h"

namespace brevlin {

Status save_meta(Db& db, std::string_view data) {
  auto parsed = parse_page_json(data);
  if (!parsed) return fail(parsed.error());
  return in_immediate_transaction(db, [&]() -> Status {
    Json meta = load_meta(db);
    Secrets secrets = load_secrets();
    if (!meta.is_object() || !parsed->is_object()) return fail("meta must be a JSON object");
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
    return save_meta_row(db, meta);
  });
}

}  // namespace brevlin
