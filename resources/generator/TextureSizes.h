#pragma once

// The sizes of the generated textures, chosen here once.
//
// Every side is a power of two: the renderer samples these textures with repeat wrapping and mipmaps, which
// every GL version handles for such sizes, and the periodic noise lattices of the generator divide them
// exactly, which is what makes each texture wrap seamlessly.

namespace QV::Resources {

// All nine brush textures share one size: the stroke programs derive stroke density from the brush texture
// width, so a brush texture of another width would paint with another density.
inline constexpr int kBrushTextureSize = 256;
// "noise32" (32 bits a texel): the stipple programs repeat it once every 256 working pixels at size scale 1, so
// that one texel falls on one pixel; at 256 × 256 the stipple grain is a pixel, not a block of them.
inline constexpr int kNoiseTextureSize = 256;
// The turbulence textures: large enough that their coarsest octave does not visibly repeat.
inline constexpr int kTurbulenceTextureSize = 256;
// The dry-brush texture is laid along strokes like a brush texture, so it has the same size.
inline constexpr int kDryBrushTextureSize = 256;
inline constexpr int kDispersionTextureSize = 256;
// The feature mask is a smooth falloff stretched over face boxes; more pixels would add nothing.
inline constexpr int kFeatureMaskTextureSize = 128;
// The canvases: a paper's tooth or a linen's slubs must not visibly repeat across a painting.
inline constexpr int kCanvasTextureSize = 512;

}  // namespace QV::Resources
