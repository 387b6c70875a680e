#pragma once
// One delivery over libcurl's SMTP: one new connection, one sender, one recipient.
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "mail/smtp_settings.h"

namespace brevlin::mail {

// Which certificates a TLS connection trusts. Empty: the system's root certificates. Tests
// name their own CA file here; no user setting reaches it.
struct SmtpTrust {
  std::string ca_file;
};

struct SmtpDelivery {
  std::string host;  // checked with is_plain_host
  std::uint16_t port = kDefaultSmtpPort;
  SmtpSecurity security = SmtpSecurity::StartTls;
  std::string user;  // empty: no login, whatever the password
  std::string pass;
  std::string envelope_from;  // bare addresses
  std::string envelope_to;
  std::string message;  // the whole message, CRLF line ends
};

struct SmtpFailure {
  // The TLS parameters could not be set up (the trusted certificates could not be loaded);
  // no SMTP exchange took place.
  bool tls_setup = false;
  std::string text;  // the client's own error text
};

// Blocks for up to 60 seconds (the whole exchange), or until `stop` is requested. Any
// thread; shares nothing with other deliveries. TLS checks the certificate chain and the
// host name; logins use PLAIN or LOGIN, whichever the server offers.
std::optional<SmtpFailure> deliver(const SmtpDelivery& delivery, const SmtpTrust& trust, std::stop_token stop = {});

}  // namespace brevlin::mail
