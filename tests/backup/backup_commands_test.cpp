#include <gtest/gtest.h>

#include <fstream>

#include "backup_fixture.h"
#include "shell/dispatch/dispatch.h"
#include "sqlite_cli.h"
#include "store/meta.h"

namespace brevlin {
namespace {

using testing::BackupHome;

class FakeOpener final : public platform::Opener {
 public:
  Status open(const std::string& target) override {
    targets.push_back(target);
    return {};
  }
  std::vector<std::string> targets;
};

class BackupCommands : public ::testing::Test {
 protected:
  BackupCommands() : db_path(home.db_path()) {
    context.db_path = &db_path;
    context.opener = &opener;
    context.uploads = &uploads;
    context.syncs = &syncs;
  }
  InvokeReply call(const std::string& name, Json args = Json::object()) {
    return testing::call_command(context, name, std::move(args));
  }
  Json info() {
    auto reply = call("backup_info");
    EXPECT_TRUE(reply.ok) << reply.value;
    return Json::parse(reply.value.get<std::string>());
  }

  BackupHome home;
  DbPath db_path;
  FakeOpener opener;
  backup::UploadQueue uploads;
  backup::SyncQueue syncs;
  CommandContext context;
};

TEST_F(BackupCommands, BackupInfoDefaultsForAMetaThatIsNoObject) {
  home.set_meta(Json::array({1, 2}));
  const Json expected = {{"autoBackup", true},   {"backups", Json::array()}, {"budgetNotified", nullptr},
                         {"count", 0},           {"emailEnabled", false},    {"emailFrom", ""},
                         {"emailTls", "starttls"}, {"emailTo", ""},          {"lastBackup", nullptr},
                         {"r2AccountId", ""},    {"r2Bucket", ""},           {"r2KeyId", ""},
                         {"r2Secret", ""},       {"smtpHost", ""},           {"smtpPass", ""},
                         {"smtpPort", 587},      {"smtpUser", ""},           {"syncFolder", ""}};
  EXPECT_EQ(info(), expected);
  // The reply is JSON text with its keys in byte order.
  EXPECT_EQ(call("backup_info").value.get<std::string>(), to_json_text(expected));
}

TEST_F(BackupCommands, BackupInfoReadsTheMetaAndTheFolder) {
  const std::pair<Json, Json> ports[] = {{Json("2525"), Json(587)}, {Json(2525.5), Json(587)}, {Json(70000), Json(70000)},
                                         {Json(-1), Json(587)},      {Json(0), Json(0)}};
  for (const auto& [stored, shown] : ports) {
    home.set_meta({{"smtpPort", stored}});
    EXPECT_EQ(info()["smtpPort"], shown) << stored;
  }
  home.set_meta({{"autoBackup", false}, {"emailEnabled", true}, {"emailTls", "tls"}, {"r2Bucket", 5},
                 {"budgetNotified", {{"p1", 80}}}, {"syncFolder", "/sync"}});
  ASSERT_TRUE(write_secrets({{"smtpPass", "pw"}, {"r2Secret", "s3cret"}}).ok());
  home.place_backup("brevlin-backup-100.db", 1700000100);
  home.place_backup("brevlin-backup-200.db", 1700000200);
  home.place_backup("brevlin-backup-old.db", -5000);
  home.place_backup("brevlin-backup.db", 1700000300);  // not a backup
  const Json reply = info();
  EXPECT_EQ(reply["autoBackup"], false);
  EXPECT_EQ(reply["emailEnabled"], true);
  EXPECT_EQ(reply["emailTls"], "tls");
  EXPECT_EQ(reply["r2Bucket"], "");
  EXPECT_EQ(reply["budgetNotified"], Json({{"p1", 80}}));
  EXPECT_EQ(reply["syncFolder"], "/sync");
  EXPECT_EQ(reply["smtpPass"], "pw");
  EXPECT_EQ(reply["r2Secret"], "s3cret");
  EXPECT_EQ(reply["count"], 3);
  EXPECT_EQ(reply["lastBackup"], "brevlin-backup-200.db");
  EXPECT_EQ(reply["backups"], Json::parse(R"([{"name":"brevlin-backup-200.db","ts":1700000200},
      {"name":"brevlin-backup-100.db","ts":1700000100},{"name":"brevlin-backup-old.db","ts":0}])"));
}

TEST_F(BackupCommands, BackupNowAlwaysBacksUpAndNamesTheFile) {
  home.set_meta({{"autoBackup", false}});
  home.place_backup("brevlin-backup-1.db", testing::now_seconds() - 5);
  auto made = call("backup_now");
  ASSERT_TRUE(made.ok) << made.value;
  const std::string name = made.value.get<std::string>();
  EXPECT_EQ(name.rfind("brevlin-backup-", 0), 0u);
  EXPECT_EQ(name.find('/'), std::string::npos);
  EXPECT_EQ(testing::sqlite3_cli(home.backups() + "/" + name, "PRAGMA integrity_check;"), "ok");
  EXPECT_EQ(info()["lastBackup"], name);
}

TEST_F(BackupCommands, SaveBacksUpAndMirrorsToTheSyncFolder) {
  const std::string sync = (home.home.path() / "Cloud" / "deep").string();
  home.set_meta({{"syncFolder", sync}});
  auto saved = call("save_db", {{"data", R"({"clients":[{"id":"c1","name":"Acme"}]})"}});
  ASSERT_TRUE(saved.ok) << saved.value;
  EXPECT_EQ(info()["count"], 1);
  syncs.wait_idle();
  EXPECT_EQ(home.clients_in(sync + "/brevlin.db"), "Acme");
  EXPECT_EQ(testing::sqlite3_cli(sync + "/brevlin.db", "PRAGMA integrity_check;"), "ok");
  // The next save finds a fresh backup and only mirrors.
  ASSERT_TRUE(call("save_db", {{"data", R"({"clients":[{"id":"c1","name":"Initech"}]})"}}).ok);
  EXPECT_EQ(info()["count"], 1);
  syncs.wait_idle();
  EXPECT_EQ(home.clients_in(sync + "/brevlin.db"), "Initech");
  // A sync folder that cannot be made does not fail the save.
  const std::string file = (home.home.path() / "plain").string();
  std::ofstream(file) << "x";
  home.set_meta({{"syncFolder", file + "/sub"}});
  EXPECT_TRUE(call("save_db", {{"data", R"({"clients":[]})"}}).ok);
  // backup_now reports the mirror's failure, and its backup stays (beside the earlier one,
  // renamed so that both may have been made within one second).
  const std::string earlier = info()["lastBackup"];
  std::filesystem::rename(home.backups() + "/" + earlier, home.backups() + "/brevlin-backup-1.db");
  auto failed = call("backup_now");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, Json("Not a directory (os error 20)"));
  EXPECT_EQ(info()["count"], 2);
}

TEST_F(BackupCommands, RestoreCommandCleansTheNameAndOpenBackupsOpensTheFolder) {
  ASSERT_TRUE(call("save_db", {{"data", R"({"clients":[{"id":"c1","name":"Before"}]})"}}).ok);
  const std::string name = info()["lastBackup"];
  ASSERT_TRUE(call("save_db", {{"data", R"({"clients":[{"id":"c1","name":"After"}]})"}}).ok);
  // Slashes and blanks go; the cleaned name is the backup.
  const std::string dirty = "/" + name.substr(0, 5) + " /" + name.substr(5);
  auto restored = call("restore_backup", {{"name", dirty}});
  ASSERT_TRUE(restored.ok) << restored.value;
  EXPECT_EQ(restored.value, Json());
  EXPECT_EQ(home.clients_in(home.db_path()), "Before");
  EXPECT_EQ(call("take_restore_note").value, Json(name));
  EXPECT_EQ(call("restore_backup", {{"name", "../timesheet.db"}}).value,
            Json("No such file or directory (os error 2)"));
  EXPECT_EQ(call("restore_backup", Json::object()).value,
            Json("invalid args `name` for command `restore_backup`: command restore_backup missing required key name"));

  EXPECT_EQ(call("open_backups").value, Json());
  EXPECT_EQ(opener.targets, std::vector<std::string>{home.backups()});
}

}  // namespace
}  // namespace brevlin
