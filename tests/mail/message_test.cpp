#include <gtest/gtest.h>

#include <sstream>

#include "mail/message.h"
#include "mail/mime_encoding.h"

namespace brevlin::mail {
namespace {

// Undoes encoded_words, checking each word's frame and length on the way.
std::string decode_words(const std::string& folded) {
  std::string out;
  std::size_t start = 0;
  while (start < folded.size()) {
    std::size_t end = folded.find("\r\n ", start);
    if (end == std::string::npos) end = folded.size();
    const std::string word = folded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u) << word;
    EXPECT_EQ(word.rfind("=?utf-8?q?", 0), 0u) << word;
    EXPECT_TRUE(word.ends_with("?=")) << word;
    const std::string payload = word.substr(10, word.size() - 12);
    for (std::size_t i = 0; i < payload.size(); ++i) {
      if (payload[i] == '_') {
        out.push_back(' ');
      } else if (payload[i] == '=') {
        out.push_back(static_cast<char>(std::stoi(payload.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        out.push_back(payload[i]);
      }
    }
    start = end + 3;
  }
  return out;
}

bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

TEST(EncodedWords, CarryUtf8InShortWordsThatNeverSplitACharacter) {
  EXPECT_EQ(encoded_words("Budget — €"), "=?utf-8?q?Budget_=E2=80=94_=E2=82=AC?=");
  std::string long_text;
  for (int i = 0; i < 30; ++i) long_text += "Ünïcödé € — ";
  const std::string folded = encoded_words(long_text);
  EXPECT_GT(folded.find("\r\n "), 0u);
  EXPECT_EQ(decode_words(folded), long_text);
  std::size_t start = 0;
  while (start < folded.size()) {
    std::size_t end = folded.find("\r\n ", start);
    if (end == std::string::npos) end = folded.size();
    EXPECT_TRUE(valid_utf8(decode_words(folded.substr(start, end - start))));
    start = end + 3;
  }
  for (char c : folded) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f));
}

TEST(QuotedPrintable, KeepsLinesShortAndEscapesWhatIsNotPlain) {
  EXPECT_EQ(quoted_printable("a=b\nc\r\nd\re"), "a=3Db\r\nc\r\nd\r\ne\r\n");
  EXPECT_EQ(quoted_printable("trailing \n"), "trailing=20\r\n");
  EXPECT_EQ(quoted_printable("€"), "=E2=82=AC\r\n");
  const std::string encoded = quoted_printable(std::string(200, 'x') + "é" + std::string(100, 'y'));
  std::istringstream lines(encoded);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 77u) << line;  // 76 + the CR
}

std::string header_block(const std::string& message) { return message.substr(0, message.find("\r\n\r\n") + 2); }

std::vector<std::string> header_names(const std::string& message) {
  std::vector<std::string> names;
  const std::string block = header_block(message);
  std::size_t start = 0;
  while (start < block.size()) {
    const std::size_t end = block.find("\r\n", start);
    const std::string line = block.substr(start, end - start);
    if (!line.empty() && line[0] != ' ') names.push_back(line.substr(0, line.find(':')));
    start = end + 2;
  }
  return names;
}

TEST(BuildMessage, LineBreaksInTheSubjectAddNoHeader) {
  const auto now = std::chrono::system_clock::from_time_t(1797421097);  // 2026-12-16 11:38:17 UTC
  const MessageParts parts{{"", "me@example.com"},
                           {"Jörg", "joerg@example.de"},
                           "Alert\r\nBcc: spy@example.com\nX-Injected: 1",
                           "Line one\nLine two\n"};
  const std::string message = build_message(parts, now, "abc");
  EXPECT_EQ(header_names(message),
            (std::vector<std::string>{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version", "Content-Type",
                                      "Content-Transfer-Encoding"}));
  const std::string headers = header_block(message);
  EXPECT_NE(headers.find("Date: Wed, 16 Dec 2026 11:38:17 +0000\r\n"), std::string::npos);
  EXPECT_NE(headers.find("Subject: Alert Bcc: spy@example.com X-Injected: 1\r\n"), std::string::npos);
  EXPECT_NE(headers.find("To: =?utf-8?q?J=C3=B6rg?= <joerg@example.de>\r\n"), std::string::npos);
  EXPECT_NE(headers.find("Message-ID: <abc@example.com>\r\n"), std::string::npos);
  EXPECT_NE(headers.find("Content-Transfer-Encoding: 7bit\r\n"), std::string::npos);
  EXPECT_TRUE(message.ends_with("\r\n\r\nLine one\r\nLine two\r\n"));
}

TEST(BuildMessage, NonAsciiOrLongTextIsEncoded) {
  const auto now = std::chrono::system_clock::from_time_t(0);
  const std::string message =
      build_message({{"Doe, Jane", "me@example.com"}, {"", "you@example.com"}, "Budget — €", "Käse € 5\n"}, now, "id");
  EXPECT_NE(message.find("From: \"Doe, Jane\" <me@example.com>\r\n"), std::string::npos);
  EXPECT_NE(message.find("Subject: =?utf-8?q?Budget_=E2=80=94_=E2=82=AC?=\r\n"), std::string::npos);
  EXPECT_NE(message.find("Content-Transfer-Encoding: quoted-printable\r\n\r\nK=C3=A4se =E2=82=AC 5\r\n"),
            std::string::npos);
  // An ASCII subject that a reader could take for an encoded word is encoded itself.
  const std::string tricky = build_message({{"", "a@b.c"}, {"", "d@e.f"}, "=?utf-8?q?x?=", "b"}, now, "id");
  EXPECT_NE(tricky.find("Subject: =?utf-8?q?=3D=3Futf-8=3Fq=3Fx=3F=3D?=\r\n"), std::string::npos);
}

}  // namespace
}  // namespace brevlin::mail
