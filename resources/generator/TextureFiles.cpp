#include "resources/generator/TextureFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/CLog.h"
#include "graphics/SavePNG.h"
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
  if (folder.empty()) {
    CLog::Line("WriteTextures: no folder given");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    CLog::Format("WriteTextures: cannot make the folder %s: %s", folder.c_str(),
                 error ? error.message().c_str() : "not a folder");
    return false;
  }
  for (const sTextureRecipe& recipe : TextureRecipes()) {
    const std::string path = (std::filesystem::path(folder) / recipe.fileName).string();
    if (!SaveTexture(path, recipe.make())) {
      CLog::Format("WriteTextures: stopped at %s", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace QV::Resources
