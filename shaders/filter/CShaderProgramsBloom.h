#pragma once

// A two-pass bloom: one channel is blurred with a point-spread function made of two Gaussians of different
// widths, separably, and the second pass blends the weighted sum into that channel of the target. One
// group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// With s = size / 2 the two kernels are Gaussian densities of standard deviation 0.0894427 s and 0.24 s
// texels, sampled at whole texels, not rescaled to sum 1, their taps trimmed from both ends where the bell
// is not above 1e-5 of its peak and bounded by ceil(size x dimensionFactor) made odd. The weights are
// literals of the text.
//
// - First pass (vertical): writes (blur A of the channel, blur B of the channel, 0.0, 0.0).
// - Second pass (horizontal): reads that texture as img0 and the target's channel D through framebuffer
//   fetch; bloom = 0.0174 s^2 A + 0.192 s^2 B, blended as mix(D, bloom, D) (mixOn 0), mix(D, bloom,
//   clamp(bloom, 0, 1)) (mixOn 1) or mix(D, bloom, uStrength) (mixOn 2, uStrength starts at 1.0), and the
//   clamped result written to all four channels.
// uInvTextureDimension (starts at 0.0) is one texel along the pass axis (1 / height, then 1 / width).
//
// Refused with one log line (the slot stays empty): a size or dimensionFactor that is not positive and
// finite or whose tap bound passes 4096, a channel outside 0 to 3, a mixOn outside 0 to 2, and a second pass on a device that cannot read
// the target (no framebuffer fetch).

#include <cstdint>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// How the second bloom pass blends into the target's channel D.
enum class EBloomMixOn : std::int32_t { Target = 0, Bloom = 1, Strength = 2 };

struct CShaderProgramsBloom {
  static void CreateBloomShader(QV::Graphics::IShaderProgram*& slot, double size, double dimensionFactor,
                                bool vertical, int channel, EBloomMixOn mixOn, EShaderPrecision samplerPrecision,
                                int maxTextureVaryings, EShaderPrecision precision);
};

}  // namespace QV::Shaders
