#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "documents/receipt_part.h"
#include "documents/receipt_store.h"
#include "support/file_text.h"
#include "support/temp_home.h"

namespace brevlin::documents {
namespace {

namespace fs = std::filesystem;

using testing::file_text;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ReceiptStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { old_umask = ::umask(022); }
  void TearDown() override { ::umask(old_umask); }

  testing::TempHome home;
  fs::path folder = home.path() / "receipts" / "nested";
  mode_t old_umask = 0;
};

TEST_F(ReceiptStoreTest, CreatesTheFolderAndStoresUnderSecondsAndName) {
  auto stored = store_receipt(folder.string(), 1700000000, "taxi.pdf", std::string("%PDF\0\x01", 6));
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(*stored, "1700000000_taxi.pdf");
  EXPECT_EQ(file_text(folder / *stored), std::string("%PDF\0\x01", 6));
  EXPECT_EQ(fs::status(folder / *stored).permissions(), fs::perms(0644));
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"1700000000_taxi.pdf"});
}

TEST_F(ReceiptStoreTest, TwoReceiptsOfOneNameInOneSecondAreBothKept) {
  EXPECT_EQ(*store_receipt(folder.string(), 1700000000, "taxi.pdf", "first"), "1700000000_taxi.pdf");
  EXPECT_EQ(*store_receipt(folder.string(), 1700000000, "taxi.pdf", "second"), "1700000000_taxi-2.pdf");
  EXPECT_EQ(*store_receipt(folder.string(), 1700000000, "taxi.pdf", "third"), "1700000000_taxi-3.pdf");
  EXPECT_EQ(*store_receipt(folder.string(), 1700000000, "noext", "a"), "1700000000_noext");
  EXPECT_EQ(*store_receipt(folder.string(), 1700000000, "noext", "b"), "1700000000_noext-2");
  EXPECT_EQ(*store_receipt(folder.string(), 1700000000, ".hidden", "c"), "1700000000_.hidden");
  EXPECT_EQ(*store_receipt(folder.string(), 1700000000, ".hidden", "d"), "1700000000_.hidden-2");
  EXPECT_EQ(file_text(folder / "1700000000_taxi.pdf"), "first");
  EXPECT_EQ(file_text(folder / "1700000000_taxi-2.pdf"), "second");
  EXPECT_EQ(file_text(folder / "1700000000_taxi-3.pdf"), "third");
  EXPECT_EQ(names_in(folder).size(), 7u);
}

TEST_F(ReceiptStoreTest, NeverWritesIntoAFileOrThroughALinkPlantedUnderTheName) {
  fs::create_directories(folder);
  const fs::path victim = home.path() / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, folder / "1700000000_a.pdf");
  std::ofstream(folder / "1700000000_a-2.pdf") << "older receipt";
  fs::create_symlink(home.path() / "dangling", folder / "1700000000_a-3.pdf");

  auto stored = store_receipt(folder.string(), 1700000000, "a.pdf", "new bytes");
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(*stored, "1700000000_a-4.pdf");
  EXPECT_EQ(file_text(folder / *stored), "new bytes");
  EXPECT_FALSE(fs::is_symlink(folder / *stored));
  EXPECT_EQ(file_text(victim), "precious");
  EXPECT_EQ(file_text(folder / "1700000000_a-2.pdf"), "older receipt");
  EXPECT_FALSE(fs::exists(home.path() / "dangling"));
}

TEST_F(ReceiptStoreTest, AFailedWriteLeavesNoFileBehind) {
  // The file-size limit makes the write itself fail half-way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto stored = store_receipt(folder.string(), 1700000000, "big.pdf", std::string(64 * 1024, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), "File too large (os error 27)");
  EXPECT_TRUE(names_in(folder).empty());
}

// Runs `work` in a child process and waits for it; true when the child was killed by `signal`.
template <class Work>
bool killed_by(int signal, Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

TEST_F(ReceiptStoreTest, AProcessKilledWhileWritingLeavesNothingInTheFolder) {
  fs::create_directories(folder);
  // The file-size limit kills the child in the middle of its write, with no chance to tidy up.
  ASSERT_TRUE(killed_by(SIGXFSZ, [&] {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit small{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &small);
    (void)store_receipt(folder.string(), 1700000000, "big.pdf", std::string(64 * 1024, 'x'));
  }));
  EXPECT_TRUE(names_in(folder).empty());
}

TEST_F(ReceiptStoreTest, PartsLeftByEndedProcessesGoAtTheNextStoreAndPartsBeingWrittenStay) {
  fs::create_directories(folder);
  // A named part (as on a file system without nameless files) whose writer was killed.
  ASSERT_TRUE(killed_by(SIGKILL, [&] {
    auto part = ReceiptPart::create(folder.string(), ReceiptPart::Kind::Named);
    if (part) (void)::write(part->fd(), "half", 4);
    ::raise(SIGKILL);
  }));
  // One an earlier version left, unlocked, and things that only look like parts.
  std::ofstream(folder / ".receipt-0123456789ab.part") << "old half";
  const fs::path victim = home.path() / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, folder / ".receipt-zzzzzzzzzzzz.part");
  fs::create_directory(folder / ".receipt-yyyyyyyyyyyy.part");
  std::ofstream(folder / ".receipt-short.part") << "not ours";
  const std::vector<std::string> before = names_in(folder);
  ASSERT_EQ(before.size(), 5u);  // the killed child's part among them
  // And one this process is writing.
  auto held = ReceiptPart::create(folder.string(), ReceiptPart::Kind::Named);
  ASSERT_TRUE(held.ok()) << held.error();
  std::string held_name;
  for (const auto& name : names_in(folder)) {
    if (std::find(before.begin(), before.end(), name) == before.end()) held_name = name;
  }

  auto stored = store_receipt(folder.string(), 1700000000, "taxi.pdf", "bytes");
  ASSERT_TRUE(stored.ok()) << stored.error();
  std::vector<std::string> expected{*stored, held_name, ".receipt-short.part", ".receipt-yyyyyyyyyyyy.part",
                                    ".receipt-zzzzzzzzzzzz.part"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(folder), expected);
  EXPECT_EQ(file_text(folder / *stored), "bytes");
  EXPECT_EQ(file_text(victim), "precious");
}

TEST_F(ReceiptStoreTest, AFolderThatCannotBeMadeIsTheSystemsError) {
  std::ofstream(home.path() / "receipts") << "a file where the folder goes";
  auto stored = store_receipt(folder.string(), 1700000000, "a.pdf", "x");
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), "Not a directory (os error 20)");
}

TEST_F(ReceiptStoreTest, TheFolderFollowsHomeAtEveryCall) {
  EXPECT_EQ(receipts_folder(), (home.path() / "Documents/brevlin/receipts").string());
  ::unsetenv("HOME");
  EXPECT_EQ(receipts_folder(), "./Documents/brevlin/receipts");
  ::setenv("HOME", "/home/\xff", 1);
  EXPECT_EQ(receipts_folder(), "./Documents/brevlin/receipts");
  ::setenv("HOME", home.path().c_str(), 1);
}

class ReceiptPartTest : public ::testing::TestWithParam<ReceiptPart::Kind> {
 protected:
  testing::TempHome home;
};

TEST_P(ReceiptPartTest, GetsItsNameOnlyWhenLinkedAndNeverTakesAnExistingOne) {
  const fs::path folder = home.path();
  std::ofstream(folder / "taken") << "older";
  {
    auto part = ReceiptPart::create(folder.string(), GetParam());
    ASSERT_TRUE(part.ok()) << part.error();
    EXPECT_EQ(part->named(), GetParam() == ReceiptPart::Kind::Named);
    ASSERT_EQ(::write(part->fd(), "whole", 5), 5);
    EXPECT_EQ(::fcntl(part->fd(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(*part->link_as((folder / "taken").string()), false);
    EXPECT_EQ(*part->link_as((folder / "receipt").string()), true);
    auto missing = part->link_as((folder / "no such folder" / "receipt").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"receipt", "taken"}));
  EXPECT_EQ(file_text(folder / "receipt"), "whole");
  EXPECT_EQ(file_text(folder / "taken"), "older");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReceiptPartTest,
                         ::testing::Values(ReceiptPart::Kind::Nameless, ReceiptPart::Kind::Named));

}  // namespace
}  // namespace brevlin::documents
