#pragma once
// Process-wide signal dispositions the program sets once at start, before any thread runs.

namespace brevlin::platform {

// A write past the file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default action ends
// the process, with a half-written temporary file left behind. Ignored, the write fails with
// EFBIG instead, which every writer reports as "File too large (os error 27)".
void ignore_file_size_signal();

}  // namespace brevlin::platform
