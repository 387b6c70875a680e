#include <gtest/gtest.h>

#include "mail/send_mail.h"
#include "mail/smtp_peer.h"
#include "shell/dispatch/dispatch.h"
#include "store/meta.h"
#include "support/temp_home.h"

namespace brevlin::mail {
namespace {

using testing::PeerOptions;
using testing::SmtpPeer;

class SmtpPeerTest : public ::testing::Test {
 protected:
  SmtpPeerTest() { testing::make_certificate(home.path()); }

  Json meta_for(const SmtpPeer& peer, const char* tls, Json extra = Json::object()) const {
    Json meta = {{"smtpHost", "localhost"},          {"smtpPort", peer.port()},
                 {"emailTls", tls},                  {"emailFrom", "Brevlin Alerts <alerts@example.com>"},
                 {"emailTo", "owner@example.org"}};
    meta.merge_patch(extra);
    return meta;
  }
  SmtpTrust trust() const { return {(home.path() / "cert.pem").string()}; }

  testing::TempHome home;
};

TEST_F(SmtpPeerTest, StartTlsWithEitherLoginDeliversTheWholeMessage) {
  for (const char* mechanism : {"LOGIN", "PLAIN"}) {
    SmtpPeer peer(home.path(), {"starttls", "alerts@example.com", "s3cret pass", mechanism, ""});
    const Json meta = meta_for(peer, "StartTLS", {{"smtpUser", " alerts@example.com "}, {"smtpPass", "s3cret pass"}});
    auto sent = send_smtp_mail(meta, "Budget — €", "Site: 80% of 10h (8.0h)\nSecond line", trust());
    ASSERT_TRUE(sent) << mechanism << ": " << sent.error();
    const auto messages = peer.messages();
    ASSERT_EQ(messages.size(), 1u);
    const Json& m = messages[0];
    EXPECT_EQ(m["mail_from"], "alerts@example.com");
    EXPECT_EQ(m["rcpt_tos"], Json::array({"owner@example.org"}));
    EXPECT_EQ(m["from"], "Brevlin Alerts <alerts@example.com>");
    EXPECT_EQ(m["to"], "owner@example.org");
    EXPECT_EQ(m["subject"], "Budget — €");
    EXPECT_EQ(m["body"], "Site: 80% of 10h (8.0h)\nSecond line\n");
    EXPECT_EQ(m["login"], "alerts@example.com");
    EXPECT_EQ(m["mechanism"], mechanism);
  }
}

TEST_F(SmtpPeerTest, ImplicitTlsAndPlainDeliver) {
  {
    SmtpPeer peer(home.path(), {"ssl", "u", "p", "", ""});
    auto sent = send_smtp_mail(meta_for(peer, "SSL", {{"smtpUser", "u"}, {"smtpPass", "p"}}), "tls", "body", trust());
    ASSERT_TRUE(sent) << sent.error();
    ASSERT_EQ(peer.messages().size(), 1u);
    EXPECT_EQ(peer.messages()[0]["subject"], "tls");
  }
  {
    SmtpPeer peer(home.path(), {"plain", "", "", "", ""});
    // A blank user means no login at all, whatever the password: this server offers none.
    auto sent = send_smtp_mail(meta_for(peer, "none", {{"smtpUser", "   "}, {"smtpPass", "unused"}}), "plain", "b");
    ASSERT_TRUE(sent) << sent.error();
    ASSERT_EQ(peer.messages().size(), 1u);
    EXPECT_TRUE(peer.messages()[0]["login"].is_null());
  }
}

TEST_F(SmtpPeerTest, TlsChecksTheCertificateAndTheHostName) {
  SmtpPeer peer(home.path(), {"ssl", "", "", "", ""});
  // The system's roots do not know the test's certificate.
  auto untrusted = send_smtp_mail(meta_for(peer, "ssl"), "s", "b");
  ASSERT_FALSE(untrusted);
  EXPECT_EQ(untrusted.error().rfind("SMTP: ", 0), 0u) << untrusted.error();
  // The certificate names localhost, not 127.0.0.1.
  auto wrong_name = send_smtp_mail(meta_for(peer, "ssl", {{"smtpHost", "127.0.0.1"}}), "s", "b", trust());
  ASSERT_FALSE(wrong_name);
  EXPECT_EQ(wrong_name.error().rfind("SMTP: ", 0), 0u) << wrong_name.error();
  // A trust file that cannot be read is a TLS set-up failure: the client's text, no prefix.
  auto no_ca = send_smtp_mail(meta_for(peer, "ssl"), "s", "b", {(home.path() / "missing.pem").string()});
  ASSERT_FALSE(no_ca);
  EXPECT_EQ(no_ca.error().rfind("SMTP: ", 0), std::string::npos) << no_ca.error();
  EXPECT_TRUE(peer.messages().empty());
}

TEST_F(SmtpPeerTest, RefusalsComeBackAsSmtpErrors) {
  {
    SmtpPeer peer(home.path(), {"plain", "", "", "", ""});
    auto sent = send_smtp_mail(meta_for(peer, "starttls"), "s", "b", trust());
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().rfind("SMTP: ", 0), 0u);
    EXPECT_NE(sent.error().find("STARTTLS"), std::string::npos) << sent.error();
  }
  {
    SmtpPeer peer(home.path(), {"starttls", "u", "right", "", ""});
    auto sent = send_smtp_mail(meta_for(peer, "starttls", {{"smtpUser", "u"}, {"smtpPass", "wrong"}}), "s", "b",
                               trust());
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().rfind("SMTP: ", 0), 0u);
    EXPECT_NE(sent.error().find("535"), std::string::npos) << sent.error();
    EXPECT_EQ(sent.error().find("wrong"), std::string::npos) << "the password must not show: " << sent.error();
  }
  {
    SmtpPeer peer(home.path(), {"starttls", "", "", "", "owner@example.org"});
    auto sent = send_smtp_mail(meta_for(peer, "starttls"), "s", "b", trust());
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().rfind("SMTP: ", 0), 0u);
    EXPECT_NE(sent.error().find("550"), std::string::npos) << sent.error();
    EXPECT_TRUE(peer.messages().empty());
  }
}

// The two commands, through the dispatcher, reading the Meta and the secrets from the store.
class MailCommandTest : public SmtpPeerTest {
 protected:
  MailCommandTest() : db_path(home.db_path()) {
    context.db_path = &db_path;
    context.smtp_ca_file = (home.path() / "cert.pem").string();
  }
  void save(const Json& meta) {
    InvokeReply saved{false, Json()};
    dispatch_command(command_table(), context, {"save_meta", {{"data", meta.dump()}}},
                     [&](InvokeReply reply) { saved = std::move(reply); });
    ASSERT_TRUE(saved.ok) << saved.value.dump();
  }
  InvokeReply call(const std::string& name, Json args = Json::object()) {
    InvokeReply out{false, Json()};
    int replies = 0;
    dispatch_command(command_table(), context, {name, std::move(args)}, [&](InvokeReply reply) {
      ++replies;
      out = std::move(reply);
    });
    EXPECT_EQ(replies, 1);
    return out;
  }

  DbPath db_path;
  CommandContext context;
};

TEST_F(MailCommandTest, TestMailIgnoresTheSwitchAndUsesTheStoredPassword) {
  SmtpPeer peer(home.path(), {"starttls", "u", "pw", "", ""});
  save(meta_for(peer, "starttls", {{"smtpUser", "u"}, {"smtpPass", "pw"}, {"emailEnabled", false}}));
  ASSERT_EQ(load_secrets().at("smtpPass"), "pw");
  auto reply = call("send_test_email");
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_EQ(reply.value, "Test email sent.");
  ASSERT_EQ(peer.messages().size(), 1u);
  EXPECT_EQ(peer.messages()[0]["subject"], "brevlin test email");
  EXPECT_EQ(peer.messages()[0]["body"],
            "Your SMTP settings work. Budget alerts will arrive here while brevlin is running.\n");
}

TEST_F(MailCommandTest, AlertMailGoesOutOnlyWhenSwitchedOn) {
  SmtpPeer peer(home.path(), {"starttls", "", "", "", ""});
  const Json args = {{"subject", "Budget — €"}, {"body", "Site hit 80%"}};
  for (const Json& enabled : {Json(false), Json("true"), Json(1), Json()}) {
    save(meta_for(peer, "starttls", {{"emailEnabled", enabled}}));
    auto reply = call("send_email", args);
    EXPECT_TRUE(reply.ok) << enabled.dump();
    EXPECT_TRUE(reply.value.is_null());
  }
  EXPECT_TRUE(peer.messages().empty());
  save({{"emailEnabled", true}});
  auto reply = call("send_email", args);
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_TRUE(reply.value.is_null());
  ASSERT_EQ(peer.messages().size(), 1u);
  EXPECT_EQ(peer.messages()[0]["subject"], "Budget — €");
  EXPECT_EQ(peer.messages()[0]["body"], "Site hit 80%\n");

  save({{"smtpHost", "  "}});
  auto failed = call("send_email", args);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "Set the SMTP host first");
  auto missing = call("send_email", {{"subject", "x"}});
  EXPECT_EQ(missing.value, "invalid args `body` for command `send_email`: command send_email missing required key body");
}

}  // namespace
}  // namespace brevlin::mail
