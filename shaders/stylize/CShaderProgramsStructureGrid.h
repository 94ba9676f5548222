#pragma once

// The structure-grid program: places every pixel in a periodic grid that follows the flow. Around the pixel
// it samples a profile of one channel of img0 along the flow line, 2n + 1 rows each averaged over 2n + 1
// samples across the flow, and fits a sawtooth of period n pixels rising by 0.5/255 per pixel to it; the
// fitted phase t (0 up to 0.5 * n / 255, in steps of 0.0625/255) is the pixel's place in the grid. The flow
// comes from img1: a structure tensor (E, G, F in rgb) or a minor eigenvector packed as 0.5 * v + 0.5 in
// rg. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Samplers img0 (the values) and img1 (the flow: mediump for a tensor, lowp for a packed vector). Uniform
// uInvTextureDimensions ((0, 0); one pixel step, set before drawing). The caller's output expression,
// assigned to fragColor, may use "t" and "eigenvector" (the flow read at the pixel). The program writes
// without blending, through the caller's channel mask.

#include <string>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "graphics/IDevice.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsStructureGrid {
  // The largest period: a fragment reads (2n + 1)^2 values, so larger ones make no sense on any device.
  static constexpr int kMaxStructureGridPeriod = 64;

  // n: the period in pixels, also the half-length of the profile and the half-width of each row; 1 to
  // kMaxStructureGridPeriod. minor: the profile follows the minor eigenvector, otherwise the major one (rows always run
  // across the followed direction). component: the channel of img0, 0 to 3. Refused (one log line, slot left empty): n
  // outside 1..kMaxStructureGridPeriod, a channel outside 0..3, an empty output, a precision outside its enumeration.
  // The final flag does not change the program.
  static void CreateStructureGridShader(QV::Graphics::IShaderProgram*& program, int n, bool minor, bool fromTensor,
                                        int component, const std::string& output,
                                        const QV::Graphics::sColorMask& colorMask, int varyingLimit,
                                        EShaderPrecision samplerPrecision, EShaderPrecision precision, bool unused);

  // "float structureGridRow(vec2 vTexture, vec2 eigenvector)": the mean of the channel (swizzle, e.g. ".r")
  // of img0 at vTexture and at n steps of eigenvector (in texture units) to either side of it. An n outside
  // 0..kMaxStructureGridPeriod gives an empty text and one log line.
  static QV::Graphics::CSource FragmentShaderFunctionStructureGridRow(const std::string& swizzle, int n);
  // "float structureGrid(vec2 eigenvector, vec2 invTextureDimensions)": the profile from vTexture0 along
  // the flow of img<image>, n pixels each way, with structureGridRow across it, and the phase of the best
  // fitting sawtooth (the first of equal fits). order 2 reads the next direction at the midpoint of the
  // step, any other order once. It calls structureGridRow and readMinorEigenvector / readNextMinorEigenvector
  // (the major ones when minor is false), which come before it. The first string is not used. An n outside
  // 1..kMaxStructureGridPeriod gives an empty text and one log line.
  static QV::Graphics::CSource FragmentShaderFunctionStructureGrid(const std::string& unused, bool minor, int order,
                                                                   int n, const std::string& image);
};

}  // namespace QV::Shaders
