#pragma once

// The flow-field XDoG over one to four channels of a float image: at every pixel the program samples the
// listed channels on a short line through the pixel along an eigenvector of the structure tensor, takes the
// difference of the two Gaussians of sigma and k sigma per channel and, unless told not to, thresholds it
// into a line tone. The channel results reach the target by one of three output methods, each with its own
// blending. The two-pass form splits the work: its first pass is this program without thresholding, its
// second (CShaderProgramsXDoGFlowSmoothing) smooths the difference along the flow and thresholds it.
// Part of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Sampling forms: with a sampling step other than UnitStepLoop the kernel is unrolled with its weights as
// constants, either folded into one kernel (nonlinear in equals nonlinear out) or as two sums that are
// converted between nonlinear and linear values before they are combined; with UnitStepLoop a loop
// evaluates both Gaussians per step and normalises them at the end.

#include <cstdint>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldXDoG.h"
#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"

namespace QV::Shaders {

class CVariance;
class CXDoGPass0;

// How the single pass turns its channel results into the output and blends it into the target.
//   MinimumAll: the minimum over the channels, written to all four channels, blended with the minimum
//               equation (the darker of the new tone and the target stays).
//   Multiply:   the results into the output channels, 1.0 into the others, multiplied into the target.
//   Minimum:    the same writes, blended with the minimum equation.
// With Multiply and Minimum only the processed channels of the target are written.
enum class EOutputMethod : std::int32_t { MinimumAll = 0, Multiply = 1, Minimum = 2 };

// The settings of one single-pass program, by name (the mask and the offset stage are passed beside them).
struct sFloatFlowFieldXDoG {
  EThresholdingFunction type = EThresholdingFunction::SoftThreshold;
  double sigma = 1.0;
  double k = 1.6;
  int size = -1;
  bool threshold = true;
  bool noBlending = false;
  double scale = 1.0;
  float p = 0.0f;
  float phi = 0.0f;
  sXDoGThresholds thresholds{};
  std::vector<int> components{};
  std::vector<int> outputComponents{};
  EOutputMethod outputMethod = EOutputMethod::MinimumAll;
  bool structureTensor = false;
  bool minor = false;
  int maxTextureVaryings = 8;
  EShaderPrecision imagePrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
  EEVSamplingStepSize samplingStepSize = EEVSamplingStepSize::Eigenvector;
};

struct CShaderProgramsFloatFlowFieldXDoG {
  // The single-pass program of the settings, the offset equation and nonlinear flags of pass0 and the mask
  // of variance; as the positional form below.
  static void CreateFloatFlowFieldXDoGSinglePassShader(QV::Graphics::IShaderProgram*& slot,
                                                       const sFloatFlowFieldXDoG& settings, const CXDoGPass0& pass0,
                                                       const CVariance& variance);

  // The single-pass program into the slot; a filled slot returns at once. k not above 1.0 means 1.6; a size
  // of -1 means the odd size at or above 5 k sigma scale (at least 3). The offset equation and the
  // nonlinear flags come from pass0, the mask from variance. The loop form (UnitStepLoop) divides the
  // standard deviations by scale, the unrolled forms multiply them.
  // Refused, with a log line and the slot left empty: a size that is neither -1 nor odd and positive, a type
  // outside 0 ... 8, an output method outside 0 ... 2, a precision outside 0 ... 2, an offset equation
  // outside 0 ... 4, a channel list that is not one to four distinct channels, an output list (methods 1 and
  // 2) that does not name as many distinct channels, and an enabled mask that gives no text.
  // Uniforms: uModelViewProjectionMatrix, uInvTextureDimensions (set to (0, 0); the drawing pass sets it),
  // the mask's, pass0's and, when the thresholding reads them, the three-tone uniforms (set to their
  // starting values).
  static void CreateFloatFlowFieldXDoGSinglePassShader(
      QV::Graphics::IShaderProgram*& slot, EThresholdingFunction type, double sigma, double k, int size,
      bool threshold, bool noBlending, double scale, float p, float phi, float epsilon, const CXDoGPass0& pass0,
      float exponent, bool uniforms, bool hardStep, float edge0, float edge1, float width, float midtone,
      const std::vector<int>& components, const std::vector<int>& outputComponents, EOutputMethod outputMethod,
      const CVariance& variance, bool structureTensor, bool minor, int maxTextureVaryings,
      EShaderPrecision imagePrecision, EShaderPrecision precision, EEVSamplingStepSize samplingStepSize);

  // The first pass of the two-pass form: the single pass without thresholding and without three-tone
  // values; it writes the difference itself (output method 0: its minimum over the channels).
  static void CreateFloatFlowFieldXDoGPass0Shader(QV::Graphics::IShaderProgram*& slot, EThresholdingFunction type,
                                                  double sigma, double k, int size, bool noBlending, double scale,
                                                  float p, float phi, const CXDoGPass0& pass0,
                                                  const std::vector<int>& components,
                                                  const std::vector<int>& outputComponents,
                                                  EOutputMethod outputMethod, const CVariance& variance,
                                                  bool structureTensor, bool minor, int maxTextureVaryings,
                                                  EShaderPrecision imagePrecision, EShaderPrecision precision,
                                                  EEVSamplingStepSize samplingStepSize);
};

}  // namespace QV::Shaders
