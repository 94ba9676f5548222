#include "graphics/platform/ReleasedTextureMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QV::Graphics {

bool KeepReleasedTextureMemory() {
#if defined(__GLIBC__)
  // 32 MiB is the largest block glibc serves from a thread's heap (half the heap's 64 MiB). Setting the
  // threshold also ends its sliding adjustment. The trim threshold keeps the freed tops of the heaps.
  constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
  constexpr int kNeverTrim = 0x7fffffff;
  return mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 1 && mallopt(M_TRIM_THRESHOLD, kNeverTrim) == 1;
#else
  return false;
#endif
}

void ReturnReleasedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace QV::Graphics
