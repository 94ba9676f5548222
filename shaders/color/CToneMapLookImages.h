#pragma once

// The lookup images of the colour stage's tone-map looks, designed here and generated in code, so that no
// image file has to be shipped: the same name always gives the same pixels.
//
// Three kinds, as the colour program reads them:
// - per-channel looks (62 of them): 256 x 1 RGBA, texel i holding the look's red, green and blue curves at
//   input i / 255 (alpha 255); the program reads each channel's own curve at that channel's value.
//   Willow is one of them; the program turns its result grey.
// - Gotham: 256 x 256 RGBA, a two-dimensional table: texel (i, j) holds the output for a channel value
//   i / 255 in a pixel whose luminance is j / 255 (row j = 0 first, the row the program reads at
//   luminance 0): a cool, contrasty, nearly monochrome look.
// - Inkwell: 256 x 1 grey, one tone curve read at the luminance: black and white with contrast.
//
// A look's curves are made of a contrast S-curve about mid-grey and, per channel, a black level, a white
// level and a midtone power; all are monotonic, so no look inverts tones.

#include <string_view>

#include "foundation/CImage.h"
#include "shaders/color/IImageResourceLoader.h"

namespace QV::Shaders {

class CToneMapLookImages {
public:
  CToneMapLookImages() = delete;

  // The image of a look by its resource name ("toneMapColdHeart.png"); an empty image for any other name.
  static QV::Foundation::CImage Image(std::string_view imageName);
};

// A loader that serves the generated look images under their resource names and nothing else. The
// application may hand it to CImageResources as it stands or ask it from a loader of its own.
class CToneMapLookImageLoader final : public IImageResourceLoader {
public:
  QV::Foundation::CImage Image(std::string_view name) override { return CToneMapLookImages::Image(name); }
};

}  // namespace QV::Shaders
