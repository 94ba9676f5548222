#pragma once

// One-pass grey-scale dilation or erosion over a two-dimensional structuring element, a filled square or a
// filled disc, every cell one tap. As many tap coordinates as the varying limit allows come from the vertex
// stage; the rest are offsets from the centre computed in the fragment stage, so the centre always travels
// in a varying. Polarity, mask clamp, gradient and output as CShaderProgramsSimpleMorphology. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Before drawing: img0 (and img1 mask, img2 gradient source) bound, uInvTextureDimensions = (1 / width,
// 1 / height); it starts at (0, 0).

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// 0 all size x size cells; 1 the cells (i, j), |i|, |j| <= size / 2, with i^2 + j^2 <= (size / 2)^2.
enum class EStructureElementShape : std::int32_t { Square = 0, Disc = 1 };

struct CShaderProgramsShapeMorphology {
  // The largest element side accepted.
  static constexpr int kMaxStructureElementSize = 255;

  // Fills the element: mask holds size x size cells in raster order (rows outer, from offset -size/2 up),
  // count the set cells, centre the index of the centre cell among the set cells. The size must be odd,
  // from 1 to kMaxStructureElementSize: any other size (an even disc would not fit its mask) and any other
  // shape give an empty mask, count 0 and centre -1, with a log line.
  static void StructureElementShape(EStructureElementShape shape, int size, std::vector<bool>& mask, int& count,
                                    int& centre);
  // Vertex Main lines: "vec2 k = uInvTextureDimensions;" and, for the first `limit` set cells, varying<t> =
  // centreName (+ vec2(col<c>, row<r>) away from the centre). Empty when width x height is not the mask's
  // size.
  static QV::Graphics::CSource VertexShaderShapeVaryingTextureSet(int width, int height, const std::vector<bool>& mask,
                                                                  const std::string& centreName, int limit,
                                                                  const std::string& varyingName);
  // Fragment Main lines declaring and reading every tap, "<type> <prefix><t> = read<swizzle>;": from the
  // varyings below the limit, from offsets of centreVarying beyond it. Empty when width x height is not the
  // mask's size. The fourth parameter is not read.
  static QV::Graphics::CSource FragmentShaderShapeTextureReading(int width, int height, const std::vector<bool>& mask,
                                                                 int unused, int sampler, const std::string& prefix,
                                                                 const std::string& type, const std::string& swizzle,
                                                                 const std::string& centreVarying, int limit,
                                                                 const std::string& varyingName);
  // The program. A shape or size that StructureElementShape refuses, or an empty channel list, leaves the
  // slot empty with a log line.
  static void CreateShapeDilationErosionShader(QV::Graphics::IShaderProgram*& program, EStructureElementShape shape,
                                               int size, bool brightForeground, bool dilate, bool useMask,
                                               bool gradient, const std::vector<int>& components,
                                               const std::string& output, int maxVaryings,
                                               EShaderPrecision samplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
