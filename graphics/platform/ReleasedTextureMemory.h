#pragma once

// Texture storage on a software rasteriser is ordinary process memory that the driver clears when a texture
// is made. Memory the C library hands out fresh from the system is paged in on that first clear, one fault a
// page, which on some machines costs more than the painting's passes: a new picture's working textures could
// take half a second only to be cleared. KeepReleasedTextureMemory asks the C library (once, at start-up,
// before any thread allocates) to serve blocks up to 32 MiB from its heaps rather than from mappings of their
// own, and to keep what is freed there: the storage of released textures is then reused by the next ones
// without being paged in again. Larger blocks (the targets of a full-resolution export) still go back to the
// system when freed. It also asks for one heap shared by every thread, so that memory freed or paged in by
// any thread serves the render thread's textures. Has no effect with a C library other than glibc.
//
// A picture's first working textures still need memory the process never had. WarmTextureMemory pages that
// memory in ahead, on a thread of its own, while the picture is being prepared (its working copy made, the
// programs loaded): it takes blocks from the heap until the heap holds about the bytes asked for unused,
// touches every page and gives the blocks back, where the textures made next find them. The render thread
// waits for a warm-up still running (AwaitWarmTextureMemory) before it makes the textures, so that they take
// the warmed memory rather than fresh memory beside it. Only when KeepReleasedTextureMemory took effect does
// a warm-up run: otherwise the blocks could go back to the system when freed.

#include <cstdint>

namespace QV::Graphics {

// The largest block the heap serves once KeepReleasedTextureMemory took effect; larger ones are mapped on
// their own, fresh each time, and gain nothing from a warm-up.
inline constexpr std::uint64_t kLargestHeapBlockBytes = 32u * 1024u * 1024u;

// True when the C library took the setting.
bool KeepReleasedTextureMemory();

// Starts paging in enough heap memory that about bytes lie unused in the heap, on a thread of its own; returns
// at once. Nothing starts while a warm-up still runs, when the heap already holds that much unused, or when
// the heap would not keep it; never more than half the memory the machine has free is paged in. Any thread.
// True when a warm-up was started.
bool WarmTextureMemory(std::uint64_t bytes);

// Waits for a warm-up that is running, if any. Any thread.
void AwaitWarmTextureMemory();

// The bytes the heap holds unused (0 where the C library does not say).
std::uint64_t UnusedHeapBytes();

}  // namespace QV::Graphics
