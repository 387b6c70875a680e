#include "mail/send_mail.h"

#include <random>

#include "mail/mailbox.h"
#include "mail/message.h"
#include "mail/smtp_settings.h"

namespace brevlin::mail {
namespace {

std::string random_id() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> digit(0, 15);
  std::string id;
  for (int i = 0; i < 24; ++i) id.push_back("0123456789abcdef"[digit(device)]);
  return id;
}

std::string meta_string(const Json& meta, const char* key) {
  if (!meta.is_object()) return "";
  auto it = meta.find(key);
  return it != meta.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

std::string smtp_error_text(std::string_view client_error) { return "SMTP: " + std::string(client_error); }

Status send_smtp_mail(const Json& meta, std::string_view subject, std::string_view body, const SmtpTrust& trust,
                      std::stop_token stop) {
  const auto host = meta_trimmed_str(meta, "smtpHost");
  if (!host || !is_plain_host(*host)) return fail("Set the SMTP host first");
  const auto from_text = meta_trimmed_str(meta, "emailFrom");
  if (!from_text) return fail("Set the From address first");
  const auto to_text = meta_trimmed_str(meta, "emailTo");
  if (!to_text) return fail("Set the To address first");

  SmtpDelivery delivery;
  delivery.host = *host;
  delivery.user = meta_trimmed_str(meta, "smtpUser").value_or("");
  delivery.pass = meta_string(meta, "smtpPass");
  delivery.port = smtp_port(meta);
  delivery.security = smtp_security(meta);

  const auto from = parse_mailbox(*from_text);
  if (!from) return fail("From is not a valid email address");
  const auto to = parse_mailbox(*to_text);
  if (!to) return fail("To is not a valid email address");

  delivery.envelope_from = from->address;
  delivery.envelope_to = to->address;
  delivery.message = build_message({*from, *to, std::string(subject), std::string(body)},
                                   std::chrono::system_clock::now(), random_id());
  if (auto failure = deliver(delivery, trust, std::move(stop))) {
    return fail(failure->tls_setup ? failure->text : smtp_error_text(failure->text));
  }
  return {};
}

}  // namespace brevlin::mail
