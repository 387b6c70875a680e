#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "shell/commands/help_address.h"
#include "shell/dispatch/dispatch.h"
#include "support/fake_opener.h"
#include "support/temp_home.h"

extern char** environ;

namespace brevlin {
namespace {

InvokeReply call(CommandContext& context, Json args) {
  InvokeReply out{false, Json()};
  dispatch_command(command_table(), context, {"open_help_page", std::move(args)},
                   [&](InvokeReply reply) { out = std::move(reply); });
  return out;
}

std::string file_path_of(const std::string& address) {
  EXPECT_EQ(address.rfind("file://", 0), 0u) << address;
  std::string path;
  for (std::size_t i = 7; i < address.size(); ++i) {
    if (address[i] == '%') {
      path.push_back(static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      path.push_back(address[i]);
    }
  }
  return path;
}

TEST(HelpTopic, KeepsAsciiLettersDigitsAndHyphensInOrder) {
  struct Case {
    const char* topic;
    const char* cleaned;
  };
  const Case cases[] = {{"email-alerts", "email-alerts"}, {"../x?y=1", "xy1"},   {"Xero CSV", "XeroCSV"},
                        {"caf\u00e9-2", "caf-2"},          {"a%2Fb", "a2Fb"},    {" tab\tnew\nline ", "tabnewline"}};
  for (const auto& c : cases) EXPECT_EQ(clean_help_topic(c.topic), c.cleaned) << c.topic;
  for (const char* topic : {"", "???", "/../", "\u00e9\u00e8"}) EXPECT_EQ(clean_help_topic(topic), std::nullopt) << topic;
}

TEST(OpenHelpPage, OpensTheComposedAddressOrRefusesAnEmptyTopic) {
  testing::FakeOpener opener;
  CommandContext context;
  context.opener = &opener;
  context.help_base = "https://help.example.com";
  auto opened = call(context, {{"topic", "email-alerts"}});
  EXPECT_TRUE(opened.ok);
  EXPECT_TRUE(opened.value.is_null());
  EXPECT_EQ(call(context, {{"topic", "../x?y=1"}}).ok, true);
  EXPECT_EQ(opener.targets,
            (std::vector<std::string>{"https://help.example.com/help/email-alerts", "https://help.example.com/help/xy1"}));

  for (const char* topic : {"", "???"}) {
    auto refused = call(context, {{"topic", topic}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, "unknown help topic");
  }
  EXPECT_EQ(opener.targets.size(), 2u) << "an empty topic starts nothing";

  opener.error = "No such file or directory (os error 2)";
  auto failed = call(context, {{"topic", "xero-csv"}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "No such file or directory (os error 2)");
  EXPECT_EQ(call(context, {{"topic", 5}}).value,
            "invalid args `topic` for command `open_help_page`: invalid type: integer `5`, expected a string");
}

TEST(HelpBase, TheBuildsHttpsAddressOrTheInstalledPages) {
  EXPECT_EQ(help_base("https://help.example.com", "/usr/bin/brevlin"), "https://help.example.com");
  EXPECT_EQ(help_base("", "/usr/bin/brevlin"), "file:///usr/share/brevlin");
  EXPECT_EQ(help_base("http://plain.example.com", "/opt/my apps/bin/brevlin"), "file:///opt/my%20apps/share/brevlin");
  EXPECT_EQ(help_page_address("file:///usr/share/brevlin", "xero-csv"), "file:///usr/share/brevlin/help/xero-csv.html");
}

TEST(HelpBase, AProgramRunFromTheBuildFolderFindsThePagesBesideIt) {
  const std::string address = help_page_address(help_base("", std::string(BREVLIN_BINARY_DIR) + "/brevlin"), "email-alerts");
  EXPECT_TRUE(std::filesystem::is_regular_file(file_path_of(address))) << address;
}

TEST(HelpBase, TheViewsTopicsOpenInstalledPages) {
  testing::TempHome home;
  const std::filesystem::path prefix = home.path() / "install root";
  std::vector<std::string> argv = {CMAKE_COMMAND_PATH, "--install", BREVLIN_BINARY_DIR, "--prefix", prefix.string(),
                                   "--component", "help"};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  testing::FakeOpener opener;
  CommandContext context;
  context.opener = &opener;
  context.help_base = help_base("", (prefix / "bin" / "brevlin").string());
  for (const char* topic : {"email-alerts", "xero-csv"}) {
    ASSERT_TRUE(call(context, {{"topic", topic}}).ok);
    const std::string path = file_path_of(opener.targets.back());
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << opener.targets.back();
    std::ifstream page(path);
    std::string first;
    std::getline(page, first);
    EXPECT_EQ(first, "<!DOCTYPE html>");
  }
}

}  // namespace
}  // namespace brevlin
