#pragma once

// The overlay program: a texture drawn over the painting, as it is (colour and alpha, straight) or as a
// coverage mask from its red channel tinted with uColor (premultiplied), optionally repeated per unit of the
// coordinate with a transform about each tile's centre. Its blending leaves the target's alpha as it was.
// One group of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// Sampler img0, the overlay. Uniforms: uTextureMatrix (identity) maps the quad to the overlay's coordinate;
// tiled form uTileCenteredMatrix (identity), applied to the centred coordinate as a row vector; tinted form
// uColor (white).

#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

struct CShaderProgramsOverlay {
  // The first flag and the varying limit do not change the program.
  static void CreateOverlayShader(QV::Graphics::IShaderProgram*& program, bool unused, bool tinted, bool tiled,
                                  int varyingLimit, EShaderPrecision precision);
};

}  // namespace QV::Shaders
