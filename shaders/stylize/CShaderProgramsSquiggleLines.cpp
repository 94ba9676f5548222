#include "shaders/stylize/CShaderProgramsSquiggleLines.h"

#include <string>

#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/stylize/CShaderProgramsSquiggle.h"
#include "shaders/stylize/SquiggleProgramText.h"
#include "shaders/stylize/StylizeProgramText.h"

namespace QV::Shaders {

namespace {

// What both programs check and share: the band function, whether the gray is read and its swizzle.
struct Band {
  CSource function;
  bool varying = false;
  std::string graySwizzle;
};

bool PrepareBand(const char* generator, EDistanceFieldSign sign, EDistanceFieldVaryType varyType, bool antialias,
                 const std::vector<int>& components, ESquiggleBasedOn basedOn, int varyingLimit, Band& band) {
  const int s = static_cast<int>(sign);
  if (s < 0 || s > 2) {
    CLog::Format("%s: distance-field sign %d does not exist; no program", generator, s);
    return false;
  }
  band.function = CShaderProgramsDistanceFieldRender::FragmentShaderFunctionDistanceFieldD(varyType, antialias);
  if (band.function.Text().empty()) {
    CLog::Format("%s: vary type %d does not exist; no program", generator, static_cast<int>(varyType));
    return false;
  }
  band.varying = varyType != EDistanceFieldVaryType::Fixed;
  if (band.varying) {
    if (components.size() != 1 || components[0] < 0 || components[0] > 3) {
      CLog::Format("%s: the gray must be one channel 0 to 3 of the gray image; no program", generator);
      return false;
    }
    std::string type;
    std::string swizzle;
    R::Components(components, true, false, type, swizzle, band.graySwizzle);
  }
  return SquiggleText::ValidSignal(generator, basedOn) &&
         SquiggleText::EnoughVaryings(generator, basedOn, varyingLimit);
}

// Both stages up to the fragment stage's own uniforms: the squiggle vertex stage with n coordinates, the
// fragment header, the distance field img0 and, with a varying band, the gray img1.
void OpenBandProgram(const char* generator, EShaderPrecision precision, bool antialias, int n, int varyingLimit,
                     const Band& band, CShaderSource& vertex, CShaderSource& fragment) {
  CShaderProgramsSquiggle::VertexShader6(precision, n, varyingLimit, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, antialias, EShaderDataType::Float, generator, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\n";
  if (band.varying) f.Uniforms() << "uniform lowp sampler2D img1;\n";
}

// The band uniform declarations after the squiggle ones, then the n + 1 texture coordinates.
void BandDeclarations(CShaderSource& fragment, const Band& band, int n, int varyingLimit) {
  auto& f = *fragment.m_source;
  f.Uniforms() << "uniform vec2 uEdges;\n";
  if (band.varying) f.Uniforms() << "uniform vec2 uVaryEdges;\nuniform float uExponent;\n";
  f.Uniforms() << S::ShaderVaryingTextureDefinitionUniform(n + 1, false, varyingLimit);
  f.In() << S::ShaderVaryingTextureDefinition(n + 1, true, true, varyingLimit);
}

// From the gray line (read at vTexture0) to the green output, after d has been read.
void GrayLine(CSource& main, const Band& band) {
  if (band.varying) main << "    float gray = " << R::TextureCall(1) << "vTexture0)" << band.graySwizzle << ";\n";
}
void BandEnd(CSource& main, const Band& band, EDistanceFieldSign sign, const std::string& squiggleLine) {
  if (sign != EDistanceFieldSign::Unsigned) main << "    d = abs((2.0 * d) - 1.0);\n";
  main << squiggleLine
       << (band.varying ? "    d = DistanceFieldD(d, gray, uEdges, uVaryEdges, uExponent);\n"
                        : "    d = DistanceFieldD(d, uEdges);\n")
       << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(0.0, uGray, 0.0, d);\n}\n";
}

void SetBandState(IShaderProgram* program, const Band& band) {
  program->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  program->Uniform1f("uGray", 0.0f);
  program->Uniform2f("uEdges", CVector2<float>(0.5f, 0.5f));
  if (band.varying) {
    program->Uniform2f("uVaryEdges", CVector2<float>(0.0f, 1.0f));
    program->Uniform1f("uExponent", 1.0f);
  }
  // Green only; the fragment's alpha is the coverage: green becomes uGray (1 - c) + target c.
  program->Blending(StylizeText::CoverageBlending(1));
}

}  // namespace

void CShaderProgramsSquiggleLines::CreateRenderLineWidthSquiggleUsingDistanceFieldByGrayShader(
    IShaderProgram*& program, EDistanceFieldSign sign, EDistanceFieldVaryType varyType, bool antialias,
    const std::vector<int>& components, ESquiggleBasedOn basedOn, int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateRenderLineWidthSquiggleUsingDistanceFieldByGrayShader";
  Band band;
  if (!PrepareBand(kName, sign, varyType, antialias, components, basedOn, varyingLimit, band)) return;
  if (basedOn == ESquiggleBasedOn::FlowFieldCosine || basedOn == ESquiggleBasedOn::FlowFieldSawtooth) {
    CLog::Format("%s: the flow waves need an eigenvector this program does not read; no program", kName);
    return;
  }
  const int n = SquiggleText::Coordinates(basedOn);

  CShaderSource vertex;
  CShaderSource fragment;
  OpenBandProgram(kName, precision, antialias, n, varyingLimit, band, vertex, fragment);
  auto& f = *fragment.m_source;
  f.Uniforms() << "uniform float uGray;\nuniform float uAmplitude;\n"
               << CShaderProgramsSquiggle::SquiggleBasedOnUniforms(basedOn)
               << "uniform float uInvMaximumAbsoluteDistance;\n";
  BandDeclarations(fragment, band, n, varyingLimit);
  f.PreMain() << "\n" << band.function << SquiggleText::SignalFunctions(basedOn);

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    float d = " << R::TextureCall(0) << "vTexture0).r;\n";
  GrayLine(main, band);
  main << "    float squiggle = " << CShaderProgramsSquiggle::SquiggleBasedOnString(basedOn) << ";\n";
  BandEnd(main, band, sign, "    d += (uInvMaximumAbsoluteDistance * uAmplitude * squiggle);\n");

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  SquiggleText::SetInitialSquiggleUniforms(program, basedOn);
  program->Uniform1f("uInvMaximumAbsoluteDistance", 1.0f);
  SetBandState(program, band);
}

void CShaderProgramsSquiggleLines::CreateRenderLineSquiggleUsingDistanceFieldByGrayShader(
    IShaderProgram*& program, EDistanceFieldSign sign, EDistanceFieldVaryType varyType, bool antialias,
    const std::vector<int>& components, bool eigenvectorFromStructureTensor, bool readMinor, ESquiggleBasedOn basedOn,
    int varyingLimit, EShaderPrecision precision) {
  if (program != nullptr) return;
  static const char kName[] = "CreateRenderLineSquiggleUsingDistanceFieldByGrayShader";
  Band band;
  if (!PrepareBand(kName, sign, varyType, antialias, components, basedOn, varyingLimit, band)) return;
  const int n = SquiggleText::Coordinates(basedOn);

  CShaderSource vertex;
  CShaderSource fragment;
  OpenBandProgram(kName, precision, antialias, n, varyingLimit, band, vertex, fragment);
  auto& f = *fragment.m_source;
  f.Uniforms() << "uniform " << (eigenvectorFromStructureTensor ? "mediump" : "lowp") << " sampler2D img2;\n"
               << "uniform vec2 uInvTextureDimensions;\nuniform float uGray;\nuniform float uAmplitude;\n"
               << CShaderProgramsSquiggle::SquiggleBasedOnUniforms(basedOn);
  BandDeclarations(fragment, band, n, varyingLimit);
  f.PreMain() << "\n"
              << band.function << SquiggleText::EigenvectorFunctions(eigenvectorFromStructureTensor, readMinor, "2")
              << SquiggleText::SignalFunctions(basedOn);

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec2 eigenvector = readM" << (readMinor ? "in" : "aj")
       << "orEigenvector(img2, vTexture0);\n"
       << CShaderProgramsSquiggle::SquiggleBasedOnMinorEigenvectorString(basedOn, readMinor)
       << "    float squiggleStrength = getSquiggleStrength(eigenvector);\n"
       << "    eigenvector *= uInvTextureDimensions;\n"
       << "    float squiggle = squiggleStrength * " << CShaderProgramsSquiggle::SquiggleBasedOnString(basedOn)
       << ";\n    float d = " << R::TextureCall(0) << "vTexture0 + ((uAmplitude * squiggle) * eigenvector)).r;\n";
  GrayLine(main, band);
  BandEnd(main, band, sign, "");

  if (!CShaderProgramsGenerators::StoreShaderProgram(program, vertex, fragment, kName)) return;
  SquiggleText::SetInitialSquiggleUniforms(program, basedOn);
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  SetBandState(program, band);
}

}  // namespace QV::Shaders
