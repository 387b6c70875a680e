// Every descriptor the program opens on its files is close-on-exec, so a child started at
// that moment by any thread inherits none of them. This executable stands in for close()
// and read() to look at each descriptor that the program's code reads or closes under the
// test's folder; it is an executable of its own so no other test runs with the stand-ins.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "backup/snapshot.h"
#include "documents/document_file.h"
#include "documents/receipt_store.h"
#include "platform/atomic_file.h"
#include "store/db.h"
#include "store/meta.h"
#include "store/restore_note.h"
#include "support/temp_home.h"

namespace {

struct Seen {
  std::string target;
  bool close_on_exec;
};

struct Watch {
  std::atomic<bool> on{false};
  std::string folder;  // written only while `on` is false
  std::mutex mutex;
  std::vector<Seen> seen;  // guarded by mutex
};

Watch& watch() {
  static Watch instance;
  return instance;
}

// Records `fd` when it is a file under the watched folder.
void look_at(int fd) {
  Watch& w = watch();
  if (!w.on.load()) return;
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return;
  const std::string path(target, static_cast<std::size_t>(n));
  if (path.rfind(w.folder, 0) != 0) return;
  const int flags = ::fcntl(fd, F_GETFD);
  std::lock_guard lock(w.mutex);
  w.seen.push_back({path, flags >= 0 && (flags & FD_CLOEXEC) != 0});
}

}  // namespace

extern "C" int close(int fd) {
  look_at(fd);
  return static_cast<int>(::syscall(SYS_close, fd));
}

extern "C" ssize_t read(int fd, void* into, size_t size) {
  look_at(fd);
  return ::syscall(SYS_read, fd, into, size);
}

namespace brevlin {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  std::function<void(const testing::TempHome&)> run;
};

class CloseOnExec : public ::testing::TestWithParam<Case> {};

TEST_P(CloseOnExec, EveryDescriptorOfTheProgramsFilesIsCloseOnExec) {
  testing::TempHome home;
  fs::create_directories(home.brevlin_dir());
  std::ofstream(home.brevlin_dir() / ".secrets.json") << R"({"smtpPass":"hunter2"})";
  std::ofstream(home.brevlin_dir() / ".restore-pending") << "restored";
  {
    auto db = open_db(home.db_path());
    ASSERT_TRUE(db.ok()) << db.error();
  }
  watch().folder = fs::canonical(home.path()).string();
  watch().seen.clear();
  watch().on = true;
  GetParam().run(home);
  watch().on = false;
  ASSERT_FALSE(watch().seen.empty()) << "no descriptor of the program's files was seen";
  for (const auto& seen : watch().seen) EXPECT_TRUE(seen.close_on_exec) << seen.target;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CloseOnExec,
    ::testing::Values(
        Case{"WriteSecrets", [](const testing::TempHome&) { ASSERT_TRUE(write_secrets({{"r2Secret", "s"}}).ok()); }},
        Case{"LoadSecrets", [](const testing::TempHome&) { ASSERT_EQ(load_secrets().size(), 1u); }},
        Case{"ReplaceUnlessSame",
             [](const testing::TempHome& home) {
               const std::string target = (home.brevlin_dir() / "state.json").string();
               ASSERT_TRUE(platform::replace_file_unless_same(target, "a").ok());
               ASSERT_TRUE(platform::replace_file_unless_same(target, "a").ok());
             }},
        Case{"Snapshot",
             [](const testing::TempHome& home) {
               auto db = open_db(home.db_path());
               ASSERT_TRUE(db.ok());
               ASSERT_TRUE(backup::snapshot_database(*db, home.db_path(), (home.path() / "copy.db").string()).ok());
             }},
        Case{"RestoreNote",
             [](const testing::TempHome& home) { ASSERT_EQ(take_restore_note(home.db_path()), "restored"); }},
        Case{"Receipt",
             [](const testing::TempHome& home) {
               ASSERT_TRUE(documents::store_receipt((home.path() / "receipts").string(), 1, "a.pdf", "x").ok());
             }},
        Case{"Document",
             [](const testing::TempHome& home) {
               ASSERT_TRUE(documents::write_document_file(home.path().string(), 1, "<p>x</p>").ok());
             }}),
    [](const ::testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace brevlin
