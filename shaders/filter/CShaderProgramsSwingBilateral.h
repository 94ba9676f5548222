#pragma once

// Swing bilateral line-integral smoothing along a fixed base direction: the bilateral line filter
// (flowFieldBilateral of CShaderProgramsBilateral) taken for a fan of directions turned from the base
// direction (the swing of CShaderProgramsSwingGaussian), every direction scaled by the Gaussian weight of
// its angle and all of them pooled into one weighted mean: v = sum_k g_k sum_i w_ki c_ki / sum_k g_k sum_i
// w_ki, so a direction whose samples resemble the pixel counts for more than its angle weight alone. The
// joint form takes the range weights from a guide image. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h); the caller binds the textures, sets the uniforms and draws.
//
// Units: img0 the image, img1 the guide (joint form); both get linear sampling as their required template.
// Uniforms: uInvTextureDimensions (starts at (0, 0); the caller sets the reciprocal texture size), uExposure
// (starts at 1.0, raises v). Locals for outputExpression: v, c0 (the centre sample) and, joint, c0Range (the
// guide at the pixel).
//
// Refused with one log line before any text is written (the slot stays empty): a channel list (or guide
// channel list) without a channel 0 to 3, a negative swing count, and the kernels the line filters refuse
// (dimension odd and positive, sigma 0 or more, sigmaFactor and rangeSigma positive). With a swing the
// caller keeps swingSigma positive: without it every angle weight is 0 and so is the pooled weight.

#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/filter/FilterParameterGroups.h"

namespace QV::Shaders {

// The parameters of CreateSwingBilateralLICShader, by name.
struct sSwingBilateralLICShader {
  double swingSigma{};
  double sigma{};
  double rangeSigma{};
  int dimension{};
  double sigmaFactor{};
  QV::Math::CVector2<float> direction{};
  int swingCount{};
  QV::Math::CVector2<float> swingAngles{};
  sChannelOutput output{};
};

// The parameters of CreateSwingJointBilateralLICShader, by name: those of the plain program and the guide's.
struct sSwingJointBilateralLICShader : sSwingBilateralLICShader {
  std::vector<int> rangeComponents{};
  EShaderPrecision rangeSamplerPrecision{};
};

struct CShaderProgramsSwingBilateral {
  // The joint line filter: like flowFieldBilateral, but each sample's range weight comes from the guide,
  // exp(-|guide(sample) - cRange|^2 / (2 rangeSigma^2)) over the guide's channels (type guideType, reads
  // followed by guideSwizzle).
  //   T flowFieldJointBilateral(sampler2D img<imageSampler>, sampler2D img<guideSampler>, T c, TR cRange,
  //   vec2 textureCoordinate, vec2 invTextureDimensions, vec2 eigenvector); with accumulate
  //   void flowFieldJointBilateral(..., float coefficient, inout float totalWeight, inout T totalWeightedV).
  // Empty, with one log line, for an even or non-positive dimension, a negative sigma, a sigmaFactor or
  // rangeSigma that is not positive.
  static QV::Graphics::CSource FragmentShaderFunctionFlowFieldJointBilateral(
      bool accumulate, const std::string& type, const std::string& swizzle, const std::string& guideType,
      const std::string& guideSwizzle, double sigma, double rangeSigma, int dimension, double sigmaFactor,
      const std::string& imageSampler, const std::string& guideSampler);

  static void CreateSwingBilateralLICShader(QV::Graphics::IShaderProgram*& slot, const sSwingBilateralLICShader& p);

  // The same, the fields of sSwingBilateralLICShader as parameters in their order.

  static void CreateSwingBilateralLICShader(QV::Graphics::IShaderProgram*& slot, double swingSigma, double sigma,
                                            double rangeSigma, int dimension, double sigmaFactor,
                                            const QV::Math::CVector2<float>& direction, int swingCount,
                                            const QV::Math::CVector2<float>& swingAngles,
                                            const std::vector<int>& components, const std::string& outputExpression,
                                            int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                            EShaderPrecision precision);
  // rangeComponents: the guide's channels that give the range weights.
  static void CreateSwingJointBilateralLICShader(QV::Graphics::IShaderProgram*& slot,
                                                 const sSwingJointBilateralLICShader& p);
  // The same, the fields of sSwingJointBilateralLICShader as parameters in their order.
  static void CreateSwingJointBilateralLICShader(
      QV::Graphics::IShaderProgram*& slot, double swingSigma, double sigma, double rangeSigma, int dimension,
      double sigmaFactor, const QV::Math::CVector2<float>& direction, int swingCount,
      const QV::Math::CVector2<float>& swingAngles, const std::vector<int>& components,
      const std::vector<int>& rangeComponents, const std::string& outputExpression, int maxTextureVaryings,
      EShaderPrecision samplerPrecision, EShaderPrecision rangeSamplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
