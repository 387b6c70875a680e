#pragma once
// Budget alerts and the test mail: read the SMTP settings out of the Meta, build one
// message and deliver it once. Nothing is retried, queued or stored.
#include <stop_token>
#include <string>
#include <string_view>

#include "mail/smtp_client.h"
#include "store/json.h"
#include "base/result.h"

namespace brevlin::mail {

// "SMTP: " followed by the client's error text.
std::string smtp_error_text(std::string_view client_error);

// `meta` is the Meta with the secrets merged in. Fails, first failure first, with "Set the
// SMTP host first" (also for a host that is not a plain host name or address), "Set the
// From address first", "Set the To address first", "From is not a valid email address",
// "To is not a valid email address", then the client's text when the TLS parameters cannot
// be set up, else smtp_error_text of the client's error. Blocks while the server answers
// (up to 60 s); any thread.
Status send_smtp_mail(const Json& meta, std::string_view subject, std::string_view body,
                      const SmtpTrust& trust = {}, std::stop_token stop = {});

}  // namespace brevlin::mail
