#pragma once

// Hue maps: every pixel's chroma direction is replaced through a hue texture indexed by its hue angle, in
// CIE Lab or CIE Luv, so the lightness stays (or, in the combined program, becomes a quantized gray read
// from a second texture). One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Textures the caller binds: the colour "img0" (rgb, sRGB primaries, encoded when nonlinear); the hue
// texture, read at (u, 0.5) with its .xy the new chroma direction in the (a, b) or (u, v) plane; in Luv the
// maximum-chroma texture, read at (u of the new direction, lightness), whose red is the largest chroma to
// keep (Luv / 100 units). u = angle * s + 0.5 with s = 1 / (2 pi), or (w - 2) / (2 pi w) when centred on the
// texels of a hue texture w texels wide.
//
// Working space 2 is Lab, 3 Luv; other spaces, a centred coordinate for a width below 1, and framebuffer
// fetch on a device without it are refused with a log line (slot left empty). The programs have no uniform
// besides the quad matrix. Output alpha is 1 when opaque, otherwise the luma of the result.

#include <string>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The settings of the lightness and hue program, by name (see
// CreateGrayscaleQuantizationAndHueMapUsingTextureShader).
struct sGrayscaleQuantizationAndHueMap {
  bool framebufferFetch = false;
  // The working space by its number: 2 Lab, 3 Luv.
  EColorSpace workingSpace = static_cast<EColorSpace>(2);
  bool nonlinear = false;
  bool extendedRange = false;
  EIlluminant illuminant = EIlluminant::D65;
  bool hueMap = false;
  bool keepChroma = false;
  int width = 1;
  bool centred = false;
  bool opaque = false;
  int varyingLimit = 8;
  EShaderPrecision samplerPrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsHueMap {
  // "(" + angle + " * " + s + ") + 0.5".
  static QV::Graphics::CSource InlineHueAngleTextureCoordinateUShaderString(const std::string& angle, int width,
                                                                            bool centred);

  // Samplers: "img0" colour (lowp), "img1" hue texture, "img2" maximum chroma (Luv). keepChroma: only the
  // direction changes (Luv: the chroma is also limited to the maximum); otherwise the texture's vector
  // becomes the chroma (Luv: times the maximum). framebufferFetch declares the output for framebuffer
  // fetch; the colour is still read from img0.
  static void CreateHueMapUsingTextureShader(QV::Graphics::IShaderProgram*& program, bool framebufferFetch,
                                             EColorSpace workingSpace, bool nonlinear, bool extendedRange,
                                             EIlluminant illuminant, bool keepChroma, int width, bool centred,
                                             bool opaque, int varyingLimit, EShaderPrecision precision);

  // The lightness becomes the green of "img1" (or of the target's own colour with framebuffer fetch, and then
  // img1 is not declared). With hueMap the hue is remapped through "img2" as above; in Luv the chroma is
  // always limited by "img3" at the new lightness. The first colour space does not affect the program.
  static void CreateGrayscaleQuantizationAndHueMapUsingTextureShader(QV::Graphics::IShaderProgram*& program,
                                                                     const sGrayscaleQuantizationAndHueMap& settings);
  static void CreateGrayscaleQuantizationAndHueMapUsingTextureShader(
      QV::Graphics::IShaderProgram*& program, bool framebufferFetch, EColorSpace, EColorSpace workingSpace,
      bool nonlinear, bool extendedRange, EIlluminant illuminant, bool hueMap, bool keepChroma, int width,
      bool centred, bool opaque, int varyingLimit, EShaderPrecision samplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
