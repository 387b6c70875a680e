#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "store/dataset_load.h"
#include "store/meta.h"
#include "store/meta_save.h"
#include "support/temp_home.h"

namespace brevlin {
namespace {

class MetaTest : public ::testing::Test {
 protected:
  // Throws rather than hand back a failed connection: several tests call it from threads.
  Db open() {
    auto db = open_db(home.db_path());
    if (!db.ok()) throw std::runtime_error("open_db failed: " + db.error());
    return std::move(*db);
  }
  std::string secrets_file() const { return (home.brevlin_dir() / ".secrets.json").string(); }
  std::string read_secrets_file() const {
    std::ifstream in(secrets_file(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  unsigned mode_of(const std::string& path) const {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777u;
  }
  std::string meta_row() {
    Db db = open();
    auto stmt = db.prepare("SELECT data FROM kv WHERE name='meta'");
    auto row = stmt->step();
    return row.ok() && *row ? std::string(*stmt->text(0)) : std::string("<none>");
  }
  void store_meta_row(const std::string& text) {
    Db db = open();
    ASSERT_TRUE(db.exec(("INSERT OR REPLACE INTO kv VALUES ('meta','" + text + "')").c_str()).ok());
  }
  Status save(const std::string& data) {
    Db db = open();
    return save_meta(db, data);
  }

  testing::TempHome home;
};

TEST_F(MetaTest, ReadersSeeDefaultsWithoutRows) {
  Db db = open();
  EXPECT_EQ(load_meta(db), Json::parse(R"({"autoBackup":true})"));
  EXPECT_TRUE(load_secrets().empty());
  store_meta_row("{broken");
  EXPECT_EQ(load_meta(db), Json::parse(R"({"autoBackup":true})"));
  store_meta_row("[1,2]");
  EXPECT_EQ(load_meta(db), Json::parse("[1,2]"));
  EXPECT_EQ(load_meta_with_secrets(db), Json::parse("[1,2]"));
}

TEST_F(MetaTest, SaveMetaMergesAndKeepsPasswordsInTheSecretsFileOnly) {
  ASSERT_TRUE(save(R"({"syncFolder":"/x","smtpPass":"s3cret","r2Secret":"k","smtpPort":587})").ok());
  EXPECT_EQ(meta_row(), R"({"autoBackup":true,"smtpPort":587,"syncFolder":"/x"})");
  EXPECT_EQ(read_secrets_file(), R"({"r2Secret":"k","smtpPass":"s3cret"})");
  EXPECT_EQ(mode_of(secrets_file()), 0600u);

  // Unnamed keys keep their values; null is stored for ordinary keys, removes a password.
  ASSERT_TRUE(save(R"({"smtpHost":null,"smtpPass":null})").ok());
  EXPECT_EQ(meta_row(), R"({"autoBackup":true,"smtpHost":null,"smtpPort":587,"syncFolder":"/x"})");
  EXPECT_EQ(read_secrets_file(), R"({"r2Secret":"k"})");

  Db db = open();
  EXPECT_EQ(load_meta_with_secrets(db)["r2Secret"], "k");
}

TEST_F(MetaTest, SaveMetaRefusesNonObjectsAndWritesNothing) {
  ASSERT_TRUE(save(R"({"syncFolder":"/x"})").ok());
  const std::string before = meta_row();
  const std::string secrets_before = read_secrets_file();
  for (const char* data : {"[1]", "\"5\"", "5", "null"}) {
    auto saved = save(data);
    ASSERT_FALSE(saved.ok()) << data;
    EXPECT_EQ(saved.error(), "meta must be a JSON object");
  }
  auto broken = save("{\"a\":");
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find(" at line 1 column "), std::string::npos) << broken.error();

  store_meta_row("[]");  // a stored Meta that is not an object is refused too
  auto stored_bad = save(R"({"smtpPass":"new"})");
  ASSERT_FALSE(stored_bad.ok());
  EXPECT_EQ(stored_bad.error(), "meta must be a JSON object");
  EXPECT_EQ(read_secrets_file(), secrets_before);
  store_meta_row(before);
  EXPECT_EQ(meta_row(), before);
}

// A settings text cut inside an emoji reaches save_meta as a lone escape, as in a data set.
TEST_F(MetaTest, SaveMetaKeepsALoneSurrogateAsTheReplacementCharacter) {
  ASSERT_TRUE(save(R"({"smtpFrom":"cut \ud83d","smtpPass":"p\udc00"})").ok());
  EXPECT_EQ(meta_row(), "{\"autoBackup\":true,\"smtpFrom\":\"cut \xEF\xBF\xBD\"}");
  EXPECT_EQ(read_secrets_file(), "{\"smtpPass\":\"p\xEF\xBF\xBD\"}");
}

TEST_F(MetaTest, StrayPasswordsMoveOnSaveMetaAndOnLoad) {
  store_meta_row(R"({"autoBackup":false,"r2Secret":"old-r2","smtpPass":"old-smtp"})");
  ASSERT_TRUE(save(R"({"emailTo":"a@b"})").ok());
  EXPECT_EQ(meta_row(), R"({"autoBackup":false,"emailTo":"a@b"})");
  EXPECT_EQ(read_secrets_file(), R"({"r2Secret":"old-r2","smtpPass":"old-smtp"})");

  // Readers prefer the file's password; the move of load_db then replaces it with the one
  // found in the Meta (for example after restoring an old backup).
  store_meta_row(R"({"autoBackup":false,"smtpPass":"restored"})");
  Db db = open();
  EXPECT_EQ(load_meta_with_secrets(db)["smtpPass"], "old-smtp");
  ASSERT_TRUE(load_dataset(db).ok());
  EXPECT_EQ(meta_row(), R"({"autoBackup":false})");
  EXPECT_EQ(read_secrets_file(), R"({"r2Secret":"old-r2","smtpPass":"restored"})");
}

TEST_F(MetaTest, LoadKeepsStrayPasswordsWhenTheSecretsFileCannotBeWritten) {
  store_meta_row(R"({"smtpPass":"pw"})");
  std::filesystem::create_directories(secrets_file());  // a folder where the file belongs
  Db db = open();
  auto loaded = load_dataset(db);
  ASSERT_TRUE(loaded.ok()) << loaded.error();  // the move fails silently
  EXPECT_EQ(meta_row(), R"({"smtpPass":"pw"})");
}

TEST_F(MetaTest, SecretsFileIsNarrowedAndReplacedWhole) {
  std::filesystem::create_directories(home.brevlin_dir());
  {
    std::ofstream old(secrets_file());
    old << R"({"smtpPass":"before"})";
  }
  ::chmod(secrets_file().c_str(), 0644);
  ASSERT_TRUE(write_secrets({{"smtpPass", "after"}}).ok());
  EXPECT_EQ(mode_of(secrets_file()), 0600u);
  EXPECT_EQ(read_secrets_file(), R"({"smtpPass":"after"})");

  // A write that fails part-way (here the file-size limit, which holds for root too) leaves
  // the old file as it was, with its bits, and no temporary file beside it.
  {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old_limit {};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto failed = write_secrets({{"smtpPass", "a password longer than the limit"}});
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "File too large (os error 27)");
  }
  EXPECT_EQ(read_secrets_file(), R"({"smtpPass":"after"})");
  EXPECT_EQ(mode_of(secrets_file()), 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.brevlin_dir()),
                          std::filesystem::directory_iterator()),
            1);

  // A folder at the file's own place: the rename fails, nothing is left behind, and
  // save_meta reports it and leaves the Meta row alone.
  std::filesystem::remove(secrets_file());
  std::filesystem::create_directories(secrets_file());
  auto onto_folder = write_secrets({{"smtpPass", "x"}});
  ASSERT_FALSE(onto_folder.ok());
  EXPECT_EQ(onto_folder.error(), "Is a directory (os error 21)");
  auto saved = save(R"({"syncFolder":"/y","smtpPass":"x"})");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Is a directory (os error 21)");
  EXPECT_EQ(meta_row(), "<none>");
  for (const auto& item : std::filesystem::directory_iterator(home.brevlin_dir())) {
    const std::string name = item.path().filename().string();
    EXPECT_TRUE(name == ".secrets.json" || name.rfind("timesheet.db", 0) == 0) << name;
  }
}

// A failure the Meta row meets after SecretsFile was rewritten: of the row's statement or of the
// commit. Each is set up on the connection save_meta is given.
struct FailedMetaRow {
  const char* name;
  void (*inject)(Db& db);
  const char* error;  // SQLite's text
};
void PrintTo(const FailedMetaRow& failure, std::ostream* out) { *out << failure.name; }

class SaveMetaWithAFailedRow : public MetaTest, public ::testing::WithParamInterface<FailedMetaRow> {
 protected:
  std::vector<std::string> brevlin_files() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(home.brevlin_dir())) {
      const std::string name = item.path().filename().string();
      if (name.rfind("timesheet.db", 0) != 0) names.push_back(name);
    }
    return names;
  }
  Status save_failing(const std::string& data) {
    Db db = open();
    GetParam().inject(db);
    return save_meta(db, data);
  }
};

TEST_P(SaveMetaWithAFailedRow, ReportsTheErrorAndKeepsThePasswordsTheFileHeld) {
  // No SecretsFile yet: none is left behind.
  store_meta_row(R"({"autoBackup":true,"syncFolder":"/a"})");
  auto first = save_failing(R"({"smtpPass":"new","syncFolder":"/b"})");
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error(), GetParam().error);
  EXPECT_EQ(brevlin_files(), std::vector<std::string>{});
  EXPECT_EQ(meta_row(), R"({"autoBackup":true,"syncFolder":"/a"})");

  // A SecretsFile with a password, and one still in the Meta row: both stay as they were.
  ASSERT_TRUE(write_secrets({{"smtpPass", "old"}}).ok());
  store_meta_row(R"({"autoBackup":true,"r2Secret":"stray"})");
  auto second = save_failing(R"({"smtpPass":"new","r2Secret":null})");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), GetParam().error);
  EXPECT_EQ(read_secrets_file(), R"({"smtpPass":"old"})");
  EXPECT_EQ(mode_of(secrets_file()), 0600u);
  EXPECT_EQ(brevlin_files(), std::vector<std::string>{".secrets.json"});
  EXPECT_EQ(meta_row(), R"({"autoBackup":true,"r2Secret":"stray"})");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SaveMetaWithAFailedRow,
    ::testing::Values(
        FailedMetaRow{"Commit",
                      [](Db& db) { sqlite3_commit_hook(db.raw(), [](void*) { return 1; }, nullptr); },
                      "constraint failed"},
        FailedMetaRow{"RowWrite",
                      [](Db& db) {
                        ASSERT_TRUE(db.exec("CREATE TEMP TRIGGER refuse_meta BEFORE INSERT ON main.kv BEGIN "
                                            "SELECT RAISE(ABORT, 'meta refused'); END;")
                                        .ok());
                      },
                      "meta refused"}),
    [](const ::testing::TestParamInfo<FailedMetaRow>& failure) { return std::string(failure.param.name); });

TEST_F(MetaTest, SecretsFileThatIsNotAnObjectReadsAsEmpty) {
  std::filesystem::create_directories(home.brevlin_dir());
  for (const char* text : {"[1]", "not json", "\xff\xfe"}) {
    std::ofstream(secrets_file(), std::ios::trunc) << text;
    EXPECT_TRUE(load_secrets().empty()) << text;
  }
}

TEST_F(MetaTest, CaptureTokenIsMadeOnceAndKept) {
  Db db = open();
  const std::string token = capture_token(db);
  ASSERT_EQ(token.size(), 16u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  EXPECT_EQ(meta_row(), R"({"autoBackup":true,"captureToken":")" + token + "\"}");
  EXPECT_EQ(capture_token(db), token);

  store_meta_row(R"({"captureToken":"Not-Hex"})");
  EXPECT_EQ(capture_token(db), "Not-Hex");
}

TEST_F(MetaTest, CaptureTokenStaysStableWhenTheMetaIsNotAnObject) {
  store_meta_row("[1]");
  Db db = open();
  const std::string first = capture_token(db);
  EXPECT_EQ(capture_token(db), first);
  EXPECT_EQ(load_meta(db)["captureToken"], first);
}

TEST_F(MetaTest, ConcurrentTokenAndSaveMetaLoseNothing) {
  std::atomic<bool> go{false};
  std::string token;
  std::thread capture([&] {
    auto db = open_db(home.db_path());
    ASSERT_TRUE(db.ok());
    while (!go) std::this_thread::yield();
    token = capture_token(*db);
  });
  std::thread settings([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(save("{\"k" + std::to_string(i) + "\":" + std::to_string(i) + "}").ok());
  });
  go = true;
  capture.join();
  settings.join();
  Db db = open();
  const Json meta = load_meta(db);
  EXPECT_EQ(meta["captureToken"], token);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(meta["k" + std::to_string(i)], i) << meta.dump();
}

// When the write lock cannot be had, capture_token must not write the Meta out of order: the
// settings another connection commits meanwhile would be overwritten with an older Meta.
TEST_F(MetaTest, CaptureTokenWithoutTheWriteLockOverwritesNoOtherWrite) {
  struct Contention {
    Db settings;
    int busy_calls = 0;
    // The other connection's save_meta: its settings row, committed.
    bool commit_settings() {
      if (sqlite3_get_autocommit(settings.raw()) != 0) return true;
      return save_meta_row(settings, Json{{"autoBackup", true}, {"syncFolder", "/x"}}).ok() &&
             settings.exec("COMMIT").ok();
    }
  } contention{open()};
  ASSERT_TRUE(contention.settings.exec("BEGIN IMMEDIATE").ok());
  // Each time the capture connection finds the database busy: the first time give up, later
  // let the other connection commit its settings, then retry.
  const auto on_busy = [](void* context, int) -> int {
    auto* state = static_cast<Contention*>(context);
    if (++state->busy_calls == 1) return 0;
    return state->commit_settings() ? 1 : 0;
  };
  Db capture = open();
  sqlite3_busy_handler(capture.raw(), on_busy, &contention);
  const std::string token = capture_token(capture);
  EXPECT_EQ(token.size(), 16u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  ASSERT_TRUE(contention.commit_settings());
  EXPECT_EQ(load_meta(contention.settings)["syncFolder"], "/x") << meta_row();
}

TEST(NowSecs, ClockBeforeTheEpochGivesZero) {
  using std::chrono::system_clock;
  EXPECT_EQ(secs_since_epoch(system_clock::time_point{} - std::chrono::hours(24)), 0u);
  EXPECT_EQ(secs_since_epoch(system_clock::time_point{} + std::chrono::milliseconds(1999)), 1u);
  EXPECT_EQ(secs_since_epoch(system_clock::from_time_t(1700000000)), 1700000000u);
}

TEST(NowSecs, IsTheWallClock) {
  const auto before = static_cast<std::uint64_t>(std::time(nullptr));
  const auto now = now_secs();
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 1);
}

}  // namespace
}  // namespace brevlin
