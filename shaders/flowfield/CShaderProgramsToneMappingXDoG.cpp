#include "shaders/flowfield/CShaderProgramsToneMappingXDoG.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsToneCurves.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/flowfield/CVariance.h"
#include "shaders/flowfield/ToneMappingText.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

namespace {

constexpr const char* kFlowFieldGenerator = "CreateToneMappingFlowFieldXDoGShader";
constexpr const char* kIsotropicGenerator = "CreateToneMappingIsotropicXDoGShader";

bool ValidPrecision(EShaderPrecision precision) {
  const int value = static_cast<int>(precision);
  return value >= 0 && value <= 2;
}

bool ValidGrayType(EGrayType grayType) {
  const int value = static_cast<int>(grayType);
  return (value >= 0 && value <= 4) || grayType == EGrayType::None;
}

// The checks both generators share; logs and returns false on the first failure.
bool ValidRequest(const char* generator, int n, int minimum, const std::vector<int>& process, const std::string& output,
                  const std::string& processType) {
  if (n < minimum || n % 2 == 0) {
    CLog::Format("%s: a kernel of %d taps is not odd and at least %d; no program", generator, n, minimum);
    return false;
  }
  if (process.empty() || processType.empty()) {
    CLog::Format("%s: no channel to process; no program", generator);
    return false;
  }
  if (output.empty()) {
    CLog::Format("%s: no output expression; no program", generator);
    return false;
  }
  return true;
}

}  // namespace

void CShaderProgramsToneMappingXDoG::CreateToneMappingFlowFieldXDoGShader(
    IShaderProgram*& slot, double sigma, double k, int n, double scale, float p, const std::vector<int>& process,
    const std::vector<int>& keep, const std::string& output, float colorMatrixStrength, bool darkenBrighten,
    bool mixToSource, const CVariance& variance, bool structureTensor, EGrayType grayType, EColorSpace colorSpace,
    bool nonlinearInput, bool extendedRange, EIlluminant illuminant, int maxTextureVaryings, EShaderPrecision precision,
    EEVSamplingStepSize samplingStepSize) {
  CreateToneMappingFlowFieldXDoGShader(
      slot,
      {sigma, k, n, scale, p, process, keep, output, colorMatrixStrength, darkenBrighten, mixToSource, structureTensor,
       grayType, colorSpace, nonlinearInput, extendedRange, illuminant, maxTextureVaryings, precision, samplingStepSize},
      variance);
}

void CShaderProgramsToneMappingXDoG::CreateToneMappingFlowFieldXDoGShader(IShaderProgram*& slot,
                                                                          const sToneMappingFlowFieldXDoG& settings,
                                                                          const CVariance& variance) {
  if (slot != nullptr) return;
  const auto& [sigma, k, n, scale, p, process, keep, output, colorMatrixStrength, darkenBrighten, mixToSource,
               structureTensor, grayType, colorSpace, nonlinearInput, extendedRange, illuminant, maxTextureVaryings,
               precision, samplingStepSize] = settings;
  const auto strings = CShaderProgramsTextureReads::TypicalComponentStrings(process, keep);
  const std::string& dataType = strings.data.type;
  const std::string& dataPartSwizzle = strings.data.readSwizzle;
  const std::string& processType = strings.process.type;
  const std::string& processSwizzle = strings.process.swizzle;
  const std::string& processPartSwizzle = strings.process.readSwizzle;
  const std::string& processInData = strings.processInData;
  if (!ValidRequest(kFlowFieldGenerator, n, 3, process, output, processType)) return;
  const int colorSpaceValue = static_cast<int>(colorSpace);
  if (!ValidGrayType(grayType) || colorSpaceValue < 0 || colorSpaceValue > 1 || !ValidPrecision(precision)) {
    CLog::Format("%s: grey type %d, colour space %d or precision %d is out of range; no program", kFlowFieldGenerator,
                 static_cast<int>(grayType), colorSpaceValue, static_cast<int>(precision));
    return;
  }
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kFlowFieldGenerator);
    return;
  }
  std::vector<double> d;
  if (!ToneMappingText::DoGWeights(sigma, k, n, scale, p, d)) {
    CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kFlowFieldGenerator, n);
    return;
  }
  const int c = n / 2;

  CSource varianceUniforms, varianceFunction, varianceEquation;
  if (variance.m_enable && !ToneMappingText::VarianceTexts(device, variance, n, kFlowFieldGenerator, varianceUniforms,
                                                           varianceFunction, varianceEquation))
    return;

  // The grey value is only defined over a colour.
  const bool gray = grayType != EGrayType::None && processSwizzle == ".rgb";
  CSource grayExpression;
  if (gray) {
    grayExpression = CShaderProgramsGray::FragmentShaderFunctionGray(grayType, colorSpace, illuminant,
                                                                     "clamp(difference, 0.0, 1.0)");
    if (grayExpression.Text().empty()) {
      CLog::Format("%s: grey type %d gives no expression; no program", kFlowFieldGenerator, static_cast<int>(grayType));
      return;
    }
  }

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n"
           << FlowFilterText::FlowSampler(structureTensor, "1") << "uniform vec2 uInvTextureDimensions;\n";
  if (darkenBrighten) uniforms << "uniform vec2 uDarkenBrightenStrength;\n";
  if (mixToSource) uniforms << "uniform float uMixStart;\n";
  if (variance.m_enable) uniforms << varianceUniforms;
  auto& f =
      OneCoordinatePass::Open(kFlowFieldGenerator, uniforms, false, maxTextureVaryings, precision, vertex, fragment);

  if (gray)
    f.PreMain() << CShaderProgramsGray::FunctionsForFragmentShaderFunctionGray(grayType, colorSpace, nonlinearInput,
                                                                               extendedRange, illuminant);
  if (structureTensor)
    f.PreMain() << "\n"
                << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  f.PreMain() << "\n"
              << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(
                     false, structureTensor, samplingStepSize != EEVSamplingStepSize::Eigenvector, "1", "");
  if (variance.m_enable) f.PreMain() << "\n" << varianceFunction;

  const std::string tex = device->FragmentShaderTextureCall("0");
  const std::string centre = "c0" + processInData;

  CSource& m = f.Main();
  m << "\nvoid main()\n{\n    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n    " << dataType
    << " c0 = " << tex << "vTexture0)" << dataPartSwizzle << ";\n    majorEigenvector *= uInvTextureDimensions;\n";
  if (variance.m_enable) {
    m << "    float variance = varianceComputation(img0, majorEigenvector, vTexture0);\n"
      << "    majorEigenvector *= " << varianceEquation;
  }
  m << "    " << processType << " difference = " << centre << " * " << d[c] << ";\n"
    << "    vec2 tn = vTexture0 - majorEigenvector;\n"
    << "    vec2 tp = vTexture0 + majorEigenvector;\n";
  for (int j = 1; j <= c; ++j) {
    const std::string declare = j == 1 ? processType + " " : std::string();
    if (j > 1) m << "    tn -= majorEigenvector;\n    tp += majorEigenvector;\n";
    m << "    " << declare << "cn = " << tex << "tn)" << processPartSwizzle << ";\n"
      << "    " << declare << "cp = " << tex << "tp)" << processPartSwizzle << ";\n"
      << "    difference += (cn + cp) * " << d[c - j] << ";\n";
  }
  if (colorMatrixStrength != 1.0f && processSwizzle.find(".rgb") != std::string::npos)
    m << CShaderProgramsToneCurves::ColorMatrix("difference.rgb", colorMatrixStrength);
  if (darkenBrighten) {
    m << "    " << processType << " delta = difference - " << centre << ";\n"
      << "    " << processType << " blendFactor = mix(" << processType << "(uDarkenBrightenStrength.x), " << processType
      << "(uDarkenBrightenStrength.y), step(0.0, delta));\n"
      << "    difference = " << centre << " + blendFactor * delta;\n";
  }
  if (mixToSource)
    m << "    difference = mix(difference, " << centre << ", smoothstep(uMixStart, 1.0, " << centre << "));\n";
  if (gray) m << "    float a = " << grayExpression << ";\n";
  m << "    fragColor = " << output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kFlowFieldGenerator)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  if (darkenBrighten) slot->Uniform2f("uDarkenBrightenStrength", CVector2<float>(1.0f, 1.0f));
  if (mixToSource) slot->Uniform1f("uMixStart", 254.0f / 255.0f);
  variance.SetUniforms(slot);
}

void CShaderProgramsToneMappingXDoG::CreateToneMappingIsotropicXDoGShader(IShaderProgram*& slot,
                                                                          const sToneMappingIsotropicXDoG& settings) {
  int n = settings.n;
  if (slot != nullptr) return;
  const auto strings = CShaderProgramsTextureReads::TypicalComponentStrings(settings.process, settings.keep);
  const std::string& dataType = strings.data.type;
  const std::string& dataPartSwizzle = strings.data.readSwizzle;
  const std::string& processType = strings.process.type;
  const std::string& processPartSwizzle = strings.process.readSwizzle;
  const std::string& processInData = strings.processInData;
  if (!ValidRequest(kIsotropicGenerator, n, 1, settings.process, settings.output, processType)) return;
  if (!ValidPrecision(settings.samplerPrecision) || !ValidPrecision(settings.precision)) {
    CLog::Format("%s: precision %d or %d is out of range; no program", kIsotropicGenerator,
                 static_cast<int>(settings.samplerPrecision), static_cast<int>(settings.precision));
    return;
  }
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kIsotropicGenerator);
    return;
  }
  std::vector<double> d;
  if (!ToneMappingText::DoGWeights(settings.sigma, settings.k, n, settings.scale, settings.p, d)) {
    CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kIsotropicGenerator, n);
    return;
  }
  // Outer taps that add less than 1 % of the centre weight cost a read each and change nothing visible:
  // drop them in pairs, so the kernel stays odd.
  if (n >= 2) {
    const int c = n / 2;
    const double threshold = 0.01 * d[c];
    int i = 0;
    while (i < c && std::abs(d[i]) < threshold) ++i;
    if (i > 0) {
      n -= 2 * i;
      if (!ToneMappingText::DoGWeights(settings.sigma, settings.k, n, settings.scale, settings.p, d)) {
        CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kIsotropicGenerator, n);
        return;
      }
    }
  }
  const int c = n / 2;

  CShaderSource vertex;
  CShaderSource fragment;
  auto& v = *vertex.m_source;
  v.Header() << CShaderProgramsScaffolding::VertexShaderHeader(settings.precision, true);
  v.Uniforms() << "uniform mat4 uModelViewProjectionMatrix;\nuniform float uInvTextureDimension;\n";
  v.In() << CShaderProgramsScaffolding::VertexShaderInputQualifier(0, "vec2", "vaPosition");
  v.Out() << CShaderProgramsScaffolding::ShaderVaryingTextureDefinition(n, true, false, settings.maxTextureVaryings);
  v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n"
           << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
           << CShaderProgramsTextureReads::VertexShaderVaryingTextureSet(n, settings.vertical,
                                                                         settings.maxTextureVaryings, "vTexture")
           << "}\n";

  auto& f = S::OpenFloatFragmentStage(kIsotropicGenerator, settings.precision, false,
                                      S::Sampler2DUniform(settings.samplerPrecision, 0), n, true, false,
                                      settings.maxTextureVaryings, fragment);

  CSource& m = f.Main();
  m << "\nvoid main()\n{\n    " << dataType << " c0 = " << device->FragmentShaderTextureCall("0") << "vTexture0)"
    << dataPartSwizzle << ";\n"
    << CShaderProgramsTextureReads::FragmentShaderTextureReading(
           n, 0, "c", settings.vertical, processType, processPartSwizzle, settings.maxTextureVaryings, "vTexture")
    << "    " << processType << " difference = c0" << processInData << " * " << d[c] << ";\n";
  for (int j = 1; j <= c; ++j)
    m << "    difference += (c" << (2 * j - 1) << " + c" << (2 * j) << ") * " << d[c - j] << ";\n";
  m << "    fragColor = " << settings.output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kIsotropicGenerator)) return;
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->Uniform1f("uInvTextureDimension", 0.0f);
}

void CShaderProgramsToneMappingXDoG::CreateToneMappingIsotropicXDoGShader(
    IShaderProgram*& slot, double sigma, double k, int n, double scale, float p, bool vertical,
    const std::vector<int>& process, const std::vector<int>& keep, const std::string& output, int maxTextureVaryings,
    EShaderPrecision samplerPrecision, EShaderPrecision precision) {
  CreateToneMappingIsotropicXDoGShader(
      slot, {sigma, k, n, scale, p, vertical, process, keep, output, maxTextureVaryings, samplerPrecision, precision});
}

}  // namespace QV::Shaders
