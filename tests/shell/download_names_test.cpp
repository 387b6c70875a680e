// The names and places of the page's downloads, without a window.
#include "shell/download_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

struct FreeNameCase {
  std::string wanted;
  std::vector<std::string> present;
  std::string chosen;
};

class FreeFileName : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(FreeFileName, NumbersTheNameUntilNoFileHasIt) {
  const auto& c = GetParam();
  const std::set<std::string> present(c.present.begin(), c.present.end());
  std::vector<std::string> asked;
  const std::string chosen = free_file_name(c.wanted, [&](const std::string& name) {
    asked.push_back(name);
    return present.contains(name);
  });
  EXPECT_EQ(chosen, c.chosen);
  EXPECT_EQ(asked.back(), c.chosen) << "the chosen name was checked last";
  EXPECT_EQ(asked.size(), present.size() + 1) << "every name before it was taken";
}

INSTANTIATE_TEST_SUITE_P(
    Names, FreeFileName,
    ::testing::Values(FreeNameCase{"brevlin-report.csv", {}, "brevlin-report.csv"},
                      FreeNameCase{"brevlin-report.csv", {"brevlin-report.csv"}, "brevlin-report (1).csv"},
                      FreeNameCase{"brevlin-report.csv",
                                   {"brevlin-report.csv", "brevlin-report (1).csv", "brevlin-report (2).csv"},
                                   "brevlin-report (3).csv"},
                      FreeNameCase{"brevlin-report-2026-06-01-to-2026-06-10.xls",
                                   {"brevlin-report-2026-06-01-to-2026-06-10.xls"},
                                   "brevlin-report-2026-06-01-to-2026-06-10 (1).xls"},
                      FreeNameCase{"notes", {"notes"}, "notes (1)"},
                      FreeNameCase{".profile", {".profile"}, ".profile (1)"},
                      FreeNameCase{"backup.tar.gz", {"backup.tar.gz"}, "backup.tar (1).gz"}));

TEST(FileClaims, ADownloadUnderWayHoldsItsNameUntilReleasedAndFilesHoldTheirsForGood) {
  namespace fs = std::filesystem;
  testing::TempHome home;
  const std::string folder = home.path().string();
  std::ofstream(home.path() / "report.csv") << "kept";
  fs::create_symlink(home.path() / "gone.csv", home.path() / "report (1).csv");
  FileClaims claims;
  const std::string first = claims.claim(folder, "report.csv");
  EXPECT_EQ(first, folder + "/report (2).csv");
  EXPECT_EQ(claims.claim(folder, "report.csv"), folder + "/report (3).csv") << "the first is still under way";
  claims.release(first);
  EXPECT_EQ(claims.claim(folder, "report.csv"), folder + "/report (2).csv") << "released, and nothing was written";
  EXPECT_EQ(claims.claim(folder, "other.csv"), folder + "/other.csv");
}

TEST(DownloadFileName, KeepsOnlyTheLastComponentSoNoNameLeavesTheFolder) {
  EXPECT_EQ(download_file_name("brevlin-backup.json"), "brevlin-backup.json");
  EXPECT_EQ(download_file_name("../../.bashrc"), ".bashrc");
  EXPECT_EQ(download_file_name("/etc/passwd"), "passwd");
  for (const char* empty : {"", ".", "..", "a/..", "folder/"}) EXPECT_EQ(download_file_name(empty), "download") << empty;
}

TEST(DownloadFolder, IsTheDesktopsOneElseDownloadsInHome) {
  EXPECT_EQ(download_folder("/home/ann/Fetched", "/home/ann"), "/home/ann/Fetched");
  EXPECT_EQ(download_folder(nullptr, "/home/ann"), "/home/ann/Downloads");
  EXPECT_EQ(download_folder("", "/home/ann"), "/home/ann/Downloads");
}

TEST(ShownPath, WritesTheHomeFolderAsTilde) {
  EXPECT_EQ(shown_path("/home/ann/Downloads/a (1).csv", "/home/ann"), "~/Downloads/a (1).csv");
  EXPECT_EQ(shown_path("/home/ann/Downloads/a.csv", "/home/ann/"), "~/Downloads/a.csv");
  EXPECT_EQ(shown_path("/home/annex/a.csv", "/home/ann"), "/home/annex/a.csv");
  EXPECT_EQ(shown_path("/srv/a.csv", "/"), "/srv/a.csv");
  EXPECT_EQ(shown_path("/srv/a.csv", ""), "/srv/a.csv");
  EXPECT_EQ(shown_path("/home/ann", "/home/ann"), "/home/ann");
}

}  // namespace
}  // namespace brevlin::shell
