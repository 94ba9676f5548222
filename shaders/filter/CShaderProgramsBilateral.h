#pragma once

// Edge-preserving smoothing along one line of samples: each sample weighs by a spatial Gaussian of its step
// from the centre and by a range Gaussian of its difference from the centre value,
// exp(-|x - c|^2 / (2 rangeSigma^2)) (written as exp2 with a constant computed on the CPU). The result is
// the weighted sum over the sum of the weights. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// - flowFieldBilateral, a GLSL function filtering along a given direction; a returning form and an
//   accumulating form whose caller shares one weight sum over several calls and divides once.
// - The orientation-aligned program runs it along the minor or major eigenvector of a flow field.
// - The isotropic program is one pass of a separable bilateral filter along x or y (two passes make the
//   two-dimensional filter).
//
// The spatial kernel (dimension taps, standard deviation sigma sigmaFactor steps, normalised; the impulse
// for sigma 0) is written into the text, so changing it needs a new program. The difference is taken on
// the values as read, with no conversion. Common limits, refused with one log line before any text is
// written (the slot stays empty, a function text is empty): dimension odd and positive, sigma 0 or more,
// sigmaFactor and rangeSigma positive.

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders {

// The parameters of CreateOrientationAlignedBilateralShader, by name.
struct sOrientationAlignedBilateralShader {
  double sigma{};
  float rangeSigma{};
  int dimension{};
  double sigmaFactor{};
  bool minorEigenvector{};
  sGrayConversion gray{};
  bool fromStructureTensor{};
  sChannelOutput output{};
  bool maxNormScaling{};
};

struct CShaderProgramsBilateral {
  // T flowFieldBilateral(sampler2D img<samplerNumber>, T c, vec2 textureCoordinate, vec2 invTextureDimensions,
  // vec2 eigenvector): c is the centre value (read by the caller); samples lie at 1 ... dimension / 2 steps
  // of eigenvector * invTextureDimensions on either side, read with readSwizzle appended. With accumulate:
  // void flowFieldBilateral(..., float coefficient, inout float totalWeight, inout T totalWeightedV), which
  // adds coefficient times its weight sum and its unnormalised weighted sum to the totals.
  static QV::Graphics::CSource FragmentShaderFunctionFlowFieldBilateral(bool accumulate, const std::string& type,
                                                                        const std::string& readSwizzle, double sigma,
                                                                        double rangeSigma, int dimension,
                                                                        double sigmaFactor,
                                                                        const std::string& samplerNumber);

  // img0 the image (components give the type T), img1 the flow field: the structure tensor (mediump sampler)
  // with fromStructureTensor, else the packed minor eigenvector (lowp). Locals for outputExpression: c0 the
  // centre value, v the filtered value and, when exactly r, g and b are filtered and grayType is not 9, a
  // the grey of v. uInvTextureDimensions (starts at (0, 0)) is the step in texture coordinates per unit of
  // the eigenvector; with maxNormScaling the eigenvector's larger component is 1. A channel list without a
  // channel 0 to 3 is refused too.
  static void CreateOrientationAlignedBilateralShader(QV::Graphics::IShaderProgram*& slot,
                                                      const sOrientationAlignedBilateralShader& p);
  // The same, the fields of sOrientationAlignedBilateralShader as parameters in their order.
  static void CreateOrientationAlignedBilateralShader(QV::Graphics::IShaderProgram*& slot, double sigma,
                                                      float rangeSigma, int dimension, double sigmaFactor,
                                                      bool minorEigenvector, EGrayType grayType,
                                                      EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
                                                      EIlluminant illuminant, bool fromStructureTensor,
                                                      const std::vector<int>& components,
                                                      const std::string& outputExpression, int maxTextureVaryings,
                                                      EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                                      bool maxNormScaling);

  // Filters r, g and b of img0 along x (or y when vertical) at whole-texel steps of uInvTextureDimension
  // (starts at 0.0; one texel along the pass). Output (v, grey of v), or (v, 1.0) for grayType 9; grey types
  // 0 to 4 get the functions they call. Any other grey type, and a colour space other than 0 and 1 with a
  // grey type that depends on it, is refused too.
  static void CreateIsotropicBilateralShader(QV::Graphics::IShaderProgram*& slot, double sigma, float rangeSigma,
                                             int dimension, double sigmaFactor, bool vertical, EGrayType grayType,
                                             EColorSpace colorSpace, bool nonlinearInput, EIlluminant illuminant,
                                             int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
