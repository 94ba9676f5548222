#pragma once

// A threshold program: one channel of the input against "uEdge" (0.5 at first) becomes qc = 0.0 or 1.0, and
// the caller's output expression builds the output colour from qc. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).

#include <string>
#include <vector>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsBWQuantization {
  // edgeIncluded: qc = 1 from the edge on (v >= uEdge); otherwise only above it (v > uEdge). components must
  // name exactly one channel (others are refused with a log line). framebufferFetch reads the value from
  // fragColor instead of img0.
  static void CreateBWQuantizationShader(QV::Graphics::IShaderProgram*& program, bool edgeIncluded,
                                         const std::vector<int>& components, const std::string& output,
                                         bool framebufferFetch, int varyingLimit, EShaderPrecision samplerPrecision,
                                         EShaderPrecision precision);
};

}  // namespace QV::Shaders
