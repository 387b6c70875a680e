#include "backup/upload_queue.h"

#include <sqlite3.h>

#include <memory>

namespace brevlin::backup {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Freer {
  void operator()(unsigned char* bytes) const { sqlite3_free(bytes); }
};

}  // namespace

Status upload_database_copy(const UploadJob& job, const PutOptions& options) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(job.db_path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK) return fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(raw, 5000);
  // serialize reads every page inside one read transaction: a consistent copy in memory.
  sqlite3_int64 size = 0;
  std::unique_ptr<unsigned char, Freer> bytes(sqlite3_serialize(raw, "main", &size, 0));
  if (!bytes) return fail(sqlite3_errmsg(raw));
  db.reset();
  return put_object(job.bucket, job.account, job.key_id, job.secret, "brevlin.db",
                    std::string_view(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(size)),
                    options);
}

UploadQueue::UploadQueue(PutOptions options) : options_(std::move(options)) {}

UploadQueue::~UploadQueue() { stop_and_join(); }

void UploadQueue::submit(UploadJob job) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  waiting_ = std::move(job);
  if (!thread_.joinable()) {
    try {
      thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    } catch (const std::system_error&) {
      waiting_.reset();  // no thread, no upload: the next mirror tries again
      return;
    }
  }
  changed_.notify_all();
}

void UploadQueue::run(std::stop_token stop) {
  PutOptions options = options_;
  options.stop = stop;
  for (;;) {
    UploadJob job;
    {
      std::unique_lock lock(mutex_);
      if (!changed_.wait(lock, stop, [&] { return waiting_.has_value(); })) return;
      job = std::move(*waiting_);
      waiting_.reset();
      busy_ = true;
    }
    (void)upload_database_copy(job, options);  // dropped: the next save uploads again
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

void UploadQueue::wait_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || (!busy_ && !waiting_); });
}

void UploadQueue::stop_and_join() {
  std::jthread thread;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    waiting_.reset();
    thread = std::move(thread_);
  }
  changed_.notify_all();
  if (thread.joinable()) {
    thread.request_stop();
    thread.join();
  }
}

UploadQueue& default_upload_queue() {
  static UploadQueue queue;
  return queue;
}

}  // namespace brevlin::backup
