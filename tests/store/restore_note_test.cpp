#include <gtest/gtest.h>

#include <fstream>

#include "store/restore_note.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

class RestoreNoteTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home.brevlin_dir()); }
  std::filesystem::path note() const { return home.brevlin_dir() / ".restore-pending"; }
  void write(const std::string& text) { std::ofstream(note(), std::ios::binary) << text; }

  testing::TempHome home;
};

TEST_F(RestoreNoteTest, DeliveredOnceTrimmed) {
  write("\n  Restored brevlin-backup-1700000000.db \t\n");
  EXPECT_EQ(take_restore_note(home.db_path()), "Restored brevlin-backup-1700000000.db");
  EXPECT_FALSE(std::filesystem::exists(note()));
  EXPECT_EQ(take_restore_note(home.db_path()), std::nullopt);
}

TEST_F(RestoreNoteTest, BlankNoteIsDeletedAndGivesNothing) {
  write(" \n\r\n\t\xe2\x80\x83\xc2\xa0\xe3\x80\x80");  // ASCII blanks, em space, no-break, ideographic
  EXPECT_EQ(take_restore_note(home.db_path()), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(note()));
}

TEST_F(RestoreNoteTest, UnreadableNoteIsLeftInPlace) {
  write("bad \xff utf-8");
  EXPECT_EQ(take_restore_note(home.db_path()), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(note()));
  std::filesystem::remove(note());
  std::filesystem::create_directories(note());
  EXPECT_EQ(take_restore_note(home.db_path()), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(note()));
}

TEST(TrimUnicodeSpace, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"x", "x"},
      {"\xe2\x80\xa8 a b \xe2\x80\xa9", "a b"},
      {"\xc3\xa9", "\xc3\xa9"},                  // é is not white space
      {"\xe2\x80\x8b" "a", "\xe2\x80\x8b" "a"},  // zero-width space is not White_Space
      {"a\xc2\x85", "a"},                        // NEL
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trim_unicode_space(in), out) << in;
}

TEST(RestoreNotePath, BesideTheDatabase) {
  EXPECT_EQ(restore_note_path("/h/Documents/brevlin/timesheet.db"), "/h/Documents/brevlin/.restore-pending");
  EXPECT_EQ(restore_note_path("timesheet.db"), "./.restore-pending");
}

}  // namespace
}  // namespace brevlin
