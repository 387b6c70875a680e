#include "shell/background_threads.h"

#include <ctime>

#include "backup/startup_backup.h"
#include "backup/sync_queue.h"
#include "backup/upload_queue.h"
#include "capture/timeline_sampler.h"
#include "documents/document_file.h"
#include "documents/receipt_part.h"
#include "documents/receipt_store.h"
#include "platform/frontmost_x11.h"

namespace brevlin::shell {

BackgroundThreads::~BackgroundThreads() { stop_and_join(); }

void BackgroundThreads::start_capture_server(const std::string& db_path, std::uint16_t port) {
  capture_ = capture::start_capture_server(db_path, port);
}

void BackgroundThreads::start_timeline_sampler(const std::string& db_path) {
  threads_.push_back(capture::start_timeline_sampler(db_path, platform::make_x11_frontmost_reader(), stop_));
}

void BackgroundThreads::start_startup_backup(DbPath& db_path) {
  // Assigning over a previous thread stops and joins it.
  startup_backup_ = std::jthread([&db_path](std::stop_token stop) { backup::run_startup_diagnostic(db_path, stop); });
}

void BackgroundThreads::start_startup_tidy() {
  threads_.emplace_back([] {
    documents::remove_old_documents(documents::kDocumentFolder, std::time(nullptr));
    documents::remove_abandoned_parts(documents::receipts_folder());
  });
}

std::optional<std::uint16_t> BackgroundThreads::capture_port() const {
  if (!capture_) return std::nullopt;
  return capture_->port();
}

void BackgroundThreads::stop_and_join() {
  stop_.request();
  if (capture_) capture_->stop();
  capture_.reset();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
  if (startup_backup_.joinable()) {
    startup_backup_.request_stop();
    startup_backup_.join();
  }
  // The sync copy under way and the one waiting land first; the copies hand on uploads.
  backup::default_sync_queue().wait_idle();
  backup::default_sync_queue().stop_and_join();
  backup::default_upload_queue().stop_and_join();
}

}  // namespace brevlin::shell
