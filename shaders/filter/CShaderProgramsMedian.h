#pragma once

// A 3 x 3 median: every output pixel is, channel by channel, the median of the nine texels around it,
// found with a fixed network of min/max exchanges instead of sorting; alpha is the luma of that median.
// The median is taken per channel, so the result can be a colour none of the nine texels has. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// uInvTextureDimensions (vertex stage, starts at (1.0, 1.0)) is one texel, (1 / width, 1 / height); the
// caller sets it before drawing. img0 is lowp. The program always declares nine coordinates.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsMedian {
  //   maxTextureVaryings: not consulted.
  static void CreateMedianShader(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                 EShaderPrecision precision);
};

}  // namespace QV::Shaders
