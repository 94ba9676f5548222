#pragma once

// Complete full-screen programs that smooth an image along the streamlines of its structure tensor. One group
// of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The reference program writes the whole walk in the shader: from each pixel it follows the minor
// eigenvector of the tensor (img1, mediump) backwards and then forwards, at most 100 midpoint steps of one
// texel each way, weighting every sample of the image (img0) by exp(-u^2 / (2 sigma^2)) of the arc length u
// walked (lengthened by the turning angle when adaptive), and stops where u reaches half the kernel size
// (the odd number at or above 4 sigma, halved). The pixel's own sample has weight 1.
//
// The optimised program wraps streamlineIntegration (CShaderProgramsStreamlineIntegration) over img0 and the
// eigenvector image img1 (a packed direction, lowp, or the tensor, mediump, with tensorInput), raises the
// result to uExposure (1.0 at creation) with the exposure option, and assigns the caller's output expression
// to fragColor; the expression may use v (the smoothed value) and, when the channels are exactly rgb and the
// grey type is not 9, a (the grey of v). Both inputs are asked for with linear sampling.
//
// Both take uInvTextureDimensions (one texel of the image, set per draw; (0, 0) at creation) and vTexture0.
// Refused with one log line, the slot left empty: a sigma that is not a positive finite number, a walk the
// streamline function cannot write (an even size, for one), an empty output expression, and a grey type that
// gives no grey where the grey is asked for.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The settings of one optimized streamline smoothing program, by name.
struct sGPU4OptimizedStreamlineIntegration {
  double sigma = 1.0;
  int size = 1;
  double sigmaFactor = 1.0;
  int order = 1;
  bool adaptive = false;
  float stepScale = 1.0f;
  // The program reads uExposure.
  bool exposure = false;
  std::vector<int> components{};
  std::string output{};
  EGrayType grayType = EGrayType::None;
  EColorSpace colorSpace = EColorSpace::SRGB;
  bool nonlinearInput = false;
  bool extendedRange = false;
  EIlluminant illuminant = EIlluminant::D65;
  // img1 holds the structure tensor, else a packed eigenvector.
  bool tensorInput = false;
  bool minor = true;
  int maxTextureVaryings = 8;
  EShaderPrecision imagePrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsStreamlineSmoothing {
  static void CreateGPU4ReferenceStreamlineIntegration(QV::Graphics::IShaderProgram*& slot, double sigma,
                                                       bool adaptive, int maxTextureVaryings,
                                                       EShaderPrecision precision);
  // The optimized program of the settings; as the positional form below.
  static void CreateGPU4OptimizedStreamlineIntegration(QV::Graphics::IShaderProgram*& slot,
                                                       const sGPU4OptimizedStreamlineIntegration& settings);
  static void CreateGPU4OptimizedStreamlineIntegration(
      QV::Graphics::IShaderProgram*& slot, double sigma, int size, double sigmaFactor, int order, bool adaptive,
      float stepScale, bool exposure, const std::vector<int>& components, const std::string& output,
      EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
      bool tensorInput, bool minor, int maxTextureVaryings, EShaderPrecision imagePrecision,
      EShaderPrecision precision);
};

}  // namespace QV::Shaders
