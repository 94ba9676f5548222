#include "app/renderer/BundleImageResourceLoader.h"

#include "platform/toolkit/values/Image.h"
#include "shaders/color/CToneMapLookImages.h"

QV::Foundation::CImage BundleImageResourceLoader::Image(std::string_view name) {
  // The generated looks answer only their own names (and quietly nothing for others).
  QV::Foundation::CImage look = QV::Shaders::CToneMapLookImages::Image(name);
  if (!look.Empty()) return look;
  if (tk::ImagePtr image = tk::Image::named(name)) return image->toCImage();
  return {};
}

std::string BundleImageResourceLoader::TextureDirectory(const std::string& resourceDirectory) {
  return resourceDirectory + "/textures";
}

std::string BundleImageResourceLoader::IconDirectory(const std::string& resourceDirectory) {
  return resourceDirectory + "/icons";
}

void BundleImageResourceLoader::Install(const std::string& resourceDirectory) {
  static BundleImageResourceLoader* loader = new BundleImageResourceLoader();
  tk::Image::addResourceDirectory(TextureDirectory(resourceDirectory));
  tk::Image::addResourceDirectory(IconDirectory(resourceDirectory));
  QV::Shaders::CImageResources::Loader(loader);
}
