#include "shaders/stylize/CShaderProgramsSimpleMorphology.h"

#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

void CShaderProgramsSimpleMorphology::CreateSimpleDilationErosionShader(
    IShaderProgram*& program, int taps, bool brightForeground, bool dilate, bool useMask, bool gradient, bool vertical,
    const std::vector<int>& components, const std::string& output, int maxVaryings, EShaderPrecision samplerPrecision,
    EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateSimpleDilationErosionShader";
  if (taps < 3 || taps % 2 == 0) {
    CLog::Format("%s: the tap count must be odd and at least 3, not %d; no program", kName, taps);
    return;
  }
  std::string type;
  std::string swizzle;
  std::string readSwizzle;
  R::Components(components, true, false, type, swizzle, readSwizzle);
  if (type.empty()) {
    CLog::Format("%s: no channel to filter; no program", kName);
    return;
  }

  CShaderSource vertex;
  auto& vsource = *vertex.m_source;
  vsource.Header() << S::VertexShaderHeader(precision, true);
  vsource.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\n"
                     << "uniform float uInvTextureDimension;\n";
  vsource.In() << S::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  vsource.Out() << S::ShaderVaryingTextureDefinition(taps, true, false, maxVaryings);
  vsource.Main() << "\nvoid main()\n{\n"
                 << "    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
                 << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
                 << R::VertexShaderVaryingTextureSet(taps, vertical, maxVaryings, "vTexture") << "}\n";

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  const std::string& samplerKeyword = S::PrecisionQualifier(samplerPrecision);
  source.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << "uniform " << samplerKeyword << " sampler2D img0;\n";
  if (useMask) source.Uniforms() << "uniform " << samplerKeyword << " sampler2D img1;\n";
  if (gradient) source.Uniforms() << "uniform " << samplerKeyword << " sampler2D img2;\n";
  source.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(taps, false, maxVaryings);
  source.In() << S::ShaderVaryingTextureDefinition(taps, true, true, maxVaryings);

  const std::string op = StylizeText::MorphologyOperation(brightForeground, dilate);
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    " << type << " c0 = " << R::TextureCall(0) << "vTexture0)" << readSwizzle << ";\n"
       << R::FragmentShaderTextureReading(taps, 0, "c", vertical, type, readSwizzle, maxVaryings, "vTexture");
  if (useMask) main << "    " << type << " m = " << R::TextureCall(1) << "vTexture0)" << readSwizzle << ";\n";
  if (gradient) main << "    " << type << " f = " << R::TextureCall(2) << "vTexture0)" << readSwizzle << ";\n";
  main << "    " << type << " v = ";
  for (int i = 1; i < taps; ++i) main << op;
  main << "c0, c1)";
  for (int i = 2; i < taps; ++i) main << ", c" << i << ")";
  main << ";\n"
       << StylizeText::MorphologyMaskAndGradient(op, useMask, gradient, brightForeground) << "    "
       << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform1f("uInvTextureDimension", 0.0f);
}

}  // namespace QV::Shaders
