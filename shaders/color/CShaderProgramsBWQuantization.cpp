#include "shaders/color/CShaderProgramsBWQuantization.h"

#include "shaders/core/GeneratorNames.h"

namespace QV::Shaders {

void CShaderProgramsBWQuantization::CreateBWQuantizationShader(IShaderProgram*& program, bool edgeIncluded,
                                                               const std::vector<int>& components,
                                                               const std::string& output, bool framebufferFetch,
                                                               int varyingLimit, EShaderPrecision samplerPrecision,
                                                               EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateBWQuantizationShader";
  const auto [type, swizzle, readSwizzle] = CShaderProgramsTextureReads::ChannelStrings(components);
  // qc is one float: the threshold is taken of one channel.
  if (type != "float") {
    CLog::Format("%s: the threshold needs exactly one channel; no program", kName);
    return;
  }

  CShaderSource vertex;
  S::FetchOrScreenVertexShader(framebufferFetch, varyingLimit, precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, kName, 0);
  if (!framebufferFetch) source.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0);
  source.Uniforms() << "uniform float uEdge;\n";
  if (!framebufferFetch) {
    source.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(1, false, varyingLimit);
    source.In() << S::ShaderVaryingTextureDefinition(1, true, true, varyingLimit);
  }

  const std::string value = R::TargetOrTexture0(framebufferFetch) + swizzle;
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n";
  if (edgeIncluded)
    main << "    float qc = step(uEdge, " << value << ");\n";
  else
    main << "    float qc = 1.0 - step(" << value << ", uEdge);\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform1f("uEdge", 0.5f);
}

}  // namespace QV::Shaders
