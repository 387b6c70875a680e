#include "mail/message.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "mail/mime_encoding.h"

namespace brevlin::mail {
namespace {

bool is_printable_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// A subject can never carry a line break into the header: CR, LF and CRLF become a blank.
std::string one_line(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Unstructured header text: as it stands when it is plain ASCII that no reader could take
// for an encoded word and that fits a line, else encoded words.
std::string header_text(std::string_view text, std::size_t used) {
  const bool plain = is_printable_ascii(text) && text.find("=?") == std::string_view::npos &&
                     used + text.size() <= 78;
  return plain ? std::string(text) : encoded_words(text);
}

std::string quoted_name(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::string mailbox_header(const Mailbox& box) {
  if (box.name.empty()) return box.address;
  const std::string name = is_printable_ascii(box.name) && box.name.find("=?") == std::string::npos
                               ? quoted_name(box.name)
                               : encoded_words(box.name);
  return name + " <" + box.address + ">";
}

bool fits_7bit(std::string_view body) {
  std::size_t line = 0;
  for (unsigned char c : body) {
    if (c == '\n' || c == '\r') {
      line = 0;
      continue;
    }
    if (c >= 0x80 || (c < 0x20 && c != '\t') || c == 0x7f || ++line > 998) return false;
  }
  return true;
}

std::string crlf_lines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out.push_back(text[i]);
    }
  }
  if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
  return out;
}

std::string address_domain(const std::string& address) { return address.substr(address.rfind('@') + 1); }

}  // namespace

std::string rfc5322_date(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string build_message(const MessageParts& parts, std::chrono::system_clock::time_point now,
                          std::string_view message_id_left) {
  const std::string subject = one_line(parts.subject);
  const bool seven_bit = fits_7bit(parts.body);
  std::string out;
  out += "Date: " + rfc5322_date(now) + "\r\n";
  out += "From: " + mailbox_header(parts.from) + "\r\n";
  out += "To: " + mailbox_header(parts.to) + "\r\n";
  out += "Subject: " + header_text(subject, 9) + "\r\n";
  out += "Message-ID: <" + std::string(message_id_left) + "@" + address_domain(parts.from.address) + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=utf-8\r\n";
  out += std::string("Content-Transfer-Encoding: ") + (seven_bit ? "7bit" : "quoted-printable") + "\r\n";
  out += "\r\n";
  out += seven_bit ? crlf_lines(parts.body) : quoted_printable(parts.body);
  return out;
}

}  // namespace brevlin::mail
