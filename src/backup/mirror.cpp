#include "backup/mirror.h"

#include <filesystem>
#include <optional>

#include "platform/os_error.h"
#include "store/meta.h"

namespace brevlin::backup {
namespace {

// A present, non-empty JSON string; anything else counts as missing.
const std::string* text_setting(const Json& meta, const char* key) {
  auto it = meta.find(key);
  if (it == meta.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return nullptr;
  return &it->get_ref<const std::string&>();
}

}  // namespace

Status create_folder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(platform::os_error(ec.value()));
  return {};
}

Status mirror_database(Db& db, const std::string& db_path, UploadQueue& uploads, SyncQueue& syncs, SyncWait wait,
                       std::stop_token stop) {
  const Json meta = load_meta_with_secrets(db);
  if (!meta.is_object()) return {};
  // A passive checkpoint never waits for other connections; the snapshot does not need it.
  (void)db.exec("PRAGMA wal_checkpoint(PASSIVE);");
  const std::string* bucket = text_setting(meta, "r2Bucket");
  const std::string* account = text_setting(meta, "r2AccountId");
  const std::string* key_id = text_setting(meta, "r2KeyId");
  const std::string* secret = text_setting(meta, "r2Secret");
  std::optional<UploadJob> upload;
  if (bucket && account && key_id && secret) upload = UploadJob{db_path, *bucket, *account, *key_id, *secret};
  const std::string* folder = text_setting(meta, "syncFolder");
  if (folder == nullptr) {
    if (upload) uploads.submit(std::move(*upload));
    return {};
  }
  auto outcome = syncs.submit({db_path, *folder, std::move(upload), &uploads}, wait == SyncWait::Landed);
  if (wait == SyncWait::Queued) return {};
  return outcome->wait(stop);
}

}  // namespace brevlin::backup
