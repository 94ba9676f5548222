#include "shaders/stylize/CShaderProgramsDistanceFieldRender.h"

#include <string>

#include "graphics/IDevice.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

using T = CShaderProgramsTables;

namespace {

bool Varying(EDistanceFieldVaryType varyType) { return varyType != EDistanceFieldVaryType::Fixed; }

}  // namespace

CSource CShaderProgramsDistanceFieldRender::FragmentShaderFunctionDistanceFieldD(EDistanceFieldVaryType varyType,
                                                                               bool antialias) {
  const char* edges = nullptr;
  switch (varyType) {
    case EDistanceFieldVaryType::Fixed:
      edges = "    float edge0 = edges.x;\n    float edge1 = max(edges.y, edge0 + (1.0 / 255.0));\n";
      break;
    case EDistanceFieldVaryType::Width:
      edges = "    float edge0 = edges.x;\n    float edge1 = edge0 + max(edges.y * invGray, 1.0 / 255.0);\n";
      break;
    case EDistanceFieldVaryType::Both:
      edges = "    float edge0 = edges.x * invGray;\n    float edge1 = max(edges.y * invGray, 1.0 / 255.0);\n";
      break;
    case EDistanceFieldVaryType::Position:
      edges = "    float edge0 = edges.x + (edges.y * invGray);\n    float edge1 = edge0 + (1.0 / 255.0);\n";
      break;
  }
  if (edges == nullptr) return {};
  CSource text;
  if (Varying(varyType))
    text << "float DistanceFieldD(float d, float gray, vec2 edges, vec2 varyEdges, float exponent)\n{\n"
            "    float invGray = 1.0 - smoothstep(varyEdges.x, varyEdges.y, gray);\n"
            "    invGray = pow(invGray, exponent);\n";
  else
    text << "float DistanceFieldD(float d, vec2 edges)\n{\n";
  text << edges;
  if (antialias) {
    if (Varying(varyType))
      text << "    float aaD = d + (edges.y * (1.0 - invGray));\n"
              "    float aaHalfWidth = 0.7 * length(vec2(dFdx(aaD), dFdy(aaD)));\n";
    else
      text << "    float aaHalfWidth = 0.7 * length(vec2(dFdx(d), dFdy(d)));\n";
    text << "    return smoothstep(edge0 - aaHalfWidth, edge1 + aaHalfWidth, d);\n}\n";
  } else {
    text << "    return smoothstep(edge0, edge1, d);\n}\n";
  }
  return text;
}

void CShaderProgramsDistanceFieldRender::CreateRenderUsingDistanceFieldByGrayShader(
    IShaderProgram*& program, int channel, EDistanceFieldSign sign, EDistanceFieldVaryType varyType, bool antialias,
    const std::vector<int>& components, EColorSpace, EIlluminant, int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateRenderUsingDistanceFieldByGrayShader";
  const int s = static_cast<int>(sign);
  if (s < 0 || s > 2) {
    CLog::Format("%s: distance-field sign %d does not exist; no program", kName, s);
    return;
  }
  const CSource function = FragmentShaderFunctionDistanceFieldD(varyType, antialias);
  if (function.Text().empty()) {
    CLog::Format("%s: vary type %d does not exist; no program", kName, static_cast<int>(varyType));
    return;
  }
  const bool varying = Varying(varyType);
  std::string graySwizzle;
  if (varying) {
    if (components.size() != 1 || components[0] < 0 || components[0] > 3) {
      CLog::Format("%s: the gray must be one channel 0 to 3 of the gray image; no program", kName);
      return;
    }
    std::string type;
    std::string swizzle;
    R::Components(components, true, false, type, swizzle, graySwizzle);
  }

  CShaderSource vertex;
  S::VertexShader4(false, false, false, true, varyingLimit, precision, vertex);

  CShaderSource fragment;
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, antialias, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\n";
  if (varying) f.Uniforms() << "uniform lowp sampler2D img1;\n";
  f.Uniforms() << "uniform float uGray;\nuniform vec2 uEdges;\n";
  if (varying) f.Uniforms() << "uniform vec2 uVaryEdges;\nuniform float uExponent;\n";
  f.In() << T::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  f.PreMain() << "\n" << function;
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float d = " << R::TextureCall(0) << "vTexture0).r;\n";
  if (varying) main << "    float gray = " << R::TextureCall(1) << "vTexture0)" << graySwizzle << ";\n";
  if (sign != EDistanceFieldSign::Unsigned) main << "    d = abs((2.0 * d) - 1.0);\n";
  main << (varying ? "    d = DistanceFieldD(d, gray, uEdges, uVaryEdges, uExponent);\n"
                   : "    d = DistanceFieldD(d, uEdges);\n");
  main << "    " << T::FragmentShaderOutput()
       << (channel == 0   ? " = vec4(uGray, 0.0, 0.0, d);\n}\n"
           : channel == 1 ? " = vec4(0.0, uGray, 0.0, d);\n}\n"
                          : " = vec4(0.0, 0.0, uGray, d);\n}\n");

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  program->Uniform1f("uGray", 0.0f);
  program->Uniform2f("uEdges", CVector2<float>(0.5f, 0.5f));
  if (varying) {
    program->Uniform2f("uVaryEdges", CVector2<float>(0.0f, 1.0f));
    program->Uniform1f("uExponent", 1.0f);
  }
  // The fragment's alpha is the coverage: the channel becomes uGray (1 - c) + target c.
  program->Blending(StylizeText::CoverageBlending(channel));
}

void CShaderProgramsDistanceFieldRender::RenderUsingDistanceFieldByGrayParameters(EDistanceFieldSign sign,
                                                                                  float maxDistance,
                                                                                  float edgeDistance, float edgeWidth,
                                                                                  EDistanceFieldVaryType varyType,
                                                                                  CVector2<float>& edges) {
  const float k = 1.0f / maxDistance;
  const bool unsignedField = sign == EDistanceFieldSign::Unsigned;
  const float x = unsignedField ? edgeDistance * k : 0.5f * edgeDistance * k + 0.5f;
  const float u = unsignedField ? edgeWidth * k : 0.5f * edgeWidth * k;
  edges.x = x;
  if (edgeWidth > 0.0f || (edgeWidth == 0.0f && varyType != EDistanceFieldVaryType::Fixed)) {
    const bool secondEdge = varyType == EDistanceFieldVaryType::Fixed || varyType == EDistanceFieldVaryType::Both;
    edges.y = secondEdge ? x + u : u;
  } else {
    edges.y = x;
  }
}

}  // namespace QV::Shaders
