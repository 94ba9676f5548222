#pragma once

// Pixel coordinates kept in colour textures, for the jump-flood, distance-field and Voronoi programs: every
// texel of a seed texture names a seed pixel (first itself when it is a seed, later the nearest seed found
// so far) in one of three formats, and the GLSL functions here pack and unpack them. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// A pixel is its integer index (x, y) along the texture's s and t axes, (0, 0) at texture coordinate (0, 0);
// packing floors its argument first, so a fragment position in pixel units names its own pixel.
//
// RGB-packed (8-bit RGBA): N = x * 4096 + y, most significant byte first: R = x >> 4,
//   G = ((x & 15) << 4) | (y >> 8), B = y & 255; alpha 1 is a seed, 0 no seed. x and y run 0 to 4095.
// RGBA-packed (8-bit RGBA): R = (x >> 8) + 128 (the seed flag), G = x & 255, B = y >> 8, A = y & 255; a red
//   byte below 128 is no seed. x runs 0 to 32767, y 0 to 65535. Unpacking keeps the flag: a seed in column x
//   unpacks to x + 32768, and its readers compare with their own column plus 32768.
// Float (floating-point RGBA): R = x, G = y; -1 in R is no seed.
//
// The two functions named encodeFragCoord (and the two named decodeFragCoord) never meet in one program.

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsFragCoord {
  // "vec3 encodeFragCoord(vec2 fragCoord)" and "vec2 decodeFragCoord(vec3 encodedFragCoord)", RGB-packed.
  static const QV::Graphics::CSource& FragmentShaderFunctionEncodeFragCoordRGB();
  static const QV::Graphics::CSource& FragmentShaderFunctionDecodeFragCoordRGB();
  // "vec4 encodeFragCoord(vec2 fragCoord)", RGBA-packed; with seedFlag the red byte carries the flag.
  static QV::Graphics::CSource FragmentShaderFunctionEncodeFragCoordRGBA(bool seedFlag);
  // "vec2 decodeFragCoord(vec4 encodedFragCoord)", flag included in x.
  static const QV::Graphics::CSource& FragmentShaderFunctionDecodeFragCoordRGBA();

  // A coordinate map: every pixel its own RGB-packed coordinate with alpha 0 (so no seed). The caller sets
  // "uTextureDimensions" to the target's size (it starts at (0, 0)) and draws into an 8-bit RGBA target.
  static void CreateFragCoordRGBShader(QV::Graphics::IShaderProgram*& program, EShaderPrecision precision);
};

}  // namespace QV::Shaders
