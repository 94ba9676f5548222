#pragma once

// A debugging aid: writes 8-bit RGBA pixels to a PNG file, to look at a texture's contents while working
// on a renderer. Nothing in the program calls it.

#include <string>

namespace QV::Graphics {

// Writes width × height pixels (rows of width × 4 bytes, top row first, red, green, blue, alpha, alpha not
// premultiplied) to path, tagged Display P3 when displayP3 is set and sRGB otherwise. A file already at
// path is replaced only once the new one is complete. False, with a log line, for an empty path, a side
// below 1, null pixels, or a file that cannot be written.
bool SavePNG(const std::string& path, bool displayP3, int width, int height, const void* pixels);

}  // namespace QV::Graphics
