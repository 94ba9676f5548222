#pragma once

// One step of line-integral smoothing: each pixel becomes 0.451863 of itself plus 0.274069 of each of its
// two neighbours one step along (or, with majorEigenvector, across) the local orientation of the structure
// tensor, the three taps of a unit Gaussian. Repeated, it smooths along flow lines. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Units: img0 the image (lowp), img1 the structure tensor (xx, yy, xy) in rgb (mediump) or a packed minor
// direction in rg (lowp), img2 with edgeMask a mask whose alpha multiplies the result. The step from a pixel
// to a neighbour is the unit direction times uInvTextureDimensions, which starts as (0, 0) (every tap then
// reads the pixel itself) and which the caller sets, usually to the reciprocal texture size. The neighbours
// fall between texels, so the caller binds img0 with linear sampling.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsLineIntegral {
  //   components: the channels smoothed (type T of c0 ... c3); a list without a channel 0 to 3 is refused
  //               with a log line (the slot stays empty).
  //   outputExpression: assigned to fragColor (a vec4); the smoothed value is c3.
  //   saturation: unless 1.0, and when r, g and b are all smoothed, c3.rgb goes through the saturation matrix
  //               of that strength.
  //   fromStructureTensor: img1 holds the tensor; otherwise a direction packed as 0.5 d + 0.5.
  static void CreateLineIntegralShader(QV::Graphics::IShaderProgram*& slot, const std::vector<int>& components,
                                       const std::string& outputExpression, bool edgeMask, bool majorEigenvector,
                                       float saturation, bool fromStructureTensor, int maxTextureVaryings,
                                       EShaderPrecision precision);
};

}  // namespace QV::Shaders
