#pragma once

// One pass of a summed-area table: each output texel becomes the sum of the input texel at its place and
// of the texels 1 ... taps - 1 steps before it along one axis, texels before the start of the image
// counting zero. Two-tap passes with steps 1, 2, 4, ... texels, first along y and then along x, leave in
// every texel the sum of all input texels whose column and row are not greater than its own. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// uInvTextureDimension (starts at 0.0) is the step in texels over the extent along the pass axis. img0 is
// declared to need the default nearest, clamped sampling. dataType picks the sampler and the output (float
// sums are single-precision floats, int and uint sums exact until they wrap); the caller picks it for the
// image's size and value range. Channels left out of components are written as zero. Every tap takes a
// varying of its own; the caller keeps taps within the device's varying budget.

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsSummedAreaTable {
  //   taps: samples per pass, the centre included; below 2 counts as 2.
  //   A channel list without a channel 0 to 3 is refused with one log line (the slot stays empty).
  static void CreateSummedAreaTableShader(QV::Graphics::IShaderProgram*& slot, bool vertical, int taps,
                                          const std::vector<int>& components, int maxTextureVaryings,
                                          EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                          EShaderDataType dataType);
};

}  // namespace QV::Shaders
