#pragma once
// The mirror that follows backups and saves: a snapshot into the sync folder the user names,
// made by the sync queue, then the object-store upload handed to the upload queue.
#include <stop_token>
#include <string>

#include "backup/sync_queue.h"
#include "backup/upload_queue.h"
#include "store/db.h"
#include "base/result.h"

namespace brevlin::backup {

inline constexpr const char* kSyncCopyName = "brevlin.db";

// Whether the caller of a mirror waits for its sync copy.
enum class SyncWait {
  Landed,  // until the copy has landed or failed (or `stop`): its failure is the mirror's
  Queued,  // only until it is queued: a failure is written to standard error
};

// Thread of `db`. Reads the Meta afresh; when `syncFolder` is a non-empty string, hands
// `syncs` a copy into "<folder>/brevlin.db" (the folder is created; a failed copy starts no
// upload); when bucket, account, key id and secret are all non-empty strings, the upload
// goes to `uploads` after the copy has landed, or at once without a sync folder, never
// waiting for it.
Status mirror_database(Db& db, const std::string& db_path, UploadQueue& uploads = default_upload_queue(),
                       SyncQueue& syncs = default_sync_queue(), SyncWait wait = SyncWait::Landed,
                       std::stop_token stop = {});

// A failed create_directories as the system's "<message> (os error <code>)".
Status create_folder(const std::string& folder);

}  // namespace brevlin::backup
