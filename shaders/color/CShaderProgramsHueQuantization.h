#pragma once

// Hue quantization: every pixel's hue angle is snapped to one of n evenly spaced angles while lightness and
// chroma stay. A table program renders the n unit directions into a texture 256 texels wide (texel i holds
// (sin, cos) of the level nearest to its angle in red and green); the readers replace each pixel's chroma
// direction by the table's, in IPT (P, T) or in CIE Lab (a, b), working on the target's own colour through
// framebuffer fetch. Also the GLSL function that finds the nearest periodic copy of a texture coordinate.
// One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsHueQuantization {
  // Texel i: theta = k 2 pi / n - pi with k = floor((i + 0.5) n / 256 + 0.5); writes (sin theta, cos theta,
  // 0, 0), so the target must keep signs. A level count below 1 is refused with a log line. The int does not
  // affect the program.
  static void CreatePTQuantizationLookupTableShader(QV::Graphics::IShaderProgram*& program, int levels, int,
                                                    EShaderPrecision precision);

  // The table is bound as "img0" and read at (hue angle / 2 pi + 0.5, 0.5). With inputInSpace the target
  // already holds IPT (or Lab / 100) in rgb and keeps that space, alpha 0; otherwise it holds RGB (sRGB
  // primaries, encoded when nonlinear) and gets RGB back, alpha 1. A pixel without chroma keeps none. A
  // device without framebuffer fetch is refused with a log line. The int does not affect the program.
  static void CreatePTQuantizationUsingLookupTableShader(QV::Graphics::IShaderProgram*& program, bool inputInSpace,
                                                         bool nonlinear, bool extendedRange, EIlluminant illuminant,
                                                         int, EShaderPrecision precision);
  static void CreateLabQuantizationUsingLookupTableShader(QV::Graphics::IShaderProgram*& program, bool inputInSpace,
                                                          bool nonlinear, bool extendedRange, EIlluminant illuminant,
                                                          int, EShaderPrecision precision);

  // "vec2 closestTexCoord(vec2 texCoord0, vec2 texCoord1)": with both taken modulo 1, the copy of texCoord1
  // shifted by at most one step d = 1 / scale along each axis that lies nearest to texCoord0 (ties keep the
  // earlier candidate, texCoord1 itself first).
  static QV::Graphics::CSource ClosestTexCoordFunc(float scale);
};

}  // namespace QV::Shaders
