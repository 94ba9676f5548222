#pragma once

// Texture storage on a software rasteriser is ordinary process memory that the driver clears when a texture
// is made. Memory the C library hands out fresh from the system is paged in on that first clear, one fault a
// page, which on some machines costs more than the painting's passes: a new picture's working textures could
// take half a second only to be cleared. KeepReleasedTextureMemory asks the C library (once, at start-up,
// before any thread allocates) to serve blocks up to 32 MiB from its heaps rather than from mappings of their
// own, and to keep what is freed there: the storage of released textures is then reused by the next ones
// without being paged in again. Larger blocks (the targets of a full-resolution export) still go back to the
// system when freed. Has no effect with a C library other than glibc.

namespace QV::Graphics {

// True when the C library took the setting.
bool KeepReleasedTextureMemory();

}  // namespace QV::Graphics
