#pragma once

// The Canny edge detector on the GPU as a chain of programs. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h); CRender::CannyEdges runs the chain.
//
//   Gradient (Scharr-weighted 3x3, the neighbours and kernel of shaders/filter/CShaderProgramsMultiSobel.h)
//     of one channel: output (dx, dy, |g|, a), (dx, dy) the unit gradient direction ((0, 0) where there is
//     none), stored as 0.5 d + 0.5 with encodeDirection (for 8-bit targets); a = step(threshold, |g|) with
//     thresholdAlpha, else 1.0.
//   Non-maximum suppression: reads the gradient texture, which must be bound with linear sampling (declared
//     as its required template), at the pixel and one texel before and after it along the unit direction,
//     not quantised to sectors; a pixel whose magnitude is at least both neighbours' keeps the grade
//     smoothstep(uDoubleThreshold.x, uDoubleThreshold.y, |g|), every other pixel 0. Output (v, v, v, v):
//     0 suppressed, 1 strong, in between weak. uDoubleThreshold starts as (0.025, 0.125).
//   Hysteresis pass: reads the grade from one channel of the previous pass at the pixel and its eight
//     neighbours; a pixel above 254/255, or above 1/255 with a neighbour above 254/255, becomes 1, others keep
//     their grade, so each pass extends the strong edges by one pixel along chains of weak ones. The final
//     pass then gives step(254/255, v) (1 - that with invert): one value for edges, the other for the rest.
// Each program's uInvTextureDimensions, one texel of the texture it reads, starts as (0, 0).
//
// Channel arguments must be 0 to 3, the varying limit at least what the program reads (8 coordinates for
// the gradient, 1 for the suppression, 9 for the hysteresis) and the threshold finite; anything else is
// refused with one log line before any text is written, and the slot stays empty.

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsCanny {
  static void CreateScharrGradientShader(QV::Graphics::IShaderProgram*& program, int component, bool encodeDirection,
                                         bool thresholdAlpha, float threshold, int maxTextureVaryings,
                                         EShaderPrecision samplerPrecision, EShaderPrecision precision);
  static void CreateCannyNonMaximumSuppressionShader(QV::Graphics::IShaderProgram*& program, bool encodedDirection,
                                                     int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                                     EShaderPrecision precision);
  static void CreateCannyMultiPassEdgeTrackingByHysteresisShader(QV::Graphics::IShaderProgram*& program,
                                                                 int component, bool final, bool invert,
                                                                 int maxTextureVaryings,
                                                                 EShaderPrecision samplerPrecision,
                                                                 EShaderPrecision precision);
};

}  // namespace QV::Shaders
