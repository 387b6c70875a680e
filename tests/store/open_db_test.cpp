#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "store/db.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

TEST(OpenDb, CreatesFolderAndBothTables) {
  testing::TempHome home;
  auto db = open_db(home.db_path());
  ASSERT_TRUE(db.ok()) << db.error();
  auto stmt = db->prepare("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
  ASSERT_TRUE(stmt.ok());
  std::vector<std::string> tables;
  while (*stmt->step()) tables.emplace_back(*stmt->text(0));
  EXPECT_EQ(tables, (std::vector<std::string>{"items", "kv"}));
  auto mode = db->prepare("PRAGMA journal_mode");
  ASSERT_TRUE(*mode->step());
  EXPECT_EQ(*mode->text(0), "wal");
}

// The companion's listener and the window open the same new file at start; before the fix about
// one pair in twenty-five failed with "schema init failed: database is locked".
TEST(OpenDb, TwoConnectionsCreatingTheFileAtOnceBothOpen) {
  for (int round = 0; round < 200; ++round) {
    testing::TempHome home;
    std::atomic<bool> go{false};
    std::string errors[2];
    std::thread openers[2];
    for (int i = 0; i < 2; ++i) {
      openers[i] = std::thread([&, i] {
        while (!go) std::this_thread::yield();
        auto db = open_db(home.db_path());
        if (!db.ok()) errors[i] = db.error();
      });
    }
    go = true;
    for (auto& opener : openers) opener.join();
    ASSERT_EQ(errors[0] + errors[1], "") << "round " << round;
  }
}

TEST(OpenDb, FailureTexts) {
  testing::TempHome home;
  std::filesystem::create_directories(home.brevlin_dir());
  {
    std::ofstream junk(home.db_path());
    junk << "this is not a database, just some text that is long enough to be read as a header....";
  }
  auto not_db = open_db(home.db_path());
  ASSERT_FALSE(not_db.ok());
  EXPECT_EQ(not_db.error(), "schema init failed: file is not a database");

  const auto folder_path = (home.brevlin_dir() / "folder.db").string();
  std::filesystem::create_directories(folder_path);
  auto folder = open_db(folder_path);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().rfind("cannot open timesheet.db: ", 0), 0u) << folder.error();
}

// A statement in use stays valid however many others are prepared meanwhile, and the same
// text prepared twice gives two independent statements.
TEST(OpenDb, StatementsInUseAreNeverEvictedOrShared) {
  testing::TempHome home;
  auto db = open_db(home.db_path());
  ASSERT_TRUE(db.ok()) << db.error();
  ASSERT_TRUE(db->exec("INSERT INTO kv (name, data) VALUES ('a', '1'), ('b', '2')").ok());

  auto outer = db->prepare("SELECT name FROM kv ORDER BY name");
  ASSERT_TRUE(outer.ok());
  ASSERT_TRUE(*outer->step());
  EXPECT_EQ(*outer->text(0), "a");

  std::vector<Statement> held;
  for (int i = 0; i < 20; ++i) {
    auto other = db->prepare("SELECT " + std::to_string(i));
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(*other->step());
    EXPECT_EQ(other->integer(0), i);
    held.push_back(std::move(*other));
  }
  auto twin = db->prepare("SELECT name FROM kv ORDER BY name");
  ASSERT_TRUE(twin.ok());
  ASSERT_TRUE(*twin->step());
  EXPECT_EQ(*twin->text(0), "a");

  ASSERT_TRUE(*outer->step());
  EXPECT_EQ(*outer->text(0), "b");
}

// Moving one connection over another closes the old one and hands over the new one whole,
// its cached statements included.
TEST(OpenDb, MoveAssignmentTakesOverTheOtherConnection) {
  testing::TempHome home;
  auto first = open_db(home.db_path());
  auto second = open_db(home.db_path());
  ASSERT_TRUE(first.ok() && second.ok());
  Db target = std::move(*first);
  Db source = std::move(*second);
  ASSERT_TRUE(target.exec("INSERT INTO kv (name, data) VALUES ('a', '1')").ok());
  for (const char* sql : {"SELECT 1", "SELECT 2"}) ASSERT_TRUE(target.prepare(sql).ok());
  ASSERT_TRUE(source.prepare("SELECT data FROM kv WHERE name = 'a'").ok());

  target = std::move(source);
  auto stmt = target.prepare("SELECT data FROM kv WHERE name = 'a'");
  ASSERT_TRUE(stmt.ok()) << stmt.error();
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(*stmt->text(0), "1");
  EXPECT_EQ(source.raw(), nullptr);
}

}  // namespace
}  // namespace brevlin
