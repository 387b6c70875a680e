#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "backup/backup_files.h"
#include "backup/backups_under_way.h"
#include "backup/run_backup.h"
#include "backup/snapshot.h"
#include "backup_fixture.h"
#include "sqlite_cli.h"
#include "stall.h"

namespace brevlin {
namespace {

using testing::BackupHome;
using testing::now_seconds;

class RunBackup : public ::testing::Test {
 protected:
  Result<std::string> run(bool force) {
    Db db = home.open();
    return backup::run_backup(db, home.db_path(), force, uploads);
  }
  BackupHome home;
  backup::UploadQueue uploads;
};

TEST_F(RunBackup, FirstRunCreatesTheFolderAndASoundCopy) {
  home.save_clients({"Acme", "Globex"});
  ASSERT_FALSE(std::filesystem::exists(home.backups()));
  const auto before = now_seconds();
  auto made = run(false);
  ASSERT_TRUE(made.ok()) << made.error();
  const std::string name = *made;
  ASSERT_EQ(name.rfind("brevlin-backup-", 0), 0u);
  const auto secs = std::stoll(name.substr(15, name.size() - 18));
  EXPECT_GE(secs, before);
  EXPECT_LE(secs, now_seconds());
  EXPECT_EQ(name, "brevlin-backup-" + std::to_string(secs) + ".db");

  const std::string file = home.backups() + "/" + name;
  EXPECT_EQ(testing::sqlite3_cli(file, "PRAGMA integrity_check;"), "ok");
  EXPECT_EQ(home.clients_in(file), "Acme,Globex");
  // Nothing but the backup is left in the folder (no temporary file).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.backups()), {}), 1);
}

// A backup is dated by the moment of its snapshot, not by the database file, whose time
// can be older than what the copy holds (changes still in the write-ahead log): recency and
// retention sort on that date.
TEST_F(RunBackup, ABackupIsDatedByItsSnapshot) {
  home.save_clients({"Acme"});
  testing::set_mtime(home.db_path(), now_seconds() - 7 * 3600);
  const auto before = std::chrono::system_clock::now();
  auto made = run(false);
  ASSERT_TRUE(made.ok()) << made.error();
  const auto after = std::chrono::system_clock::now();
  const timespec dated = testing::mtime_of(home.backups() + "/" + *made);
  const auto at = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::seconds(dated.tv_sec) + std::chrono::nanoseconds(dated.tv_nsec)));
  EXPECT_GE(at, before);
  EXPECT_LE(at, after);
  // So the next unforced run finds a fresh backup.
  auto next = run(false);
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(*next, "skip-recent");
}

// Two copies of one target: the first has taken its snapshot and stalls before its rename
// while the database changes and a second copy lands. The stalled one must not put the
// older state back in place.
TEST_F(RunBackup, ACopyStalledBeforeItsRenameNeverReplacesANewerOne) {
  home.save_clients({"v1"});
  const std::string target = (home.home.path() / "copy.db").string();
  testing::Stall stall;
  Status older;
  std::thread first([&] {
    Db db = home.open();
    older = backup::snapshot_database(db, home.db_path(), target, {}, stall.hook());
  });
  stall.wait_arrived();
  home.save_clients({"v2"});
  {
    Db db = home.open();
    ASSERT_TRUE(backup::snapshot_database(db, home.db_path(), target).ok());
  }
  EXPECT_EQ(home.clients_in(target), "v2");
  stall.release();
  first.join();
  EXPECT_TRUE(older.ok()) << older.error();
  EXPECT_EQ(home.clients_in(target), "v2");
  // Nothing is left of the dropped copy.
  for (const auto& entry : std::filesystem::directory_iterator(home.home.path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".copy.db.tmp-", 0), 0u) << entry.path();
  }
}

TEST_F(RunBackup, AutomaticBackupsOffOnlyForAJsonFalse) {
  home.set_meta({{"autoBackup", false}});
  auto skipped = run(false);
  ASSERT_TRUE(skipped.ok());
  EXPECT_EQ(*skipped, "auto-disabled");
  EXPECT_FALSE(std::filesystem::exists(home.backups()));
  auto forced = run(true);
  ASSERT_TRUE(forced.ok()) << forced.error();
  EXPECT_EQ(home.backup_names(), std::vector<std::string>{*forced});

  for (const Json& meta : {Json{{"autoBackup", "false"}}, Json{{"autoBackup", 0}}, Json::array({false})}) {
    std::filesystem::remove_all(home.backups());
    home.set_meta(meta);
    auto made = run(false);
    ASSERT_TRUE(made.ok());
    EXPECT_NE(*made, "auto-disabled") << meta.dump();
  }
}

TEST_F(RunBackup, RecencyRuleAtTheSixHourEdge) {
  struct Case {
    std::int64_t age;
    bool skips;
  };
  for (const Case c : {Case{21599, true}, Case{21600, false}, Case{-60, true}, Case{30, true}, Case{90000, false}}) {
    std::filesystem::remove_all(home.backups());
    // Dated to the nanosecond, so the age is the case's plus only the run's own time, not
    // plus the part of a second that had passed when the whole seconds were read.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    home.place_backup("brevlin-backup-1.db", now.tv_sec - c.age, now.tv_nsec);
    auto result = run(false);
    ASSERT_TRUE(result.ok()) << result.error();
    if (c.skips) {
      EXPECT_EQ(*result, "skip-recent") << c.age;
      EXPECT_EQ(home.backup_names().size(), 1u);
    } else {
      EXPECT_NE(*result, "skip-recent") << c.age;
      EXPECT_EQ(home.backup_names().size(), 2u);
    }
  }
  // Forced runs ignore the rule.
  std::filesystem::remove_all(home.backups());
  home.place_backup("brevlin-backup-1.db", now_seconds() - 10);
  auto forced = run(true);
  ASSERT_TRUE(forced.ok());
  EXPECT_NE(*forced, "skip-recent");
}

// A backup still being written is under a temporary name, so no listing shows it: an
// unforced run beside it (a save during the start-up backup) must not copy the whole
// database again. A forced one still does, and so does an unforced one once it is done.
TEST_F(RunBackup, ABackupUnderWayCountsAsRecent) {
  home.save_clients({"Acme"});
  {
    const backup::BackupUnderWay under_way(home.backups());
    auto skipped = run(false);
    ASSERT_TRUE(skipped.ok()) << skipped.error();
    EXPECT_EQ(*skipped, "skip-recent");
    EXPECT_FALSE(std::filesystem::exists(home.backups()));
    const backup::BackupUnderWay elsewhere(home.backups() + "-other");
    auto forced = run(true);
    ASSERT_TRUE(forced.ok()) << forced.error();
    EXPECT_NE(*forced, "skip-recent");
  }
  std::filesystem::remove_all(home.backups());
  auto made = run(false);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(made->rfind("brevlin-backup-", 0), 0u);
  EXPECT_FALSE(backup::BackupUnderWay::any_in(home.backups()));
}

TEST_F(RunBackup, WhatCountsAsABackup) {
  // Any name beginning "brevlin-backup-" takes part in the recency rule; others do not.
  home.place_backup("brevlin-backup-notes.txt", now_seconds() - 5);
  EXPECT_EQ(*run(false), "skip-recent");
  std::filesystem::remove(home.backups() + "/brevlin-backup-notes.txt");
  home.place_backup("brevlin-backup.db", now_seconds() - 5);
  home.place_backup(".brevlin-backup-9.db.tmp-abcdef", now_seconds() - 5);
  auto made = run(false);
  ASSERT_TRUE(made.ok());
  EXPECT_NE(*made, "skip-recent");
}

TEST_F(RunBackup, RetentionKeepsTheTwentyNewest) {
  const auto now = now_seconds();
  for (int i = 0; i < 24; ++i) home.place_backup("brevlin-backup-" + std::to_string(1000 + i) + ".db", now - 100000 - i * 60);
  home.place_backup("brevlin-backup-notes.txt", now - 200000);  // counts, and is the oldest
  auto made = run(true);
  ASSERT_TRUE(made.ok()) << made.error();
  const auto names = home.backup_names();
  EXPECT_EQ(names.size(), 20u);
  EXPECT_NE(std::find(names.begin(), names.end(), *made), names.end());
  // The 25 placed files lose their five oldest: 1019..1023 (by time) and the notes file.
  for (int i = 19; i < 24; ++i) {
    EXPECT_EQ(std::find(names.begin(), names.end(), "brevlin-backup-" + std::to_string(1000 + i) + ".db"), names.end()) << i;
  }
  EXPECT_EQ(std::find(names.begin(), names.end(), "brevlin-backup-notes.txt"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "brevlin-backup-1018.db"), names.end());
}

TEST_F(RunBackup, EqualTimesAtTheTwentiethPlaceLoseTheLaterListed) {
  const auto now = now_seconds();
  for (int i = 0; i < 18; ++i) home.place_backup("brevlin-backup-" + std::to_string(2000 + i) + ".db", now - 100000 - i);
  home.place_backup("brevlin-backup-a.db", now - 200000, 5);
  home.place_backup("brevlin-backup-b.db", now - 200000, 5);
  std::vector<std::string> tied;
  const auto listed = backup::list_backup_files(home.backups());
  ASSERT_TRUE(listed.has_value());
  for (const auto& file : *listed) {
    if (file.name == "brevlin-backup-a.db" || file.name == "brevlin-backup-b.db") tied.push_back(file.name);
  }
  ASSERT_EQ(tied.size(), 2u);
  ASSERT_TRUE(run(true).ok());
  const auto names = home.backup_names();
  EXPECT_EQ(names.size(), 20u);
  EXPECT_NE(std::find(names.begin(), names.end(), tied[0]), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), tied[1]), names.end());
}

TEST_F(RunBackup, FileErrorsAndMirrorErrors) {
  // The backups folder cannot be made: a plain file stands where it belongs.
  std::ofstream(home.backups()) << "in the way";
  auto blocked = run(true);
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(), "Not a directory (os error 20)");
  std::filesystem::remove(home.backups());

  // A sync folder that cannot exist: the backup stays, the mirror's text is the result.
  const std::string file = (home.home.path() / "a-file").string();
  std::ofstream(file) << "x";
  home.set_meta({{"syncFolder", file + "/sync"}});
  auto mirrored = run(true);
  ASSERT_FALSE(mirrored.ok());
  EXPECT_EQ(mirrored.error(), "Not a directory (os error 20)");
  EXPECT_EQ(home.backup_names().size(), 1u);
}

// A backup taken while another connection keeps writing is one committed state: every
// transaction of the writer adds two rows, so a consistent copy holds an even count.
TEST_F(RunBackup, SnapshotsAreConsistentWhileAnotherConnectionWrites) {
  {
    Db db = home.open();
    ASSERT_TRUE(db.exec("CREATE TABLE pairs (n INTEGER);").ok());
  }
  std::atomic<bool> done{false};
  std::atomic<int> commits{0};
  std::thread writer([&] {
    Db db = home.open();
    while (!done) {
      if (db.exec("BEGIN IMMEDIATE; INSERT INTO pairs VALUES (1); INSERT INTO pairs VALUES (2); COMMIT;").ok()) ++commits;
    }
  });
  while (commits < 50) std::this_thread::yield();
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    Db db = home.open();
    const std::string target = (home.home.path() / ("snap" + std::to_string(i) + ".db")).string();
    ASSERT_TRUE(backup::snapshot_database(db, home.db_path(), target).ok());
    files.push_back(target);
  }
  done = true;
  writer.join();
  for (const auto& file : files) {
    EXPECT_EQ(testing::sqlite3_cli(file, "PRAGMA integrity_check;"), "ok");
    const int count = std::stoi(testing::sqlite3_cli(file, "SELECT count(*) FROM pairs;"));
    EXPECT_EQ(count % 2, 0) << file;
    EXPECT_GT(count, 0);
  }
}

TEST_F(RunBackup, AStoppedSnapshotLeavesNoFile) {
  home.save_clients({"Acme"});
  std::stop_source stop;
  stop.request_stop();
  Db db = home.open();
  std::filesystem::create_directories(home.backups());
  auto made = backup::run_backup(db, home.db_path(), true, uploads, stop.get_token());
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), "stopped");
  EXPECT_TRUE(std::filesystem::is_empty(home.backups()));
}

}  // namespace
}  // namespace brevlin
