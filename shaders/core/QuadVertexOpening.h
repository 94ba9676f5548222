#pragma once

// The opening most vertex stages over the unit-square quad share, for generators that write the rest of
// the stage themselves.

#include <string>

#include "graphics/IShaderSource.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// The header (marked as rendering to a texture), uModelViewProjectionMatrix followed by the given uniform
// lines, and the vaPosition attribute. Returns the stage's source: the caller goes on with its varyings and
// main(), which the sections' writing order puts after these.
inline QV::Graphics::IShaderSource& OpenQuadVertexStage(EShaderPrecision precision, const std::string& uniforms,
                                                        CShaderSource& vertex) {
  auto& source = *vertex.m_source;
  source.Header() << CShaderProgramsScaffolding::VertexShaderHeader(precision, true);
  source.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n" << uniforms;
  source.In() << CShaderProgramsScaffolding::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  return source;
}

}  // namespace QV::Shaders
