#pragma once

// What the float passes along the flow (the shock filters, the streamline smoothing) share around their own
// fragment code: the full-screen vertex stage rendering to a texture, the fragment header, the first texture
// coordinate and the uniforms; and storing the program with its texel size uniform at zero.

#include <initializer_list>
#include <string>

#include "graphics/IShaderProgram.h"
#include "math/CVector.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders::FlowFieldPasses {

// Opens both stages and returns the fragment stage. Its uniforms are the samplers img0, img1, ... at the
// given precisions, the texel size uInvTextureDimensions, the pass's own further uniforms, and what the
// texture coordinates need when no varying is left for them.
inline QV::Graphics::IShaderSource& Scaffolding(const char* name, std::initializer_list<std::string> samplerPrecisions,
                                                const std::string& furtherUniforms, int maxTextureVaryings,
                                                EShaderPrecision precision, CShaderSource& vertex,
                                                CShaderSource& fragment) {
  CShaderProgramsScaffolding::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << CShaderProgramsScaffolding::FragmentShaderHeader(precision, false, false, EShaderDataType::Float,
                                                                 name, 0);
  f.In() << CShaderProgramsScaffolding::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);
  int unit = 0;
  for (const std::string& samplerPrecision : samplerPrecisions)
    f.Uniforms() << "uniform " << samplerPrecision << " sampler2D img" << unit++ << ";\n";
  f.Uniforms() << "uniform vec2 uInvTextureDimensions;\n"
               << furtherUniforms
               << CShaderProgramsScaffolding::ShaderVaryingTextureDefinitionUniform(1, false, maxTextureVaryings);
  return f;
}

// Stores the program in the slot; false, as the store says, when it was not built.
inline bool Store(QV::Graphics::IShaderProgram*& slot, const CShaderSource& vertex, const CShaderSource& fragment,
                  const char* name) {
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, name)) return false;
  slot->Uniform2f("uInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  return true;
}

}  // namespace QV::Shaders::FlowFieldPasses
