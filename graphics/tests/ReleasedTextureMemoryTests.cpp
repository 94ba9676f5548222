#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/platform/ReleasedTextureMemory.h"

// A warm-up pages heap memory in ahead of the textures that will take it: once it is done, the heap holds
// the bytes asked for unused, and asking again for no more than that starts nothing.

namespace {

using QV::Graphics::AwaitWarmTextureMemory;
using QV::Graphics::KeepReleasedTextureMemory;
using QV::Graphics::UnusedHeapBytes;
using QV::Graphics::WarmTextureMemory;

TEST(ReleasedTextureMemoryTest, AWarmUpLeavesTheBytesAskedForUnusedInTheHeapAndIsNotRepeated) {
  if (!KeepReleasedTextureMemory()) GTEST_SKIP() << "the C library keeps no released memory";
  const std::uint64_t wanted = UnusedHeapBytes() + 48u * 1024u * 1024u;
  EXPECT_TRUE(WarmTextureMemory(wanted));
  AwaitWarmTextureMemory();
  EXPECT_GE(UnusedHeapBytes(), wanted);
  // The heap holds it now: nothing more is paged in, for the same bytes or fewer.
  EXPECT_FALSE(WarmTextureMemory(wanted));
  EXPECT_FALSE(WarmTextureMemory(wanted / 2));
  EXPECT_FALSE(WarmTextureMemory(0));
  AwaitWarmTextureMemory();  // nothing running: returns at once
}

}  // namespace
