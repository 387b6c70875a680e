// The native end of the bridge: who may call, how calls reach the dispatcher and the shell's
// facilities, and that every call is answered once.
#include <gtest/gtest.h>

#include "shell/bridge_router.h"

namespace brevlin::shell {
namespace {

class FakeShell : public ShellFacilities {
 public:
  void check_update(std::function<void(Result<Json>)> done) override {
    calls.push_back("check");
    done(Json{{"version", "9.9.9"}});
  }
  void download_and_install(const std::string& version, std::function<void(Result<Json>)> done) override {
    calls.push_back("install " + version);
    done(fail("signature does not verify"));
  }
  void relaunch() override { calls.push_back("relaunch"); }
  void exit(int code) override { calls.push_back("exit " + std::to_string(code)); }
  std::vector<std::string> calls;
};

struct Replies {
  std::vector<std::pair<bool, Json>> seen;
  BridgeReply reply() {
    return [this](bool ok, Json value) { seen.emplace_back(ok, std::move(value)); };
  }
};

class Router : public ::testing::Test {
 protected:
  Router()
      : table_({{"echo", {{"text", ArgType::String}}, false, false, LockMode::None,
                 [](CommandCall& call) -> Result<Json> { return Json(call.string("text")); }}}),
        router_("secret", "brevlin://app", {"updater.check", "updater.download_and_install", "process.exit"}, table_,
                context_, shell_) {}

  std::pair<bool, Json> send(const Json& message, const std::string& uri = "brevlin://app/index.html") {
    Replies replies;
    router_.handle(message.dump(), uri, replies.reply());
    EXPECT_EQ(replies.seen.size(), 1u) << message.dump();
    return replies.seen.empty() ? std::make_pair(false, Json()) : replies.seen[0];
  }

  CommandTable table_;
  CommandContext context_;
  FakeShell shell_;
  BridgeRouter router_;
};

TEST_F(Router, InvokesCommandsAndAnswersUnknownNames) {
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", R"({"text":"hi"})"}}),
            std::make_pair(true, Json("hi")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "nope"}, {"args", "{}"}}),
            std::make_pair(false, Json("unknown command nope")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", "{}"}}),
            std::make_pair(false, Json("invalid args `text` for command `echo`: command echo missing required key text")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"bytes", true}}),
            std::make_pair(false, Json("invalid args `text` for command `echo`: command echo expected a value for key "
                                       "text but the IPC call used a bytes payload")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", "[1]"}}).first, false);
}

TEST_F(Router, RefusesCallsFromOtherPagesOrWithoutTheKey) {
  const Json call = {{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", R"({"text":"hi"})"}};
  const Json refused("bridge call refused: not from the application's page");
  for (const std::string uri : {"https://example.com/", "brevlin://apple/index.html", "brevlin://app.evil/x", "",
                                "about:blank"}) {
    EXPECT_EQ(send(call, uri), std::make_pair(false, refused)) << uri;
  }
  Json wrong = call;
  wrong["key"] = "guess";
  EXPECT_EQ(send(wrong), std::make_pair(false, refused));
  Json missing = call;
  missing.erase("key");
  EXPECT_EQ(send(missing), std::make_pair(false, refused));
  Replies replies;
  router_.handle("not json", "brevlin://app/index.html", replies.reply());
  ASSERT_EQ(replies.seen.size(), 1u);
  EXPECT_EQ(replies.seen[0], std::make_pair(false, Json("malformed bridge message")));
}

TEST_F(Router, RoutesGrantedFacilitiesOnly) {
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "updater.check"}}), std::make_pair(true, Json{{"version", "9.9.9"}}));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "updater.download_and_install"}, {"version", "9.9.9"}}),
            std::make_pair(false, Json("signature does not verify")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "process.exit"}, {"code", 3}}), std::make_pair(true, Json()));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "process.relaunch"}}),
            std::make_pair(false, Json("unknown bridge call process.relaunch")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "shortcut.register"}}),
            std::make_pair(false, Json("unknown bridge call shortcut.register")));
  EXPECT_EQ(shell_.calls, (std::vector<std::string>{"check", "install 9.9.9", "exit 3"}));
}

// A page script controls every field's type; none of them may throw in the main loop.
TEST_F(Router, FieldsOfTheWrongTypeAreAnsweredNotThrown) {
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", 5}, {"args", "{}"}}),
            std::make_pair(false, Json("unknown command ")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", Json{{"text", "hi"}}}}).second,
            Json("invalid args `text` for command `echo`: command echo missing required key text"));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"bytes", "yes"}, {"args", R"({"text":"hi"})"}}),
            std::make_pair(true, Json("hi")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "updater.download_and_install"}, {"version", 3}}),
            std::make_pair(false, Json("signature does not verify")));
  EXPECT_EQ(shell_.calls.back(), "install ");
}

TEST(BridgeReplyText, IsJsonOfOkAndValue) {
  EXPECT_EQ(bridge_reply_text(true, Json("x")), R"({"ok":true,"value":"x"})");
  EXPECT_EQ(bridge_reply_text(false, Json("bad \u2028")), "{\"ok\":false,\"value\":\"bad \u2028\"}");
}

}  // namespace
}  // namespace brevlin::shell
