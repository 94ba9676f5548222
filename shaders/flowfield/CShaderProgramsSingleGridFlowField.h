#pragma once

// The single-grid flow-field program sets: the structure tensor of the image, blurred by a separable
// Gaussian at the working resolution (a vertical pass, then a horizontal pass that also turns the tensor
// into the flow field) and optionally perturbed by noise. The float set keeps a floating-point tensor
// (E, G, F, 1); the byte set keeps gradient directions in 8-bit channels as 16-bit fixed point (high bytes
// in rg, low bytes in ba). One group of CShaderPrograms (shaders/core/QVShaderPrograms.h);
// CRender::FloatFlowField and CRender::UByteFlowField run them.
//
// Slots of a set: 0 structure tensor, 1 vertical smoothing, 2 horizontal smoothing with the flow field
// (packed minor eigenvector, 0, 1), 3 vector perturbation. Slots 1 and 2 are made together: when either is
// empty, slot 1 is made if empty and slot 2 is made anew, a program it held being deleted through the
// current device. Callers empty the two together when the Gaussian changes.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CShaderProgramsStructureTensorSobel.h"
#include "shaders/flowfield/CStructureTensorSobel.h"

namespace QV::Shaders {

// The four slots of a single-grid set, in the set's order.
struct sSingleGridFlowFieldSlots {
  QV::Graphics::IShaderProgram*& sobel;
  QV::Graphics::IShaderProgram*& verticalSmoothing;
  QV::Graphics::IShaderProgram*& horizontalFlowField;
  QV::Graphics::IShaderProgram*& perturbation;
};

// The settings both sets share, by name.
struct sSingleGridFlowFieldSettings {
  double standardDeviation = 1.0;
  int kernelSize = -1;
  double scale = 1.0;
  float perturbationStrength = 0.0f;
  bool centredNoise = false;
  EColorSpace colorSpace = EColorSpace::SRGB;
  EIlluminant illuminant = EIlluminant::D65;
  bool framebufferFetch = false;
  int maxTextureVaryings = 8;
  EShaderPrecision sobelSamplerPrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

// What the float set's Sobel program adds (the structure-tensor stage is passed beside).
struct sFloatFlowFieldSobel {
  bool nonlinearInput = false;
  bool extendedRange = false;
};

// What the byte set's Sobel program adds.
struct sUByteFlowFieldSobel {
  bool scaleSobel = false;
  EStructureTensorSobelFrom from = EStructureTensorSobelFrom::Alpha;
};

struct CShaderProgramsSingleGridFlowField {
  // The float set into the slots, from the settings, the Sobel options and the stage; as the positional
  // form below.
  static void CreateFloatFlowFieldShaders(const sSingleGridFlowFieldSlots& slots,
                                          const sSingleGridFlowFieldSettings& settings,
                                          const sFloatFlowFieldSobel& sobelOptions, const CStructureTensorSobel& stage);
  // The byte set into the slots, from the settings and the Sobel options; as the positional form below.
  static void CreateUByteFlowFieldShaders(const sSingleGridFlowFieldSlots& slots,
                                          const sSingleGridFlowFieldSettings& settings,
                                          const sUByteFlowFieldSobel& sobelOptions);

  // The float set. kernelSize -1 takes the size from the standard deviation and scale. nonlinearInput and
  // extendedRange go to the Sobel program (no threshold, weight 1). The horizontal pass refuses a kernel
  // size that is even or below 1 after that, and a standard deviation or scale that is not a positive
  // number (slot 2 empty, a line logged); the other slots refuse by their own generators.
  static void CreateFloatFlowFieldShaders(QV::Graphics::IShaderProgram*& sobel,
                                          QV::Graphics::IShaderProgram*& verticalSmoothing,
                                          QV::Graphics::IShaderProgram*& horizontalFlowField,
                                          QV::Graphics::IShaderProgram*& perturbation, double standardDeviation,
                                          int kernelSize, double scale, float perturbationStrength,
                                          bool centredNoise, EColorSpace colorSpace, bool nonlinearInput,
                                          bool extendedRange, EIlluminant illuminant,
                                          const CStructureTensorSobel& stage, bool framebufferFetch,
                                          int maxTextureVaryings, EShaderPrecision sobelSamplerPrecision,
                                          EShaderPrecision precision);

  // The byte set: the packed gradient of one grey value (scaleSobel, from), smoothed with one weight per
  // texel. Both smoothing passes need an odd kernel size of at least 3 (slots 1 and 2 empty otherwise,
  // with a log line).
  static void CreateUByteFlowFieldShaders(QV::Graphics::IShaderProgram*& sobel,
                                          QV::Graphics::IShaderProgram*& verticalSmoothing,
                                          QV::Graphics::IShaderProgram*& horizontalFlowField,
                                          QV::Graphics::IShaderProgram*& perturbation, double standardDeviation,
                                          int kernelSize, double scale, float perturbationStrength,
                                          bool centredNoise, EColorSpace colorSpace, EIlluminant illuminant,
                                          bool framebufferFetch, int maxTextureVaryings,
                                          EShaderPrecision sobelSamplerPrecision, EShaderPrecision precision,
                                          bool scaleSobel, EStructureTensorSobelFrom from);

  // Shows the anisotropy of the tensor in img0 (rgb = E, G, F) in all four channels.
  static void CreateFlowFieldAnisotropyShader(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                              EShaderPrecision precision);
};

}  // namespace QV::Shaders
