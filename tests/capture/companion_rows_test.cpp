// The companion logs time and starts the timer while the UI holds an older data set; the
// UI's poll then applies the start and saves at once. The logged rows must survive that save.
#include <gtest/gtest.h>

#include <algorithm>

#include "capture/capture_client.h"
#include "shell/dispatch/dispatch.h"

namespace brevlin::testing {
namespace {

class CompanionRows : public ::testing::Test {
 protected:
  Json command(const std::string& name, Json args = Json::object()) {
    InvokeReply got{false, nullptr};
    dispatch_command(command_table(), context, InvokeRequest{name, std::move(args)},
                     [&](InvokeReply reply) { got = std::move(reply); });
    EXPECT_TRUE(got.ok) << name << ": " << got.value;
    return got.value;
  }
  Json load() { return Json::parse(command("load_db").get<std::string>()); }
  void save(const Json& data) { command("save_db", {{"data", to_json_text(data)}}); }

  static std::vector<std::string> ids(const Json& data, const char* collection) {
    std::vector<std::string> out;
    if (data.contains(collection)) {
      for (const auto& record : data[collection]) out.push_back(record["id"]);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  CaptureServerFixture server;
  DbPath path{server.home.db_path()};
  CommandContext context{&path};
};

TEST_F(CompanionRows, LogThenStartThenThePollDrivenSaveKeepsTheLoggedRows) {
  // The UI's data set as loaded at start-up, saved once.
  Json ui = {{"clients", {{{"id", "c1"}, {"name", "Mine"}}}},
             {"projects", {{{"id", "p1"}, {"name", "Site"}, {"clientId", "c1"}}}},
             {"entries", {{{"id", "e1"}, {"projectId", "p1"}, {"startedAt", 0}, {"endedAt", 60000}}}},
             {"settings", {{"businessName", "Acme"}}}};
  save(ui);
  ui = load();
  const std::string token = Json::parse(reply_body(server.call("GET", "/ping")))["token"];

  // The companion: log to a new project, then start the timer.
  ASSERT_EQ(reply_status(server.call("POST", "/cli/log",
                                     to_json_text({{"token", token}, {"projectName", "Garden"}, {"hours", 2}}))),
            "200 OK");
  ASSERT_EQ(
      reply_status(server.call("POST", "/cli/start", to_json_text({{"token", token}, {"projectName", "Garden"}}))),
      "200 OK");

  // The UI's poll picks up the start, runs the timer and saves its (older) data set at once.
  const Json polled = Json::parse(reply_body(server.call("GET", "/cli/poll", "", "Origin: brevlin://app\r\n")));
  ASSERT_EQ(polled["pending"]["cmd"], "start");
  ui["settings"]["runningTimer"] = {{"startedAt", 1}, {"projectId", nullptr}};
  save(ui);

  const Json stored = load();
  EXPECT_EQ(ids(stored, "entries").size(), 2u);
  EXPECT_EQ(ids(stored, "projects").size(), 2u);
  EXPECT_EQ(ids(stored, "clients").size(), 2u);
  EXPECT_EQ(stored["settings"]["runningTimer"]["startedAt"], 1);
  const auto garden = std::find_if(stored["projects"].begin(), stored["projects"].end(),
                                   [](const Json& p) { return p["name"] == "Garden"; });
  ASSERT_NE(garden, stored["projects"].end());
  const auto logged =
      std::find_if(stored["entries"].begin(), stored["entries"].end(), [](const Json& e) { return e["id"] != "e1"; });
  ASSERT_NE(logged, stored["entries"].end());
  EXPECT_EQ((*logged)["projectId"], (*garden)["id"]);

  // The loads above built replies that this UI never took: its next save, which names no
  // reply, keeps the logged rows.
  save(ui);
  EXPECT_EQ(ids(load(), "entries").size(), 2u);
  // Once it has taken a reply that held them they are its own: a save naming that reply
  // without them deletes them.
  ui["loadGeneration"] = load()["loadGeneration"];
  save(ui);
  EXPECT_EQ(ids(load(), "entries"), std::vector<std::string>{"e1"});
}

}  // namespace
}  // namespace brevlin::testing
