#include <gtest/gtest.h>

#include <filesystem>

#include "documents/document_file.h"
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

}  // namespace
}  // namespace brevlin::documents
