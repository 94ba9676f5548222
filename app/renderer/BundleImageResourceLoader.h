#pragma once

// The application's images by resource name, for the libraries that load images by name: the renderer's
// textures and the colour stage's tone-map looks. Textures come from the resource folders of the toolkit
// (tk::Image::named); the looks the colour stage generates answer their own names.

#include <string>
#include <string_view>

#include "shaders/color/IImageResourceLoader.h"

class BundleImageResourceLoader final : public QV::Shaders::IImageResourceLoader {
public:
  QV::Foundation::CImage Image(std::string_view name) override;

  // The folder of generated textures beside the program's resources: the textures folder of resources
  // (resources/textures below the build folder, or a given resources folder).
  static std::string TextureDirectory(const std::string& resourceDirectory);
  // The folder of generated interface icons beside it (resources/icons).
  static std::string IconDirectory(const std::string& resourceDirectory);
  // Adds the texture and icon folders of resourceDirectory to the toolkit's resource folders and makes this
  // the process's loader. The loader lives for the rest of the program.
  static void Install(const std::string& resourceDirectory);
};
