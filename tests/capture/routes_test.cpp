#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#include "capture/capture_client.h"
#include "capture/captured_project.h"
#include "capture/pending_command.h"
#include "capture/unique_insert.h"
#include "store/capture_journal.h"
#include "store/db.h"
#include "store/meta.h"

namespace brevlin::testing {
namespace {

namespace fs = std::filesystem;

class Routes : public ::testing::Test {
 protected:
  Db db() const { return std::move(open_db(server.home.db_path()).value()); }

  std::string token() {
    auto connection = db();
    return capture_token(connection);
  }

  std::string post(std::string_view path, const Json& body) const {
    return server.call("POST", path, to_json_text(body));
  }

  std::vector<Json> rows(const char* collection) const {
    auto connection = db();
    auto stmt = connection.prepare("SELECT data FROM items WHERE collection=?1 ORDER BY rowid");
    stmt->bind(1, std::string_view(collection));
    std::vector<Json> out;
    rows_as_json(*stmt, [&](Json&& value) { out.push_back(std::move(value)); });
    return out;
  }

  void insert(const char* collection, const Json& record) const {
    auto connection = db();
    auto stmt = connection.prepare("INSERT INTO items (collection,id,seq,data) VALUES (?1,?2,0,?3)");
    stmt->bind(1, std::string_view(collection)).bind(2, record["id"].get<std::string>()).bind(3, to_json_text(record));
    ASSERT_TRUE(stmt->run().ok());
  }

  std::string pending_path() const { return (server.home.brevlin_dir() / ".cli-pending").string(); }

  void write_pending(const std::string& bytes) const {
    fs::create_directories(server.home.brevlin_dir());
    std::ofstream(pending_path(), std::ios::binary) << bytes;
  }

  CaptureServerFixture server;
};

TEST_F(Routes, PingMakesTheTokenOnceAndKeepsItsKeyOrder) {
  const std::string first = server.call("GET", "/ping");
  const std::regex shape(R"(\{"token":"[0-9a-f]{16}","app":"brevlin"\})");
  EXPECT_EQ(reply_status(first), "200 OK");
  EXPECT_TRUE(std::regex_match(reply_body(first), shape)) << reply_body(first);
  EXPECT_EQ(reply_body(server.call("GET", "/ping")), reply_body(first));
  EXPECT_EQ(reply_body(first), R"({"token":")" + token() + R"(","app":"brevlin"})");
}

TEST_F(Routes, PingEscapesTheTokenAsJson) {
  {
    auto connection = db();
    ASSERT_TRUE(save_meta_row(connection, Json{{"captureToken", "a\"b\\c\n"}}).ok());
  }
  const std::string body = reply_body(server.call("GET", "/ping"));
  EXPECT_EQ(body, R"({"token":"a\"b\\c\n","app":"brevlin"})");
  EXPECT_EQ(Json::parse(body)["token"], "a\"b\\c\n");
}

TEST_F(Routes, ChangingRoutesRefuseBadJsonAndBadTokensWithoutWriting) {
  const std::string good = token();
  struct Case {
    const char* body;
    const char* status;
    const char* reply;
  };
  const std::vector<Case> cases = {
      {"{\"token\":", "400 Bad Request", R"({"error":"bad json"})"},
      {"", "400 Bad Request", R"({"error":"bad json"})"},
      {"[1,2]", "401 Unauthorized", R"({"error":"bad token"})"},
      {"42", "401 Unauthorized", R"({"error":"bad token"})"},
      {"{}", "401 Unauthorized", R"({"error":"bad token"})"},
      {"{\"token\":12}", "401 Unauthorized", R"({"error":"bad token"})"},
      {"{\"token\":\"wrong\"}", "401 Unauthorized", R"({"error":"bad token"})"},
  };
  for (const char* path : {"/cli/log", "/cli/start", "/cli/stop"}) {
    for (const auto& c : cases) {
      EXPECT_EQ(server.call("POST", path, c.body), expected_reply(c.status, c.reply)) << path << " " << c.body;
    }
  }
  // A token that differs only in case is a different token.
  std::string upper = good;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (upper != good) {
    EXPECT_EQ(reply_status(post("/cli/log", {{"token", upper}})), "401 Unauthorized");
  }
  EXPECT_TRUE(rows("entries").empty());
  EXPECT_FALSE(fs::exists(pending_path()));
}

TEST_F(Routes, LogStoresTheEntryAndItsCapturedProject) {
  const std::string reply =
      post("/cli/log",
           {{"token", token()}, {"projectName", "Garden"}, {"hours", 1.5}, {"note", "weeding"}, {"ignored", true}});
  EXPECT_EQ(reply, expected_reply("200 OK", R"({"ok":true})"));

  const auto clients = rows("clients");
  const auto projects = rows("projects");
  const auto entries = rows("entries");
  ASSERT_EQ(clients.size(), 1u);
  ASSERT_EQ(projects.size(), 1u);
  ASSERT_EQ(entries.size(), 1u);
  const std::string secs = clients[0]["id"].get<std::string>().substr(3);
  EXPECT_EQ(to_json_text(clients[0]),
            R"({"address":"","defaultRate":0,"email":"","id":"cap)" + secs + R"(","name":"Captured"})");
  EXPECT_EQ(to_json_text(projects[0]), R"({"archived":false,"clientId":"cap)" + secs + R"(","id":"capt)" + secs +
                                           R"(","name":"Garden","rate":0})");

  const Json& entry = entries[0];
  const std::int64_t ended = entry["endedAt"];
  EXPECT_EQ(ended % 1000, 0);
  EXPECT_EQ(ended - entry["startedAt"].get<std::int64_t>(), 5400000);
  const std::int64_t now = ended / 1000;
  const std::string id = "cli" + std::to_string(now) + "_" + std::to_string(now % 100000);
  EXPECT_EQ(to_json_text(entry), R"({"billable":true,"endedAt":)" + std::to_string(ended) + R"(,"id":")" + id +
                                     R"(","invoicedId":null,"note":"weeding","projectId":"capt)" + secs +
                                     R"(","startedAt":)" + std::to_string(ended - 5400000) +
                                     R"(,"tags":["cli"],"taskId":null})");

  // Every inserted row is noted so that the UI's next save keeps it.
  const auto journal = CaptureJournal::instance().snapshot();
  for (const auto& key :
       std::vector<CaptureJournal::Key>{{"clients", "cap" + secs}, {"projects", "capt" + secs}, {"entries", id}}) {
    EXPECT_TRUE(journal.count(key)) << key.first << " " << key.second;
  }

  auto connection = db();
  auto seqs = connection.prepare("SELECT collection, seq FROM items ORDER BY collection");
  std::vector<std::pair<std::string, std::int64_t>> found;
  while (*seqs->step()) found.emplace_back(std::string(*seqs->text(0)), seqs->integer(1));
  EXPECT_EQ(found,
            (std::vector<std::pair<std::string, std::int64_t>>{{"clients", 0}, {"entries", 9999}, {"projects", 99}}));
}

TEST_F(Routes, LogClampsHoursAndDefaultsItsKeys) {
  const std::string good = token();
  struct Case {
    Json hours;
    std::int64_t ms;
  };
  const std::vector<Case> cases = {{0, 360000},        {-3, 360000},     {0.05, 360000},
                                   {100, 86400000},    {24, 86400000},   {"2", 3600000},
                                   {nullptr, 3600000}, {0.1234, 444240}, {2.5, 9000000}};
  for (const auto& c : cases) {
    ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}, {"hours", c.hours}, {"projectName", "P"}})), "200 OK");
  }
  ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}, {"note", 5}, {"projectName", 7}})), "200 OK");

  const auto entries = rows("entries");
  ASSERT_EQ(entries.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(entries[i]["endedAt"].get<std::int64_t>() - entries[i]["startedAt"].get<std::int64_t>(), cases[i].ms)
        << to_json_text(cases[i].hours);
  }
  // Without hours, note and a text name: 1 hour, empty note, the project "Captured".
  const Json& last = entries.back();
  EXPECT_EQ(last["endedAt"].get<std::int64_t>() - last["startedAt"].get<std::int64_t>(), 3600000);
  EXPECT_EQ(last["note"], "");
  const auto projects = rows("projects");
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[1]["name"], "Captured");
  EXPECT_EQ(last["projectId"], projects[1]["id"]);
}

TEST_F(Routes, LogStoresInvalidUtf8AsReplacementCharacters) {
  const std::string body = R"({"token":")" + token() + "\",\"note\":\"caf\xe9\",\"projectName\":\"P\xff\"}";
  ASSERT_EQ(reply_status(server.call("POST", "/cli/log", body)), "200 OK");
  const auto entries = rows("entries");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["note"], "caf\xEF\xBF\xBD");
  EXPECT_EQ(rows("projects").at(0)["name"], "P\xEF\xBF\xBD");
}

TEST_F(Routes, LogFindsProjectsIgnoringAsciiCase) {
  insert("projects", {{"id", "p1"}, {"name", "Élan Garden"}, {"archived", true}});
  insert("projects", {{"id", "p2"}, {"name", "captured"}});
  insert("projects", {{"id", "p3"}, {"name", 42}});
  const std::string good = token();
  ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}, {"projectName", "Élan GARDEN"}})), "200 OK");
  ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}})), "200 OK");
  // Non-ASCII letters compare exactly: "é" is not "É", so this name is new ...
  ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}, {"projectName", "éLAN garden"}})), "200 OK");
  // ... while only the ASCII letters differ here.
  ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}, {"projectName", "ÉLAN GARDEN"}})), "200 OK");
  ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}, {"projectName", "élan garden"}})), "200 OK");

  const auto entries = rows("entries");
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0]["projectId"], "p1");
  EXPECT_EQ(entries[1]["projectId"], "p2");
  EXPECT_NE(entries[2]["projectId"], "p1");
  EXPECT_EQ(entries[3]["projectId"], "p1");
  EXPECT_EQ(entries[4]["projectId"], entries[2]["projectId"]);
  EXPECT_EQ(rows("projects").size(), 4u);
}

TEST_F(Routes, LogsAndProjectsWithinOneSecondAreAllKept) {
  const std::string good = token();
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(reply_status(post("/cli/log", {{"token", good}, {"projectName", "New " + std::to_string(i)}})), "200 OK");
  }
  const auto entries = rows("entries");
  const auto projects = rows("projects");
  ASSERT_EQ(entries.size(), 6u);
  ASSERT_EQ(projects.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(entries[i]["projectId"], projects[i]["id"]);
    EXPECT_EQ(projects[i]["name"], "New " + std::to_string(i));
  }

  // Forced into the same second: the second row gets the id with a suffix.
  auto connection = db();
  const auto make = [](const std::string& id) { return Json{{"id", id}}; };
  EXPECT_EQ(capture::insert_unique_row(connection, "entries", 9999, "cli5_5", make).value(), "cli5_5");
  EXPECT_EQ(capture::insert_unique_row(connection, "entries", 9999, "cli5_5", make).value(), "cli5_5_2");
  EXPECT_EQ(capture::insert_unique_row(connection, "entries", 9999, "cli5_5", make).value(), "cli5_5_3");
  EXPECT_EQ(capture::insert_unique_row(connection, "clients", 0, "cli5_5", make).value(), "cli5_5");
  const auto a = capture::create_captured_project(connection, "Same second A");
  const auto b = capture::create_captured_project(connection, "Same second B");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(*a, *b);
  EXPECT_EQ(capture::find_project_by_name(connection, "same second b"), *b);
}

TEST_F(Routes, FailedEntryInsertIsReportedNotAcknowledged) {
  const std::string good = token();
  {
    auto connection = db();
    ASSERT_TRUE(connection
                    .exec("CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.collection='entries' "
                          "BEGIN SELECT RAISE(ABORT, 'disk \"full\"'); END;")
                    .ok());
  }
  EXPECT_EQ(post("/cli/log", {{"token", good}, {"projectName", "Kept"}}),
            expected_reply("500 Internal Server Error", R"({"error":"disk \"full\""})"));
  EXPECT_TRUE(rows("entries").empty());
  EXPECT_EQ(rows("projects").size(), 1u);  // the project made for it stays
}

TEST_F(Routes, EntryIsNotLoggedToAProjectThatCouldNotBeStored) {
  const std::string good = token();
  {
    auto connection = db();
    ASSERT_TRUE(connection
                    .exec("CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.collection='projects' "
                          "BEGIN SELECT RAISE(ABORT, 'no projects'); END;")
                    .ok());
  }
  EXPECT_EQ(post("/cli/log", {{"token", good}, {"projectName", "New"}}),
            expected_reply("500 Internal Server Error", R"({"error":"no projects"})"));
  EXPECT_TRUE(rows("entries").empty());
  EXPECT_EQ(rows("clients").size(), 1u);  // the client made just before it stays
}

TEST_F(Routes, DatabaseThatCannotOpenEndsTheRequestWithoutReply) {
  fs::create_directories(server.home.db_path());  // a folder where the file should be
  EXPECT_EQ(server.call("GET", "/ping"), "");
  EXPECT_EQ(server.call("GET", "/status"), "");
  EXPECT_EQ(server.call("POST", "/cli/log", R"({"token":"x"})"), "");
  EXPECT_EQ(reply_status(server.call("GET", "/cli/poll")), "200 OK");  // needs no database
}

TEST_F(Routes, StatusCountsEntriesAndShowsThePendingText) {
  const std::string good = token();
  insert("projects", {{"id", "p1"}, {"name", "A"}});
  insert("entries", {{"id", "e1"}, {"startedAt", 0}, {"endedAt", 5400000}});
  insert("entries", {{"id", "e2"}, {"startedAt", 1000}, {"endedAt", 1001}, {"invoicedId", "inv"}});
  insert("entries", {{"id", "e3"}, {"startedAt", 0.5}, {"endedAt", 3600000}, {"billable", false}});
  insert("entries", {{"id", "e4"}, {"startedAt", 0}, {"endedAt", 60000}, {"billable", "no"}, {"invoicedId", ""}});
  {
    auto connection = db();
    ASSERT_TRUE(connection.exec("INSERT INTO items VALUES ('entries','bad',0,'not json')").ok());
  }
  const Json expected_without = {{"entries", 4},  {"pending", nullptr}, {"projects", 1},
                                 {"token", good}, {"totalHours", 2.52}, {"unbilled", 1}};
  EXPECT_EQ(server.call("GET", "/status"), expected_reply("200 OK", to_json_text(expected_without)));

  write_pending("  {\"cmd\":\"stop\"}\n");
  const Json status = Json::parse(reply_body(server.call("GET", "/status")));
  EXPECT_EQ(status["pending"], "{\"cmd\":\"stop\"}");
  EXPECT_TRUE(fs::exists(pending_path()));  // /status leaves it for the poll
}

TEST_F(Routes, ProjectsAreListedWithoutCostRates) {
  insert("projects", {{"id", "p1"}, {"name", "A"}, {"costRate", 40}, {"rate", 90}});
  insert("projects", {{"id", "p2"}, {"name", "B"}});
  EXPECT_EQ(server.call("GET", "/projects"),
            expected_reply("200 OK", R"({"projects":[{"id":"p1","name":"A","rate":90},{"id":"p2","name":"B"}]})"));
}

TEST_F(Routes, StartAndStopAreHandedOutOnceByThePoll) {
  const std::string good = token();
  EXPECT_EQ(post("/cli/start", {{"token", good}, {"projectName", "Garden"}}),
            expected_reply("200 OK", R"({"ok":true})"));
  std::ifstream written(pending_path(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), R"({"cmd":"start","projectName":"Garden"})");

  EXPECT_EQ(reply_body(server.call("GET", "/cli/poll")), R"({"pending":{"cmd":"start","projectName":"Garden"}})");
  EXPECT_FALSE(fs::exists(pending_path()));
  EXPECT_EQ(reply_body(server.call("GET", "/cli/poll")), R"({"pending":null})");

  // A later command replaces one nobody collected; a start without a name starts "Captured".
  ASSERT_EQ(reply_status(post("/cli/start", {{"token", good}})), "200 OK");
  EXPECT_EQ(reply_body(server.call("GET", "/status")).find(R"(Captured)") != std::string::npos, true);
  ASSERT_EQ(reply_status(post("/cli/stop", {{"token", good}, {"projectName", "ignored"}})), "200 OK");
  EXPECT_EQ(reply_body(server.call("GET", "/cli/poll")), R"({"pending":{"cmd":"stop"}})");
  ASSERT_EQ(reply_status(post("/cli/start", {{"token", good}})), "200 OK");
  EXPECT_EQ(reply_body(server.call("GET", "/cli/poll")), R"({"pending":{"cmd":"start","projectName":"Captured"}})");
}

TEST_F(Routes, PollHandlesUnreadablePendingFiles) {
  write_pending("not json");
  EXPECT_EQ(reply_body(server.call("GET", "/cli/poll")), R"({"pending":{"cmd":"unknown"}})");
  EXPECT_FALSE(fs::exists(pending_path()));

  write_pending("\xff\xfe");  // not UTF-8: not handed out, left in place
  EXPECT_EQ(reply_body(server.call("GET", "/cli/poll")), R"({"pending":null})");
  EXPECT_TRUE(fs::exists(pending_path()));
  EXPECT_EQ(Json::parse(reply_body(server.call("GET", "/status")))["pending"], nullptr);
  fs::remove(pending_path());

  fs::create_directories(pending_path());  // a folder where the file should be
  EXPECT_EQ(reply_body(server.call("GET", "/cli/poll")), R"({"pending":null})");
  EXPECT_TRUE(fs::is_directory(pending_path()));
  // The start cannot replace a folder; the reply does not change.
  EXPECT_EQ(reply_status(post("/cli/start", {{"token", token()}})), "200 OK");
  EXPECT_TRUE(fs::is_directory(pending_path()));
  for (const auto& item : fs::directory_iterator(server.home.brevlin_dir())) {
    EXPECT_EQ(item.path().filename().string().find(".cli-pending."), std::string::npos) << item.path();
  }
}

}  // namespace
}  // namespace brevlin::testing

namespace brevlin::testing {
namespace {

// Nesting far beyond any record, in a body, the pending file or a stored row: answered like
// text that is not JSON, never a crash in the writer's recursion on the connection thread.
TEST_F(Routes, DeeplyNestedJsonIsTreatedAsNotJson) {
  const std::string good = token();
  const auto deep = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::function<std::string()> call;
    std::string reply;
  };
  const Case cases[] = {
      {"a deep body", [] {}, [&] { return server.call("POST", "/cli/log", deep(30000)); },
       expected_reply("400 Bad Request", R"({"error":"bad json"})")},
      {"a deep value beside the token", [] {},
       [&] { return server.call("POST", "/cli/start", R"({"token":")" + good + R"(","x":)" + deep(30000) + "}"); },
       expected_reply("400 Bad Request", R"({"error":"bad json"})")},
      {"a deep pending file", [&] { write_pending(deep(100000)); }, [&] { return server.call("GET", "/cli/poll"); },
       expected_reply("200 OK", R"({"pending":{"cmd":"unknown"}})")},
      {"a deep project row",
       [&] {
         auto connection = db();
         auto stmt = connection.prepare("INSERT INTO items (collection,id,seq,data) VALUES ('projects','p0',0,?1)");
         stmt->bind(1, deep(100000));
         ASSERT_TRUE(stmt->run().ok());
         insert("projects", {{"id", "p1"}, {"name", "A"}});
       },
       [&] { return server.call("GET", "/projects"); },
       expected_reply("200 OK", R"({"projects":[{"id":"p1","name":"A"}]})")},
  };
  for (const auto& [name, plant, call, reply] : cases) {
    plant();
    EXPECT_EQ(call(), reply) << name;
  }
  EXPECT_TRUE(rows("entries").empty());
  EXPECT_FALSE(fs::exists(pending_path()));
}

}  // namespace
}  // namespace brevlin::testing

namespace brevlin::testing {
namespace {

// Eight companions logging to one new project name at the same moment: one "Captured" client,
// one project of that name, and every entry logged to it. Several rounds, each a new name, so
// that a lost race shows even on a machine that happens to serialise some requests.
TEST_F(Routes, ConcurrentLogsForOneNewNameMakeTheProjectOnce) {
  const std::string good = token();
  constexpr int kCompanions = 8;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    const std::string name = "Rush " + std::to_string(round);
    const std::string request =
        http_request(server.port(), "POST", "/cli/log", to_json_text(Json{{"token", good}, {"projectName", name}}));
    // Connected first and released together, so the requests arrive as one burst.
    std::vector<int> sockets;
    for (int i = 0; i < kCompanions; ++i) sockets.push_back(connect_loopback(server.port()));
    std::atomic<bool> go{false};
    std::vector<std::string> replies(kCompanions);
    std::vector<std::thread> companions;
    for (int i = 0; i < kCompanions; ++i) {
      companions.emplace_back([&, i] {
        while (!go.load()) std::this_thread::yield();
        send_all(sockets[i], request);
        replies[i] = receive_all(sockets[i]);
        ::close(sockets[i]);
      });
    }
    go = true;
    for (auto& companion : companions) companion.join();
    for (const auto& reply : replies) EXPECT_EQ(reply, expected_reply("200 OK", R"({"ok":true})")) << name;
  }

  const auto projects = rows("projects");
  const auto clients = rows("clients");
  const auto entries = rows("entries");
  ASSERT_EQ(projects.size(), static_cast<std::size_t>(kRounds));
  ASSERT_EQ(clients.size(), static_cast<std::size_t>(kRounds));
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kRounds * kCompanions));
  for (int round = 0; round < kRounds; ++round) {
    EXPECT_EQ(projects[round]["name"], "Rush " + std::to_string(round));
    EXPECT_EQ(projects[round]["clientId"], clients[round]["id"]);
    EXPECT_EQ(clients[round]["name"], "Captured");
    int logged = 0;
    for (const auto& entry : entries) logged += entry["projectId"] == projects[round]["id"] ? 1 : 0;
    EXPECT_EQ(logged, kCompanions) << projects[round]["name"];
  }
}

}  // namespace
}  // namespace brevlin::testing
