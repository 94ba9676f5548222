#pragma once

// The opening most full-screen filter passes share: a pass rendering to a texture that reads the image at one
// coordinate, vTexture0. Internal to the shader library, not part of CShaderPrograms.

#include <string>

#include "graphics/CSource.h"
#include "graphics/IShaderSource.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders::OneCoordinatePass {

// Writes the vertex stage (render-to-texture, vTexture0 in screen space), then the fragment stage's header,
// the given uniforms (samplers first), the texel-size uniform the coordinate needs when the varyings run out
// (vec2 when twoDimensional) and the coordinate's input. Returns the fragment stage's source: the caller writes
// the functions and main.
QV::Graphics::IShaderSource& Open(const char* generator, const QV::Graphics::CSource& uniforms, bool twoDimensional,
                                  int maxTextureVaryings, EShaderPrecision precision, CShaderSource& vertex,
                                  CShaderSource& fragment);
QV::Graphics::IShaderSource& Open(const char* generator, const std::string& uniforms, bool twoDimensional,
                                  int maxTextureVaryings, EShaderPrecision precision, CShaderSource& vertex,
                                  CShaderSource& fragment);

}  // namespace QV::Shaders::OneCoordinatePass
