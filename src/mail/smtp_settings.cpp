#include "mail/smtp_settings.h"

#include <arpa/inet.h>

#include <algorithm>

#include "store/restore_note.h"

namespace brevlin::mail {
namespace {

bool is_ldh_label(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool is_host_name(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    if (!is_ldh_label(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start))) {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool is_ipv6(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty() || host.size() > 45) return false;
  in6_addr address{};
  return inet_pton(AF_INET6, std::string(host).c_str(), &address) == 1;
}

}  // namespace

std::optional<std::string> meta_trimmed_str(const Json& meta, std::string_view key) {
  if (!meta.is_object()) return std::nullopt;
  auto it = meta.find(key);
  if (it == meta.end() || !it->is_string()) return std::nullopt;
  std::string trimmed = trim_unicode_space(it->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::uint16_t smtp_port(const Json& meta) {
  if (!meta.is_object()) return kDefaultSmtpPort;
  auto it = meta.find("smtpPort");
  if (it == meta.end()) return kDefaultSmtpPort;
  std::uint64_t port = 0;
  if (it->is_number_unsigned()) {
    port = it->get<std::uint64_t>();
  } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
    port = static_cast<std::uint64_t>(it->get<std::int64_t>());
  } else {
    return kDefaultSmtpPort;
  }
  return static_cast<std::uint16_t>(std::clamp<std::uint64_t>(port, 1, 65535));
}

SmtpSecurity smtp_security(const Json& meta) {
  if (!meta.is_object()) return SmtpSecurity::StartTls;
  auto it = meta.find("emailTls");
  if (it == meta.end() || !it->is_string()) return SmtpSecurity::StartTls;
  std::string mode = it->get<std::string>();
  std::transform(mode.begin(), mode.end(), mode.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
  if (mode == "none") return SmtpSecurity::None;
  if (mode == "ssl") return SmtpSecurity::ImplicitTls;
  return SmtpSecurity::StartTls;
}

bool is_plain_host(std::string_view host) { return is_host_name(host) || is_ipv6(host); }

}  // namespace brevlin::mail
