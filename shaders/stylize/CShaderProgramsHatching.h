#pragma once

// The hatching program: an image redrawn as pen hatching from a tonal art map. Six hatch textures of
// increasing stroke density (lightest first) sit in the red, green and blue channels of two textures; each
// pixel finds its tone k = 2g - g^4 (g its gray, or the luma of its colour), picks the two levels whose
// thresholds surround it and blends them linearly; above the top threshold it fades to white paper, below
// the lowest to black. The pattern is laid over the image turned by 45 degrees; an edge mask darkens the
// result. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Samplers: img0 the image at vTexture0, img1 levels 1 to 3 and img2 levels 4 to 6 at the hatch coordinate
// vTexture1 (bind them with repeat wrapping: the coordinate leaves 0..1), img3 the edge mask (alpha).
// Uniforms: uTextureScale (1, 1) and uTextureTranslate (0, 0) scale and move the hatch coordinate before
// the turn. Output: gray mode vec4(L e) in every channel; colour mode the colour e (1 - L) rgb + e L with
// its luma in alpha.

#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsHatching {
  // h0 < h1 < ... < h5 are the tone thresholds on a 0..255 scale, written into the text; components selects
  // colour mode (0, 1, 2 or 0, 1, 2, 3) or gray mode (one index, that channel the gray). The program needs
  // 2 texture-coordinate varyings. Thresholds that are not strictly increasing inside (0, 255) (a zero
  // divisor), other channel lists and smaller limits are refused with a log line and leave the slot empty.
  static void CreateHoppeHatchShader(QV::Graphics::IShaderProgram*& program, float h0, float h1, float h2, float h3,
                                     float h4, float h5, const std::vector<int>& components, int varyingLimit,
                                     EShaderPrecision precision);
};

}  // namespace QV::Shaders
