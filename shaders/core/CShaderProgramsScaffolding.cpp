#include "shaders/core/CShaderProgramsScaffolding.h"

#include <algorithm>

#include "shaders/core/CShaderProgramsTables.h"
#include "shaders/core/ProgramTextPieces.h"

namespace QV::Shaders {

using QV::Graphics::CSource;
using T = CShaderProgramsTables;

namespace {

const std::string& KeywordRow(const std::string (&table)[3], std::int32_t index) {
  static const std::string empty;
  return index >= 0 && index < 3 ? table[index] : empty;
}

const char kModelViewProjectionUniform[] = "uniform mat4 uModelViewProjectionMatrix;\n";
const char kTextureMatrixUniform[] = "uniform mat4 uModelViewProjectionTextureMatrix;\n";

}  // namespace

const std::string& CShaderProgramsScaffolding::PrecisionQualifier(EShaderPrecision precision) {
  return KeywordRow(T::s_shaderPrecision, static_cast<std::int32_t>(precision));
}

const std::string& CShaderProgramsScaffolding::DataType(EShaderDataType dataType) {
  return KeywordRow(T::s_shaderDataType, static_cast<std::int32_t>(dataType));
}

const std::string& CShaderProgramsScaffolding::Sampler(EShaderDataType dataType) {
  return KeywordRow(T::s_sampler, static_cast<std::int32_t>(dataType));
}

bool CShaderProgramsScaffolding::FragmentShaderOutputSameAsInputOutput() {
  return T::s_fragmentShaderOutput == T::s_fragmentShaderInputOutput;
}

CSource CShaderProgramsScaffolding::FragmentShaderHeader(EShaderPrecision precision, bool framebufferFetch,
                                                         bool standardDerivatives, EShaderDataType dataType,
                                                         const std::string& /*name*/, int /*number*/) {
  CSource text;
  text << T::s_glslVersion;
  if (framebufferFetch) text << "#extension GL_EXT_shader_framebuffer_fetch : require\n";
  if (standardDerivatives) text << "#extension GL_OES_standard_derivatives : enable\n";
  const std::string& p = PrecisionQualifier(precision);
  text << "precision " << p << " float;\nprecision " << p << " int;\n";
  switch (dataType) {
    case EShaderDataType::Float:
      text << (framebufferFetch ? T::s_fragmentShaderInputOutputDeclarationf : T::s_fragmentShaderOutputDeclarationf);
      break;
    case EShaderDataType::Int:
      text << (framebufferFetch ? T::s_fragmentShaderInputOutputDeclarationi : T::s_fragmentShaderOutputDeclarationi);
      break;
    case EShaderDataType::UInt:
      text << (framebufferFetch ? T::s_fragmentShaderInputOutputDeclarationui : T::s_fragmentShaderOutputDeclarationui);
      break;
  }
  return text;
}

CSource CShaderProgramsScaffolding::VertexShaderHeader(EShaderPrecision precision, bool renderToTexture) {
  CSource text;
  // A comment to the OpenGL compiler; a device that must flip render targets vertically looks for it.
  if (renderToTexture) text << "// renderToTexture\n";
  text << T::s_glslVersion << "precision " << PrecisionQualifier(precision) << " float;\n";
  return text;
}

CSource CShaderProgramsScaffolding::VertexShaderInputQualifier(int location, const std::string& type,
                                                               const std::string& name) {
  CSource text;
  text << "// glBindAttribLocation " << location << ' ' << name << '\n';
  text << T::s_vertexShaderInputQualifier << ' ' << type << ' ' << name << ";\n";
  return text;
}

CSource CShaderProgramsScaffolding::ShaderVaryingTextureDefinition(int count, bool includeFirst, bool fragmentStage,
                                                                   int maxTextureVaryings) {
  const std::string& qualifier = fragmentStage ? T::s_fragmentShaderInputQualifier : T::s_vertexShaderOutputQualifier;
  CSource text;
  if (includeFirst) text << qualifier << " vec2 vTexture0;\n";
  const int m = std::min(count, maxTextureVaryings);
  for (int i = 1; i < m; ++i) text << qualifier << " vec2 vTexture" << i << ";\n";
  return text;
}

CSource CShaderProgramsScaffolding::ShaderVaryingTextureDefinitionUniform(int count, bool twoDimensional,
                                                                          int maxTextureVaryings) {
  CSource text;
  if (count > maxTextureVaryings)
    text << (twoDimensional ? "uniform vec2 uInvTextureDimensions;\n" : "uniform float uInvTextureDimension;\n");
  return text;
}

void CShaderProgramsScaffolding::VertexShader1(EShaderPrecision precision, bool renderToTexture,
                                               CShaderSource& vertex) {
  auto& source = *vertex.m_source;
  source.Header() << VertexShaderHeader(precision, renderToTexture);
  source.Uniforms() << kModelViewProjectionUniform;
  source.In() << VertexShaderInputQualifier(0, "vec2", "vaPosition");
  source.Out() << T::s_vertexShaderOutputQualifier << " vec2 vTexture0;\n";
  source.Main() << kMainStart << "    vTexture0 = vaPosition;\n}\n";
}

void CShaderProgramsScaffolding::NeighbourhoodVertexStageOpening(int taps, int maxTextureVaryings,
                                                                 EShaderPrecision precision, CShaderSource& vertex) {
  auto& source = *vertex.m_source;
  source.Header() << VertexShaderHeader(precision, true);
  source.Uniforms() << kModelViewProjectionUniform << "uniform vec2 uInvTextureDimensions;\n";
  source.In() << VertexShaderInputQualifier(0, "vec2", "vaPosition");
  source.Out() << ShaderVaryingTextureDefinition(taps, true, false, maxTextureVaryings);
  source.Main() << kMainStart;
}

void CShaderProgramsScaffolding::VertexShader2(EShaderPrecision precision, CShaderSource& vertex) {
  auto& source = *vertex.m_source;
  source.Header() << VertexShaderHeader(precision, true);
  source.Uniforms() << kModelViewProjectionUniform;
  source.In() << VertexShaderInputQualifier(0, "vec2", "vaPosition");
  source.Out() << T::s_vertexShaderOutputQualifier << " vec2 vTexture0;\n"
               << T::s_vertexShaderOutputQualifier << " vec2 vTexture1;\n";
  source.Main() << kMainStart
                << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
                   "    vTexture1 = vaPosition;\n}\n";
}

void CShaderProgramsScaffolding::VertexShader3(EShaderPrecision precision, bool renderToTexture,
                                               CShaderSource& vertex) {
  auto& source = *vertex.m_source;
  source.Header() << VertexShaderHeader(precision, renderToTexture);
  source.Uniforms() << kModelViewProjectionUniform;
  source.In() << VertexShaderInputQualifier(0, "vec2", "vaPosition");
  source.Main() << kMainStart << "}\n";
}

void CShaderProgramsScaffolding::VertexShader4(bool textureMatrix, bool noTextureCoordinate, bool screenCoordinate,
                                               bool renderToTexture, int maxTextureVaryings, EShaderPrecision precision,
                                               CShaderSource& vertex) {
  auto& source = *vertex.m_source;
  source.Header() << VertexShaderHeader(precision, renderToTexture);
  source.Uniforms() << kModelViewProjectionUniform;
  if (textureMatrix) source.Uniforms() << kTextureMatrixUniform;
  source.In() << VertexShaderInputQualifier(0, "vec2", "vaPosition");
  if (textureMatrix || !noTextureCoordinate) {
    const int count = textureMatrix && screenCoordinate ? 2 : 1;
    source.Out() << ShaderVaryingTextureDefinition(count, true, false, maxTextureVaryings);
  }
  CSource& main = source.Main();
  main << kMainStart;
  if (textureMatrix) {
    main << "    vTexture0 = (uModelViewProjectionTextureMatrix * vec4(vaPosition, 0.0, 1.0)).xy;\n";
    if (screenCoordinate) main << "    vTexture1 = (0.5 * gl_Position.xy) + 0.5;\n";
  } else if (!noTextureCoordinate) {
    main << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n";
  }
  main << "}\n";
}

void CShaderProgramsScaffolding::VertexShader5(EShaderPrecision precision, CShaderSource& vertex) {
  auto& source = *vertex.m_source;
  source.Header() << VertexShaderHeader(precision, true);
  source.Uniforms() << kModelViewProjectionUniform << kTextureMatrixUniform;
  source.In() << VertexShaderInputQualifier(0, "vec2", "vaPosition");
  source.Out() << T::s_vertexShaderOutputQualifier << " vec2 vTexture0;\n";
  source.Main() << kMainStart
                << "    vec4 temp = (0.5 * gl_Position) + 0.5;\n"
                   "    vTexture0 = (uModelViewProjectionTextureMatrix * temp).xy;\n}\n";
}

void CShaderProgramsScaffolding::FetchOrScreenVertexShader(bool framebufferFetch, int maxTextureVaryings,
                                                           EShaderPrecision precision, CShaderSource& vertex) {
  if (framebufferFetch)
    VertexShader3(precision, true, vertex);
  else
    VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
}

QV::Graphics::IShaderSource& CShaderProgramsScaffolding::OpenFloatFragmentStage(
    const char* generator, EShaderPrecision precision, bool framebufferFetch, const CSource& uniforms, int coordinates,
    bool firstCoordinate, bool twoDimensional, int maxTextureVaryings, CShaderSource& fragment) {
  auto& source = *fragment.m_source;
  source.Header() << FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, generator, 0);
  source.Uniforms() << uniforms
                    << ShaderVaryingTextureDefinitionUniform(coordinates, twoDimensional, maxTextureVaryings);
  source.In() << ShaderVaryingTextureDefinition(coordinates, firstCoordinate, true, maxTextureVaryings);
  return source;
}

QV::Graphics::IShaderSource& CShaderProgramsScaffolding::OpenFloatFragmentStage(
    const char* generator, EShaderPrecision precision, bool framebufferFetch, const std::string& uniforms,
    int coordinates, bool firstCoordinate, bool twoDimensional, int maxTextureVaryings, CShaderSource& fragment) {
  return OpenFloatFragmentStage(generator, precision, framebufferFetch, CSource() << uniforms, coordinates,
                                firstCoordinate, twoDimensional, maxTextureVaryings, fragment);
}

std::string CShaderProgramsScaffolding::Sampler2DUniform(EShaderPrecision precision, int unit) {
  return "uniform " + PrecisionQualifier(precision) + " sampler2D img" + std::to_string(unit) + ";\n";
}

void CShaderProgramsScaffolding::OneTexelStages(const std::string& name, const char* samplerPrecision,
                                                int maxTextureVaryings, EShaderPrecision precision,
                                                CShaderSource& vertex, CShaderSource& fragment) {
  VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  OpenFloatFragmentStage(name.c_str(), precision, false,
                         CSource() << "uniform " << samplerPrecision << " sampler2D img0;\n", 1, true, false,
                         maxTextureVaryings, fragment);
}

}  // namespace QV::Shaders
