#include <atomic>
#include <string>

#include "foundation/CLog.h"
#include "shaders/color/IImageResourceLoader.h"

namespace QV::Shaders {

using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

// Set on the main thread at start and read on the render queue.
std::atomic<IImageResourceLoader*> g_loader{nullptr};

}  // namespace

void CImageResources::Loader(IImageResourceLoader* loader) { g_loader.store(loader); }

IImageResourceLoader* CImageResources::Loader() { return g_loader.load(); }

CImage CImageResources::ImageNamed(std::string_view name) {
  const std::string text(name);
  IImageResourceLoader* loader = g_loader.load();
  if (loader == nullptr) {
    CLog::Format("Image resources: no loader is set; the image \"%s\" cannot be found", text.c_str());
    return {};
  }
  CImage image = loader->Image(name);
  if (image.Empty()) CLog::Format("Image resources: there is no image \"%s\"", text.c_str());
  return image;
}

}  // namespace QV::Shaders
