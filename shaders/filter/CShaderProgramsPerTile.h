#pragma once

// One step of a per-tile reduction: each output texel becomes the minimum, the maximum or the sum of the
// input texel at its place and of its partner a given distance after it along one axis; a partner beyond
// the end of the current tile counts zero. Steps with a halving distance, first along y and then along x
// within every square tile, leave the reduction over the whole tile in the tile's first texel. One group
// of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// uInvTextureDimension (starts at 0.0) is the distance to the partner over the extent along the pass axis;
// uMaxAxisTexCoord (starts at 1.0) is the end of the current tile along the axis in texture coordinates:
// the partner counts only when its coordinate is not beyond it. img0 is declared to need the default
// nearest, clamped sampling. dataType picks the sampler and the output; channels left out of components
// are written as zero.
//
// A missing partner enters as zero for the minimum as well, so with non-negative data a texel without a
// partner (an odd range length, or a range of one texel) makes the tile's minimum zero; the maximum and
// the sum are exact.

#include <cstdint>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// What a per-tile step keeps of a texel and its partner.
enum class EPerTileOperation : std::int32_t { Minimum = 0, Maximum = 1, Sum = 2 };

struct CShaderProgramsPerTile {
  //   vertical: the partner lies along y (true) or x (false).
  //   maxTextureVaryings: not consulted (the program uses two coordinates).
  //   Refused with one log line (the slot stays empty): an operation other than the three, and a channel
  //   list without a channel 0 to 3.
  static void CreatePerTileShader(QV::Graphics::IShaderProgram*& slot, EPerTileOperation operation, bool vertical,
                                  const std::vector<int>& components, int maxTextureVaryings,
                                  EShaderPrecision samplerPrecision, EShaderPrecision precision,
                                  EShaderDataType dataType);
};

}  // namespace QV::Shaders
