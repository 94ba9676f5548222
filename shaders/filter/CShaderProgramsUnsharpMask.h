#pragma once

// One pass of the two-pass Gaussian unsharp mask. The vertical pass only blurs; the horizontal pass blurs
// the vertical result and then sharpens: v = original + uAmount (original - blur) wherever |original - blur|
// reaches uThreshold. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The Gaussian of `dimension` taps (standard deviation sigma sigmaFactor; the impulse for sigma 0) is folded
// on the CPU into dimension / 2 + 1 linearly filtered reads whose weights and offsets are written into the
// text, so the caller binds img0 with linear sampling (declared as its required template) and regenerates
// the program to change sigma or dimension. The read coordinates are computed in the vertex stage as far as
// maxTextureVaryings reaches; beyond that the fragment stage computes them from vTexture0.
//
// Units: img0 the image to blur; in the horizontal pass img1 the unblurred image (or, with framebufferFetch,
// the target's current colour). Before each pass the caller sets uInvTextureDimension to one texel along
// the pass (1 / height vertically, 1 / width horizontally). uAmount starts at 1.0, uThreshold at 0.0.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsUnsharpMask {
  //   dimension: odd and at least 1 (the painting renderer passes at least 3); an even or non-positive
  //              count has no kernel and is refused with a log line, as is a channel list without a channel
  //              0 to 3 (the slot stays empty).
  //   components: the channels read, blurred and sharpened (type T); outputExpression reads the result v.
  static void CreateUnsharpMaskShader(QV::Graphics::IShaderProgram*& program, double sigma, int dimension,
                                      double sigmaFactor, bool vertical, const std::vector<int>& components,
                                      const std::string& outputExpression, bool framebufferFetch,
                                      EShaderPrecision samplerPrecision, EShaderPrecision originalSamplerPrecision,
                                      int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
