#include "graphics/platform/ReleasedTextureMemory.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <system_error>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QV::Graphics {

namespace {

// 32 MiB is the largest block glibc serves from a heap (half a thread heap's 64 MiB); the warm-up takes
// blocks a little smaller so that none of them is mapped on its own.
constexpr std::size_t kLargestHeapBlock = std::size_t(kLargestHeapBlockBytes);
constexpr std::size_t kWarmBlock = kLargestHeapBlock - 64u * 1024u;

std::atomic<bool> gHeapKeepsReleasedMemory{false};
std::mutex gWarmMutex;
std::future<void> gWarm;

// Takes blocks until about bytes are held, touches each page once and frees them all.
void PageInHeapMemory(std::uint64_t bytes) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t step = page > 0 ? std::size_t(page) : 4096u;
  std::vector<void*> blocks;
  for (std::uint64_t held = 0; held < bytes; held += kWarmBlock) {
    auto* block = static_cast<volatile unsigned char*>(std::malloc(kWarmBlock));
    if (block == nullptr) break;
    for (std::size_t offset = 0; offset < kWarmBlock; offset += step) block[offset] = 0;
    blocks.push_back(const_cast<unsigned char*>(block));
  }
  for (void* block : blocks) std::free(block);
}

}  // namespace

bool KeepReleasedTextureMemory() {
#if defined(__GLIBC__)
  // Setting the threshold also ends its sliding adjustment. The trim threshold keeps the freed tops of the
  // heaps. One arena: a heap belongs to the threads of its arena, and the memory a warm-up pages in must be
  // in the render thread's.
  constexpr int kNeverTrim = 0x7fffffff;
  const bool kept = mallopt(M_MMAP_THRESHOLD, int(kLargestHeapBlock)) == 1 && mallopt(M_TRIM_THRESHOLD, kNeverTrim) == 1 &&
                    mallopt(M_ARENA_MAX, 1) == 1;
  gHeapKeepsReleasedMemory = kept;
  return kept;
#else
  return false;
#endif
}

std::uint64_t UnusedHeapBytes() {
#if defined(__GLIBC__)
  return std::uint64_t(mallinfo2().fordblks);
#else
  return 0;
#endif
}

bool WarmTextureMemory(std::uint64_t bytes) {
  if (!gHeapKeepsReleasedMemory || bytes == 0) return false;
  std::lock_guard<std::mutex> lock(gWarmMutex);
  if (gWarm.valid() && gWarm.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  const std::uint64_t unused = UnusedHeapBytes();
  if (unused >= bytes) return false;
  const long freePages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  if (freePages > 0 && page > 0) bytes = std::min(bytes, unused + std::uint64_t(freePages) * std::uint64_t(page) / 2);
  if (unused >= bytes) return false;
  try {
    gWarm = std::async(std::launch::async, PageInHeapMemory, bytes - unused);
  } catch (const std::system_error&) {
    return false;  // no thread to spare: the textures page their memory in themselves
  }
  return true;
}

void AwaitWarmTextureMemory() {
  std::future<void> warm;
  {
    std::lock_guard<std::mutex> lock(gWarmMutex);
    warm = std::move(gWarm);
  }
  if (warm.valid()) warm.wait();
}

}  // namespace QV::Graphics
