#include "resources/generator/TextureFiles.h"

#include <string>

#include "foundation/CLog.h"
#include "graphics/SavePNG.h"
#include "resources/generator/RecipeFiles.h"
#include "resources/generator/TextureSynthesis.h"

namespace QV::Resources {

using QV::Foundation::CImage;
using QV::Foundation::CLog;

bool SaveTexture(const std::string& path, const CImage& image) {
  if (image.Empty() || image.BytesPerRow() != std::size_t(image.Width()) * image.BytesPerPixel()) {
    CLog::Format("SaveTexture: %s not written: %s", path.c_str(), image.Empty() ? "no pixels" : "padded rows");
    return false;
  }
  const int width = int(image.Width()), height = int(image.Height());
  if (image.Format() == CImage::EFormat::Grey8) return Graphics::SaveGrayPNG(path, width, height, image.Pixels());
  // The colour of the RGBA textures is neutral or random data, so the sRGB tag changes nothing.
  return Graphics::SavePNG(path, false, width, height, image.Pixels());
}

bool WriteTextures(const std::string& folder) {
  return WriteRecipeFiles(folder, "WriteTextures", TextureRecipes(), SaveTexture);
}

}  // namespace QV::Resources
