#pragma once

// Histogram programs: every input pixel becomes one point drawn at the column of its bin in a one-row
// target, and the target counts them. The float variant adds 1.0 with additive blending; the integer variant
// adds 1 to the fetched framebuffer value. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h);
// CRender::Histogram draws them.
//
// The target is binCount texels wide. A count is exact only in a format whose channels hold it: a float
// target must be 32-bit float (R32F), since a half-float channel stops adding 1.0 at 2048 and an 8-bit one
// at 1.0; the integer variant needs a 32-bit integer target (R32I or RGBA32UI).
//
// Bin placement: value c (0 to 1) of the counted channel lands in the bin nearest to c (binCount - 1); an
// 8-bit value v read as v / 255 lands exactly in bin v of 256. Values more than half a bin outside 0 to 1
// fall outside the target and are not counted.
//
// Both draw a one-vertex array (float attribute vaPosition = 0.0) as points, one instance per input pixel;
// the vertex stage reads instance i's pixel (i mod uTextureDimensionX, i div uTextureDimensionX) from img0
// with texelFetch. uTextureDimensionX starts as 0; the driver sets it to the input's width.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsHistogram {
  // Channels are 0 to 3 (r, g, b, a) and binCount at least 1; anything else is refused with a log line (the
  // slot stays empty). The float program writes only the output channel (its colour mask).
  static void CreateFloatHistogramShader(QV::Graphics::IShaderProgram*& slot, int inputChannel, int outputChannel,
                                         int binCount, EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // Needs framebuffer fetch; on a device without it the slot stays empty, with a log line.
  static void CreateHistogramShader(QV::Graphics::IShaderProgram*& slot, int inputChannel, int outputChannel,
                                    int binCount, EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // The vertex stage both share. Writes nothing (and logs) for a channel outside 0 to 3 or a bin count
  // below 1.
  static void HistogramVertexShader(int inputChannel, int binCount, EShaderPrecision samplerPrecision,
                                    EShaderPrecision precision, CShaderSource& vertexSource);
};

}  // namespace QV::Shaders
