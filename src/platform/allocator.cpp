#include "platform/allocator.h"

#include <malloc.h>

namespace brevlin::platform {
namespace {

// glibc's adaptive ceilings on 64-bit systems: blocks below the first come from the heaps, and
// a heap keeps up to the second free for reuse.
constexpr int kMmapThresholdBytes = 32 << 20;
constexpr int kTrimThresholdBytes = 64 << 20;

}  // namespace

void keep_freed_memory_for_reuse() {
  mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
  mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
}

}  // namespace brevlin::platform
