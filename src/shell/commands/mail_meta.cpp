#include "shell/commands/commands.h"
#include "store/meta.h"

namespace brevlin {

Result<Json> read_mail_meta(CommandCall& call) {
  // The connection is closed before the delivery starts: nothing holds the database while
  // the mail server answers.
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  return load_meta_with_secrets(*db);
}

mail::SmtpTrust mail_trust(const CommandCall& call) { return {call.context.smtp_ca_file}; }

}  // namespace brevlin
