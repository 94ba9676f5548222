#include "shaders/core/OneCoordinatePass.h"

#include "shaders/core/CShaderProgramsScaffolding.h"

namespace QV::Shaders::OneCoordinatePass {

QV::Graphics::IShaderSource& Open(const char* generator, const QV::Graphics::CSource& uniforms, bool twoDimensional,
                                  int maxTextureVaryings, EShaderPrecision precision, CShaderSource& vertex,
                                  CShaderSource& fragment) {
  using S = CShaderProgramsScaffolding;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  return S::OpenFloatFragmentStage(generator, precision, false, uniforms, 1, true, twoDimensional, maxTextureVaryings,
                                   fragment);
}

QV::Graphics::IShaderSource& Open(const char* generator, const std::string& uniforms, bool twoDimensional,
                                  int maxTextureVaryings, EShaderPrecision precision, CShaderSource& vertex,
                                  CShaderSource& fragment) {
  return Open(generator, QV::Graphics::CSource() << uniforms, twoDimensional, maxTextureVaryings, precision, vertex,
              fragment);
}

}  // namespace QV::Shaders::OneCoordinatePass
