#pragma once
// The mirror that follows backups and saves: a snapshot into the sync folder the user names,
// then the object-store upload handed to the upload queue.
#include <string>

#include "backup/upload_queue.h"
#include "store/db.h"
#include "store/result.h"

namespace brevlin::backup {

inline constexpr const char* kSyncCopyName = "brevlin.db";

// Thread of `db`. Reads the Meta afresh; when `syncFolder` is a non-empty string, creates the
// folder and writes "<folder>/brevlin.db" as a snapshot (a failure is returned and no upload
// starts); when bucket, account, key id and secret are all non-empty strings, hands an
// upload job to `uploads` without waiting for it.
Status mirror_database(Db& db, const std::string& db_path, UploadQueue& uploads = default_upload_queue());

// A failed create_directories as the system's "<message> (os error <code>)".
Status create_folder(const std::string& folder);

}  // namespace brevlin::backup
