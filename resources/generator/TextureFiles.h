#pragma once

// Writing the generated textures as PNG files: one-channel textures as 8-bit grey files, so that a loader
// reads them as grey, and RGBA textures as 8-bit RGBA files.

#include <string>

#include "foundation/CImage.h"

namespace QV::Resources {

// Writes a tightly packed Grey8 or RGBA8 image to path. False, with a log line, for an empty image, padded
// rows, or a file that cannot be written.
bool SaveTexture(const std::string& path, const QV::Foundation::CImage& image);

// Makes every texture of TextureRecipes() and writes it into folder under its file name, creating the
// folder when missing. Stops at the first failure: false, with a log line.
bool WriteTextures(const std::string& folder);

}  // namespace QV::Resources
