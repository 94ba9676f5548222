#pragma once

// The Sobel program: one 3x3 gradient pass over chosen channels of a texture, each channel's gradient
// magnitude shaped by an exponent and an inversion of its own. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).
//
// The eight neighbours and the kernel are those of the multi-channel Sobel program
// (shaders/filter/CShaderProgramsMultiSobel.h), applied to the raw texture values:
//   sx = 0.183 (c0 + c1 - c2 - c3) + 0.634 (c4 - c5), sy = 0.183 (c2 + c0 - c3 - c1) + 0.634 (c6 - c7),
// all gradient channels at once. The magnitude of the k-th gradient channel (ascending channel order) is
//   vk = clamp(pow(length((sx_k, sy_k)), uExponentInvertk.x), 0, 1), and 1 - vk when uExponentInvertk.y
// is 1.0; the uniforms start at (1.0, 0.0). uInvTextureDimensions, one texel of the source, starts as
// (0, 0) (every gradient zero). With centre channels the pixel's own texel is read as c8.
//
// The output expression (a vec4) may use c0 ... c7 (gradient type), c8 (centre type), sx, sy and v0 ... v3.

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsSobel {
  //   gradientComponents: one to four distinct channels 0 to 3; centreComponents: channels 0 to 3, possibly
  //   none. maxTextureVaryings: at least 8, 9 with centre channels. Other values are refused with a log line
  //   before any text is written (the slot stays empty).
  static void CreateSobelShader(QV::Graphics::IShaderProgram*& program, const std::vector<int>& gradientComponents,
                                const std::vector<int>& centreComponents, const std::string& outputExpression,
                                int maxTextureVaryings, EShaderPrecision samplerPrecision,
                                EShaderPrecision precision);
};

}  // namespace QV::Shaders
