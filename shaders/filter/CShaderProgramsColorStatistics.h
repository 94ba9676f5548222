#pragma once

// Per-pixel colour statistics and a min/max reduction. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// - Saturation: the IPT saturation of each sRGB texel (decoded, D65), C / sqrt(C^2 + I^2) with C^2 = P^2 +
//   T^2, 0 for a neutral, in all four channels.
// - Min/max: the minimum (or maximum) of the four source texels under each target pixel, one level of a
//   reduction pyramid. uImg0HalfInvTextureDimensions (starts at (0, 0)) is half a source texel; with a target
//   of half the source size each target centre sits on the corner of four source texels. img0 is declared
//   to need nearest sampling. Locals for outputExpression: c (the result) and c0 ... c3 (the samples), of
//   the type of the channel list.
// - Colourfulness: sqrt(rg^2 + yb^2) of the undecoded texel, rg = r - g, yb = (r + g) / 2 - b, in all four
//   channels; not clamped.
//
// Refused with one log line (the slot stays empty): a varying limit below the coordinates the program uses
// (one, or four for min/max) and a channel list without a channel 0 to 3.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsColorStatistics {
  // framebufferFetch: the header asks for framebuffer fetch; the computation does not read the output.
  static void CreateSaturationShader(QV::Graphics::IShaderProgram*& slot, bool framebufferFetch,
                                     int maxTextureVaryings, EShaderPrecision precision);
  static void CreateMinMaxShader(QV::Graphics::IShaderProgram*& slot, bool minimum, const std::vector<int>& components,
                                 const std::string& outputExpression, int maxTextureVaryings,
                                 EShaderPrecision samplerPrecision, EShaderPrecision precision);
  static void CreateColorfulnessShader(QV::Graphics::IShaderProgram*& slot, int maxTextureVaryings,
                                       EShaderPrecision precision);
};

}  // namespace QV::Shaders
