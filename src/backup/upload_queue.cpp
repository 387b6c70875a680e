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

UploadQueue::UploadQueue(PutOptions options)
    : options_(std::move(options)), queue_([this](UploadJob& job, std::stop_token stop) {
        PutOptions with_stop = options_;
        with_stop.stop = stop;
        (void)upload_database_copy(job, with_stop);  // dropped: the next save uploads again
      }) {}

UploadQueue& default_upload_queue() {
  static UploadQueue queue;
  return queue;
}

}  // namespace brevlin::backup
