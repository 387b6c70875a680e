#include "capture/timeline_sampler.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <vector>

#include "store/db.h"
#include "support/temp_home.h"

namespace brevlin::testing {
namespace {

using std::chrono::seconds;
using Sample = std::optional<platform::FrontWindow>;

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kT0 = 1'765'000'123'456;

// Hands out the queued samples in order; nothing once the queue is empty. Counts its reads.
class ScriptedReader : public platform::FrontmostReader {
 public:
  explicit ScriptedReader(std::shared_ptr<std::deque<Sample>> samples, std::shared_ptr<int> reads)
      : samples_(std::move(samples)), reads_(std::move(reads)) {}
  std::optional<platform::FrontWindow> read() override {
    ++*reads_;
    if (samples_->empty()) return std::nullopt;
    Sample next = samples_->front();
    samples_->pop_front();
    return next;
  }

 private:
  std::shared_ptr<std::deque<Sample>> samples_;
  std::shared_ptr<int> reads_;
};

class Sampler : public ::testing::Test {
 protected:
  Sampler()
      : sampler(
            home.db_path(), std::make_unique<ScriptedReader>(samples, reads), [this] { return now; },
            [this](seconds pause) {
              pauses.push_back(pause.count());
              return true;
            }) {}

  Db db() const { return std::move(open_db(home.db_path()).value()); }

  void set_settings(const std::string& json) const {
    auto connection = db();
    auto stmt =
        connection.prepare("INSERT INTO kv (name,data) VALUES ('settings',?1) ON CONFLICT(name) DO UPDATE SET data=?1");
    ASSERT_TRUE(stmt->bind(1, json).run().ok());
  }

  // One cycle seeing `sample` at `at`.
  void cycle(Sample sample, std::int64_t at) {
    samples->push_back(std::move(sample));
    now = at;
    sampler.step();
  }

  std::vector<std::string> blocks() const {
    auto connection = db();
    auto stmt = connection.prepare(
        "SELECT data FROM items WHERE collection='timeline' ORDER BY json_extract(data,'$.startedAt')");
    std::vector<std::string> out;
    rows_as_json(*stmt, [&](Json&& value) { out.push_back(to_json_text(value)); });
    return out;
  }

  static std::string block(const std::string& app, const std::string& title, std::int64_t start, std::int64_t end) {
    return to_json_text(Json{{"app", app},
                             {"endedAt", end},
                             {"id", "tl" + std::to_string(start) + "_" + std::to_string(start % 100000)},
                             {"startedAt", start},
                             {"title", title}});
  }

  static platform::FrontWindow window(const std::string& app, const std::string& title) { return {app, title}; }

  TempHome home;
  std::shared_ptr<std::deque<Sample>> samples = std::make_shared<std::deque<Sample>>();
  std::shared_ptr<int> reads = std::make_shared<int>(0);
  std::int64_t now = kT0;
  std::vector<std::int64_t> pauses;
  capture::TimelineSampler sampler;
};

TEST_F(Sampler, RecordsNothingUnlessTheTimelineIsTrulyOn) {
  // Settings nested far too deep read as settings that are not JSON.
  const std::string deep = R"({"timelineEnabled":true,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const std::string settings : {R"({})", R"({"timelineEnabled":false,"timelineIntervalSec":5})",
                                     R"({"timelineEnabled":"true"})", R"({"timelineEnabled":1})", "[true]", "null",
                                     deep.c_str()}) {
    set_settings(settings);
    cycle(window("Editor", "notes.txt"), kT0);
    EXPECT_TRUE(blocks().empty()) << settings.substr(0, 40);
  }
  EXPECT_EQ(*reads, 0);
  EXPECT_EQ(pauses, std::vector<std::int64_t>(7, 15));
}

TEST_F(Sampler, PauseFollowsTheIntervalWithinItsBounds) {
  const std::vector<std::pair<std::string, std::int64_t>> cases = {{"2", 5},
                                                                   {"600", 300},
                                                                   {"7.5", 15},
                                                                   {"30", 30},
                                                                   {"-3", 5},
                                                                   {"1000", 300},
                                                                   {"3e1", 15},
                                                                   {"30.0", 15},
                                                                   {"\"30\"", 15},
                                                                   {"null", 15},
                                                                   {"18446744073709551615", 15},
                                                                   {"5", 5}};
  for (const auto& [interval, pause] : cases) {
    set_settings(R"({"timelineEnabled":true,"timelineIntervalSec":)" + interval + "}");
    cycle(std::nullopt, kT0);
    sampler.step();  // this sleep shows the pause the previous cycle chose
    EXPECT_EQ(pauses.back(), pause) << interval;
  }
  set_settings(R"({"timelineEnabled":true})");
  cycle(std::nullopt, kT0);
  sampler.step();
  EXPECT_EQ(pauses.back(), 15);
  EXPECT_EQ(pauses.front(), 15);  // before the first cycle
}

TEST_F(Sampler, MakesABlockPerChangeAndExtendsItWhileNothingChanges) {
  set_settings(R"({"timelineEnabled":true,"timelineIntervalSec":10})");
  cycle(window("Editor", "a.txt"), kT0);
  cycle(window("Editor", "a.txt"), kT0 + 10'000);
  cycle(std::nullopt, kT0 + 20'000);  // no sample: nothing recorded, the block stays open
  cycle(window("Editor", "a.txt"), kT0 + 30'000);
  cycle(window("Editor", "b.txt"), kT0 + 40'000);
  cycle(window("Browser", "b.txt"), kT0 + 50'000);
  EXPECT_EQ(blocks(), (std::vector<std::string>{block("Editor", "a.txt", kT0, kT0 + 30'000),
                                                block("Editor", "b.txt", kT0 + 40'000, kT0 + 40'000),
                                                block("Browser", "b.txt", kT0 + 50'000, kT0 + 50'000)}));
}

TEST_F(Sampler, SwitchingOffAndOnStartsANewBlock) {
  set_settings(R"({"timelineEnabled":true})");
  cycle(window("Editor", "a.txt"), kT0);
  set_settings(R"({"timelineEnabled":false})");
  cycle(window("Editor", "a.txt"), kT0 + 15'000);
  set_settings(R"({"timelineEnabled":true})");
  cycle(window("Editor", "a.txt"), kT0 + 30'000);
  EXPECT_EQ(blocks(), (std::vector<std::string>{block("Editor", "a.txt", kT0, kT0),
                                                block("Editor", "a.txt", kT0 + 30'000, kT0 + 30'000)}));
}

TEST_F(Sampler, PrunesOldBlocksOnlyWhenMakingANewOne) {
  set_settings(R"({"timelineEnabled":true})");
  const std::int64_t old = kT0 - 30 * kDay - 1;
  cycle(window("Old", "x"), old);
  cycle(window("Edge", "x"), kT0 - 30 * kDay);
  cycle(window("Editor", "a.txt"), kT0 - 1000);
  EXPECT_EQ(blocks().size(), 3u);  // at kT0 - 1000 the first is not yet 30 days old
  cycle(window("Editor", "a.txt"), kT0 + 5000);
  EXPECT_EQ(blocks().size(), 3u);  // extending prunes nothing
  cycle(window("Mail", "inbox"), kT0);
  EXPECT_EQ(blocks(), (std::vector<std::string>{block("Edge", "x", kT0 - 30 * kDay, kT0 - 30 * kDay),
                                                block("Editor", "a.txt", kT0 - 1000, kT0 + 5000),
                                                block("Mail", "inbox", kT0, kT0)}));
}

TEST_F(Sampler, ABlockThatWasNotStoredIsNotExtended) {
  set_settings(R"({"timelineEnabled":true})");
  {
    auto connection = db();
    ASSERT_TRUE(connection
                    .exec("CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.collection='timeline' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                    .ok());
  }
  cycle(window("Editor", "a.txt"), kT0);
  EXPECT_TRUE(blocks().empty());
  {
    auto connection = db();
    ASSERT_TRUE(connection.exec("DROP TRIGGER refuse").ok());
  }
  // The same window again: a block of its own, not an update of the row that never was.
  cycle(window("Editor", "a.txt"), kT0 + 15'000);
  cycle(window("Editor", "a.txt"), kT0 + 30'000);
  EXPECT_EQ(blocks(), (std::vector<std::string>{block("Editor", "a.txt", kT0 + 15'000, kT0 + 30'000)}));
}

TEST_F(Sampler, ADatabaseThatCannotOpenSkipsTheCycle) {
  set_settings(R"({"timelineEnabled":true,"timelineIntervalSec":40})");
  cycle(window("Editor", "a.txt"), kT0);
  std::filesystem::rename(home.db_path(), home.db_path() + ".aside");
  std::filesystem::create_directories(home.db_path());
  now = kT0 + 40'000;
  sampler.step();
  EXPECT_EQ(pauses.back(), 40);
  std::filesystem::remove(home.db_path());
  std::filesystem::rename(home.db_path() + ".aside", home.db_path());
  EXPECT_EQ(*reads, 1);  // the failed cycle did not sample
  cycle(window("Editor", "a.txt"), kT0 + 80'000);
  EXPECT_EQ(blocks(), (std::vector<std::string>{block("Editor", "a.txt", kT0, kT0 + 80'000)}));
}

}  // namespace
}  // namespace brevlin::testing

namespace brevlin::testing {
namespace {

TEST(SamplerThread, EndsAtOnceWhenAskedToStop) {
  TempHome home;
  platform::StopSignal stop;
  std::thread sampler = capture::start_timeline_sampler(
      home.db_path(), std::make_unique<ScriptedReader>(std::make_shared<std::deque<Sample>>(), std::make_shared<int>(0)),
      stop);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto asked = std::chrono::steady_clock::now();
  stop.request();
  sampler.join();
  // Its first pause is 15 s: the stop ends it.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
}

}  // namespace
}  // namespace brevlin::testing
