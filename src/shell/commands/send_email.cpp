#include "mail/send_mail.h"
#include "shell/commands/commands.h"

namespace brevlin {

Result<Json> cmd_send_email(CommandCall& call) {
  auto meta = read_mail_meta(call);
  if (!meta) return fail(meta.error());
  // Only the JSON value true switches alerts on; anything else sends nothing, silently.
  const bool enabled = meta->is_object() && meta->value("emailEnabled", Json()).is_boolean() &&
                       meta->at("emailEnabled").get<bool>();
  if (!enabled) return Json();
  if (auto sent = mail::send_smtp_mail(*meta, call.string("subject"), call.string("body"), mail_trust(call),
                                          call.stop);
      !sent) {
    return fail(sent.error());
  }
  return Json();
}

}  // namespace brevlin
