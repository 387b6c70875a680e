#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "shell/dispatch/dispatch.h"
#include "support/fake_opener.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

struct Outcome {
  bool handled;
  int replies;
  InvokeReply reply;
};

Outcome dispatch(const CommandTable& table, CommandContext& context, InvokeRequest request) {
  Outcome out{false, 0, {false, Json()}};
  out.handled = dispatch_command(table, context, request, [&](InvokeReply reply) {
    ++out.replies;
    out.reply = std::move(reply);
  });
  return out;
}

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : db_path(home.db_path()) {
    context.db_path = &db_path;
    context.opener = &opener;
  }
  Outcome call(const std::string& name, Json args) { return dispatch(command_table(), context, {name, std::move(args)}); }

  testing::TempHome home;
  DbPath db_path;
  testing::FakeOpener opener;
  CommandContext context;
};

TEST_F(DispatchTest, ArgumentErrorsAreRefusedBeforeTheBodyRuns) {
  const std::string outer = "invalid args `data` for command `save_db`: ";
  struct Case {
    Json args;
    std::string inner;
  };
  const Case cases[] = {
      {Json::object(), "command save_db missing required key data"},
      {Json::array(), "command save_db missing required key data"},
      {{{"other", "x"}}, "command save_db missing required key data"},
      {{{"data", 5}}, "invalid type: integer `5`, expected a string"},
      {{{"data", -3}}, "invalid type: integer `-3`, expected a string"},
      {{{"data", true}}, "invalid type: boolean `true`, expected a string"},
      {{{"data", nullptr}}, "invalid type: null, expected a string"},
      {{{"data", Json::object()}}, "invalid type: map, expected a string"},
      {{{"data", Json::array()}}, "invalid type: sequence, expected a string"},
  };
  for (const auto& c : cases) {
    auto out = call("save_db", c.args);
    EXPECT_TRUE(out.handled);
    EXPECT_EQ(out.replies, 1);
    EXPECT_FALSE(out.reply.ok);
    EXPECT_EQ(out.reply.value, Json(outer + c.inner)) << c.args.dump();
  }
  auto bytes = dispatch(command_table(), context, {"save_meta", Json::object(), true});
  EXPECT_EQ(bytes.reply.value,
            Json("invalid args `data` for command `save_meta`: command save_meta expected a value for key data "
                 "but the IPC call used a bytes payload"));
  // Nothing reached the database.
  EXPECT_FALSE(std::filesystem::exists(home.db_path()));
}

TEST_F(DispatchTest, BooleanParametersAndExtractionOrder) {
  int ran = 0;
  auto body = [&](CommandCall&) -> Result<Json> { return Json(++ran); };
  TrayState tray;
  const CommandTable table({
      {"toggle", {{"running", ArgType::Boolean}, {"label", ArgType::String}}, false, true, LockMode::None, body},
      {"with_path", {{"name", ArgType::String}}, true, false, LockMode::WholeRun, body},
  });
  const std::pair<Json, std::string> cases[] = {
      {{{"running", "true"}, {"label", "x"}}, "invalid args `running` for command `toggle`: invalid type: string \"true\", expected a boolean"},
      {{{"running", 1}, {"label", "x"}}, "invalid args `running` for command `toggle`: invalid type: integer `1`, expected a boolean"},
      {{{"label", "x"}}, "invalid args `running` for command `toggle`: command toggle missing required key running"},
      // Text that is not UTF-8 is described with replacement characters, never thrown on.
      {{{"running", "bad \xff"}, {"label", "x"}},
       "invalid args `running` for command `toggle`: invalid type: string \"bad \xef\xbf\xbd\", expected a boolean"},
      {{{"running", 1.5}, {"label", "x"}}, "invalid args `running` for command `toggle`: invalid type: floating point `1.5`, expected a boolean"},
      // running is extracted before label
      {{{"running", nullptr}, {"label", 2}}, "invalid args `running` for command `toggle`: invalid type: null, expected a boolean"},
      {{{"running", false}, {"label", 2}}, "invalid args `label` for command `toggle`: invalid type: integer `2`, expected a string"},
      // the tray state comes last, after every argument
      {{{"running", true}, {"label", "x"}}, "state not managed for field `state` on command `toggle`. You must call `.manage()` before using this command"},
  };
  CommandContext bare;
  for (const auto& [args, text] : cases) {
    auto out = dispatch(table, bare, {"toggle", args});
    EXPECT_EQ(out.reply.value, Json(text)) << args.dump();
  }
  // The path state comes first, before the arguments.
  auto no_path = dispatch(table, bare, {"with_path", Json::object()});
  EXPECT_EQ(no_path.reply.value, Json("state not managed for field `path` on command `with_path`. You must call "
                                      "`.manage()` before using this command"));
  EXPECT_EQ(ran, 0);
  bare.tray = &tray;
  auto ok = dispatch(table, bare, {"toggle", {{"running", true}, {"label", "x"}, {"extra", 1}}});
  EXPECT_TRUE(ok.reply.ok);
  EXPECT_EQ(ran, 1);
}

TEST_F(DispatchTest, UnknownNamesAreLeftToTheShell) {
  auto out = call("no_such_command", Json::object());
  EXPECT_FALSE(out.handled);
  EXPECT_EQ(out.replies, 0);
  EXPECT_FALSE(call("LOAD_DB", Json::object()).handled);  // matched exactly
}

TEST_F(DispatchTest, SaveAndLoadThroughTheTable) {
  auto saved = call("save_db", {{"data", R"({"clients":[{"name":"A","id":"c1"}]})"}});
  ASSERT_TRUE(saved.reply.ok) << saved.reply.value;
  EXPECT_EQ(saved.reply.value, Json());
  auto loaded = call("load_db", Json::object());
  ASSERT_TRUE(loaded.reply.ok);
  EXPECT_EQ(loaded.reply.value, Json(R"({"clients":[{"id":"c1","name":"A"}],"settings":null})"));
  auto refused = call("save_db", {{"data", "[1]"}});
  EXPECT_EQ(refused.reply.value, Json("data must be a JSON object"));
  auto meta = call("save_meta", {{"data", "[1]"}});
  EXPECT_EQ(meta.reply.value, Json("meta must be a JSON object"));
}

// Data that the reader refuses is the command's error, not a failure inside the lock: the lock
// stays usable and the stored data set stays as it was.
TEST_F(DispatchTest, RefusedNumbersAreErrorsAndLeaveTheLockUsable) {
  ASSERT_TRUE(call("save_db", {{"data", R"({"clients":[{"id":"c1"}]})"}}).reply.ok);
  for (const char* command : {"save_db", "save_meta"}) {
    auto refused = call(command, {{"data", R"({"clients":[{"id":"c2","rate":1e400}]})"}});
    EXPECT_EQ(refused.replies, 1);
    EXPECT_FALSE(refused.reply.ok);
    EXPECT_EQ(refused.reply.value, Json("number overflow parsing '1e400' at line 1 column 35")) << command;
  }
  auto loaded = call("load_db", Json::object());
  ASSERT_TRUE(loaded.reply.ok) << loaded.reply.value;
  EXPECT_EQ(loaded.reply.value, Json(R"({"clients":[{"id":"c1"}],"settings":null})"));
}

TEST_F(DispatchTest, TakeRestoreNoteOnce) {
  std::filesystem::create_directories(home.brevlin_dir());
  std::ofstream(home.brevlin_dir() / ".restore-pending") << "  Restored.\n";
  EXPECT_EQ(call("take_restore_note", Json::object()).reply.value, Json("Restored."));
  auto second = call("take_restore_note", Json::object());
  EXPECT_TRUE(second.reply.ok);
  EXPECT_EQ(second.reply.value, Json());
}

TEST_F(DispatchTest, SettingsCommandsStartTheOpenerAndPassItsError) {
  EXPECT_EQ(call("open_screen_settings", Json::object()).reply.value, Json());
  EXPECT_EQ(call("open_accessibility_settings", Json::object()).reply.value, Json());
  EXPECT_EQ(opener.targets, (std::vector<std::string>{"help:gnome-help/privacy", "help:gnome-help/a11y"}));
  opener.error = "No such file or directory (os error 2)";
  auto failed = call("open_screen_settings", Json::object());
  EXPECT_FALSE(failed.reply.ok);
  EXPECT_EQ(failed.reply.value, Json(opener.error));
}

TEST_F(DispatchTest, AThrowingBodyUnderTheLockPoisonsIt) {
  const CommandTable table({
      {"throws_unlocked", {}, true, false, LockMode::CopyPath,
       [](CommandCall&) -> Result<Json> { throw std::runtime_error("copy went wrong"); }},
      {"throws_locked", {}, true, false, LockMode::WholeRun,
       [](CommandCall&) -> Result<Json> { throw std::runtime_error("went wrong"); }},
      {"fine", {}, true, false, LockMode::WholeRun, [](CommandCall& call) -> Result<Json> { return Json(*call.path); }},
  });
  // Not holding the lock when it throws: answered, not poisoned.
  auto unlocked = dispatch(table, context, {"throws_unlocked", Json::object()});
  EXPECT_EQ(unlocked.replies, 1);
  EXPECT_FALSE(unlocked.reply.ok);
  EXPECT_EQ(dispatch(table, context, {"fine", Json::object()}).reply.value, Json(home.db_path()));

  auto thrown = dispatch(table, context, {"throws_locked", Json::object()});
  EXPECT_TRUE(thrown.handled);
  EXPECT_EQ(thrown.replies, 1);
  EXPECT_FALSE(thrown.reply.ok);
  EXPECT_NE(thrown.reply.value.get<std::string>().find("went wrong"), std::string::npos);

  for (const char* name : {"fine", "throws_locked"}) {
    auto after = dispatch(table, context, {name, Json::object()});
    EXPECT_EQ(after.replies, 1);
    EXPECT_EQ(after.reply.value, Json("poisoned lock: another task failed inside")) << name;
  }
  // The real commands share the same DbPath and are refused too.
  EXPECT_EQ(call("load_db", Json::object()).reply.value, Json(kPoisonedLock));
  EXPECT_EQ(call("save_meta", {{"data", "{}"}}).reply.value, Json(kPoisonedLock));
  auto copied = db_path.copy();
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(copied.error(), kPoisonedLock);
}

TEST(CommandTable, RefusesDuplicateNames) {
  auto body = [](CommandCall&) -> Result<Json> { return Json(); };
  EXPECT_THROW(CommandTable({{"a", {}, false, false, LockMode::None, body}, {"a", {}, false, false, LockMode::None, body}}),
               std::logic_error);
}

TEST(CommandErrors, AreJsonStrings) {
  EXPECT_EQ(command_error_to_invoke_error("x \"y\""), Json("x \"y\""));
}

}  // namespace
}  // namespace brevlin
