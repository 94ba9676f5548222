#include "shaders/stylize/CShaderProgramsSquiggle.h"

#include <cstdint>

#include "math/CMatrix.h"
#include "shaders/core/CShaderProgramsNoise.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/stylize/CShaderProgramsSubTiles.h"
#include "shaders/stylize/SquiggleProgramText.h"
#include "shaders/stylize/StylizeChecks.h"

namespace QV::Shaders {

namespace {

bool FlowWave(ESquiggleBasedOn basedOn) {
  return basedOn == ESquiggleBasedOn::FlowFieldCosine || basedOn == ESquiggleBasedOn::FlowFieldSawtooth;
}

}  // namespace

namespace SquiggleText {

bool ValidSignal(const char* generator, ESquiggleBasedOn basedOn) {
  const auto value = static_cast<std::int32_t>(basedOn);
  if (value >= 0 && value <= 6) return true;
  CLog::Format("%s: unknown squiggle signal %d; no program", generator, static_cast<int>(value));
  return false;
}

int Coordinates(ESquiggleBasedOn basedOn) { return basedOn == ESquiggleBasedOn::CosineProductAndSimplexNoise ? 2 : 1; }

bool EnoughVaryings(const char* generator, ESquiggleBasedOn basedOn, int varyingLimit) {
  const int needed = Coordinates(basedOn) + 1;
  if (varyingLimit >= needed) return true;
  CLog::Format("%s: the program needs %d texture-coordinate varyings, the limit is %d; no program", generator, needed,
               varyingLimit);
  return false;
}

CSource EigenvectorFunctions(bool fromTensor, bool readMinor, const std::string& imageDigit) {
  CSource text;
  if (fromTensor)
    text << "\n" << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  text << "\n"
       << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(readMinor, fromTensor, false,
                                                                                imageDigit, "")
       << "\n"
       << CShaderProgramsSquiggle::FragmentShaderFunctionSquiggleBasedOnStrength();
  return text;
}

CSource SignalFunctions(ESquiggleBasedOn basedOn) {
  CSource text;
  if (FlowWave(basedOn))
    text << "\n" << CShaderProgramsSubTiles::FlowFieldAlignedTexCoordFunc(ESubTilesScaleMethod::SumOfComponents);
  text << "\n" << CShaderProgramsSquiggle::FragmentShaderFunctionSquiggleBasedOn(basedOn, 2.0f);
  return text;
}

void SetInitialSquiggleUniforms(IShaderProgram*& program, ESquiggleBasedOn basedOn) {
  for (int i = 0; i < Coordinates(basedOn); ++i)
    program->UniformMatrix4f("uModelViewProjectionTextureMatrix" + std::to_string(i), CMatrix4<float>().Identity());
  program->Uniform1f("uAmplitude", 1.0f);
  CShaderProgramsSquiggle::SquiggleBasedOnDefaultUniforms(program, basedOn);
}

}  // namespace SquiggleText

void CShaderProgramsSquiggle::VertexShader6(EShaderPrecision precision, int n, int varyingLimit,
                                            CShaderSource& vertex) {
  std::string matrices;
  for (int i = 0; i < n; ++i) matrices += "uniform mat4 uModelViewProjectionTextureMatrix" + std::to_string(i) + ";\n";
  auto& source = OpenQuadVertexStage(precision, matrices, vertex);
  source.Out() << S::ShaderVaryingTextureDefinition(n + 1, true, false, varyingLimit);
  CSource& main = source.Main();
  main << kMainStart
       << "    vec4 temp = (0.5 * gl_Position) + 0.5;\n"
       << "    vTexture0 = temp.xy;\n";
  for (int i = 0; i < n; ++i)
    main << "    vTexture" << (i + 1) << " = (uModelViewProjectionTextureMatrix" << i << " * temp).xy;\n";
  main << "}\n";
}

CSource CShaderProgramsSquiggle::SquiggleBasedOnUniforms(ESquiggleBasedOn basedOn) {
  CSource text;
  if (basedOn == ESquiggleBasedOn::CosineProductAndSimplexNoise) text << "uniform float uCosineNoiseMix;\n";
  if (FlowWave(basedOn)) text << "uniform float uShift;\n";
  return text;
}

CSource CShaderProgramsSquiggle::SquiggleBasedOnString(ESquiggleBasedOn basedOn) {
  CSource text;
  if (basedOn == ESquiggleBasedOn::CosineProductAndSimplexNoise)
    text << "getSquiggle(vTexture1, vTexture2)";
  else if (FlowWave(basedOn))
    text << "getSquiggle(vTexture1, minorEigenvector)";
  else
    text << "getSquiggle(vTexture1)";
  return text;
}

CSource CShaderProgramsSquiggle::SquiggleBasedOnMinorEigenvectorString(ESquiggleBasedOn basedOn, bool readMinor) {
  CSource text;
  if (FlowWave(basedOn))
    text << "    vec2 minorEigenvector = " << (readMinor ? "eigenvector;\n" : "vec2(-eigenvector.y, eigenvector.x);\n");
  return text;
}

void CShaderProgramsSquiggle::SquiggleBasedOnDefaultUniforms(IShaderProgram*& program, ESquiggleBasedOn basedOn) {
  if (program == nullptr) return;
  if (basedOn == ESquiggleBasedOn::CosineProductAndSimplexNoise) program->Uniform1f("uCosineNoiseMix", 0.5f);
  if (FlowWave(basedOn)) program->Uniform1f("uShift", 0.0f);
}

const CSource& CShaderProgramsSquiggle::FragmentShaderFunctionSquiggleBasedOnStrength() {
  static const CSource text = Text(
      "float getSquiggleStrength(vec2 eigenvector)\n{\n"
      "    float strength = abs(dot(eigenvector, vec2(-0.707106781186548, 0.707106781186548)));\n"
      "    const float scale = 80.0;\n"
      "    const float translate = 1.0 - (1.0 / scale);\n"
      "    const float exponent = 2.0;\n"
      "    return 1.0 - pow(scale * max(strength - translate, 0.0), exponent);\n"
      "}\n");
  return text;
}

CSource CShaderProgramsSquiggle::FragmentShaderFunctionSquiggleBasedOn(ESquiggleBasedOn basedOn, float periodsPerTile) {
  CSource text;
  switch (basedOn) {
    case ESquiggleBasedOn::SimplexNoise:
      text << CShaderProgramsNoise::FragmentShaderFunctionSNoise2()
           << "\nfloat getSquiggle(vec2 textureCoordinate)\n{\n    return snoise(textureCoordinate);\n}\n";
      break;
    case ESquiggleBasedOn::SimplexNoiseOfSimplexNoise:
      text << CShaderProgramsNoise::FragmentShaderFunctionSNoise2()
           << "\nfloat getSquiggle(vec2 textureCoordinate)\n{\n"
           << "    float v = snoise(textureCoordinate);\n    return snoise(vec2(v, v));\n}\n";
      break;
    case ESquiggleBasedOn::PeriodicRotatingNoise:
      text << CShaderProgramsNoise::FragmentShaderFunctionPSRNoise()
           << "\nfloat getSquiggle(vec2 textureCoordinate)\n{\n"
           << "    return psrnoise(textureCoordinate, vec2(2.0, 2.0), 0.0);\n}\n";
      break;
    case ESquiggleBasedOn::CosineProduct:
      text << "float getSquiggle(vec2 textureCoordinate)\n{\n"
           << "    return cos(textureCoordinate.x) * cos(textureCoordinate.y);\n}\n";
      break;
    case ESquiggleBasedOn::CosineProductAndSimplexNoise:
      text << CShaderProgramsNoise::FragmentShaderFunctionSNoise2()
           << "\nfloat getSquiggle(vec2 textureCoordinateCos, vec2 textureCoordinateNoise)\n{\n"
           << "    return mix(cos(textureCoordinateCos.x) * cos(textureCoordinateCos.y), "
              "snoise(textureCoordinateNoise), uCosineNoiseMix);\n}\n";
      break;
    case ESquiggleBasedOn::FlowFieldCosine:
    case ESquiggleBasedOn::FlowFieldSawtooth: {
      const double pi = 3.14159265358979323846;
      const bool sawtooth = basedOn == ESquiggleBasedOn::FlowFieldSawtooth;
      if (sawtooth)
        text << "float sawtooth(float textureCoordinate)\n{\n    float m = mod(textureCoordinate, "
             << CSource::FormatFloat(static_cast<float>(2.0 * pi)) << ");\n    float v = "
             << CSource::FormatFloat(static_cast<float>(2.0 / pi)) << " * m;\n    m = (m < "
             << CSource::FormatFloat(static_cast<float>(pi)) << ") ? (1.0 - v) : (v - 3.0);\n    return m;\n}\n\n";
      const char* wave = sawtooth ? "sawtooth" : "cos";
      const float s = 1.0f / (2.0f * static_cast<float>(pi) * periodsPerTile);
      text << "\nfloat getSquiggle(vec2 textureCoordinate, vec2 minorEigenvector)\n{\n"
           << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForSubTileString(
                  s, ESubTilesScaleMethod::SumOfComponents, "textureCoordinate", 1, true)
           << "    float d = " << wave << "(flowFieldAlignedTexCoord0.y + uShift);\n"
           << CShaderProgramsSubTiles::FlowFieldTextureCoordinateForAdjacentSubTileString(
                  s, ESubTilesScaleMethod::SumOfComponents, "textureCoordinate", ESubTilesAlphaMethod::MaxNorm, 2.0f)
           << "    float adjacentD = " << wave << "(flowFieldAlignedTexCoord1.y + uShift);\n"
           << "    float averageD = 0.5 * (d + adjacentD);\n"
           << "    d = ((1.0 - alpha) * d) + (alpha * averageD);\n"
           << "    return d;\n}\n";
      break;
    }
    default:
      break;
  }
  return text;
}

void CShaderProgramsSquiggle::CreateRenderSquiggleShader(IShaderProgram*& program, const std::vector<int>& components,
                                                         bool eigenvectorFromStructureTensor, bool readMinor,
                                                         ESquiggleBasedOn basedOn, bool withMask, int varyingLimit,
                                                         EShaderPrecision imagePrecision, EShaderPrecision /*unused*/,
                                                         EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateRenderSquiggleShader";
  if (!SquiggleText::ValidSignal(kName, basedOn) || !SquiggleText::EnoughVaryings(kName, basedOn, varyingLimit))
    return;
  if (!StylizeChecks::DistinctChannels(components)) {
    CLog::Format("%s: the copied channels must be one to four of 0 to 3, each once; no program", kName);
    return;
  }
  const std::string& imageKeyword = S::PrecisionQualifier(imagePrecision);
  if (imageKeyword.empty()) {
    CLog::Format("%s: unknown image precision; no program", kName);
    return;
  }
  const int n = SquiggleText::Coordinates(basedOn);

  CShaderSource vertex;
  VertexShader6(precision, n, varyingLimit, vertex);

  CShaderSource fragment;
  auto& source = *fragment.m_source;
  source.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  source.Uniforms() << "uniform " << imageKeyword << " sampler2D img0;\n"
                    << "uniform " << (eigenvectorFromStructureTensor ? "mediump" : "lowp") << " sampler2D img1;\n";
  if (withMask) source.Uniforms() << "uniform lowp sampler2D img3;\n";
  source.Uniforms() << "uniform vec2 uInvTextureDimensions;\nuniform float uAmplitude;\n"
                    << SquiggleBasedOnUniforms(basedOn);
  if (withMask) source.Uniforms() << "uniform vec2 uMaskRange;\n";
  source.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(n + 1, false, varyingLimit);
  source.In() << S::ShaderVaryingTextureDefinition(n + 1, true, true, varyingLimit);
  source.PreMain() << SquiggleText::EigenvectorFunctions(eigenvectorFromStructureTensor, readMinor, "1")
                   << SquiggleText::SignalFunctions(basedOn);

  const auto [type, swizzle, partSwizzle] = CShaderProgramsTextureReads::ChannelStrings(components);
  const std::string& out = CShaderProgramsTables::FragmentShaderOutput();
  CSource& main = source.Main();
  main << "\nvoid main()\n{\n    vec2 eigenvector = readM" << (readMinor ? "in" : "aj")
       << "orEigenvector(img1, vTexture0);\n"
       << SquiggleBasedOnMinorEigenvectorString(basedOn, readMinor)
       << "    float squiggleStrength = getSquiggleStrength(eigenvector);\n";
  if (withMask)
    main << "    float mask = " << CShaderProgramsTextureReads::TextureCall(3) << "vTexture0).r;\n"
         << "    squiggleStrength *= mix(uMaskRange.x, uMaskRange.y, mask);\n";
  main << "    eigenvector *= uInvTextureDimensions;\n"
       << "    float squiggle = squiggleStrength * " << SquiggleBasedOnString(basedOn) << ";\n"
       << "    " << type << " c0 = " << CShaderProgramsTextureReads::TextureCall(0)
       << "vTexture0 + ((uAmplitude * squiggle) * eigenvector))" << partSwizzle << ";\n"
       << "    " << out << " = vec4(0.0, 0.0, 0.0, 1.0);\n"
       << "    " << out << partSwizzle << " = c0;\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  SquiggleText::SetInitialSquiggleUniforms(program, basedOn);
  if (withMask) program->Uniform2f("uMaskRange", CVector2<float>(0.0f, 1.0f));
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

}  // namespace QV::Shaders
