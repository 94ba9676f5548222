#pragma once

// The grid program: cuts a regular grid of thin lines out of the red channel of the image already in the
// target. A pixel whose coordinate lies in [k * interval, k * interval + 0.5) for a whole k, along x for
// the horizontal lines or along y for the vertical ones, gets red 0; every other pixel keeps its red. The
// program writes (red, 1, 0, 0). It reads the target by framebuffer fetch and works out pixel coordinates
// in its vertex stage. One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Vertex uniforms: uModelViewProjectionTextureMatrix (identity; only its upper-left 3x3 part turns and
// scales the unit coordinate) and uTextureDimensions ((0, 0); the target's size in pixels, set before
// drawing). Fragment uniforms, not set by the generator: uHorizontalInterval with horizontal,
// uVerticalInterval with vertical (spacing in pixels).

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsGrid {
  // At least one direction must be cut: without either, or with a precision outside its enumeration, the
  // slot stays empty (one log line). The integer does not change the program.
  static void CreateGridShader(QV::Graphics::IShaderProgram*& program, bool horizontal, bool vertical, int unused,
                               EShaderPrecision precision);
};

}  // namespace QV::Shaders
