#include "shaders/filter/CShaderProgramsCanny.h"

#include <cmath>
#include <string>

#include "math/CVector.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsTapsVertex.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/filter/CShaderProgramsMultiSobel.h"

namespace QV::Shaders {

namespace {

// The swizzle of one channel (".r" ... ".a"), or empty after a log line when it is not 0 to 3.
std::string CheckedChannelSwizzle(const char* generator, int component) {
  if (component < 0 || component > 3) {
    CLog::Format("%s: channel %d is not one of 0 to 3; no program", generator, component);
    return {};
  }
  const auto [type, swizzle, readSwizzle] = R::ChannelStrings({component});
  return readSwizzle;
}

bool EnoughVaryings(const char* generator, int maxTextureVaryings, int needed) {
  if (maxTextureVaryings >= needed) return true;
  CLog::Format("%s: %d varyings are fewer than the %d coordinates the program reads; no program", generator,
               maxTextureVaryings, needed);
  return false;
}

void SamplerAndCoordinates(CShaderSource& fragment, EShaderPrecision samplerPrecision, int count,
                           int maxTextureVaryings) {
  auto& f = *fragment.m_source;
  f.Uniforms() << S::Sampler2DUniform(samplerPrecision, 0);
  f.In() << S::ShaderVaryingTextureDefinition(count, true, true, maxTextureVaryings);
}

}  // namespace

void CShaderProgramsCanny::CreateScharrGradientShader(IShaderProgram*& program, int component, bool encodeDirection,
                                                      bool thresholdAlpha, float threshold, int maxTextureVaryings,
                                                      EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateScharrGradientShader";
  constexpr int kNeighbours = 8;
  const std::string swizzle = CheckedChannelSwizzle(kName, component);
  if (swizzle.empty()) return;
  if (!EnoughVaryings(kName, maxTextureVaryings, kNeighbours)) return;
  if (thresholdAlpha && !std::isfinite(threshold)) {
    CLog::Format("%s: the threshold is not a finite number; no program", kName);
    return;
  }

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsMultiSobel::VertexShaderEightNeighbours(precision, maxTextureVaryings, false, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  SamplerAndCoordinates(fragment, samplerPrecision, kNeighbours, maxTextureVaryings);
  f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(kNeighbours, false, maxTextureVaryings);

  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < kNeighbours; ++i)
    main << "    float c" << i << " = " << call << "vTexture" << i << ")" << swizzle << ";\n";
  main << "    " << CShaderProgramsMultiSobel::FragmentShaderSobelGradient("s", "c", "")
       << "    float magnitude = length(s);\n"
          "    s /= max(magnitude, 0.001);\n";
  if (encodeDirection) main << "    s = (0.5 * s) + 0.5;\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(s, magnitude, ";
  if (thresholdAlpha)
    main << "step(" << threshold << ", magnitude));\n}\n";
  else
    main << "1.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

void CShaderProgramsCanny::CreateCannyNonMaximumSuppressionShader(IShaderProgram*& program, bool encodedDirection,
                                                                  int maxTextureVaryings,
                                                                  EShaderPrecision samplerPrecision,
                                                                  EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateCannyNonMaximumSuppressionShader";
  if (!EnoughVaryings(kName, maxTextureVaryings, 1)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  SamplerAndCoordinates(fragment, samplerPrecision, 1, maxTextureVaryings);
  f.Uniforms() << "uniform vec2 uInvTextureDimensions;\nuniform vec2 uDoubleThreshold;\n"
               << S::ShaderVaryingTextureDefinitionUniform(1, false, maxTextureVaryings);

  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec3 c0 = " << call << "vTexture0).xyz;\n"
       << "    vec2 s = " << (encodedDirection ? "((2.0 * c0.xy) - 1.0)" : "c0.xy") << " * uInvTextureDimensions;\n"
       << "    float c1 = " << call << "vTexture0 - s).z;\n"
       << "    float c2 = " << call << "vTexture0 + s).z;\n"
       << "    float v = step(max(c1, c2), c0.z) * smoothstep(uDoubleThreshold.x, uDoubleThreshold.y, c0.z);\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(v);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  program->Uniform2f("uDoubleThreshold", CVector2<float>(0.1f, 0.5f) * 0.25f);
  // The neighbours along the direction fall between texel centres.
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

void CShaderProgramsCanny::CreateCannyMultiPassEdgeTrackingByHysteresisShader(IShaderProgram*& program, int component,
                                                                              bool final, bool invert,
                                                                              int maxTextureVaryings,
                                                                              EShaderPrecision samplerPrecision,
                                                                              EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateCannyMultiPassEdgeTrackingByHysteresisShader";
  constexpr int kTaps = 9;
  const std::string swizzle = CheckedChannelSwizzle(kName, component);
  if (swizzle.empty()) return;
  if (!EnoughVaryings(kName, maxTextureVaryings, kTaps)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsTapsVertex::NeighbourhoodOpening(
      precision, S::ShaderVaryingTextureDefinition(kTaps, true, false, maxTextureVaryings), vertex);
  auto& v = *vertex.m_source;
  v.Main() << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
           << CShaderProgramsTapsVertex::Coordinates("vTexture0", CShaderProgramsMultiSobel::kEightNeighbourOffsets, 1)
           << "}\n";

  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  SamplerAndCoordinates(fragment, samplerPrecision, kTaps, maxTextureVaryings);
  f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(kTaps, false, maxTextureVaryings);

  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < kTaps; ++i)
    main << "    float c" << i << " = " << call << "vTexture" << i << ")" << swizzle << ";\n";
  // Weak above k1, strong above k2 (one level below 1 in 8 bits).
  main << "    float strongest = max(max(max(c1, c2), max(c3, c4)), max(max(c5, c6), max(c7, c8)));\n"
          "    float k0 = 1.0;\n"
          "    float k1 = k0 / 255.0;\n"
          "    float k2 = (255.0 - k0) / 255.0;\n"
          "    float v = c0;\n"
          "    if ((c0 > k2) || ((strongest > k2) && (c0 > k1))) v = 1.0;\n";
  if (final) main << (invert ? "    v = 1.0 - step(k2, v);\n" : "    v = step(k2, v);\n");
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(v);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
