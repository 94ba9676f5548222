#pragma once

// The colour of the light in an image by local surface reflectance statistics, on the GPU: the image's
// total linear RGB divided, channel by channel, by the sum over square tiles of each tile's total over its
// maximum. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// - Conversion: sRGB-encoded colour into scaled linear unsigned integers, floor(uScale x linear + 0.5) in
//   red, green and blue, 0 in alpha, for an unsigned-integer target. uScale starts at 1.0; the caller sets
//   WhiteBalanceLSRSScale(pixel count) so that no channel's sum over the image passes 2^32 - 1.
// - Estimate: from the per-tile maxima (img0) and per-tile sums (img1) of that colour, each held in the
//   first texel of its tile (columns and rows that are multiples of uTileDimension, as the per-tile
//   reduction leaves them), the light's colour in unscaled linear RGB with alpha 0.0. Every texel of the
//   target gets the same value, so a one-texel target suffices. uTileDimension starts at 1 (values below 1
//   act as 1), uInvScale at 1.0 (the caller sets 1 / scale). Both samplers are declared to need the
//   default nearest, clamped sampling. A channel whose tile maxima are all zero estimates 0.
//
// Both programs work on unsigned data only: another dataType is refused with one log line (the slot stays
// empty), as is a varying limit below 1 for the conversion.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsWhiteBalanceLSRS {
  // (2^32 - 1) / count in unsigned integers (the fraction dropped), as the nearest float; a count of 0 is
  // logged and taken as 1.
  static float WhiteBalanceLSRSScale(unsigned int count);
  static void CreateWhiteBalanceLSRSNonlinearRGBToLinearRGBShader(QV::Graphics::IShaderProgram*& slot,
                                                                  int maxTextureVaryings,
                                                                  EShaderPrecision samplerPrecision,
                                                                  EShaderPrecision precision,
                                                                  EShaderDataType dataType);
  //   maxTextureVaryings: not consulted (the program reads no coordinate).
  static void CreateWhiteBalanceLSRSLinearRGB(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                              EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                              EShaderDataType dataType);
};

}  // namespace QV::Shaders
