#include "shaders/core/OneCoordinatePass.h"

#include "shaders/core/CShaderProgramsScaffolding.h"

namespace QV::Shaders::OneCoordinatePass {

void Open(const char* generator, const QV::Graphics::CSource& uniforms, bool twoDimensional, int maxTextureVaryings,
          EShaderPrecision precision, CShaderSource& vertex, CShaderSource& fragment) {
  using S = CShaderProgramsScaffolding;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, generator, 0);
  f.Uniforms() << uniforms << S::ShaderVaryingTextureDefinitionUniform(1, twoDimensional, maxTextureVaryings);
  f.In() << S::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);
}

}  // namespace QV::Shaders::OneCoordinatePass
