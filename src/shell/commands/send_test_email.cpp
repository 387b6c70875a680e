#include "mail/send_mail.h"
#include "shell/commands/commands.h"

namespace brevlin {

namespace {
constexpr const char* kTestSubject = "brevlin test email";
constexpr const char* kTestBody = "Your SMTP settings work. Budget alerts will arrive here while brevlin is running.";
}  // namespace

// Sends whether or not alerts are switched on: the test is how the user checks the settings
// before switching them on.
Result<Json> cmd_send_test_email(CommandCall& call) {
  auto meta = read_mail_meta(call);
  if (!meta) return fail(meta.error());
  if (auto sent = mail::send_smtp_mail(*meta, kTestSubject, kTestBody, mail_trust(call), call.stop); !sent) {
    return fail(sent.error());
  }
  return Json("Test email sent.");
}

}  // namespace brevlin
