#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace brevlin::documents
