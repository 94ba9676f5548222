#pragma once

// The second pass of the two-pass float flow-field XDoG: it smooths the unthresholded difference the first
// pass wrote (CShaderProgramsFloatFlowFieldXDoG) along the flow by a Gaussian streamline walk, thresholds
// each channel and combines the channels into one tone (the product of the tones, or for the negated soft
// threshold their minimum). Part of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldXDoG.h"
#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"

namespace QV::Shaders {

// The settings of one smoothing pass, by name (see CreateFloatFlowFieldXDoGPass1Shader).
struct sFloatFlowFieldXDoGPass1 {
  EThresholdingFunction type = EThresholdingFunction::SoftThreshold;
  double sigmaM = 1.0;
  int size = -1;
  double scale = 1.0;
  std::vector<int> components{};
  float phi = 0.0f;
  sXDoGThresholds thresholds{};
  bool structureTensor = false;
  int order = 1;
  bool adaptive = false;
  bool minor = true;
  int maxTextureVaryings = 8;
  EShaderPrecision precision = EShaderPrecision::Highp;
  EEVSamplingStepSize samplingStepSize = EEVSamplingStepSize::Eigenvector;
  float sigmaScale = 1.0f;
};

struct CShaderProgramsXDoGFlowSmoothing {
  // The smoothing pass of the settings; as the positional form below.
  static void CreateFloatFlowFieldXDoGPass1Shader(QV::Graphics::IShaderProgram*& slot,
                                                  const sFloatFlowFieldXDoGPass1& settings);

  // The smoothing pass into the slot; a filled slot returns at once. sigmaM is the standard deviation of the
  // walk's Gaussian, scale its factor; a size of -1 means the odd size at or above 5 sigmaM scale. A size of
  // 3 or more is trimmed to the taps the normalised kernel of sigmaM (factor sigmaScale * scale) keeps while
  // its outermost weighs at most 0.001. Size 1 thresholds the pixel's own value (no img1). The walk follows
  // the minor eigenvector with minor, else the major one; order 2 takes midpoint steps; adaptive takes the
  // loop form of the walk. The unnamed float is not read.
  // Refused, with a log line and the slot left empty: a size that is neither -1 nor odd and positive, a type
  // outside 0 ... 8, a precision outside 0 ... 2, a channel list that is not one to four distinct channels,
  // and a walk that gives no text (the adaptive form with a spread that is not positive).
  // Uniforms: uModelViewProjectionMatrix; with two taps or more uInvTextureDimensions (set to (0, 0); the
  // drawing pass sets it); the three-tone uniforms when the thresholding reads them (set to their starting
  // values).
  static void CreateFloatFlowFieldXDoGPass1Shader(QV::Graphics::IShaderProgram*& slot, EThresholdingFunction type,
                                                  double sigmaM, int size, double scale,
                                                  const std::vector<int>& components, float phi, float epsilon,
                                                  float exponent, bool uniforms, bool hardStep, float edge0,
                                                  float edge1, float width, float midtone, bool structureTensor,
                                                  int order, bool adaptive, float unused, bool minor,
                                                  int maxTextureVaryings, EShaderPrecision precision,
                                                  EEVSamplingStepSize samplingStepSize, float sigmaScale);
};

}  // namespace QV::Shaders
