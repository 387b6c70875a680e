#pragma once
// Replacing a file so that readers see the old bytes or the new ones, never a mix: write a
// temporary file beside the target, sync it, rename it over the target, sync the folder.
#include <string>
#include <string_view>

#include <sys/types.h>

#include "store/result.h"

namespace brevlin::shell {

// Any thread. The new file keeps the target's permission bits, or takes `new_mode` when
// there is no target yet. On failure the temporary file is removed and the target is as it
// was; the error is the system's "<message> (os error <code>)".
Status replace_file_atomically(const std::string& target, std::string_view bytes, mode_t new_mode = 0644);

}  // namespace brevlin::shell
