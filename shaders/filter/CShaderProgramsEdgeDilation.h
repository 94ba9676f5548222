#pragma once

// Edge dilation in two box-filter passes: an edge map held in alpha (1 away from edges, lower on them) is
// averaged over a taps x taps window, and every pixel is lowered by a strength times the fraction of edge
// in its window, which widens dark edges. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// - First pass (vertical): writes (box mean of img0's alpha along y, the centre alpha, 0.0, 0.0).
// - Second pass (horizontal): reads that texture as img0 and writes the centre alpha lowered by
//   uEdgeDilationStrength x (1 - the window's mean), in all four channels; with colorImage it multiplies
//   img1's rgb by that value instead and writes (rgb, luma of rgb). The value is not clamped.
// Tap 0 is the centre, taps 2j - 1 and 2j lie j texels before and after it; every tap weighs 1 / taps.
// uInvTextureDimension (starts at 0.0) is one texel along the pass axis (1 / height, then 1 / width);
// uEdgeDilationStrength starts at 0.0. Both samplers are lowp.
//
// Refused with one log line (the slot stays empty): taps below 3.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsEdgeDilation {
  //   colorImage: second pass only, modulate img1 by the result.
  static void CreateEdgeDilationShader(QV::Graphics::IShaderProgram*& slot, int taps, bool colorImage, bool vertical,
                                       int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
