#pragma once

// Texture storage on a software rasteriser is ordinary process memory that the driver clears when a texture
// is made. Memory the C library hands out fresh from the system is paged in on that first clear, one fault a
// page, which on some machines costs more than the painting's passes: a new picture's working textures could
// take half a second only to be cleared. KeepReleasedTextureMemory asks the C library (once, at start-up,
// before any thread allocates) to serve blocks up to 32 MiB from its heaps rather than from mappings of their
// own, and to keep what is freed there: the storage of released textures is then reused by the next ones
// without being paged in again. Larger blocks (the targets of a full-resolution export) still go back to the
// system when freed. Has no effect with a C library other than glibc.
//
// What the heaps keep is never given back on its own, and a heap's free blocks serve only the threads of
// that heap: pictures of other sizes, whose copies are made on other threads, leave more free blocks behind
// each time, and the process grows with every picture opened. ReturnReleasedMemory gives every free page of
// every heap back to the system; it is called where a picture has been let go for another, so that the
// storage kept is that of the picture shown (the next picture's first textures are paged in anew).

namespace QV::Graphics {

// True when the C library took the setting.
bool KeepReleasedTextureMemory();

// Any thread: gives the free memory the C library keeps in its heaps back to the system.
void ReturnReleasedMemory();

}  // namespace QV::Graphics
