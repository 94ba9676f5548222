#pragma once

// One separable pass of an unweighted grey-scale dilation or erosion: the maximum or minimum of n texels
// along x or y. Dilation grows the foreground whatever its polarity (a bright foreground takes the maximum,
// a dark one the minimum). Optionally the result is clamped by a mask (one step of a geodesic dilation or
// erosion) and turned into the morphological gradient against the source (f - v for a bright foreground,
// 1 + f - v for a dark one). One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Samplers: img0 the image, img1 the mask (useMask), img2 the source of the gradient (gradient), all read
// with the channels of components. Before drawing set uInvTextureDimension to 1 / width (horizontal) or
// 1 / height (vertical); it starts at 0.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsSimpleMorphology {
  // output is the expression assigned to fragColor, over v, c0 and m or f when declared. Fewer than three
  // or an even number of taps, or an empty channel list, is refused with a log line.
  static void CreateSimpleDilationErosionShader(QV::Graphics::IShaderProgram*& program, int taps, bool brightForeground,
                                                bool dilate, bool useMask, bool gradient, bool vertical,
                                                const std::vector<int>& components, const std::string& output,
                                                int maxVaryings, EShaderPrecision samplerPrecision,
                                                EShaderPrecision precision);
};

}  // namespace QV::Shaders
