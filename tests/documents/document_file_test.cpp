#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "documents/document_file.h"
#include "support/file_text.h"
#include "support/temp_home.h"

namespace brevlin::documents {
namespace {

TEST(DocumentFile, AMissingFolderIsTheSystemsErrorAndLeavesNothing) {
  testing::TempHome home;
  auto written = write_document_file((home.path() / "missing").string(), 1700000000, "<p>x</p>");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST(DocumentFile, ManyDocumentsOfOneSecondGetDistinctNames) {
  testing::TempHome home;
  std::set<std::string> paths;
  for (int i = 0; i < 50; ++i) {
    auto written = write_document_file(home.path().string(), 1700000000, std::to_string(i));
    ASSERT_TRUE(written.ok()) << written.error();
    paths.insert(*written);
  }
  EXPECT_EQ(paths.size(), 50u);
}

// Sets a file's (or a link's own) modification time to `seconds` since the epoch.
void set_mtime(const std::filesystem::path& path, std::int64_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(DocumentFile, OnlyTheUsersOwnDocumentsOlderThanADayAreRemoved) {
  namespace fs = std::filesystem;
  testing::TempHome home;
  const fs::path folder = home.path();
  const std::int64_t now = 1700000000;
  const std::int64_t old = now - kDocumentKeptSeconds - 1;
  const auto file = [&](const std::string& name, std::int64_t written) {
    std::ofstream(folder / name) << name;
    set_mtime(folder / name, written);
  };
  const fs::path victim = home.path() / "victim.html";
  std::ofstream(victim) << "precious";
  set_mtime(victim, old);
  // Removed: ours, old, in both the current and the earlier naming.
  file("brevlin-invoice-1699000000-aB3xY9.html", old);
  file("brevlin-invoice-1699000000.html", old);
  // Kept: recent ones, other names, a link, a folder.
  file("brevlin-invoice-1699900000-Qw12Er.html", now - kDocumentKeptSeconds + 60);
  for (const char* name : {"brevlin-invoice-.html", "brevlin-invoice-12x.html", "brevlin-invoice-1699000000-abc.html",
                           "brevlin-invoice-1699000000-aB3xY9.htm", "brevlin-report-1699000000.html", "notes.html"}) {
    file(name, old);
  }
  fs::create_symlink(victim, folder / "brevlin-invoice-1699000001.html");
  set_mtime(folder / "brevlin-invoice-1699000001.html", old);
  fs::create_directory(folder / "brevlin-invoice-1699000002.html");
  set_mtime(folder / "brevlin-invoice-1699000002.html", old);
  const bool can_give_away = ::geteuid() == 0;
  if (can_give_away) {
    file("brevlin-invoice-1699000003.html", old);
    ASSERT_EQ(::chown((folder / "brevlin-invoice-1699000003.html").c_str(), 4242, 4242), 0);
  }

  remove_old_documents(folder.string(), now);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename().string());
  std::set<std::string> expected{"victim.html",
                                 "brevlin-invoice-1699900000-Qw12Er.html",
                                 "brevlin-invoice-.html",
                                 "brevlin-invoice-12x.html",
                                 "brevlin-invoice-1699000000-abc.html",
                                 "brevlin-invoice-1699000000-aB3xY9.htm",
                                 "brevlin-report-1699000000.html",
                                 "notes.html",
                                 "brevlin-invoice-1699000001.html",
                                 "brevlin-invoice-1699000002.html"};
  if (can_give_away) expected.insert("brevlin-invoice-1699000003.html");
  EXPECT_EQ(left, expected);
  EXPECT_EQ(testing::file_text(victim), "precious");
}

TEST(DocumentFile, AWrittenDocumentIsRecognisedOnceItIsOld) {
  testing::TempHome home;
  auto written = write_document_file(home.path().string(), 1700000000, "<p>x</p>");
  ASSERT_TRUE(written.ok()) << written.error();
  remove_old_documents(home.path().string(), std::time(nullptr));
  EXPECT_TRUE(std::filesystem::exists(*written));
  remove_old_documents(home.path().string(), std::time(nullptr) + kDocumentKeptSeconds + 60);
  EXPECT_FALSE(std::filesystem::exists(*written));
}

}  // namespace
}  // namespace brevlin::documents
