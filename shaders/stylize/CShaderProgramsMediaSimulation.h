#pragma once

// The media-simulation program: lays the colour already in the target onto a grained ground. The red
// channel h of a grain texture decides per pixel how much of the stored coverage survives: the coverage
// a (the stored alpha mapped into uAlphaRange) is doubled where h is 0 and doubled less one where h is 1,
// blended between and clamped to [0, 1]; the ground colour fills the rest. For premultiplied colour the
// result is the colour at the new coverage over the ground, with the new coverage as alpha; the stored
// colour is only ever scaled down. The target is read and rewritten by framebuffer fetch. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Sampler img0, the grain (lowp). Uniforms: uModelViewProjectionTextureMatrix maps the quad's corners to
// grain coordinates (its initial value is the device's full-screen quad matrix, like the position's, so
// the caller sets it), uAlphaRange ((0, 1): stored alpha 0 maps to x, 1 to y), uColor (white; the ground,
// rgb used).

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsMediaSimulation {
  // A precision outside its enumeration is refused (one log line, slot left empty).
  static void CreateMediaSimulationShader(QV::Graphics::IShaderProgram*& program, int varyingLimit,
                                          EShaderPrecision precision);
};

}  // namespace QV::Shaders
