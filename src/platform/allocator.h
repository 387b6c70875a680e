#pragma once
// How the process's allocator keeps freed memory, set once at start, before any thread runs.

namespace brevlin::platform {

// glibc gives a large freed block straight back to the kernel, and trims the free top of a
// heap, until its adaptive thresholds have risen after the first large block is freed. Until
// then every load or save of megabytes of JSON takes its memory from the kernel again, a page
// at a time: the first save of a 30,000-entry set after launch took tens of milliseconds longer
// than the next. The thresholds are set where those rises end, so the first save reuses what
// the start-up load freed.
void keep_freed_memory_for_reuse();

}  // namespace brevlin::platform
