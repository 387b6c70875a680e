#include <gtest/gtest.h>

#include "mail/mailbox.h"
#include "mail/send_mail.h"
#include "mail/smtp_settings.h"

namespace brevlin::mail {
namespace {

TEST(MetaTrimmedStr, TrimsUnicodeSpaceAndRefusesWhatIsNotText) {
  const Json meta = {{"a", "  smtp.example.com\t"}, {"blank", " \u00a0\u2003\n"}, {"n", 5}, {"empty", ""}};
  EXPECT_EQ(meta_trimmed_str(meta, "a"), "smtp.example.com");
  EXPECT_EQ(meta_trimmed_str(meta, "blank"), std::nullopt);
  EXPECT_EQ(meta_trimmed_str(meta, "n"), std::nullopt);
  EXPECT_EQ(meta_trimmed_str(meta, "empty"), std::nullopt);
  EXPECT_EQ(meta_trimmed_str(meta, "missing"), std::nullopt);
  EXPECT_EQ(meta_trimmed_str(Json::array({"a"}), "a"), std::nullopt);
}

TEST(SmtpPort, NonNegativeIntegersAreClampedEverythingElseIs587) {
  struct Case {
    Json value;
    std::uint16_t port;
  };
  const Case cases[] = {
      {0, 1},          {1, 1},         {465, 465},   {65535, 65535}, {65536, 65535}, {70000, 65535},
      {-25, 587},      {587.5, 587},   {465.0, 587}, {"465", 587},   {nullptr, 587}, {true, 587},
      {Json::array(), 587}, {std::uint64_t{1} << 63, 65535},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(smtp_port(Json{{"smtpPort", c.value}}), c.port) << c.value.dump();
  }
  EXPECT_EQ(smtp_port(Json::object()), 587);
  EXPECT_EQ(smtp_port(Json("x")), 587);
}

TEST(SmtpSecurityMode, ComparedAfterAsciiLowerCasingNotTrimmed) {
  struct Case {
    Json value;
    SmtpSecurity mode;
  };
  const Case cases[] = {
      {"none", SmtpSecurity::None},         {"NONE", SmtpSecurity::None},
      {"NoNe", SmtpSecurity::None},         {"ssl", SmtpSecurity::ImplicitTls},
      {"SSL", SmtpSecurity::ImplicitTls},   {"sSl", SmtpSecurity::ImplicitTls},
      {" ssl", SmtpSecurity::StartTls},     {"ssl ", SmtpSecurity::StartTls},
      {"starttls", SmtpSecurity::StartTls}, {"tls", SmtpSecurity::StartTls},
      {"", SmtpSecurity::StartTls},         {1, SmtpSecurity::StartTls},
      {nullptr, SmtpSecurity::StartTls},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(smtp_security(Json{{"emailTls", c.value}}), c.mode) << c.value.dump();
  }
  EXPECT_EQ(smtp_security(Json::object()), SmtpSecurity::StartTls);
}

TEST(PlainHost, OnlyHostNamesAndAddressesReachTheConnection) {
  for (const char* host : {"smtp.example.com", "localhost", "mail-1.example.co.uk", "127.0.0.1", "::1", "[::1]",
                           "2001:db8::25", "a.b"}) {
    EXPECT_TRUE(is_plain_host(host)) << host;
  }
  for (const char* host : {"", "smtp.example.com/x", "user@smtp.example.com", "smtp example.com",
                           "smtp://smtp.example.com", "smtp.example.com:587", "-bad.example.com", "bad-.example",
                           "a..b", ".a", "a.", "smtp.example.com?x=1", "smtp.example.com#x", "[::1", "[127.0.0.1]",
                           "smtp_1.example.com", "mäil.example.com", "a%2f.example.com"}) {
    EXPECT_FALSE(is_plain_host(host)) << host;
  }
}

TEST(Mailbox, TakesExactlyOneMailbox) {
  struct Good {
    const char* text;
    const char* name;
    const char* address;
  };
  const Good good[] = {
      {"me@example.com", "", "me@example.com"},
      {"  me@example.com ", "", "me@example.com"},
      {"Jane Doe <jane@example.com>", "Jane Doe", "jane@example.com"},
      {"\"Doe, Jane\" <jane@example.com>", "Doe, Jane", "jane@example.com"},
      {"\"Say \\\"hi\\\"\" <x@example.com>", "Say \"hi\"", "x@example.com"},
      {"Jörg Müller <joerg@example.de>", "Jörg Müller", "joerg@example.de"},
      {"<bare@example.com>", "", "bare@example.com"},
      {"first.last+tag@sub.example.org", "", "first.last+tag@sub.example.org"},
      {"root@localhost", "", "root@localhost"},
      {"x@[192.0.2.1]", "", "x@[192.0.2.1]"},
  };
  for (const auto& c : good) {
    auto box = parse_mailbox(c.text);
    ASSERT_TRUE(box) << c.text;
    EXPECT_EQ(box->name, c.name) << c.text;
    EXPECT_EQ(box->address, c.address) << c.text;
  }
  for (const char* text : {"", "me", "me@", "@example.com", "me@@example.com", "a@example.com, b@example.com",
                           "a@example.com\r\nBcc: b@example.com", "a@example.com\nb@example.com",
                           "Jane <a@example.com>, Joe <b@example.com>", "Jane <a@example.com> x", "Jane a@example.com>",
                           "a b@example.com", ".a@example.com", "a.@example.com", "a..b@example.com",
                           "a@example.com/x", "a@exa mple.com", "Jane, Doe <a@example.com>", "\"Jane <a@example.com>",
                           "jörg@example.de", "a@bad_host.example", "Jane\r <a@example.com>", "a@example.com\x7f"}) {
    EXPECT_FALSE(parse_mailbox(text)) << text;
  }
}

TEST(SendSmtpMail, SettingErrorsComeFirstInTheirOrder) {
  const Json good = {{"smtpHost", "127.0.0.1"}, {"emailFrom", "me@example.com"}, {"emailTo", "you@example.com"}};
  auto with = [&](Json patch) {
    Json meta = good;
    meta.merge_patch(patch);
    return meta;
  };
  struct Case {
    Json meta;
    const char* error;
  };
  const Case cases[] = {
      {Json::object(), "Set the SMTP host first"},
      {Json("text"), "Set the SMTP host first"},
      {with({{"smtpHost", "   "}, {"emailFrom", nullptr}}), "Set the SMTP host first"},
      {with({{"smtpHost", 25}}), "Set the SMTP host first"},
      {with({{"smtpHost", "smtp://mail.example.com"}}), "Set the SMTP host first"},
      {with({{"smtpHost", "user@mail.example.com"}}), "Set the SMTP host first"},
      {with({{"smtpHost", "mail.example.com/path"}}), "Set the SMTP host first"},
      {with({{"smtpHost", "mail .example.com"}}), "Set the SMTP host first"},
      {with({{"emailFrom", nullptr}, {"emailTo", nullptr}}), "Set the From address first"},
      {with({{"emailFrom", " \t"}}), "Set the From address first"},
      {with({{"emailTo", ""}}), "Set the To address first"},
      {with({{"emailFrom", "nobody"}, {"emailTo", "also bad"}}), "From is not a valid email address"},
      {with({{"emailFrom", "a@example.com, b@example.com"}}), "From is not a valid email address"},
      {with({{"emailTo", "you@example.com\r\nBcc: spy@example.com"}}), "To is not a valid email address"},
      {with({{"emailTo", "you@example.com, spy@example.com"}}), "To is not a valid email address"},
  };
  for (const auto& c : cases) {
    auto sent = send_smtp_mail(c.meta, "s", "b");
    ASSERT_FALSE(sent) << c.meta.dump();
    EXPECT_EQ(sent.error(), c.error) << c.meta.dump();
  }
}

TEST(SendSmtpMail, DeliveryFailuresCarryThePrefix) {
  EXPECT_EQ(smtp_error_text("Login denied"), "SMTP: Login denied");
  // Port 1 on loopback has no listener: the connection is refused.
  const Json meta = {{"smtpHost", " 127.0.0.1 "}, {"smtpPort", 0},    {"emailTls", "none"},
                     {"emailFrom", "me@example.com"}, {"emailTo", "you@example.com"}};
  auto sent = send_smtp_mail(meta, "s", "b");
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().rfind("SMTP: ", 0), 0u) << sent.error();
  EXPECT_NE(sent.error().find("127.0.0.1 port 1"), std::string::npos) << sent.error();
}

}  // namespace
}  // namespace brevlin::mail
