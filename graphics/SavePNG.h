#pragma once

// Writes 8-bit pixels to PNG files: the texture generator stores the renderer's textures with it, and it
// is a debugging aid to look at a texture's contents while working on a renderer.

#include <string>

namespace QV::Graphics {

// Writes width × height pixels (rows of width × 4 bytes, top row first, red, green, blue, alpha, alpha not
// premultiplied) to path, tagged Display P3 when displayP3 is set and sRGB otherwise. A file already at
// path is replaced only once the new one is complete. False, with a log line, for an empty path, a side
// below 1, null pixels, or a file that cannot be written.
bool SavePNG(const std::string& path, bool displayP3, int width, int height, const void* pixels);

// Writes width × height one-byte grey pixels (rows of width bytes, top row first) as an 8-bit greyscale
// PNG, so that readers load it as one channel. The file carries no colour-space tag: grey files hold values
// (heights, masks, noise) that no reader should convert. Replacement and failures as SavePNG.
bool SaveGrayPNG(const std::string& path, int width, int height, const void* pixels);

}  // namespace QV::Graphics
