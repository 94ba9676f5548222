#pragma once

// Images the shader library loads by resource name (the tone-map looks of the colour stage,
// "toneMapGotham.png" and the rest). The library does not read files or know how the application keeps
// its resources: the application hands it a loader at start, and every lookup by name goes through it.
//
// Platform decision: the library was written for a platform whose toolkit finds an image by name among
// the application's resources. Here that lookup is this small interface, answering our own CImage
// (8-bit RGBA or grey pixels); the application implements it over whatever holds its resources, and the
// library offers a ready loader for the looks it generates itself (CToneMapLookImageLoader).

#include <string>
#include <string_view>

#include "foundation/CImage.h"

namespace QV::Shaders {

class IImageResourceLoader {
public:
  virtual ~IImageResourceLoader() = default;

  // The image of the resource name, or an empty image when there is none by that name.
  virtual QV::Foundation::CImage Image(std::string_view name) = 0;

protected:
  IImageResourceLoader() = default;
  IImageResourceLoader(const IImageResourceLoader&) = default;
  IImageResourceLoader& operator=(const IImageResourceLoader&) = default;
};

// The process's loader. Set once when the application starts, before any rendering; the loader is not
// owned and must outlive every lookup (set null before destroying it).
class CImageResources {
public:
  CImageResources() = delete;

  // Replaces the loader; null: none, every lookup then finds nothing.
  static void Loader(IImageResourceLoader* loader);
  static IImageResourceLoader* Loader();

  // The named image from the loader. An empty image, with a log line naming what is missing, when no
  // loader is set or the loader has no such image.
  static QV::Foundation::CImage ImageNamed(std::string_view name);
};

}  // namespace QV::Shaders
