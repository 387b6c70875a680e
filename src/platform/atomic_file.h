#pragma once
// Replacing a file so that readers see the old bytes or the new ones, never a mix: write a
// temporary file beside the target, sync it, rename it over the target, sync the folder.
#include <string>
#include <string_view>

#include <sys/types.h>

#include "base/result.h"

namespace brevlin::platform {

enum class ExistingMode {
  Keep,      // an existing target's permission bits carry over (executables, state files)
  Override,  // the file always gets `mode`, so a target that had wider bits is narrowed
};

// Any thread. The temporary file is created 0600 and takes its final bits before it is
// renamed, so the contents never exist with wider bits than they end with. The new file
// keeps the target's bits (ExistingMode::Keep) or takes `mode` (always with Override, and
// with Keep when there is no target yet). On failure the temporary file is removed and the
// target is as it was; the error is the system's "<message> (os error <code>)".
Status replace_file_atomically(const std::string& target, std::string_view bytes, mode_t mode = 0644,
                               ExistingMode existing = ExistingMode::Keep);

// Any thread. The same, unless `target` already holds exactly `bytes`: then nothing is written.
Status replace_file_unless_same(const std::string& target, std::string_view bytes, mode_t mode = 0644,
                                ExistingMode existing = ExistingMode::Keep);

// Any thread. Syncs the folder that holds `target`, so a rename into it is durable; a folder
// that cannot be opened is passed over.
void sync_folder_of(const std::string& target);

// Removes the temporary files that replacements of `target` left beside it when the process
// was killed mid-write ("<target>.tmp-" and six characters). Call it only where no other
// replacement of `target` can be running (the one instance, at start). Failures are ignored.
void remove_stale_temporaries(const std::string& target);

}  // namespace brevlin::platform
