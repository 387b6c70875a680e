#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "store/capture_journal.h"
#include "store/dataset_load.h"
#include "store/dataset_save.h"
#include "store/saved_collections.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

class DataSetTest : public ::testing::Test {
 protected:
  Db open() {
    auto db = open_db(home.db_path());
    EXPECT_TRUE(db.ok()) << db.error();
    return std::move(*db);
  }
  std::string load() {
    Db db = open();
    auto text = load_dataset(db);
    EXPECT_TRUE(text.ok()) << text.error();
    return text.ok() ? *text : std::string();
  }
  void save(const Json& data) {
    Db db = open();
    auto saved = save_dataset(db, data.dump());
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  // (collection, id, seq, data) of every row, in a fixed order.
  std::vector<std::tuple<std::string, std::string, std::int64_t, std::string>> rows() {
    Db db = open();
    auto stmt = db.prepare("SELECT collection, id, seq, data FROM items ORDER BY collection, id");
    std::vector<std::tuple<std::string, std::string, std::int64_t, std::string>> out;
    while (*stmt->step())
      out.emplace_back(std::string(*stmt->text(0)), std::string(*stmt->text(1)), stmt->integer(2),
                       std::string(*stmt->text(3)));
    return out;
  }
  void exec(const std::string& sql) {
    Db db = open();
    auto done = db.exec(sql.c_str());
    ASSERT_TRUE(done.ok()) << done.error();
  }

  testing::TempHome home;
};

TEST_F(DataSetTest, FreshDatabaseLoadsAsEmptyObject) { EXPECT_EQ(load(), "{}"); }

TEST_F(DataSetTest, RoundTripSortsKeysAndDropsEmptyCollections) {
  // Keys deliberately out of order, nested too; an empty tasks array; timeline is not saved.
  const std::string sent =
      R"({"tasks":[],"settings":{"zeta":1,"alpha":{"y":2,"b":[3,{"k":1,"c":0}]}},)"
      R"("clients":[{"name":"Ada","id":"c1","rate":85.5}],"entries":[{"id":"e1","note":"Grüße \"quoted\"\n"}],)"
      R"("timeline":[{"id":"tl1"}]})";
  Db db = open();
  ASSERT_TRUE(save_dataset(db, sent).ok());
  EXPECT_EQ(load(),
            R"({"clients":[{"id":"c1","name":"Ada","rate":85.5}],"entries":[{"id":"e1","note":"Grüße \"quoted\"\n"}],)"
            R"("settings":{"alpha":{"b":[3,{"c":0,"k":1}],"y":2},"zeta":1}})");
}

TEST_F(DataSetTest, MissingSettingsIsStoredAsNullAndLoadsAsNull) {
  save(Json{{"clients", Json::array()}});
  Db db = open();
  auto stmt = db.prepare("SELECT data FROM kv WHERE name='settings'");
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(*stmt->text(0), "null");
  EXPECT_EQ(load(), R"({"settings":null})");
}

// The page's JSON.stringify escapes a lone surrogate (a note cut inside an emoji); the save
// keeps the record with U+FFFD in its place instead of failing, and a pair stays whole.
TEST_F(DataSetTest, ALoneSurrogateIsSavedAsTheReplacementCharacter) {
  Db db = open();
  const std::string text =
      R"({"clients":[{"id":"c1","name":"cut \ud83d","note":"\ud83d\ude00 \\ud800"}],"settings":{"b":"\udc00"}})";
  auto saved = save_dataset(db, text);
  ASSERT_TRUE(saved.ok()) << saved.error();
  const Json loaded = Json::parse(load());
  EXPECT_EQ(loaded["clients"][0]["name"], "cut \xEF\xBF\xBD");
  EXPECT_EQ(loaded["clients"][0]["note"], "\xF0\x9F\x98\x80 \\ud800");
  EXPECT_EQ(loaded["settings"]["b"], "\xEF\xBF\xBD");
  // Text that is not JSON for another reason is still refused, with the reader's text.
  EXPECT_FALSE(save_dataset(db, R"({"clients":[{"id":"c1","name":"\ud800"})").ok());
}

TEST_F(DataSetTest, RecordsWithoutUsableIdAreSkippedButKeepTheirIndex) {
  save(Json::parse(R"({"clients":[{"id":"a"},{"name":"no id"},{"id":""},{"id":7},"text",{"id":"b"}]})"));
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(std::get<1>(stored[0]), "a");
  EXPECT_EQ(std::get<2>(stored[0]), 0);
  EXPECT_EQ(std::get<1>(stored[1]), "b");
  EXPECT_EQ(std::get<2>(stored[1]), 5);
}

TEST_F(DataSetTest, DuplicateIdRollsTheWholeSaveBack) {
  save(Json::parse(R"({"settings":{"v":1},"clients":[{"id":"c1"}],"projects":[{"id":"p1","v":1}]})"));
  const std::string before = load();
  const auto before_rows = rows();

  Db db = open();
  // A repeated id that is new to the database fails the same way as one already stored.
  auto new_twice = save_dataset(db, R"({"settings":{"v":2},"clients":[{"id":"n1"},{"id":"c1"},{"id":"n1"}]})");
  ASSERT_FALSE(new_twice.ok());
  auto saved = save_dataset(
      db, R"({"settings":{"v":2},"clients":[],"projects":[{"id":"p0"},{"id":"p1","v":2},{"id":"p1","v":3}]})");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(new_twice.error(), saved.error());
  // The text is SQLite's own for the primary key.
  auto probe = db.exec("INSERT INTO items VALUES ('x','y',0,'1'); INSERT INTO items VALUES ('x','y',0,'1')");
  ASSERT_FALSE(probe.ok());
  EXPECT_EQ(saved.error(), probe.error());
  EXPECT_NE(saved.error().find("UNIQUE constraint failed"), std::string::npos) << saved.error();

  db.exec("DELETE FROM items WHERE collection='x'").ok();
  EXPECT_EQ(load(), before);
  EXPECT_EQ(rows(), before_rows);
}

TEST_F(DataSetTest, RefusedDataChangesNothing) {
  save(Json::parse(R"({"settings":{"v":1},"clients":[{"id":"c1"}]})"));
  const std::string before = load();
  struct Case {
    const char* data;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "data must be a JSON object"},
      {"5", "data must be a JSON object"},
      {"null", "data must be a JSON object"},
      {"\"{}\"", "data must be a JSON object"},
      {"{\"clients\":", nullptr},
  };
  for (const auto& c : cases) {
    Db db = open();
    auto saved = save_dataset(db, c.data);
    ASSERT_FALSE(saved.ok()) << c.data;
    if (c.error != nullptr) {
      EXPECT_EQ(saved.error(), c.error);
    } else {
      EXPECT_NE(saved.error().find(" at line 1 column "), std::string::npos) << saved.error();
    }
    EXPECT_EQ(load(), before) << c.data;
  }
}

TEST_F(DataSetTest, TimelineRowsSurviveEverySave) {
  exec(R"(INSERT INTO items VALUES ('timeline','tl1',9999,'{"id":"tl1","app":"Editor"}'))");
  save(Json::parse(R"({"timeline":[],"entries":[{"id":"e1"}]})"));
  save(Json::parse(R"({"entries":[]})"));
  EXPECT_EQ(load(), R"({"settings":null,"timeline":[{"app":"Editor","id":"tl1"}]})");
}

// The save reads the stored rows in the order they lie in the table, whatever their collection.
TEST_F(DataSetTest, ASaveOverRowsOfManyCollectionsInterleavedChangesOnlyWhatItCarries) {
  exec(R"(INSERT INTO items VALUES
      ('entries','e2',1,'{"id":"e2","v":1}'),
      ('timeline','tl1',0,'{"id":"tl1"}'),
      ('clients','c1',0,'{"id":"c1","v":1}'),
      ('entries','e1',0,'{"id":"e1","v":1}'),
      ('unknownList','u1',0,'{"id":"u1"}'),
      ('clients','gone',1,'{"id":"gone"}'),
      ('entries','e3',2,'{"id":"e3","v":1}'))");
  exec(R"(INSERT INTO items VALUES ('entries',X'6531',5,'{"id":"e1"}'))");  // an id stored as a blob
  save(Json::parse(R"({"entries":[{"id":"e1","v":1},{"v":2,"id":"e3"},{"id":"e4"}],"clients":[{"id":"c1","v":1}]})"));
  using Row = std::tuple<std::string, std::string, std::int64_t, std::string>;
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"clients", "c1", 0, R"({"id":"c1","v":1})"},
                        {"entries", "e1", 0, R"({"id":"e1","v":1})"},
                        {"entries", "e3", 1, R"({"id":"e3","v":2})"},
                        {"entries", "e4", 2, R"({"id":"e4"})"},
                        {"timeline", "tl1", 0, R"({"id":"tl1"})"},
                        {"unknownList", "u1", 0, R"({"id":"u1"})"},
                    }));
}

TEST_F(DataSetTest, LoadSkipsBadRowsAndNormalisesForeignText) {
  // Rows written by hand: one not JSON, one with spaces and unsorted keys, one with escapes
  // that the writer spells differently; seq orders them, whatever the insert order.
  exec(R"(INSERT INTO items VALUES ('entries','b',2,'{ "z": 1, "a": [1.0, -0, 1e2] }');
          INSERT INTO items VALUES ('entries','x',1,'not json');
          INSERT INTO items VALUES ('entries','a',0,'{"id":"a","t":"\u00e9\/"}');
          INSERT INTO kv VALUES ('settings','{"b" : true, "a": null}');)");
  EXPECT_EQ(load(), R"({"entries":[{"id":"a","t":"é/"},{"a":[1.0,0,100.0],"z":1}],"settings":{"a":null,"b":true}})");
}

// A row whose text is not UTF-8 cannot be read as text at all: the load fails rather than
// leave the row out, which would let the UI's next save delete it.
TEST_F(DataSetTest, RowsThatAreNotUtf8TextFailTheLoad) {
  exec(R"(INSERT INTO items VALUES ('clients','c',0,'{"id":"c"}');)");
  for (const char* row : {"('entries','e',0,CAST(X'7B226964223A2265FF227D' AS TEXT))",
                          "(CAST(X'656EFF' AS TEXT),'e',0,'{\"id\":\"e\"}')"}) {
    exec(std::string("INSERT INTO items VALUES ") + row);
    Db db = open();
    auto loaded = load_dataset(db);
    ASSERT_FALSE(loaded.ok()) << row << " gave " << *loaded;
    EXPECT_EQ(loaded.error(), "an items row holds no UTF-8 text in its collection or data column");
    exec("DELETE FROM items WHERE id = 'e'");
  }
  EXPECT_EQ(load(), R"({"clients":[{"id":"c"}]})");
}

TEST_F(DataSetTest, UnparsableSettingsRowLeavesTheKeyOut) {
  exec(R"(INSERT INTO kv VALUES ('settings','{broken');
          INSERT INTO items VALUES ('clients','c',0,'{"id":"c"}');)");
  EXPECT_EQ(load(), R"({"clients":[{"id":"c"}]})");
}

TEST_F(DataSetTest, SettingsKeyIsPlacedInSortedOrderAmongCollections) {
  save(Json::parse(R"({"settings":{"s":1},"activity":[{"id":"a"}],"templates":[{"id":"t"}]})"));
  EXPECT_EQ(load(), R"({"activity":[{"id":"a"}],"settings":{"s":1},"templates":[{"id":"t"}]})");
}

// Saving only what changed must leave exactly what deleting and re-inserting every
// collection leaves: the same rows with the same seq.
TEST_F(DataSetTest, RepeatedSavesEndAsAFreshSaveWould) {
  std::mt19937 random(12345);
  auto random_data = [&]() {
    Json data = {{"settings", {{"n", random() % 3}}}};
    for (auto name : {"clients", "projects", "entries"}) {
      Json list = Json::array();
      const int count = static_cast<int>(random() % 6);
      for (int i = 0; i < count; ++i) {
        const int id = static_cast<int>(random() % 8);
        if (random() % 5 == 0) {
          list.push_back({{"note", "no id"}});
        } else {
          list.push_back({{"id", "r" + std::to_string(id)}, {"v", random() % 2}});
        }
      }
      // Duplicates make a save fail; keep the first of each id.
      Json unique = Json::array();
      std::set<std::string> seen;
      for (auto& record : list) {
        if (!record.contains("id") || seen.insert(record["id"].get<std::string>()).second) unique.push_back(record);
      }
      data[name] = unique;
    }
    return data;
  };
  for (int round = 0; round < 40; ++round) {
    const Json data = random_data();
    save(data);
    const auto incremental = rows();
    exec("DELETE FROM items");
    save(data);
    ASSERT_EQ(rows(), incremental) << "round " << round << ": " << data.dump();
  }
}

// The UI's text (keys in its own order, no white space) is stored without building a document;
// any other text goes through the parser. Both must store exactly the same.
TEST_F(DataSetTest, UiTextAndParsedTextStoreTheSame) {
  const char* texts[] = {
      R"({"settings":{"z":1,"a":{"y":[2,{"b":1,"a":0}]}},"clients":[{"name":"A","id":"c1"},{"id":""},{"id":3},7,{"id":"c2","rate":12.5}]})",
      R"({"entries":[{"note":"caf\u00e9","id":"e1"}],"projects":[{"id":"p\u0031"}]})",  // escapes
      R"({"tasks":{"id":"not an array"},"activity":[{"at":1e-7,"id":"a1"}],"templates":[]})",
      R"({"events":[{"id":"ev","t":"Grüße\n\"x\"","n":-0,"m":1E2}],"settings":null,"settings2":1})",
      R"({"favorites":[{"id":"f","id":"g"}]})",  // a repeated key: the last one counts
      R"({"savedReports":[{"id":"r"}],"timeline":[{"id":"t"}],"unknown":[{"id":"u"}]})",
  };
  for (const char* text : texts) {
    Db db = open();
    ASSERT_TRUE(db.exec("DELETE FROM items; DELETE FROM kv").ok());
    auto fast = save_dataset(db, text);
    ASSERT_TRUE(fast.ok()) << fast.error();
    const auto fast_rows = rows();
    const std::string fast_load = load();

    ASSERT_TRUE(db.exec("DELETE FROM items; DELETE FROM kv").ok());
    auto parsed = save_dataset(db, Json::parse(text).dump(2));  // indented: the parser's road
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(rows(), fast_rows) << text;
    EXPECT_EQ(load(), fast_load) << text;
  }
}

class CaptureJournalTest : public DataSetTest {
 protected:
  void SetUp() override {
    for (const auto& [key, handed] : CaptureJournal::instance().snapshot()) CaptureJournal::instance().forget(key);
  }
  // What the capture server does: a plain insert, then a note in the journal.
  void capture_insert(const std::string& collection, const std::string& id, int seq) {
    exec("INSERT INTO items VALUES ('" + collection + "','" + id + "'," + std::to_string(seq) + ",'{\"id\":\"" + id +
         "\"}')");
    CaptureJournal::instance().note_inserted(collection, id);
  }
  bool journaled(const std::string& collection, const std::string& id) {
    return CaptureJournal::instance().snapshot().count({collection, id}) != 0;
  }
  // The generation a load reply hands its journaled rows out under.
  std::uint64_t generation_of(const std::string& reply) {
    const Json parsed = Json::parse(reply);
    EXPECT_TRUE(parsed.contains("loadGeneration")) << reply;
    return parsed.value("loadGeneration", std::uint64_t{0});
  }
  std::vector<std::string> stored_ids() {
    std::vector<std::string> out;
    for (const auto& row : rows()) out.push_back(std::get<1>(row));
    return out;
  }
};

TEST_F(CaptureJournalTest, RowTheUiHasNotLoadedSurvivesItsSaves) {
  save(Json::parse(R"({"entries":[{"id":"e1"}]})"));
  capture_insert("entries", "cli1", 9999);
  save(Json::parse(R"({"entries":[{"id":"e1","v":2}]})"));
  save(Json::parse(R"({"entries":[]})"));
  auto stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(std::get<1>(stored[0]), "cli1");
  EXPECT_EQ(std::get<2>(stored[0]), 9999);  // kept as inserted, seq too
  EXPECT_TRUE(journaled("entries", "cli1"));

  // A load hands it out, but the UI may never take that reply: it stays journaled, and a save
  // that names no reply keeps it.
  const std::string reply = load();
  const std::uint64_t generation = generation_of(reply);
  EXPECT_EQ(reply, R"({"entries":[{"id":"cli1"}],"loadGeneration":)" + std::to_string(generation) + R"(,"settings":null})");
  EXPECT_TRUE(journaled("entries", "cli1"));
  save(Json::parse(R"({"entries":[]})"));
  EXPECT_EQ(stored_ids(), std::vector<std::string>{"cli1"});
  // A save naming the reply: the UI had it and deleted it.
  save({{"entries", Json::array()}, {"loadGeneration", generation}});
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(journaled("entries", "cli1"));
}

// The data of a save without entries, in the form the UI writes (compact) or in one that takes
// the parser's road, with the given text as its generation member.
struct SaveForm {
  const char* name;
  std::string (*text)(const std::string& generation_member);
};
void PrintTo(const SaveForm& form, std::ostream* out) { *out << form.name; }

class CaptureJournalSaveForms : public CaptureJournalTest, public ::testing::WithParamInterface<SaveForm> {
 protected:
  Status save_text_naming(const std::string& generation_member) {
    Db db = open();
    return save_dataset(db, GetParam().text(generation_member));
  }
};

// The page's load reply is built but goes astray; the page still holds an older reply (or
// none). Only a reply it took, that held the row, lets its save delete the row.
TEST_P(CaptureJournalSaveForms, SaveDeletesARowOnlyAfterTheUiTookAReplyThatHeldIt) {
  capture_insert("entries", "cli1", 9999);
  const std::uint64_t astray = generation_of(load());
  // Generations that name no reply holding the row, and members that name no generation.
  for (const std::string& member : std::vector<std::string>{std::to_string(astray - 1), "\"" + std::to_string(astray) + "\"",
                                   std::to_string(astray) + ".5", "-1", "null"}) {
    ASSERT_TRUE(save_text_naming(member).ok()) << member;
    EXPECT_EQ(stored_ids(), std::vector<std::string>{"cli1"}) << member;
  }
  // A row the capture server adds after the reply that the page takes is not in that reply.
  const std::uint64_t taken = generation_of(load());
  EXPECT_GT(taken, astray);
  capture_insert("entries", "cli2", 9999);
  ASSERT_TRUE(save_text_naming(std::to_string(taken)).ok());
  EXPECT_EQ(stored_ids(), std::vector<std::string>{"cli2"});
  EXPECT_FALSE(journaled("entries", "cli1"));
  EXPECT_TRUE(journaled("entries", "cli2"));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CaptureJournalSaveForms,
    ::testing::Values(SaveForm{"Compact",
                               [](const std::string& member) {
                                 return R"({"entries":[],"loadGeneration":)" + member + "}";
                               }},
                      SaveForm{"Spaced",
                               [](const std::string& member) {
                                 return R"({ "entries": [], "loadGeneration": )" + member + " }";
                               }}),
    [](const ::testing::TestParamInfo<SaveForm>& form) { return std::string(form.param.name); });

TEST_F(CaptureJournalTest, ReplyHoldsAGenerationOnlyWhenItHandsJournaledRowsOut) {
  save(Json::parse(R"({"entries":[{"id":"e1"}]})"));
  EXPECT_EQ(load(), R"({"entries":[{"id":"e1"}],"settings":null})");
  // A collection of the member's name takes its place, as "settings" does: the UI then finds
  // no generation, and its saves keep the journaled rows.
  exec(R"(INSERT INTO items VALUES ('loadGeneration','x',0,'{"id":"x"}'))");
  capture_insert("entries", "cli1", 9999);
  EXPECT_EQ(load(), R"({"entries":[{"id":"e1"},{"id":"cli1"}],"loadGeneration":[{"id":"x"}],"settings":null})");
  EXPECT_TRUE(journaled("entries", "cli1"));
}

TEST_F(CaptureJournalTest, IdInsertedAgainCountsAsNeverHandedOut) {
  capture_insert("entries", "cli1", 9999);
  const std::uint64_t generation = generation_of(load());
  // A restore takes the row away and the capture server inserts the same id again.
  exec("DELETE FROM items");
  capture_insert("entries", "cli1", 9999);
  save({{"entries", Json::array()}, {"loadGeneration", generation}});
  EXPECT_EQ(stored_ids(), std::vector<std::string>{"cli1"});
}

TEST_F(CaptureJournalTest, SaveCarryingTheRowForgetsItAndLaterDeletionHolds) {
  capture_insert("clients", "cap1", 0);
  capture_insert("projects", "cap2", 99);
  // The UI got cap1 some other way (a save that carries it) but not cap2.
  save(Json::parse(R"({"clients":[{"id":"cap1","name":"kept"}]})"));
  EXPECT_FALSE(journaled("clients", "cap1"));
  EXPECT_TRUE(journaled("projects", "cap2"));
  save(Json::parse(R"({"clients":[]})"));
  auto stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(std::get<1>(stored[0]), "cap2");
}

// The capture server commits a row just as a load begins reading: the load holds it and hands
// it out, so a save naming that reply without it is a deletion.
TEST_F(CaptureJournalTest, RowCommittedAsTheLoadStartsReadingBelongsToTheUi) {
  struct Hook {
    std::function<void()> insert;
    bool inserted = false;
  } hook{[this] { capture_insert("entries", "cli1", 9999); }};
  const auto on_statement = [](unsigned, void* context, void*, void* sql) -> int {
    auto* state = static_cast<Hook*>(context);
    if (!state->inserted && std::string_view(static_cast<const char*>(sql)).find("FROM items") != std::string_view::npos) {
      state->inserted = true;
      state->insert();
    }
    return 0;
  };
  Db db = open();
  sqlite3_trace_v2(db.raw(), SQLITE_TRACE_STMT, on_statement, &hook);
  auto loaded = load_dataset(db);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  ASSERT_TRUE(hook.inserted);
  const std::uint64_t generation = generation_of(*loaded);
  ASSERT_EQ(*loaded, R"({"entries":[{"id":"cli1"}],"loadGeneration":)" + std::to_string(generation) + "}");
  save({{"entries", Json::array()}, {"loadGeneration", generation}});
  EXPECT_TRUE(rows().empty());
}

// A save deletes cli1, and the capture server inserts a row under the freed id at once, noting
// it in the journal around the save's commit: that row is not the deleted one.
TEST_F(CaptureJournalTest, RowInsertedUnderAnIdASaveJustFreedStaysJournaled) {
  capture_insert("entries", "cli1", 9999);
  const std::uint64_t generation = generation_of(load());
  Db db = open();
  sqlite3_commit_hook(
      db.raw(),
      [](void*) {
        CaptureJournal::instance().note_inserted("entries", "cli1");
        return 0;
      },
      nullptr);
  ASSERT_TRUE(save_dataset(db, R"({"entries":[],"loadGeneration":)" + std::to_string(generation) + "}").ok());
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(journaled("entries", "cli1"));
}

TEST_F(CaptureJournalTest, FailedSaveForgetsNothing) {
  capture_insert("entries", "cli1", 9999);
  Db db = open();
  ASSERT_FALSE(save_dataset(db, R"({"entries":[{"id":"cli1"},{"id":"cli1"}]})").ok());
  EXPECT_TRUE(journaled("entries", "cli1"));
}

}  // namespace
}  // namespace brevlin
