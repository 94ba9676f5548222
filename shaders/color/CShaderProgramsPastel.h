#pragma once

// The stand-alone pastel program: only the pastel step of the colour-adjustment program, over img0 or over
// the target's own colour (framebuffer fetch), with the same uniform names. One group of CShaderPrograms
// (shaders/core/QVShaderPrograms.h).

#include <string>

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/CShaderProgramsTonalAdjustments.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsPastel {
  // method 1 RGB, 2 HSL, 3 HSV; output is the GLSL expression of the fragment output made from the pastel
  // colour vec3 c0 (for example "vec4(c0, 1.0)"). Uniforms start at "uPastelStrength" 0.5 and every range of
  // the method (0, 1). Method None and unknown methods, and framebuffer fetch on a device without it, are
  // refused with a log line (slot left empty). The int does not affect the program.
  static void CreatePastelShader(QV::Graphics::IShaderProgram*& program, EPastelMethod method, bool framebufferFetch,
                                 const std::string& output, int, EShaderPrecision img0Precision,
                                 EShaderPrecision precision);
};

}  // namespace QV::Shaders
