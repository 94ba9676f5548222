#pragma once

// The flow-field XDoG line drawing: at every pixel the program samples the grey value on a short line
// through the pixel along the major eigenvector of the structure tensor (across the edges), filters the
// samples with the two Gaussians of sigma and 1.6 sigma folded into one kernel (XDoGCoefficients), and
// thresholds the result into a line tone. The optional variance mask (CVariance) scales the sampling step
// per pixel. Part of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include <cstdint>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"

namespace QV::Shaders {

class CVariance;

// How far one sampling step of the flow-field XDoG programs reaches. 0: one texel along the eigenvector;
// 2 (and any value other than 0 and 1): the eigenvector scaled so that its larger component is 1, one
// texel along the dominant axis; 1: as 2, in the loop form of the single pass.
enum class EEVSamplingStepSize : std::int32_t { Eigenvector = 0, UnitStepLoop = 1, UnitStep = 2 };

// The settings of one flow-field XDoG program, by name (the mask is passed beside them).
struct sFlowFieldXDoG {
  EThresholdingFunction type = EThresholdingFunction::SoftThreshold;
  double sigma = 1.0;
  int size = 3;
  double scale = 1.0;
  float p = 0.0f;
  float phi = 0.0f;
  float epsilon = 0.0f;
  float edge0 = 0.0f;
  float edge1 = 0.0f;
  float width = 0.0f;
  float midtone = 0.0f;
  bool invert = false;
  bool structureTensor = false;
  int maxTextureVaryings = 8;
  EShaderPrecision precision = EShaderPrecision::Highp;
  bool unitStep = false;
};

struct CShaderProgramsFlowFieldXDoG {
  // The program of the settings with the mask of variance; as the positional form below.
  static void CreateFlowFieldXDoGShader(QV::Graphics::IShaderProgram*& slot, const sFlowFieldXDoG& settings,
                                        const CVariance& variance);

  // The grey XDoG program over the alpha channel of img0 (1 - alpha with invert), oriented by img1 (a
  // structure tensor with structureTensor, else a packed eigenvector), into the slot. A filled slot returns
  // at once. Refused, with a log line and the slot left empty: a size that is not odd and at least 3, a type
  // outside 0 ... 7, and an enabled variance mask whose equation or channels give no text. The program's
  // uniforms: uModelViewProjectionMatrix, uInvTextureDimensions (set to (0, 0); the drawing pass sets it)
  // and the mask's.
  static void CreateFlowFieldXDoGShader(QV::Graphics::IShaderProgram*& slot, EThresholdingFunction type,
                                        double sigma, int size, double scale, float p, float phi, float epsilon,
                                        float edge0, float edge1, float width, float midtone, bool invert,
                                        const CVariance& variance, bool structureTensor, int maxTextureVaryings,
                                        EShaderPrecision precision, bool unitStep);
};

}  // namespace QV::Shaders
