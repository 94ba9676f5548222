#pragma once

// A one-pass unsharp mask whose blur follows the image's structure: each pixel is blurred with a Gaussian
// along the flow field's major eigenvector (across the flow lines) and sharpened by uAmount times its
// difference from the blur, per channel where that difference reaches uThreshold. Optional stages scale
// darkening and brightening changes separately and fade back to the input where it nears 1.0. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h); the separable two-pass mask is
// CShaderProgramsUnsharpMask.
//
// Units: img0 the image (lowp, linear sampling declared as its required template), img1 the flow field: the
// structure tensor (mediump) with fromStructureTensor, else a packed minor direction (lowp). The Gaussian's
// weights are literals in the text (flowFieldGaussian of CShaderProgramsSwingGaussian), so changing the
// kernel needs a new program.
//
// Uniforms and their starting values: uInvTextureDimensions (0, 0; every tap then reads the pixel, so
// nothing is sharpened until the caller sets the texel size), uAmount 1.0, uThreshold 0.0, with
// darkenBrighten uDarkenBrightenStrength (1, 1) (x scales darkening changes, y brightening ones), with
// mixToInput uMixStart 254/255 (from there to 1.0 the result fades back to the input).

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldXDoG.h"

namespace QV::Shaders {

// The parameters of CreateFlowFieldUnsharpMaskShader, by name.
struct sFlowFieldUnsharpMaskShader {
  double sigma{};
  int dimension{};
  double sigmaFactor{};
  std::vector<int> components{};
  std::vector<int> extraComponents{};
  std::string outputExpression{};
  bool darkenBrighten{};
  bool mixToInput{};
  bool fromStructureTensor{};
  int maxTextureVaryings{};
  EShaderPrecision precision{};
  EEVSamplingStepSize stepSize{};
};

struct CShaderProgramsFlowFieldUnsharpMask {
  //   components: the channels blurred and sharpened (type T of v); extraComponents: channels read with them
  //               into c0 (the type of the combined list) and carried through untouched for the output.
  //   outputExpression: assigned to fragColor (a vec4); locals v (the result) and c0 (the centre read).
  //   stepSize: Eigenvector uses the eigenvector as read; any other value scales it so that its larger
  //             component is 1 (each tap reaches the next texel row or column).
  // Refused with one log line (the slot stays empty): a channel list without a channel 0 to 3, and the
  // Gaussians flowFieldGaussian refuses (an even or non-positive tap count, a negative sigma).
  static void CreateFlowFieldUnsharpMaskShader(QV::Graphics::IShaderProgram*& slot,
                                               const sFlowFieldUnsharpMaskShader& p);
  // The same, the fields of sFlowFieldUnsharpMaskShader as parameters in their order.
  static void CreateFlowFieldUnsharpMaskShader(QV::Graphics::IShaderProgram*& slot, double sigma, int dimension,
                                               double sigmaFactor, const std::vector<int>& components,
                                               const std::vector<int>& extraComponents,
                                               const std::string& outputExpression, bool darkenBrighten,
                                               bool mixToInput, bool fromStructureTensor, int maxTextureVaryings,
                                               EShaderPrecision precision, EEVSamplingStepSize stepSize);
};

}  // namespace QV::Shaders
