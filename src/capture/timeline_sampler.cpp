#include "capture/timeline_sampler.h"

#include <thread>

#include "capture/timeline_blocks.h"
#include "capture/timeline_settings.h"
#include "store/db.h"

namespace brevlin::capture {

std::int64_t system_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TimelineSampler::TimelineSampler(std::string db_path, std::unique_ptr<platform::FrontmostReader> reader,
                                 MillisClock now_ms, Sleeper sleep)
    : db_path_(std::move(db_path)), reader_(std::move(reader)), now_ms_(std::move(now_ms)), sleep_(std::move(sleep)) {}

bool TimelineSampler::step() {
  if (!sleep_(pause_)) return false;
  cycle();
  return true;
}

void TimelineSampler::run() {
  while (step()) {
  }
}

void TimelineSampler::cycle() {
  auto db = open_db(db_path_);
  if (!db) return;  // this cycle records nothing; the pause stays
  const TimelineSettings settings = read_timeline_settings(*db);
  if (!settings.enabled) {
    last_.reset();
    pause_ = std::chrono::seconds(kDefaultTimelinePauseSec);
    return;
  }
  pause_ = std::chrono::seconds(settings.pause_sec);

  const auto sample = reader_->read();
  if (!sample) return;  // the open block stays open for a later equal sample
  const std::int64_t now = now_ms_();
  if (last_ && last_->app == sample->app && last_->title == sample->title) {
    extend_timeline_block(*db, last_->block_id, now);
    return;
  }
  const auto id = insert_timeline_block(*db, sample->app, sample->title, now);
  prune_timeline_blocks(*db, now);
  // A block that was not stored must not be extended by later samples.
  if (id) {
    last_ = LastSample{sample->app, sample->title, *id};
  } else {
    last_.reset();
  }
}

std::thread start_timeline_sampler(std::string db_path, std::unique_ptr<platform::FrontmostReader> reader,
                                   const platform::StopSignal& stop) {
  auto sampler = std::make_unique<TimelineSampler>(std::move(db_path), std::move(reader), system_now_ms,
                                                   [&stop](std::chrono::seconds pause) { return !stop.wait_for(pause); });
  return std::thread([sampler = std::move(sampler)] { sampler->run(); });
}

}  // namespace brevlin::capture
