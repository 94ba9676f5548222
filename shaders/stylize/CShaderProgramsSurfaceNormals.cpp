#include "shaders/stylize/CShaderProgramsSurfaceNormals.h"

#include <algorithm>
#include <cmath>

#include "math/CMatrix.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGray.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

using Reads = CShaderProgramsTextureReads;

namespace {

const char* NormalMapByUniform(ENormalMapBy by) {
  switch (by) {
    case ENormalMapBy::Roughness:
      return "uniform float uRoughness;\n";
    case ENormalMapBy::Smoothness:
      return "uniform float uSmoothness;\n";
    default:
      return "";
  }
}

const char* NormalMapByLine(ENormalMapBy by) {
  switch (by) {
    case ENormalMapBy::Roughness:
      return "    n = normalize(vec3(n.xy * uRoughness, n.z));\n";
    case ENormalMapBy::Smoothness:
      return "    n = normalize(vec3(n.xy, n.z * uSmoothness));\n";
    default:
      return "";
  }
}

void SetNormalMapByUniform(IShaderProgram* program, ENormalMapBy by) {
  if (by == ENormalMapBy::Roughness) program->Uniform1f("uRoughness", 1.0f);
  if (by == ENormalMapBy::Smoothness) program->Uniform1f("uSmoothness", 1.0f);
}

// Channels 0 to 3, each at most once.
bool DistinctChannels(const std::vector<int>& components) {
  bool seen[4] = {false, false, false, false};
  for (int c : components) {
    if (c < 0 || c > 3 || seen[c]) return false;
    seen[c] = true;
  }
  return components.size() <= 4;
}

}  // namespace

void CShaderProgramsSurfaceNormals::CreateFiniteDifferenceHeightToNormalMapShader(IShaderProgram*& program,
                                                                                  bool diagonals,
                                                                                  ENormalMapBy normalMapBy,
                                                                                  int maxVaryings,
                                                                                  EShaderPrecision samplerPrecision,
                                                                                  EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateFiniteDifferenceHeightToNormalMapShader";
  const int taps = diagonals ? 8 : 4;
  if (maxVaryings < taps) {
    CLog::Format("%s: the program needs %d texture-coordinate varyings, the limit is %d; no program", kName, taps,
                 maxVaryings);
    return;
  }
  const std::string& samplerKeyword = S::PrecisionQualifier(samplerPrecision);
  if (samplerKeyword.empty()) {
    CLog::Format("%s: unknown sampler precision; no program", kName);
    return;
  }

  // Offsets of the taps in texels, in the order of the varyings.
  static const char* const kOffsets[] = {
      "vec2(-uInvTextureDimensions.x, 0.0)",
      "vec2(uInvTextureDimensions.x, 0.0)",
      "vec2(0.0, -uInvTextureDimensions.y)",
      "vec2(0.0, uInvTextureDimensions.y)",
      "vec2(-uInvTextureDimensions.x, uInvTextureDimensions.y)",
      "vec2(uInvTextureDimensions.x, -uInvTextureDimensions.y)",
      "vec2(-uInvTextureDimensions.x, -uInvTextureDimensions.y)",
      "vec2(uInvTextureDimensions.x, uInvTextureDimensions.y)",
  };
  static const char* const kHeights[] = {"h0", "h1", "h2", "h3", "h0c", "h1c", "h2c", "h3c"};

  CShaderSource vertex;
  {
    auto& source = OpenQuadVertexStage(precision, "uniform vec2 uInvTextureDimensions;\n", vertex);
    source.Out() << S::ShaderVaryingTextureDefinition(taps, true, false, maxVaryings);
    CSource& main = source.Main();
    main << kMainStart;
    for (int i = 0; i < taps; ++i) main << "    vTexture" << i << " = vaPosition + " << kOffsets[i] << ";\n";
    main << "}\n";
  }

  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform " << samplerKeyword << " sampler2D img0;\n" << NormalMapByUniform(normalMapBy);
  auto& source = S::OpenFloatFragmentStage(kName, precision, false, uniforms, taps, true, false, maxVaryings, fragment);
  CSource& main = source.Main();
  const std::string read0 = Reads::TextureCall(0);
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < taps; ++i) main << "    float " << kHeights[i] << " = " << read0 << "vTexture" << i << ").r;\n";
  main << "    vec3 n = normalize(vec3(h0 - h1, h3 - h2, 2.0));\n";
  if (diagonals) {
    main << "    const mat3 m = mat3(\n"
         << "         0.707107, 0.707107, 0.0,\n"
         << "        -0.707107, 0.707107, 0.0,\n"
         << "         0.0,      0.0,      1.0);\n"
         << "    vec3 nc = normalize(m * vec3(h0c - h1c, h3c - h2c, "
         << CSource::FormatFloat(static_cast<float>(2.0 * std::sqrt(2.0))) << "));\n"
         << "    n = normalize(n + nc);\n";
  }
  main << NormalMapByLine(normalMapBy) << "    " << CShaderProgramsTables::FragmentShaderOutput()
       << " = vec4(n, 0.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  SetNormalMapByUniform(program, normalMapBy);
}

void CShaderProgramsSurfaceNormals::CreatePencilSurfaceShader(IShaderProgram*& program, ENormalMapBy normalMapBy,
                                                              const std::vector<int>& processComponents,
                                                              const std::vector<int>& dataComponents,
                                                              const std::string& output, bool framebufferFetch,
                                                              bool linearize, bool flowInput, bool tensorInput,
                                                              int maxVaryings, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreatePencilSurfaceShader";
  if (Reads::SortComponents(processComponents, false) != std::vector<int>{0, 1, 2} ||
      !DistinctChannels(processComponents)) {
    CLog::Format("%s: the processed channels must be red, green and blue; no program", kName);
    return;
  }
  if (!DistinctChannels(dataComponents)) {
    CLog::Format("%s: the carried channels must be of 0 to 3, each once; no program", kName);
    return;
  }
  const int needed = framebufferFetch ? 1 : 2;
  if (maxVaryings < needed) {
    CLog::Format("%s: the program needs %d texture-coordinate varyings, the limit is %d; no program", kName, needed,
                 maxVaryings);
    return;
  }
  if (output.find_first_not_of(" \t\n") == std::string::npos) {
    CLog::Format("%s: no output expression; no program", kName);
    return;
  }

  std::string allType, allSwizzle, allPart, processType, processSwizzle, processPart, processInAll;
  Reads::TypicalComponentStrings(processComponents, dataComponents, allType, allSwizzle, allPart, processType,
                                 processSwizzle, processPart, processInAll);

  CShaderSource vertex;
  S::VertexShader4(true, false, !framebufferFetch, true, maxVaryings, precision, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, framebufferFetch, false, EShaderDataType::Float, kName, 0);
  if (!framebufferFetch) source.Uniforms() << "uniform lowp sampler2D img0;\n";
  source.Uniforms() << "uniform mediump sampler2D img1;\n";
  if (flowInput) source.Uniforms() << "uniform " << (tensorInput ? "mediump" : "lowp") << " sampler2D img2;\n";
  source.Uniforms() << NormalMapByUniform(normalMapBy) << "uniform vec2 uNormalOffsetAndScaleByLuminance;\n";
  const std::string& in = CShaderProgramsTables::FragmentShaderInputQualifier();
  source.In() << in << " vec2 vTexture0;\n" << in << " vec2 vTexture1;\n";

  CSource& pre = source.PreMain();
  if (linearize)
    pre << "\n"
        << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false) << "\n"
        << CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinearToneCurve(3, false, false);
  pre << "\n" << CShaderProgramsGray::FragmentShaderFunctionXXXToLinearY(EColorSpace::SRGB, false, EIlluminant::D65);
  if (flowInput && tensorInput)
    pre << "\n" << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  if (flowInput)
    pre << "\n"
        << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(true, tensorInput, false, "2", "");

  CSource& main = source.Main();
  main << "\nvoid main()\n{\n    " << allType << " c0 = ";
  if (framebufferFetch)
    main << CShaderProgramsTables::FragmentShaderInputOutput();
  else
    main << Reads::TextureCall(0) << "vTexture1)";
  main << allPart << ";\n";
  if (linearize) main << "    c0" << processInAll << " = nonlinearToLinearToneCurve(c0" << processInAll << ");\n";
  main << "    vec3 n = " << Reads::TextureCall(1) << "vTexture0).xyz;\n";
  if (flowInput)
    main << "    vec2 eigenvector = readMinorEigenvector(img2, vTexture0);\n";
  else
    main << "    const vec2 eigenvector = vec2(0.707107, 0.707107);\n";
  main << "    n = normalize(n);\n"
       << NormalMapByLine(normalMapBy) << "    float y = rgbToLinearY(c0" << processInAll << ");\n"
       << "    n.z += (uNormalOffsetAndScaleByLuminance.y * (uNormalOffsetAndScaleByLuminance.x - y));\n"
       << "    n.z = max(n.z, 0.0);\n"
       << "    n = normalize(n);\n"
       << "    float theDot = dot(n.xy, eigenvector);\n"
       << "    float a = 1.0 + clamp(theDot, -1.0 , 0.0);\n"
       << "    " << processType << " v = mix(" << processType << "(1.0), c0" << processInAll << ", a);\n";
  if (linearize) main << "    v = linearToNonlinearToneCurve(v);\n";
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().Identity());
  SetNormalMapByUniform(program, normalMapBy);
  program->Uniform2f("uNormalOffsetAndScaleByLuminance", CVector2<float>(0.5f, 0.0f));
}

void CShaderProgramsSurfaceNormals::CreateLitSphereShader(IShaderProgram*& program, int /*unused*/,
                                                          EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateLitSphereShader";
  CShaderSource vertex;
  S::VertexShader1(precision, true, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << "uniform vec4 uLightDirection;\n";
  source.In() << CShaderProgramsTables::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  source.Main() << "\nvoid main()\n{\n"
                << "    vec2 xy = (2.0 * vTexture0) - 1.0;\n"
                << "    float xyMagSqrd = (xy.x * xy.x) + (xy.y * xy.y);\n"
                << "    float c0;\n"
                << "    float a;    if (xyMagSqrd < 1.0)\n"
                << "    {\n"
                << "        float z = sqrt(max(1.0 - xyMagSqrd, 0.0));\n"
                << "        c0 = clamp(dot(uLightDirection.xyz, vec3(xy, z)), 0.0, 1.0);\n"
                << "        a = 1.0;\n"
                << "    }\n"
                << "    else\n"
                << "    {\n"
                << "        c0 = 0.0;\n"
                << "        a = 0.0;\n"
                << "    }\n"
                << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(c0, c0, c0, a);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  program->Uniform4f("uLightDirection", CVector4<float>(0.0f, 0.0f, 1.0f, 0.0f));
  // The sphere is laid over the target by its alpha; the target takes the sphere's alpha.
  using Source = QV::Graphics::EBlendFunctionSeparateSource;
  using Destination = QV::Graphics::EBlendFunctionSeparateDestination;
  program->Blending(StylizeText::FourChannelBlending(Source::SrcAlpha, Destination::OneMinusSrcAlpha, Source::One,
                                                     Destination::Zero));
}

}  // namespace QV::Shaders
