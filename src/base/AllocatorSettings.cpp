#include "base/AllocatorSettings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tf {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // 32 MB is the largest threshold glibc accepts on 64-bit systems.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

}  // namespace tf
