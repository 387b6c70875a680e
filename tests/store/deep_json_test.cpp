// JSON nested far deeper than any record: refused by the commands that receive it, and treated
// as unusable by the readers of stored rows and files, never a crash in the writer's recursion.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "store/dataset_load.h"
#include "store/dataset_save.h"
#include "store/meta.h"
#include "store/meta_save.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::string nested_objects(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(levels, '}');
  return text;
}

constexpr std::size_t kHuge = 100000;

TEST(ParseJsonDepth, NestingBeyondTheLimitIsRefusedWithItsPosition) {
  struct Case {
    std::string text;
    const char* error;  // nullptr: parses
  };
  const Case cases[] = {
      {nested_arrays(256), nullptr},
      {nested_objects(256), nullptr},
      {nested_arrays(257), "JSON nested deeper than 256 levels at line 1 column 257"},
      {nested_arrays(kHuge), "JSON nested deeper than 256 levels at line 1 column 257"},
      {"{\"a\":\n " + nested_objects(kHuge) + "}", "JSON nested deeper than 256 levels at line 2 column 1277"},
      // Brackets inside strings, escaped quotes included, are text, not nesting.
      {"[\"" + std::string(300, '[') + "\"]", nullptr},
      {"[\"\\\"" + std::string(300, '{') + "\"]", nullptr},
  };
  for (const auto& [text, error] : cases) {
    const auto parsed = parse_json(text);
    const Json lenient = parse_json_or_discarded(text);
    if (error == nullptr) {
      EXPECT_TRUE(parsed.ok()) << text.substr(0, 40) << ": " << parsed.error();
      EXPECT_FALSE(lenient.is_discarded()) << text.substr(0, 40);
      if (parsed.ok()) {
        EXPECT_EQ(to_json_text(*parsed).size(), to_json_text(lenient).size());
      }
    } else {
      ASSERT_FALSE(parsed.ok()) << text.substr(0, 40);
      EXPECT_EQ(parsed.error(), error);
      EXPECT_TRUE(lenient.is_discarded()) << text.substr(0, 40);
    }
  }
}

class DeepJsonTest : public ::testing::Test {
 protected:
  Db open() {
    auto db = open_db(home.db_path());
    EXPECT_TRUE(db.ok()) << db.error();
    return std::move(*db);
  }
  void exec(const std::string& sql) {
    Db db = open();
    ASSERT_TRUE(db.exec(sql.c_str()).ok()) << sql.substr(0, 80);
  }
  std::string load() {
    Db db = open();
    auto text = load_dataset(db);
    EXPECT_TRUE(text.ok()) << text.error();
    return text.ok() ? *text : std::string();
  }
  std::string meta_row() {
    Db db = open();
    auto stmt = db.prepare("SELECT data FROM kv WHERE name='meta'");
    auto row = stmt->step();
    return row.ok() && *row ? std::string(*stmt->text(0)) : std::string("<none>");
  }
  std::string secrets_file() const {
    std::ifstream in(home.brevlin_dir() / ".secrets.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::TempHome home;
};

// What the page sends: refused with the reader's clear text, and nothing written.
TEST_F(DeepJsonTest, CommandsRefuseDeepTextAndChangeNothing) {
  {
    Db db = open();
    ASSERT_TRUE(save_dataset(db, R"({"clients":[{"id":"c1","name":"Ada"}],"settings":{"theme":"dark"}})").ok());
    ASSERT_TRUE(save_meta(db, R"({"syncFolder":"/x","smtpPass":"p"})").ok());
  }
  const std::string data_before = load();
  const std::string meta_before = meta_row();
  const std::string secrets_before = secrets_file();

  const std::string deep_record = "{\"id\":\"e1\",\"note\":" + nested_arrays(kHuge) + "}";
  struct Case {
    const char* name;
    std::function<Status(Db&)> run;
  };
  const Case cases[] = {
      {"save_db, a deep record", [&](Db& db) { return save_dataset(db, "{\"entries\":[" + deep_record + "]}"); }},
      {"save_db, deep settings",
       [&](Db& db) { return save_dataset(db, "{\"clients\":[],\"settings\":" + nested_objects(kHuge) + "}"); }},
      {"save_db, a deep data set", [&](Db& db) { return save_dataset(db, nested_arrays(kHuge)); }},
      {"save_meta, a deep value", [&](Db& db) { return save_meta(db, "{\"syncFolder\":" + nested_arrays(kHuge) + "}"); }},
      {"save_meta, a deep password", [&](Db& db) { return save_meta(db, "{\"smtpPass\":" + nested_objects(kHuge) + "}"); }},
  };
  for (const auto& [name, run] : cases) {
    Db db = open();
    const Status outcome = run(db);
    ASSERT_FALSE(outcome.ok()) << name;
    EXPECT_EQ(outcome.error().rfind("JSON nested deeper than 256 levels at line 1 column ", 0), 0u)
        << name << ": " << outcome.error();
    EXPECT_EQ(load(), data_before) << name;
    EXPECT_EQ(meta_row(), meta_before) << name;
    EXPECT_EQ(secrets_file(), secrets_before) << name;
  }
}

// What was stored or written by someone else: read as text that does not parse.
TEST_F(DeepJsonTest, ReadersTreatDeepRowsAndFilesAsUnusable) {
  const std::string deep = nested_arrays(kHuge);
  exec("INSERT INTO items VALUES ('clients','c1',0,'{\"id\":\"c1\"}')");
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"settings row", [&] { exec("INSERT OR REPLACE INTO kv VALUES ('settings','" + deep + "')"); },
       [&] { EXPECT_EQ(load(), R"({"clients":[{"id":"c1"}]})"); }},
      {"a record row", [&] { exec("INSERT INTO items VALUES ('entries','e1',0,'" + deep + "')"); },
       [&] { EXPECT_EQ(load(), R"({"clients":[{"id":"c1"}]})"); }},
      {"meta row", [&] { exec("INSERT OR REPLACE INTO kv VALUES ('meta','{\"x\":" + deep + "}')"); },
       [&] {
         Db db = open();
         EXPECT_EQ(to_json_text(load_meta(db)), R"({"autoBackup":true})");
         EXPECT_EQ(capture_token(db).size(), 16u);
       }},
      {"secrets file",
       [&] {
         std::ofstream(home.brevlin_dir() / ".secrets.json") << "{\"smtpPass\":" << deep << "}";
       },
       [&] { EXPECT_TRUE(load_secrets().empty()); }},
      {"rows read as JSON",
       [&] { exec("INSERT INTO items VALUES ('projects','p1',0,'" + deep + "'), ('projects','p2',1,'{\"id\":\"p2\"}')"); },
       [&] {
         Db db = open();
         auto stmt = db.prepare("SELECT data FROM items WHERE collection='projects' ORDER BY seq");
         std::vector<std::string> seen;
         project_rows_without_cost_rate(*stmt, [&](Json&& value) { seen.push_back(to_json_text(value)); });
         EXPECT_EQ(seen, std::vector<std::string>{R"({"id":"p2"})"});
       }},
  };
  for (const auto& [name, plant, check] : cases) {
    SCOPED_TRACE(name);
    plant();
    check();
    exec("DELETE FROM items WHERE collection <> 'clients'");
    exec("DELETE FROM kv");
  }
}

}  // namespace
}  // namespace brevlin
