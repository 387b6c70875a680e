// The timeline view's refresh reads the blocks the sampler wrote only when they moved, and
// takes over the companion's new rows exactly as a full load would.
#include <gtest/gtest.h>

#include "capture/capture_client.h"
#include "capture/timeline_blocks.h"
#include "shell/dispatch/dispatch.h"
#include "store/capture_journal.h"

namespace brevlin::testing {
namespace {

class LoadTimeline : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [key, handed] : CaptureJournal::instance().snapshot()) CaptureJournal::instance().forget(key);
  }
  InvokeReply command(const std::string& name, Json args = Json::object()) {
    InvokeReply got{false, nullptr};
    dispatch_command(command_table(), context, InvokeRequest{name, std::move(args)},
                     [&](InvokeReply reply) { got = std::move(reply); });
    return got;
  }
  // The reply text, parsed.
  Json since(const std::string& signature) {
    const InvokeReply reply = command("load_timeline", {{"signature", signature}});
    EXPECT_TRUE(reply.ok) << reply.value;
    return reply.ok ? Json::parse(reply.value.get<std::string>()) : Json();
  }
  Json load() { return Json::parse(command("load_db").value.get<std::string>()); }
  Db open() {
    auto db = open_db(server.home.db_path());
    EXPECT_TRUE(db.ok()) << db.error();
    return std::move(*db);
  }
  void exec(const std::string& sql) {
    Db db = open();
    ASSERT_TRUE(db.exec(sql.c_str()).ok()) << sql;
  }
  // Two blocks as the sampler writes them: 09:00-09:10 and 09:10-09:15 of some day.
  void sample_two_blocks() {
    Db db = open();
    first = *capture::insert_timeline_block(db, "Editor", "notes.md", kNine);
    capture::extend_timeline_block(db, first, kNine + 600'000);
    second = *capture::insert_timeline_block(db, "Browser", "Docs <&> \"quoted\"", kNine + 600'000);
    capture::extend_timeline_block(db, second, kNine + 900'000);
  }

  static constexpr std::int64_t kNine = 1'781'082'000'000;
  CaptureServerFixture server;
  DbPath path{server.home.db_path()};
  CommandContext context{&path};
  std::string first, second;
};

TEST_F(LoadTimeline, SendsTheBlocksOnlyWhenTheirSignatureDiffersFromThePages) {
  EXPECT_EQ(since("0:0"), Json::object());
  sample_two_blocks();
  const std::string signature = "2:" + std::to_string(kNine + 900'000);
  EXPECT_EQ(since(signature), Json::object());
  // Without a latest end: every block, as load_db gives them, in its order.
  const Json whole = since("");
  EXPECT_EQ(whole, Json({{"timeline", load()["timeline"]}, {"timelineSignature", signature}}));
  EXPECT_EQ(whole["timeline"][1]["title"], "Docs <&> \"quoted\"");
  // With one: the blocks that do not end before it.
  const Json later = since("1:" + std::to_string(kNine + 900'000));
  EXPECT_EQ(later, Json({{"timeline", Json::array({whole["timeline"][1]})},
                         {"timelineSignature", signature},
                         {"timelineSince", kNine + 900'000}}));
  EXPECT_EQ(since("2:" + std::to_string(kNine + 600'000))["timeline"], whole["timeline"]);
  // A longer last block, a new block, pruned blocks: each moves the signature.
  Db db = open();
  capture::extend_timeline_block(db, second, kNine + 960'000);
  EXPECT_EQ(since(signature)["timeline"][0]["endedAt"], kNine + 960'000);
  capture::prune_timeline_blocks(db, kNine + capture::kTimelineKeepMs + 600'001);
  EXPECT_EQ(since("0:0"), Json::object());
  EXPECT_EQ(since(signature), Json({{"timeline", Json::array()}, {"timelineSignature", "0:0"}, {"timelineSince", kNine + 900'000}}));
}

TEST_F(LoadTimeline, SignatureCountsTheObjectsAndTheLatestNumericEnd) {
  // What the page keeps of these: three objects (the number and the unreadable row are
  // dropped), of which the latest numeric end is 1500.5.
  exec(R"(INSERT INTO items VALUES ('timeline','a',1,'{"endedAt":1000,"id":"a"}'),)"
       R"(('timeline','b',2,'{"endedAt":"9999","id":"b"}'),('timeline','c',3,'{"id":"c", "endedAt": 1500.5}'),)"
       R"(('timeline','d',4,'7'),('timeline','e',5,'{not json'),('entries','x',0,'{"endedAt":99999,"id":"x"}'))");
  EXPECT_EQ(since("3:1500.5"), Json::object());
  const Json moved = since("");
  EXPECT_EQ(moved["timelineSignature"], "3:1500.5");
  EXPECT_EQ(moved["timeline"], Json::parse(R"([{"endedAt":1000,"id":"a"},{"endedAt":"9999","id":"b"},{"endedAt":1500.5,"id":"c"},7])"));
  // Only a numeric end earlier than the page's leaves a block out.
  EXPECT_EQ(since("3:1200")["timeline"], Json::parse(R"([{"endedAt":"9999","id":"b"},{"endedAt":1500.5,"id":"c"},7])"));
  // Ends that are all zero or earlier count as 0.
  exec("DELETE FROM items WHERE collection='timeline'");
  exec(R"(INSERT INTO items VALUES ('timeline','n',1,'{"endedAt":-5,"id":"n"}'),('timeline','m',2,'{"id":"m"}'))");
  EXPECT_EQ(since("2:0"), Json::object());
}

TEST_F(LoadTimeline, HandsTheCompanionsNewRowsOverUntilThePageIsKnownToHoldThem) {
  command("save_db", {{"data", R"({"entries":[{"id":"e1","projectId":"p1"}],"projects":[{"id":"p1"}]})"}});
  const std::string token = Json::parse(reply_body(server.call("GET", "/ping")))["token"];
  ASSERT_EQ(reply_status(server.call("POST", "/cli/log",
                                     to_json_text({{"token", token}, {"projectName", "Garden"}, {"hours", 2}}))),
            "200 OK");
  const Json first_reply = since("0:0");
  ASSERT_EQ(first_reply["entries"].size(), 1u);
  ASSERT_EQ(first_reply["projects"].size(), 1u);
  ASSERT_EQ(first_reply["clients"].size(), 1u);
  EXPECT_EQ(first_reply["projects"][0]["name"], "Garden");
  EXPECT_EQ(first_reply["entries"][0]["projectId"], first_reply["projects"][0]["id"]);
  EXPECT_EQ(first_reply["projects"][0]["clientId"], first_reply["clients"][0]["id"]);
  EXPECT_FALSE(first_reply.contains("timeline"));
  // The page may not have taken that reply: the next refresh brings them again, under a later
  // generation, and a save that names none keeps them.
  const Json second_reply = since("0:0");
  EXPECT_EQ(second_reply["entries"], first_reply["entries"]);
  EXPECT_GT(second_reply["loadGeneration"], first_reply["loadGeneration"]);
  const Json mine = Json::parse(R"({"entries":[{"id":"e1","projectId":"p1"}],"projects":[{"id":"p1"}]})");
  command("save_db", {{"data", to_json_text(mine)}});
  EXPECT_EQ(load()["entries"].size(), 2u);
  // A save naming a reply that held them, without them: the page took them and deleted them.
  Json deleted = mine;
  deleted["loadGeneration"] = first_reply["loadGeneration"];
  command("save_db", {{"data", to_json_text(deleted)}});
  EXPECT_EQ(load()["entries"].size(), 1u);
  EXPECT_EQ(since("0:0"), Json::object());
}

TEST_F(LoadTimeline, RowNotCommittedYetStaysForALaterLoad) {
  // The capture server notes its row before the insert commits.
  CaptureJournal::instance().note_inserted("entries", "cli1");
  EXPECT_EQ(since("0:0"), Json::object());
  exec(R"(INSERT INTO items VALUES ('entries','cli1',9999,'{"id":"cli1"}'))");
  const Json reply = since("0:0");
  EXPECT_EQ(reply["entries"], Json::parse(R"([{"id":"cli1"}])"));
  EXPECT_TRUE(reply["loadGeneration"].is_number_unsigned()) << reply;
}

TEST_F(LoadTimeline, RefusesACallWithoutASignature) {
  const InvokeReply reply = command("load_timeline");
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.value.get<std::string>().find("invalid args"), std::string::npos) << reply.value;
}

}  // namespace
}  // namespace brevlin::testing
