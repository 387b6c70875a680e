#pragma once
// How the mail commands read the SMTP settings out of the native settings (Meta).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/json.h"

namespace brevlin::mail {

enum class SmtpSecurity {
  None,         // plain SMTP; STARTTLS is never attempted
  ImplicitTls,  // TLS from the first byte
  StartTls,     // plain connection that must be upgraded before anything else is sent
};

inline constexpr std::uint16_t kDefaultSmtpPort = 587;

// The key's string value trimmed of Unicode white space; nothing when `meta` is not an
// object, the key is absent, the value is not a string or nothing is left after trimming.
std::optional<std::string> meta_trimmed_str(const Json& meta, std::string_view key);

// `smtpPort`: a JSON integer from 0 up, clamped to 1..65535; 587 for anything else
// (absent, negative, fractional, a string).
std::uint16_t smtp_port(const Json& meta);

// `emailTls` compared after ASCII lower-casing, not trimmed: "none", "ssl", else STARTTLS.
SmtpSecurity smtp_security(const Json& meta);

// Whether `host` is a host name (letters, digits and hyphens in dot-separated labels), an
// IPv4 address or an IPv6 address (bare or in brackets): nothing that could carry a user,
// a path, a port or other URL syntax into the connection.
bool is_plain_host(std::string_view host);

}  // namespace brevlin::mail
