#pragma once

// One pass of the separable Gaussian that smooths the two chroma channels of an image held as IPT (P in
// green, T in blue) and passes the intensity in red through unfiltered. A horizontal and a vertical pass
// make the isotropic blur. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The Gaussian of `dimension` taps (standard deviation sigma sigmaFactor texels; the impulse for sigma 0) is
// folded on the CPU into linearly filtered reads whose weights and offsets are written into the text, so
// the caller binds img0 with linear sampling (declared as its required template) and regenerates the
// program to change the kernel. The centre texel is always read, for the red channel. Read coordinates
// travel as varyings up to maxTextureVaryings; the fragment stage computes the rest from vTexture0.
//
// Uniforms: uInvTextureDimension, one texel along the pass (1 / width horizontally, 1 / height vertically),
// starts at 0.0 (every read then hits the centre). Output: (red of the centre, smoothed green, smoothed
// blue, 0.0).

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsIsotropicGaussian {
  //   dimension: odd and at least 3; sigma: 0 or more; sigmaFactor: positive. Anything else is refused with
  //              one log line before any text is written (the slot stays empty).
  static void CreatePTIsotropicGaussianShader(QV::Graphics::IShaderProgram*& slot, double sigma, int dimension,
                                              double sigmaFactor, bool vertical, EShaderPrecision samplerPrecision,
                                              int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
