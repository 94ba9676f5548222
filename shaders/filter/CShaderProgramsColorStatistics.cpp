#include "shaders/filter/CShaderProgramsColorStatistics.h"

#include "math/CVector.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderProgramsColorDifference.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"

namespace QV::Shaders {

namespace {

bool EnoughStatisticsVaryings(const char* name, int needed, int maxTextureVaryings) {
  if (maxTextureVaryings >= needed) return true;
  CLog::Format("%s: %d texture varyings, %d needed; no program", name, maxTextureVaryings, needed);
  return false;
}

// The one-coordinate fragment scaffolding with the low-precision sampler.
void OneCoordinateFragment(const char* name, bool framebufferFetch, int maxTextureVaryings, EShaderPrecision precision,
                           CShaderSource& fragment) {
  S::OpenFloatFragmentStage(name, precision, framebufferFetch, "uniform lowp sampler2D img0;\n", 1, true, false,
                            maxTextureVaryings, fragment);
}

}  // namespace

void CShaderProgramsColorStatistics::CreateSaturationShader(IShaderProgram*& slot, bool framebufferFetch,
                                                            int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateSaturationShader";
  if (!EnoughStatisticsVaryings(kName, 1, maxTextureVaryings)) return;
  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  OneCoordinateFragment(kName, framebufferFetch, maxTextureVaryings, precision, fragment);
  auto& f = *fragment.m_source;
  f.PreMain() << "\n"
              << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false) << "\n"
              << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToIPT(EColorSpace::SRGB, true, EIlluminant::D65)
              << "\n"
              << CShaderProgramsColorDifference::FragmentShaderFunctionXXXSaturation();
  f.Main() << "\nvoid main()\n{\n"
           << "    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n"
           << "    vec3 ipt0 = rgbToIPT(c0);\n"
           << "    float saturation0 = xxxSaturation(ipt0);\n"
           << "    " << CShaderProgramsTables::FragmentShaderOutput()
           << " = vec4(saturation0, saturation0, saturation0, saturation0);\n}\n";
  CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName);
}

void CShaderProgramsColorStatistics::CreateMinMaxShader(IShaderProgram*& slot, bool minimum,
                                                        const std::vector<int>& components,
                                                        const std::string& outputExpression, int maxTextureVaryings,
                                                        EShaderPrecision samplerPrecision,
                                                        EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateMinMaxShader";
  CShaderProgramsTextureReads::sChannelStrings strings;
  if (!CShaderProgramsTextureReads::ChannelStrings(kName, components, strings)) return;
  const auto& [T, swizzle, readSwizzle] = strings;
  if (!EnoughStatisticsVaryings(kName, 4, maxTextureVaryings)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = OpenQuadVertexStage(precision, "uniform vec2 uImg0HalfInvTextureDimensions;\n", vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(4, true, false, maxTextureVaryings);
  v.Main() << kMainStart
           << "    vec2 centre = (0.5 * gl_Position.xy) + 0.5;\n"
           << "    vTexture0 = centre + vec2(-uImg0HalfInvTextureDimensions.x, uImg0HalfInvTextureDimensions.y);\n"
           << "    vTexture1 = centre + uImg0HalfInvTextureDimensions;\n"
           << "    vTexture2 = centre - uImg0HalfInvTextureDimensions;\n"
           << "    vTexture3 = centre + vec2(uImg0HalfInvTextureDimensions.x, -uImg0HalfInvTextureDimensions.y);\n}\n";

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, S::Sampler2DUniform(samplerPrecision, 0), 4, true, false,
                                      maxTextureVaryings, fragment);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < 4; ++i)
    main << "    " << T << " c" << i << " = " << R::TextureCall(0) << "vTexture" << i << ")" << readSwizzle << ";\n";
  const char* op = minimum ? "min" : "max";
  main << "    " << T << " c = " << op << "(" << op << "(" << op << "(c0, c1), c2), c3);\n"
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << outputExpression << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uImg0HalfInvTextureDimensions", QV::Math::CVector2<float>(0.0f, 0.0f));
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

void CShaderProgramsColorStatistics::CreateColorfulnessShader(IShaderProgram*& slot, int maxTextureVaryings,
                                                              EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateColorfulnessShader";
  if (!EnoughStatisticsVaryings(kName, 1, maxTextureVaryings)) return;
  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  OneCoordinateFragment(kName, false, maxTextureVaryings, precision, fragment);
  fragment.m_source->Main() << "\nvoid main()\n{\n"
                            << "    vec3 c = " << R::TextureCall(0) << "vTexture0).rgb;\n"
                            << "    float rg = c.r - c.g;\n"
                            << "    float yb = (0.5 * (c.r + c.g)) - c.b;\n"
                            << "    float colorfulness = sqrt((rg * rg) + (yb * yb));\n"
                            << "    " << CShaderProgramsTables::FragmentShaderOutput()
                            << " = vec4(colorfulness, colorfulness, colorfulness, colorfulness);\n}\n";
  CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName);
}

}  // namespace QV::Shaders
