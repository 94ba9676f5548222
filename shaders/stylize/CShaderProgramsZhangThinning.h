#pragma once

// One sub-iteration of Zhang-Suen thinning as a fragment program: a foreground pixel on the boundary of a
// stroke is set to the background when removing it neither breaks the stroke nor shortens an end.
// Alternating "uSubiteration" 0.0 and 1.0 over a ping-pong pair (CRender::ZhangLineThinning) thins strokes
// to one pixel. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// The nine taps are read from img0 at the pixel and its neighbours one texel ("uInvTextureDimensions", vertex
// stage) away, in the channel listed in components. brightForeground: the foreground is bright, otherwise
// dark. output is the GLSL expression written to the fragment output; it may use the float v, the result.
// Both forms refuse, with a log line and the slot left empty, a varying limit below 9 and a channel list that
// is not one index 0 to 3.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsZhangThinning {
  // The reference form: for two-valued images (exactly 0.0 and 1.0), exact comparisons, the sub-iteration's
  // conditions chosen by an if statement. A kept pixel keeps its read value.
  static void CreateReferenceZhangLineThinningShader(QV::Graphics::IShaderProgram*& program,
                                                     const std::vector<int>& components, const std::string& output,
                                                     bool brightForeground, int maxVaryings,
                                                     EShaderPrecision samplerPrecision, EShaderPrecision precision);
  // The compact form: each read thresholded at 0.5, conditions chosen arithmetically without branches. A kept
  // pixel gets its thresholded value.
  static void CreateZhangLineThinningShader(QV::Graphics::IShaderProgram*& program, const std::vector<int>& components,
                                            const std::string& output, bool brightForeground, int maxVaryings,
                                            EShaderPrecision samplerPrecision, EShaderPrecision precision);
};

}  // namespace QV::Shaders
