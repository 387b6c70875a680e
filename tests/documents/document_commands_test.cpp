#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

#include "shell/dispatch/dispatch.h"
#include "support/fake_opener.h"
#include "support/file_text.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

namespace fs = std::filesystem;

using testing::file_text;

class DocumentCommandsTest : public ::testing::Test {
 protected:
  DocumentCommandsTest() { context.opener = &opener; }
  ~DocumentCommandsTest() override {
    for (const auto& path : written) fs::remove(path);
  }
  InvokeReply call(const std::string& name, Json args) {
    InvokeReply out{false, Json()};
    int replies = 0;
    EXPECT_TRUE(dispatch_command(command_table(), context, {name, std::move(args)}, [&](InvokeReply reply) {
      ++replies;
      out = std::move(reply);
    }));
    EXPECT_EQ(replies, 1);
    return out;
  }
  std::string save_invoice(const std::string& html) {
    auto reply = call("save_invoice", {{"html", html}});
    EXPECT_TRUE(reply.ok) << reply.value.dump();
    if (!reply.ok) return "";
    written.push_back(reply.value.get<std::string>());
    return written.back();
  }
  fs::path receipts() const { return home.brevlin_dir() / "receipts"; }

  testing::TempHome home;
  testing::FakeOpener opener;
  CommandContext context;
  std::vector<std::string> written;
};

TEST_F(DocumentCommandsTest, SaveReceiptRepliesWithTheStoredNameOnly) {
  const std::time_t before = std::time(nullptr);
  auto reply = call("save_receipt", {{"fileName", "Taxi ride/🚕 é٣.pdf"}, {"b64", "aGVsbG8="}});
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  const std::string stored = reply.value.get<std::string>();
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(stored, parts, std::regex("([0-9]+)_(.*)"))) << stored;
  EXPECT_GE(std::stoll(parts[1]), before);
  EXPECT_LE(std::stoll(parts[1]), after);
  EXPECT_EQ(parts[2].str(), "Taxi_ride___é٣.pdf");
  EXPECT_EQ(file_text(receipts() / stored), "hello");
}

TEST_F(DocumentCommandsTest, SaveReceiptRefusesBadBase64AndWritesNothing) {
  for (const char* b64 : {"aGVs\nbG8=", "aGVs bG8=", "aGVs!"}) {
    auto reply = call("save_receipt", {{"fileName", "a.pdf"}, {"b64", b64}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, Json("bad base64"));
  }
  EXPECT_TRUE(!fs::exists(receipts()) || fs::is_empty(receipts()));
  auto empty = call("save_receipt", {{"fileName", "empty.txt"}, {"b64", ""}});
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(fs::file_size(receipts() / empty.value.get<std::string>()), 0u);
}

TEST_F(DocumentCommandsTest, TwoReceiptsOfOneNameAreTwoFiles) {
  auto first = call("save_receipt", {{"fileName", "r.png"}, {"b64", "AQ=="}});
  auto second = call("save_receipt", {{"fileName", "r.png"}, {"b64", "Ag=="}});
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_NE(first.value, second.value);
  EXPECT_EQ(file_text(receipts() / first.value.get<std::string>()), "\x01");
  EXPECT_EQ(file_text(receipts() / second.value.get<std::string>()), "\x02");
}

TEST_F(DocumentCommandsTest, SaveReceiptWithoutHomeStoresBelowTheWorkingDirectory) {
  const fs::path old = fs::current_path();
  fs::current_path(home.path());
  ::unsetenv("HOME");
  auto reply = call("save_receipt", {{"fileName", "x.txt"}, {"b64", "eA=="}});
  fs::current_path(old);
  ::setenv("HOME", home.path().c_str(), 1);
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_EQ(file_text(home.path() / "Documents/brevlin/receipts" / reply.value.get<std::string>()), "x");
}

TEST_F(DocumentCommandsTest, OpenReceiptOpensTheKeptNameInsideTheReceiptsFolder) {
  const std::string folder = receipts().string();
  struct Case {
    std::string name;
    std::string target;
  };
  const Case cases[] = {
      {"1700000000_taxi.pdf", folder + "/1700000000_taxi.pdf"},
      {"../../secrets/1700000000_a b.pdf", folder + "/....secrets1700000000_ab.pdf"},
      {"", folder + "/"},
      {"..", folder + "/"},
      {"/..", folder + "/"},
      {"1700000000_東京.png", folder + "/1700000000_東京.png"},
  };
  for (const auto& c : cases) {
    auto reply = call("open_receipt", {{"name", c.name}});
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.value, Json());
    ASSERT_FALSE(opener.targets.empty());
    EXPECT_EQ(opener.targets.back(), c.target) << c.name;
  }
  opener.error = "No such file or directory (os error 2)";
  auto failed = call("open_receipt", {{"name", "a.pdf"}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, Json(opener.error));
}

TEST_F(DocumentCommandsTest, SaveInvoiceWritesAPrivateNewFileAndOpensIt) {
  const std::string html = "<!DOCTYPE html><title>INV-0001</title><p>Café ₹1,200 — 東京</p>";
  const std::string path = save_invoice(html);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::regex_match(path, std::regex("/tmp/brevlin-invoice-[0-9]+-[A-Za-z0-9]{6}\\.html"))) << path;
  EXPECT_EQ(file_text(path), html);
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_uid, ::getuid());
  EXPECT_EQ(opener.targets, std::vector<std::string>{path});
}

TEST_F(DocumentCommandsTest, TwoDocumentsInOneSecondAreTwoFiles) {
  const std::string first = save_invoice("<p>first</p>");
  const std::string second = save_invoice("<p>second</p>");
  ASSERT_FALSE(first.empty() || second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(file_text(first), "<p>first</p>");
  EXPECT_EQ(file_text(second), "<p>second</p>");
  EXPECT_EQ(opener.targets, (std::vector<std::string>{first, second}));
}

TEST_F(DocumentCommandsTest, LinksPlantedAtTheOldPredictableNamesAreNeverFollowed) {
  // Another local user could plant links at "/tmp/brevlin-invoice-<seconds>.html" ahead of time.
  const fs::path victim = home.path() / "victim.txt";
  std::ofstream(victim) << "precious";
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> planted;
  for (std::time_t s = now - 1; s <= now + 3; ++s) {
    const fs::path link = "/tmp/brevlin-invoice-" + std::to_string(s) + ".html";
    std::error_code ignored;
    fs::create_symlink(victim, link, ignored);
    if (!ignored) planted.push_back(link);
  }
  const std::string path = save_invoice("<p>hostile?</p>");
  for (const auto& link : planted) fs::remove(link);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(file_text(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(file_text(path), "<p>hostile?</p>");
}

TEST_F(DocumentCommandsTest, SaveInvoicePassesTheOpenersError) {
  opener.error = "No such file or directory (os error 2)";
  auto reply = call("save_invoice", {{"html", "<p>x</p>"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, Json(opener.error));
  ASSERT_EQ(opener.targets.size(), 1u);
  written.push_back(opener.targets[0]);
}

}  // namespace
}  // namespace brevlin
