#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "backup/mirror.h"
#include "backup/partial_copies.h"
#include "backup/run_backup.h"
#include "backup/snapshot.h"
#include "backup/startup_backup.h"
#include "backup_fixture.h"
#include "sqlite_cli.h"
#include "stall.h"

namespace brevlin {
namespace {

using testing::BackupHome;

// What a folder holds before the sweep: files a killed process left, copies still being
// written (a live PartialCopy holds its lock), and names that are none of the sweep's.
struct Leftover {
  std::string name;
  bool removed;
};

class PartialCopies : public ::testing::Test {
 protected:
  // Lays `leftovers` out in `folder` and a copy under way beside `target`.
  void lay_out(const std::string& folder, const std::vector<Leftover>& leftovers, const std::string& target) {
    std::filesystem::create_directories(folder);
    for (const auto& leftover : leftovers) std::ofstream(folder + "/" + leftover.name) << "partial";
    auto partial = backup::PartialCopy::create_beside(target);
    ASSERT_TRUE(partial.ok()) << partial.error();
    under_way.push_back(std::make_unique<backup::PartialCopy>(std::move(*partial)));
  }
  void expect_swept(const std::string& folder, const std::vector<Leftover>& leftovers) {
    for (const auto& leftover : leftovers) {
      EXPECT_EQ(std::filesystem::exists(folder + "/" + leftover.name), !leftover.removed) << leftover.name;
    }
    for (const auto& partial : under_way) EXPECT_TRUE(std::filesystem::exists(partial->path())) << partial->path();
  }

  BackupHome home;
  backup::UploadQueue uploads;
  backup::SyncQueue syncs;
  std::vector<std::unique_ptr<backup::PartialCopy>> under_way;
};

const std::vector<Leftover> kInBackups = {
    {".brevlin-backup-1700000000.db.tmp-Ab12Cd", true},
    {".brevlin-backup-notes.txt.tmp-zzzzzz", true},  // named like any backup file
    {".brevlin-backup-1700000000.db.tmp-Ab12C", false},   // five characters
    {".brevlin-backup-1700000000.db.tmp-Ab12Cde", false},  // seven
    {".brevlin.db.tmp-Ab12Cd", false},                     // the sync copy's, not a backup's
    {"brevlin-backup-1700000000.db.tmp-Ab12Cd", false},    // no leading dot
    {"brevlin-backup-1700000000.db", false},               // a backup
};

const std::vector<Leftover> kInSyncFolder = {
    {".brevlin.db.tmp-Ab12Cd", true},
    {".brevlin.db.tmp-999999", true},
    {".brevlin-backup-1.db.tmp-Ab12Cd", false},
    {".notes.db.tmp-Ab12Cd", false},
    {".brevlin.db.tmp-Ab-2Cd", false},
    {"brevlin.db", false},
};

TEST_F(PartialCopies, TheNextBackupRemovesWhatEndedProcessesLeftAndKeepsCopiesUnderWay) {
  lay_out(home.backups(), kInBackups, home.backups() + "/brevlin-backup-42.db");
  Db db = home.open();
  auto made = backup::run_backup(db, home.db_path(), true, uploads);
  ASSERT_TRUE(made.ok()) << made.error();
  expect_swept(home.backups(), kInBackups);
}

TEST_F(PartialCopies, TheNextSyncCopyRemovesWhatEndedProcessesLeftAndKeepsCopiesUnderWay) {
  const std::string sync = (home.home.path() / "Cloud").string();
  home.set_meta({{"syncFolder", sync}});
  lay_out(sync, kInSyncFolder, sync + "/brevlin.db");
  Db db = home.open();
  ASSERT_TRUE(backup::mirror_database(db, home.db_path(), uploads, syncs).ok());
  expect_swept(sync, kInSyncFolder);
  EXPECT_EQ(testing::sqlite3_cli(sync + "/brevlin.db", "PRAGMA integrity_check;"), "ok");
}

// At start-up the backups folder is swept even when no backup follows, and the sync folder
// by the start-up's own sync copy.
TEST_F(PartialCopies, StartUpRemovesWhatEndedProcessesLeftInBothFolders) {
  const std::string sync = (home.home.path() / "Cloud").string();
  home.set_meta({{"autoBackup", false}, {"syncFolder", sync}});
  lay_out(home.backups(), kInBackups, home.backups() + "/brevlin-backup-42.db");
  lay_out(sync, kInSyncFolder, sync + "/brevlin.db");
  DbPath path(home.db_path());
  backup::StartupBackupOptions options;
  options.delay = std::chrono::milliseconds(0);
  options.log_path = (home.home.path() / "startup.log").string();
  options.uploads = &uploads;
  options.syncs = &syncs;
  backup::run_startup_diagnostic(path, {}, options);
  expect_swept(home.backups(), kInBackups);
  expect_swept(sync, kInSyncFolder);
}

// A copy of this process that has written its file and waits for its rename keeps its file
// through another copy's sweep, and lands afterwards.
TEST_F(PartialCopies, ACopyStalledBeforeItsRenameSurvivesASweepAndLands) {
  home.save_clients({"Acme"});
  const std::string sync = (home.home.path() / "Cloud").string();
  std::filesystem::create_directories(sync);
  testing::Stall stall;
  Status stalled_copy;
  std::thread copier([&] {
    Db db = home.open();
    stalled_copy = backup::snapshot_database(db, home.db_path(), sync + "/brevlin.db", {}, stall.hook());
  });
  stall.wait_arrived();
  std::vector<std::string> temps;
  for (const auto& entry : std::filesystem::directory_iterator(sync)) temps.push_back(entry.path().string());
  ASSERT_EQ(temps.size(), 1u);
  backup::remove_partial_copies(sync, [](std::string_view name) { return name == "brevlin.db"; });
  EXPECT_TRUE(std::filesystem::exists(temps[0]));
  stall.release();
  copier.join();
  ASSERT_TRUE(stalled_copy.ok()) << stalled_copy.error();
  EXPECT_FALSE(std::filesystem::exists(temps[0]));
  EXPECT_EQ(home.clients_in(sync + "/brevlin.db"), "Acme");
}

// Another process's copy: kept while that process writes it, removed once it was killed.
TEST_F(PartialCopies, ACopyOfAnotherProcessIsKeptWhileItLivesAndRemovedOnceItWasKilled) {
  std::filesystem::create_directories(home.backups());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto partial = backup::PartialCopy::create_beside(home.backups() + "/brevlin-backup-9.db");
    const std::string path = partial.ok() ? partial->path() : std::string();
    (void)!::write(ready[1], path.data(), path.size());
    ::close(ready[1]);
    for (;;) ::pause();  // writing, until killed
  }
  ::close(ready[1]);
  char buffer[4096];
  const ssize_t length = ::read(ready[0], buffer, sizeof buffer);
  ::close(ready[0]);
  const std::string path(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
  ASSERT_FALSE(path.empty());
  backup::remove_partial_backups(home.backups());
  EXPECT_TRUE(std::filesystem::exists(path));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  backup::remove_partial_backups(home.backups());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace brevlin
