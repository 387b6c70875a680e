#include "mail/mailbox.h"

#include <algorithm>
#include <cstring>

#include "mail/smtp_settings.h"

namespace brevlin::mail {
namespace {

bool is_atext(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool is_dot_atom(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string_view::npos) {
    return false;
  }
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == '.' || is_atext(c); });
}

bool is_domain(std::string_view domain) {
  if (domain.size() >= 2 && domain.front() == '[' && domain.back() == ']') {
    const std::string_view inner = domain.substr(1, domain.size() - 2);
    if (inner.rfind("IPv6:", 0) == 0) return is_plain_host(inner.substr(5)) && inner.find(':', 5) != std::string_view::npos;
    return !inner.empty() && std::all_of(inner.begin(), inner.end(), [](unsigned char c) {
      return (c >= '0' && c <= '9') || c == '.';
    });
  }
  return domain.find(':') == std::string_view::npos && is_plain_host(domain);
}

std::optional<std::string> parse_address(std::string_view text) {
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view local = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (local.size() > 64 || !is_dot_atom(local) || !is_domain(domain)) return std::nullopt;
  return std::string(text);
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A quoted string ("Doe, Jane") or a phrase of words; non-ASCII letters are allowed in both
// and are encoded when the header is written.
std::optional<std::string> parse_display_name(std::string_view text) {
  text = trim_blanks(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string name;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      char c = text[i];
      if (c == '\\') {
        if (i + 2 >= text.size()) return std::nullopt;
        c = text[++i];
      } else if (c == '"') {
        return std::nullopt;
      }
      name.push_back(c);
    }
    return name;
  }
  const bool plain = std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return c >= 0x80 || is_atext(c) || c == ' ' || c == '\t' || c == '.';
  });
  if (!plain) return std::nullopt;
  return std::string(text);
}

}  // namespace

std::optional<Mailbox> parse_mailbox(std::string_view text) {
  if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return is_control(c) && c != '\t'; })) {
    return std::nullopt;
  }
  text = trim_blanks(text);
  if (text.empty()) return std::nullopt;
  if (text.back() != '>') {
    auto address = parse_address(text);
    if (!address) return std::nullopt;
    return Mailbox{"", *address};
  }
  const std::size_t open = text.rfind('<');
  if (open == std::string_view::npos) return std::nullopt;
  auto address = parse_address(text.substr(open + 1, text.size() - open - 2));
  auto name = parse_display_name(text.substr(0, open));
  if (!address || !name) return std::nullopt;
  return Mailbox{*name, *address};
}

}  // namespace brevlin::mail
