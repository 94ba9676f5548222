#pragma once

// Pieces the painting controller's own program texts share: the fragment header, the texture-coordinate
// declarations, a texel read in the device's words, and the blending records its programs carry.

#include <string>

#include "graphics/IDevice.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace PigmoraProgramText {

// The library's fragment header for float output (in-out with framebuffer fetch).
void WriteFragmentHeader(QV::Shaders::CShaderSource& fragment, QV::Shaders::EShaderPrecision precision,
                         bool framebufferFetch = false);
// count texture coordinates vTexture0 ... through the library's varying declarations.
void DeclareCoordinates(QV::Shaders::CShaderSource& fragment, int count, int maxVaryings);
// Opens a full-screen pass into a texture that reads along vTexture0: the library's vertex stage, then the
// fragment header, the given uniforms and the coordinate. Returns the fragment stage for the rest.
QV::Graphics::IShaderSource& OpenOneCoordinatePass(QV::Shaders::CShaderSource& vertex,
                                                   QV::Shaders::CShaderSource& fragment,
                                                   QV::Shaders::EShaderPrecision precision, int maxVaryings,
                                                   const std::string& uniforms);
// The texel of sampler img<unit> at coordinate: "texture(img0, vTexture0)" in the device's text.
std::string Read(const QV::Graphics::IDevice& device, const char* unit, const char* coordinate);
// An enabled, additive blending record of the four factors; every channel written.
QV::Graphics::sBlending AddBlending(QV::Graphics::EBlendFunctionSeparateSource sourceRGB,
                                    QV::Graphics::EBlendFunctionSeparateDestination destinationRGB,
                                    QV::Graphics::EBlendFunctionSeparateSource sourceAlpha,
                                    QV::Graphics::EBlendFunctionSeparateDestination destinationAlpha);

}  // namespace PigmoraProgramText
