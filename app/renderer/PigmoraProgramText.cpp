#include "app/renderer/PigmoraProgramText.h"

#include "app/signature/EngineNames.h"
#include "shaders/core/QVShaderPrograms.h"

namespace PigmoraProgramText {

void WriteFragmentHeader(QV::Shaders::CShaderSource& fragment, QV::Shaders::EShaderPrecision precision,
                         bool framebufferFetch) {
  fragment.m_source->Header() << CShaderPrograms::FragmentShaderHeader(
      precision, framebufferFetch, false, QV::Shaders::EShaderDataType::Float, "n/a", -1);
}

void DeclareCoordinates(QV::Shaders::CShaderSource& fragment, int count, int maxVaryings) {
  fragment.m_source->Uniforms() << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(count, false, maxVaryings);
  fragment.m_source->In() << CShaderPrograms::ShaderVaryingTextureDefinition(count, true, true, maxVaryings);
}

QV::Graphics::IShaderSource& OpenOneCoordinatePass(QV::Shaders::CShaderSource& vertex,
                                                   QV::Shaders::CShaderSource& fragment,
                                                   QV::Shaders::EShaderPrecision precision, int maxVaryings,
                                                   const std::string& uniforms) {
  CShaderPrograms::VertexShader4(false, false, false, true, maxVaryings, precision, vertex);
  WriteFragmentHeader(fragment, precision);
  fragment.m_source->Uniforms() << uniforms;
  DeclareCoordinates(fragment, 1, maxVaryings);
  return *fragment.m_source;
}

std::string Read(const QV::Graphics::IDevice& device, const char* unit, const char* coordinate) {
  return device.FragmentShaderTextureCall(unit) + coordinate + ")";
}

QV::Graphics::sBlending AddBlending(QV::Graphics::EBlendFunctionSeparateSource sourceRGB,
                                    QV::Graphics::EBlendFunctionSeparateDestination destinationRGB,
                                    QV::Graphics::EBlendFunctionSeparateSource sourceAlpha,
                                    QV::Graphics::EBlendFunctionSeparateDestination destinationAlpha) {
  return QV::Graphics::sBlending::Added(sourceRGB, destinationRGB, sourceAlpha, destinationAlpha);
}

}  // namespace PigmoraProgramText
