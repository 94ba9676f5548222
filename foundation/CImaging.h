#pragma once

// Image operations the renderer and the import path share: turning an image upright (and down to a
// size), rotating it, flipping read-back pixels top to bottom, and choosing the linear working colour space
// that matches an image's colour space.
//
// Results are new images, orientation Up, rows tightly packed, with the colour space of the input. Bad
// input (an empty image, unusable sizes or angles) gives an empty image and a log line, never an
// exception.

#include <cstdint>
#include <string_view>

#include "foundation/CImage.h"

namespace QV::Foundation {

class CImaging {
public:
  // The image shown upright, turned by angle radians about its centre; positive angles turn clockwise as
  // the image is shown (rows top to bottom). The result is the bounding box of the turned image; what the
  // image does not cover is transparent (RGBA8) or black (Grey8). Quarter turns move pixels exactly, other
  // angles interpolate bilinearly.
  static CImage Rotate(const CImage& image, float angle);

  // The image turned upright by its orientation and, when its stored width exceeds maximumWidth or its
  // height maximumHeight, scaled down uniformly (pixel areas averaged) so that the stored size fits both;
  // an image within both keeps its pixel size. The sides are exchanged afterwards for the quarter-turn
  // orientations, so a 4000 × 3000 image with orientation Right and maxima 1000 × 1000 gives 750 × 1000.
  // An orientation outside the eight is logged and taken as Up. Maxima must be positive.
  static CImage ScaleAndAutoRotate(const CImage& image, float maximumWidth, float maximumHeight);

  // The image's pixels moved exactly so that they read upright, with the orientation Up (an up image is
  // copied). An orientation outside the eight is logged and taken as Up; an empty image gives an empty one.
  static CImage TurnUpright(const CImage& image);

  // The rows in reverse order (orientation and colour space kept); an empty image gives an empty image.
  static CImage FlipVertically(const CImage& image);

  // A copy of the image whose bytes are read by another bitmap info: the image's own with its pixel-format
  // bits cleared, ORed with bitmapInfo. Pixels, size, row stride, orientation and colour space are kept.
  // An empty image gives an empty image; so, with a log line, does an info its 8-bit pixels cannot carry
  // (float components, a 16-bit byte order, a pixel format other than packed, or an alpha kind that does
  // not fit the format: Grey8 takes None or Only, RGBA8 any kind with a fourth byte).
  static CImage ChangeBitmapInfo(const CImage& image, std::uint32_t bitmapInfo);

  // Whether the colour-space name is Display P3.
  static bool P3(std::string_view colorSpaceName);

  // The linear space to work in for an image of componentCount components (1 grey, 3 colour):
  // grey → linear grey, but grey gamma 2.2 for a Display P3 image; colour → linear sRGB, or linear Display
  // P3 for a Display P3 image; any other count → generic linear RGB.
  static std::string_view LinearColorSpaceName(bool displayP3, unsigned long componentCount);
  static std::string_view LinearColorSpaceName(std::string_view colorSpaceName, unsigned long componentCount);
  // Keeps a string literal from choosing the bool form.
  static std::string_view LinearColorSpaceName(const char* colorSpaceName, unsigned long componentCount);
};

// The same operations for callers that do not name the class.
CImage ScaleAndAutoRotate(const CImage& image, float maximumWidth, float maximumHeight);
CImage TurnUpright(const CImage& image);
CImage FlipVertically(const CImage& image);
CImage ChangeBitmapInfo(const CImage& image, std::uint32_t bitmapInfo);
std::string_view LinearColorSpaceName(std::string_view colorSpaceName, unsigned long componentCount);

}  // namespace QV::Foundation
