#pragma once

// The programs of a constant-time bilateral filter over quantised intensity levels, on one channel. One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// - J pass: for the level uK, every pixel becomes the mean of its neighbours along one axis, each weighted
//   by a spatial weight and by the range weight of the neighbour's difference to uK (not to the pixel); the
//   pixel itself when every range weight is 0. The vertical pass on the source, then the horizontal pass on
//   its result, give the J image of the level. uInvTextureDimension (one texel along the axis) and uK start
//   at 0.0. outputExpression turns the float result v into the vec4 fragColor.
// - Combine: img0 the source, img1 and img2 the J images of a lower and an upper level, uK = (lower level,
//   1 / (upper - lower)); v = mix(j0, j1, a) with a = (source - uK.x) x uK.y, and a then becomes 1.0 when
//   the source lies between the levels and 0.0 otherwise. The program blends red only, as a x red + (1 - a)
//   x the target's red, so outputExpression should carry v into red and a into alpha. img0 is declared to
//   need nearest sampling, img1 and img2 linear; uModelViewProjectionTextureMatrix starts at the identity,
//   uK at (0, 1).
//
// Spatial weights: the normalised Gaussian of sigma x sigmaFactor over the taps (Gaussian shape) or all
// equal. Range weights: exp(-d^2 / (2 rangeSigma^2)) (Gaussian) or max(0, 1 - |d| / (20 rangeSigma / 17))
// (tent). Taps: dimension, or the Gaussian's odd size (at least 3) when it is -1. Coordinates beyond the
// varying limit (taken down to an even number) are computed in the fragment stage.
//
// Refused with one log line (the slot stays empty): a dimension that is neither odd and positive nor -1, a
// range sigma that is not positive and finite, a channel outside 0 to 3, and a varying limit below 2.

#include <cstdint>
#include <string>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// 0 Gaussian spatial weights; any other value equal weights.
enum class EBilateralSpatialFilterShape : std::int32_t { Gaussian = 0, Box = 1 };
// 0 Gaussian range weight; any other value the tent.
enum class EBilateralRangeFilterShape : std::int32_t { Gaussian = 0, Tent = 1 };

// The parameters of CreateYangBilateralShaders, by name.
struct sYangBilateralShaders {
  double sigma{};
  float rangeSigma{};
  EBilateralSpatialFilterShape spatialShape{};
  EBilateralRangeFilterShape rangeShape{};
  int dimension{};
  double sigmaFactor{};
  int channel{};
  std::string verticalExpression{};
  std::string horizontalExpression{};
  std::string combineExpression{};
  int maxTextureVaryings{};
  EShaderPrecision precision{};
};

struct CShaderProgramsYangBilateral {
  static void CreateYangJShader(QV::Graphics::IShaderProgram*& slot, double sigma, float rangeSigma,
                                EBilateralSpatialFilterShape spatialShape, EBilateralRangeFilterShape rangeShape,
                                int dimension, double sigmaFactor, int channel, const std::string& outputExpression,
                                bool vertical, int maxTextureVaryings, EShaderPrecision precision);
  //   unused: not consulted.
  static void CreateYangCombineJShader(QV::Graphics::IShaderProgram*& slot, int channel,
                                       const std::string& outputExpression, int unused, EShaderPrecision precision);
  // The vertical J, horizontal J and combine programs, each into its slot (a filled slot is kept).
  static void CreateYangBilateralShaders(QV::Graphics::IShaderProgram*& verticalSlot,
                                         QV::Graphics::IShaderProgram*& horizontalSlot,
                                         QV::Graphics::IShaderProgram*& combineSlot, const sYangBilateralShaders& p);
  // The same, the fields of sYangBilateralShaders as parameters in their order.
  static void CreateYangBilateralShaders(QV::Graphics::IShaderProgram*& verticalSlot,
                                         QV::Graphics::IShaderProgram*& horizontalSlot,
                                         QV::Graphics::IShaderProgram*& combineSlot, double sigma, float rangeSigma,
                                         EBilateralSpatialFilterShape spatialShape,
                                         EBilateralRangeFilterShape rangeShape, int dimension, double sigmaFactor,
                                         int channel, const std::string& verticalExpression,
                                         const std::string& horizontalExpression,
                                         const std::string& combineExpression, int maxTextureVaryings,
                                         EShaderPrecision precision);
};

}  // namespace QV::Shaders
