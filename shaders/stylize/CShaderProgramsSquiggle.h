#pragma once

// Squiggles: every pixel reads its image at a position moved along a local eigenvector by a squiggle
// signal, a noise or a wave laid over the image, so lines and edges wobble. This group owns the signals
// (ESquiggleBasedOn and the GLSL getSquiggle it selects), the fade getSquiggleStrength, the vertex stage
// that makes the signal's coordinates, and the plain squiggle program that copies an image through the
// displacement. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h); the squiggle uniforms are
// normally set through CShaderProgramsInlineHelpers::SetCommonSquiggleUniforms.
//
// Signals s at the squiggle coordinate u (vTexture1; vTexture2 the second one of value 4):
//   0 snoise(u)   1 snoise(vec2(v, v)), v = snoise(u)   2 psrnoise(u, vec2(2.0), 0.0)   3 cos(u.x) cos(u.y)
//   4 mix(cos product at vTexture1, snoise(vTexture2), uCosineNoiseMix)
//   5, 6 a cosine or triangle wave along the flow-rotated axis of sub-tiles, shifted by uShift.

#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsInlineHelpers.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsSquiggle {
  // The vertex stage with n squiggle coordinates: vTexture0 the screen coordinate, vTexture(i+1) that
  // coordinate through uModelViewProjectionTextureMatrix<i>; marked render-to-texture.
  static void VertexShader6(EShaderPrecision precision, int n, int varyingLimit, CShaderSource& source);

  // The extra uniform of the signal ("uniform float uCosineNoiseMix;\n" for 4, "uniform float uShift;\n"
  // for 5 and 6), the call of getSquiggle in main, and for 5 and 6 the line naming the minor eigenvector
  // from the local "eigenvector" (the minor one when readMinor, else the major one turned a quarter).
  static QV::Graphics::CSource SquiggleBasedOnUniforms(ESquiggleBasedOn basedOn);
  static QV::Graphics::CSource SquiggleBasedOnString(ESquiggleBasedOn basedOn);
  static QV::Graphics::CSource SquiggleBasedOnMinorEigenvectorString(ESquiggleBasedOn basedOn, bool readMinor);
  // Initial values of the signal's extra uniform: uCosineNoiseMix 0.5, uShift 0.0. Nothing for an empty slot.
  static void SquiggleBasedOnDefaultUniforms(QV::Graphics::IShaderProgram*& program, ESquiggleBasedOn basedOn);

  // "float getSquiggleStrength(vec2 eigenvector)": 1, fading to 0 as the eigenvector comes within about a
  // degree of the anti-diagonal (-1, 1), where the signal coordinates would line up with it.
  static const QV::Graphics::CSource& FragmentShaderFunctionSquiggleBasedOnStrength();
  // The noise functions the signal needs and getSquiggle; for 5 and 6 each sub-tile carries periodsPerTile
  // periods (the program pastes the flow-aligned coordinate function before it). Empty for values above 6.
  static QV::Graphics::CSource FragmentShaderFunctionSquiggleBasedOn(ESquiggleBasedOn basedOn, float periodsPerTile);

  // Copies the listed channels of img0 (sampler precision imagePrecision) read at the displaced position
  // vTexture0 + uAmplitude * strength * s * e * uInvTextureDimensions, e the eigenvector of img1 (the
  // structure tensor with eigenvectorFromStructureTensor, else the packed minor eigenvector), the minor one
  // when readMinor. With withMask img3's red scales the strength between uMaskRange.x and .y. Channels not
  // listed are written 0 (alpha 1). Initial values: texture matrices identity, uInvTextureDimensions (0, 0)
  // (no displacement), uAmplitude 1, uMaskRange (0, 1), the signal's default. The program needs 2 varyings
  // (3 for value 4). Unknown signals, smaller limits and channel lists that are empty or hold values
  // outside 0..3 or repeats are refused with a log line and leave the slot empty.
  static void CreateRenderSquiggleShader(QV::Graphics::IShaderProgram*& program, const std::vector<int>& components,
                                         bool eigenvectorFromStructureTensor, bool readMinor,
                                         ESquiggleBasedOn basedOn, bool withMask, int varyingLimit,
                                         EShaderPrecision imagePrecision, EShaderPrecision unused,
                                         EShaderPrecision precision);
};

}  // namespace QV::Shaders
