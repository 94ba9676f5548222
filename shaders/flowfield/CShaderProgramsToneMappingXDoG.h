#pragma once

// Tone mapping by the XDoG's sharpened difference of Gaussians applied to the colour itself: each pixel
// becomes (1 + p) times its narrow Gaussian average minus p times the wide one, which deepens local contrast
// at edges without thresholding. The flow-field form samples along the major eigenvector of img1 in one
// pass (optionally with the variance mask); the isotropic form is one axis of a separable filter. Part of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Both generators refuse, with a log line and the slot left empty: a tap count that is not odd (and at
// least 3 for the flow-field form, at least 1 for the isotropic one), an empty processed-channel list, an
// empty output expression, an enumeration value outside its range, and an enabled variance mask that gives
// no text. A filled slot returns at once.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldXDoG.h"

namespace QV::Shaders {

class CVariance;

// The settings of one flow-field program, by name (the variance mask is passed beside them).
struct sToneMappingFlowFieldXDoG {
  double sigma = 1.0;
  double k = 1.6;
  int n = 1;
  double scale = 1.0;
  float p = 0.0f;
  std::vector<int> process{};
  std::vector<int> keep{};
  std::string output{};
  float colorMatrixStrength = 1.0f;
  bool darkenBrighten = false;
  bool mixToSource = false;
  bool structureTensor = false;
  EGrayType grayType = EGrayType::None;
  EColorSpace colorSpace = EColorSpace::SRGB;
  bool nonlinearInput = false;
  bool extendedRange = false;
  EIlluminant illuminant = EIlluminant::D65;
  int maxTextureVaryings = 8;
  EShaderPrecision precision = EShaderPrecision::Highp;
  EEVSamplingStepSize samplingStepSize = EEVSamplingStepSize::Eigenvector;
};

// The settings of one axis of the separable program, by name.
struct sToneMappingIsotropicXDoG {
  double sigma = 1.0;
  double k = 1.6;
  int n = 1;
  double scale = 1.0;
  float p = 0.0f;
  bool vertical = false;
  std::vector<int> process{};
  std::vector<int> keep{};
  std::string output{};
  int maxTextureVaryings = 8;
  EShaderPrecision samplerPrecision = EShaderPrecision::Lowp;
  EShaderPrecision precision = EShaderPrecision::Highp;
};

struct CShaderProgramsToneMappingXDoG {
  // The flow-field program of the settings and the mask of variance; as the positional form below.
  static void CreateToneMappingFlowFieldXDoGShader(QV::Graphics::IShaderProgram*& slot,
                                                   const sToneMappingFlowFieldXDoG& settings,
                                                   const CVariance& variance);

  // process: the filtered channels; keep: channels read as well and left to the output expression, which
  // sees c0 (the centre texel of all channels read), difference (the processed channels, filtered) and, with
  // a grey type other than None over exactly the rgb channels, the float a (grey of the clamped result).
  // colorMatrixStrength 1 leaves the saturation alone; darkenBrighten adds uDarkenBrightenStrength (vec2:
  // how much of a darkening, of a brightening change is kept, set to (1, 1)); mixToSource fades back to the
  // source from uMixStart (set to 254/255) up to white. structureTensor: img1 holds a tensor, else a packed
  // minor eigenvector. Uniforms: uModelViewProjectionMatrix, uInvTextureDimensions (set to (0, 0); the pass
  // sets it) and the mask's. img0 asks for linear sampling clamped to the edge.
  static void CreateToneMappingFlowFieldXDoGShader(
      QV::Graphics::IShaderProgram*& slot, double sigma, double k, int n, double scale, float p,
      const std::vector<int>& process, const std::vector<int>& keep, const std::string& output,
      float colorMatrixStrength, bool darkenBrighten, bool mixToSource, const CVariance& variance,
      bool structureTensor, EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange,
      EIlluminant illuminant, int maxTextureVaryings, EShaderPrecision precision,
      EEVSamplingStepSize samplingStepSize);

  // One axis of the separable form from the settings; as the positional form below.
  static void CreateToneMappingIsotropicXDoGShader(QV::Graphics::IShaderProgram*& slot,
                                                   const sToneMappingIsotropicXDoG& settings);

  // One axis (y when vertical) of the separable form; outer taps below 1 % of the centre weight are
  // dropped in pairs first. Uniforms: uModelViewProjectionMatrix and uInvTextureDimension (one over the
  // extent along the axis, set to 0).
  static void CreateToneMappingIsotropicXDoGShader(QV::Graphics::IShaderProgram*& slot, double sigma, double k,
                                                   int n, double scale, float p, bool vertical,
                                                   const std::vector<int>& process, const std::vector<int>& keep,
                                                   const std::string& output, int maxTextureVaryings,
                                                   EShaderPrecision samplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
