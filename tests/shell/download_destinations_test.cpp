// The page's downloads in a real web view: where each file is written and what the page hears.
#include "shell/download_destinations.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "support/file_text.h"
#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class PageDownloads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

  void SetUp() override {
    web_context_ = webkit_web_context_new();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(web_context_));
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    webkit_web_view_load_html(view_, "<!doctype html><html><body></body></html>", "http://localhost/");
    ASSERT_TRUE(testing::spin_until([this] { return !webkit_web_view_is_loading(view_); }));
  }

  void TearDown() override {
    destinations_.reset();
    gtk_widget_destroy(window_);
    g_object_unref(web_context_);
  }

  void place_in(const fs::path& folder) {
    destinations_ = std::make_unique<DownloadDestinations>(
        web_context_, view_, [folder] { return folder.string(); }, [this](const Json& payload) { heard_.push_back(payload); });
  }

  // Downloads one file from the page and waits until it has finished; returns its address.
  std::string download(const std::string& name, const std::string& text) {
    const std::size_t wanted = heard_.size() + 1;
    const auto url = testing::evaluate(view_, "const a = document.createElement('a');"
                                              "a.href = URL.createObjectURL(new Blob([" + Json(text).dump() +
                                                  "], {type: 'text/csv'}));"
                                              "a.download = " + Json(name).dump() + ";"
                                              "document.body.appendChild(a); a.click(); return a.href;");
    EXPECT_TRUE(url.has_value() && url->starts_with("blob:http://localhost/")) << url.value_or("timeout");
    EXPECT_TRUE(testing::spin_until([&] { return heard_.size() >= wanted; })) << heard_.size();
    return url.value_or("");
  }

  testing::TempHome home_;
  WebKitWebContext* web_context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  std::unique_ptr<DownloadDestinations> destinations_;
  std::vector<Json> heard_;
};

TEST_F(PageDownloads, AFileGoesIntoTheFolderMadeForItAndThePageHearsWhere) {
  const fs::path folder = home_.path() / "Fetched" / "reports";
  place_in(folder);
  const std::string text = "\"date\",\"hours\"\n\"2026-06-01\",\"1.5\"";
  const std::string url = download("brevlin-report.csv", text);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0], (Json{{"url", url}, {"place", "~/Fetched/reports/brevlin-report.csv"}}));
  EXPECT_EQ(testing::file_text(folder / "brevlin-report.csv"), text);
}

TEST_F(PageDownloads, NoFileIsWrittenOverAndEachDownloadGetsANameOfItsOwn) {
  const fs::path folder = home_.path() / "Downloads";
  write_file(folder / "report.csv", "kept");
  place_in(folder);
  const std::string first = download("report.csv", "first");
  const std::string second = download("report.csv", "second");
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[0], (Json{{"url", first}, {"place", "~/Downloads/report (1).csv"}}));
  EXPECT_EQ(heard_[1], (Json{{"url", second}, {"place", "~/Downloads/report (2).csv"}}));
  EXPECT_EQ(testing::file_text(folder / "report (1).csv"), "first");
  EXPECT_EQ(testing::file_text(folder / "report (2).csv"), "second");
  EXPECT_EQ(testing::file_text(folder / "report.csv"), "kept");
}

TEST_F(PageDownloads, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
  write_file(home_.path() / "Fetched", "a file where the folder would go");
  place_in(home_.path() / "Fetched" / "reports");
  const std::string url = download("report.csv", "x");
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0], (Json{{"url", url}, {"error", "Not a directory (os error 20)"}}));
  EXPECT_EQ(testing::file_text(home_.path() / "Fetched"), "a file where the folder would go");
}

}  // namespace
}  // namespace brevlin::shell
