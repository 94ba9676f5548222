#pragma once

// Drawing bands with a distance field: pixels closer to a region's border than an edge receive the gray
// "uGray" in one colour channel of the target, pixels beyond it keep the target's value, with a soft
// transition between, optionally widened by the screen-space derivative (anti-aliasing) and optionally
// varied by a second gray image. Drawn by CRender::UsingDistanceField; three bands can share one target, one
// per channel. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The field in img0 (red) is what the distance-field programs write for the same sign: signs 0 and 1 store
// 0.5 + s / 2M and the program takes d = |2D - 1|; sign 2 stores d = distance / M.

#include <cstdint>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/QVShaderTypes.h"
#include "shaders/stylize/CShaderProgramsJumpFlood.h"

namespace QV::Shaders {

// How DistanceFieldD makes its two smoothstep edges from uEdges = (x, y). For 1 to 3 a gray term
// t = (1 - smoothstep(uVaryEdges.x, uVaryEdges.y, gray))^uExponent is 1 for dark and 0 for light pixels.
//  0 fixed: x .. max(y, x + 1/255);   1 width follows t: x .. x + max(y t, 1/255);
//  2 both follow t: x t .. max(y t, 1/255);   3 position follows t: x + y t .. that + 1/255.
enum class EDistanceFieldVaryType : std::int32_t { Fixed = 0, Width = 1, Both = 2, Position = 3 };

struct CShaderProgramsDistanceFieldRender {
  // "float DistanceFieldD(float d, vec2 edges)" (type 0) or "float DistanceFieldD(float d, float gray, vec2
  // edges, vec2 varyEdges, float exponent)": the coverage, 0 inside the band and 1 beyond it. Empty for an
  // unknown type.
  static QV::Graphics::CSource FragmentShaderFunctionDistanceFieldD(EDistanceFieldVaryType varyType, bool antialias);

  // The band program for channel 0 red, 1 green, 2 blue (3 or more: every channel masked off). components is
  // the one channel of img1 holding the gray (vary types 1 to 3). Colour space and illuminant do not affect
  // it. Blending writes uGray (1 - c) + target c into the channel. Refused with a log line (slot left empty):
  // a sign above 2, a vary type above 3, a gray channel list that is not one index 0 to 3 where it is read.
  static void CreateRenderUsingDistanceFieldByGrayShader(QV::Graphics::IShaderProgram*& program, int channel,
                                                         EDistanceFieldSign sign, EDistanceFieldVaryType varyType,
                                                         bool antialias, const std::vector<int>& components,
                                                         EColorSpace colorSpace, EIlluminant illuminant,
                                                         int varyingLimit, EShaderPrecision precision);

  // uEdges from distances in pixels: with k = 1/maxDistance, x = edgeDistance k for sign 2 (0.5 edgeDistance
  // k + 0.5 for signed fields) and the width u = edgeWidth k (half that for signed fields); y = x + u for
  // vary types 0 and 2, u for 1 and 3, when edgeWidth > 0 or edgeWidth is 0 with a vary type other than 0;
  // otherwise y = x.
  static void RenderUsingDistanceFieldByGrayParameters(EDistanceFieldSign sign, float maxDistance, float edgeDistance,
                                                       float edgeWidth, EDistanceFieldVaryType varyType,
                                                       QV::Math::CVector2<float>& edges);
};

}  // namespace QV::Shaders
