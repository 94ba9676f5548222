#include "shaders/flowfield/CShaderProgramsIsotropicSmoothing.h"

#include <cmath>

#include "math/CFilter.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/CShaderProgramsColorDifference.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/flowfield/CShaderProgramsXDoGThresholding.h"

namespace QV::Shaders {

namespace {

// Taps whose weight is below half an 8-bit step are trimmed.
constexpr double kTrimThreshold = 0.00196078431372549;

}  // namespace

void CShaderProgramsIsotropicSmoothing::CreateIsotropicSmoothingShader(
    IShaderProgram*& slot, EIsotropicSmootingEquation equation, double kernelParameter, int n, double scale,
    const std::vector<int>& process, const std::vector<int>& keep, const std::string& output,
    const std::string& statement, bool vertical, bool edge, EShaderPrecision samplerPrecision, int maxTextureVaryings,
    EShaderPrecision precision) {
  CreateIsotropicSmoothingShader(
      slot, {.equation = equation, .kernelParameter = kernelParameter, .n = n, .scale = scale, .process = process,
             .keep = keep, .output = output, .statement = statement, .vertical = vertical, .edge = edge,
             .samplerPrecision = samplerPrecision, .maxTextureVaryings = maxTextureVaryings, .precision = precision});
}

void CShaderProgramsIsotropicSmoothing::CreateIsotropicSmoothingShader(IShaderProgram*& slot,
                                                                       const sIsotropicSmoothing& settings) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateIsotropicSmoothingShader";

  const int e = static_cast<int>(settings.equation);
  if (e < 0 || e > 3) {
    CLog::Format("%s: refused the kernel equation %s (0 ... 3); the slot stays empty", kName,
                 std::to_string(e).c_str());
    return;
  }
  if (settings.n < 1 || settings.n % 2 == 0) {
    CLog::Format("%s: refused the kernel size %s (odd and positive); the slot stays empty", kName,
                 std::to_string(settings.n).c_str());
    return;
  }
  const bool usesParameter = settings.equation == EIsotropicSmootingEquation::Gaussian ||
                             settings.equation == EIsotropicSmootingEquation::DualExponential;
  if (usesParameter && !(std::isfinite(settings.kernelParameter) && settings.kernelParameter > 0.0)) {
    CLog::Format("%s: refused a kernel parameter that is not a positive number; the slot stays empty", kName);
    return;
  }
  if (!(std::isfinite(settings.scale) && settings.scale > 0.0)) {
    CLog::Format("%s: refused a kernel scale that is not a positive number; the slot stays empty", kName);
    return;
  }

  std::vector<double> w;
  std::vector<double> o;
  switch (settings.equation) {
    case EIsotropicSmootingEquation::Gaussian:
      QV::Math::CDiscreteGaussianFilter::LinearFilteringCoefficients1D(settings.kernelParameter, settings.n,
                                                                       settings.scale, 3, kTrimThreshold, true, w, o);
      break;
    case EIsotropicSmootingEquation::Box:
      QV::Math::CDiscreteGaussianFilter::LinearFilteringCoefficientsByInfiniteStandardDeviation1D(
          settings.n, settings.scale, true, w, o);
      break;
    case EIsotropicSmootingEquation::Tent:
      QV::Math::CDiscreteTentFilter::LinearFilteringCoefficients1D(settings.n, settings.scale, 3, kTrimThreshold, true,
                                                                   w, o);
      break;
    case EIsotropicSmootingEquation::DualExponential:
      QV::Math::CDiscreteDualExponentialFilter::LinearFilteringCoefficients1D(
          settings.kernelParameter, settings.n, settings.scale, 3, kTrimThreshold, true, w, o);
      break;
  }
  // The sum reads w[h] and w[h - 1]: a kernel without them has nothing to write.
  if (w.size() < 2 || w.size() != o.size()) {
    CLog::Format("%s: the kernel came out with fewer than two weights; the slot stays empty", kName);
    return;
  }

  const auto [odd, taps, centreVarying, centre] =
      FoldedTaps(w.size(), settings.maxTextureVaryings, !settings.keep.empty() || settings.edge);

  CShaderSource vertex;
  CShaderSource fragment;
  {
    auto& v = OpenQuadVertexStage(settings.precision, "uniform float uInvTextureDimension;\n", vertex);
    v.Out() << S::ShaderVaryingTextureDefinition(taps, centreVarying, false, settings.maxTextureVaryings);
    v.Main() << "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n    "
             << (centreVarying ? std::string("vTexture0") : std::string("vec2 textureCenter"))
             << " = (0.5 * gl_Position.xy) + 0.5;\n"
             << R::VertexShaderVaryingTextureSet(taps, o, settings.vertical, centre, settings.maxTextureVaryings,
                                                 "vTexture")
             << "}\n";
  }

  CSource uniforms;
  uniforms << S::Sampler2DUniform(settings.samplerPrecision, 0);
  if (settings.edge) uniforms << "uniform lowp sampler2D img1;\n";
  auto& f = S::OpenFloatFragmentStage(kName, settings.precision, false, uniforms, taps, centreVarying, false,
                                      settings.maxTextureVaryings, fragment);

  const auto strings = R::TypicalComponentStrings(settings.process, settings.keep);
  const std::string& dataType = strings.data.type;
  const std::string& dataPart = strings.data.readSwizzle;
  const std::string& processType = strings.process.type;
  const std::string& processPart = strings.process.readSwizzle;
  const std::string& processInData = strings.processInData;

  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  const bool readCentre = odd || !settings.keep.empty();
  if (readCentre) main << "    " << dataType << " c0 = " << R::TextureCall(0) << "vTexture0)" << dataPart << ";\n";
  main << R::FragmentShaderTextureReading(taps, o, 0, "c", settings.vertical, processType, processPart,
                                          settings.maxTextureVaryings, "vTexture");
  if (settings.edge) main << "    float edge = " << R::TextureCall(1) << "vTexture0).a;\n";

  main << "    " << processType << " v = ";
  FoldedKernelSum(main, w,
                                 odd ? "c0" + (settings.keep.empty() ? std::string() : processInData) : std::string());
  main << ";\n";
  if (settings.edge) main << "    v *= edge;\n";
  if (!settings.statement.empty()) main << settings.statement;
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = " << settings.output << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  // The folded taps rely on linear filtering.
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
}

void CShaderProgramsIsotropicSmoothing::CreateRGBToSGShader(IShaderProgram*& slot, EColorSpace colorSpace,
                                                            bool nonlinearInput, bool extendedRange,
                                                            EIlluminant illuminant, EGrayType grayType,
                                                            int saturationChannel, bool useSaturationExponent,
                                                            int grayChannel, int maxTextureVaryings,
                                                            EShaderPrecision samplerPrecision,
                                                            EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateRGBToSGShader";
  const bool knownGrey = grayType == EGrayType::Luma || grayType == EGrayType::NonlinearLuminance ||
                         grayType == EGrayType::LinearLuminance || grayType == EGrayType::Alpha ||
                         grayType == EGrayType::DecodedAlpha;
  if (!knownGrey) {
    // The grey would stay unset in the output.
    CLog::Format("%s: refused the grey type %s (0, 1, 2, 6 or 8); the slot stays empty", kName,
                 std::to_string(static_cast<int>(grayType)).c_str());
    return;
  }
  const bool saturation = saturationChannel != -1;
  const bool exponent = saturation && useSaturationExponent;
  const bool displayP3 = colorSpace != EColorSpace::SRGB;

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << S::Sampler2DUniform(samplerPrecision, 0);
  if (exponent) uniforms << "uniform float uSaturationExponent;\n";
  auto& f = OneCoordinatePass::Open(kName, uniforms, false, maxTextureVaryings, precision, vertex, fragment);

  CSource& pre = f.PreMain();
  if (grayType == EGrayType::DecodedAlpha)
    pre << "\n" << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(1, false, false);
  if (nonlinearInput)
    pre << "\n" << CShaderProgramsGray::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, extendedRange);
  if (grayType == EGrayType::LinearLuminance)
    pre << "\n" << CShaderProgramsGray::FragmentShaderFunctionXXXToLinearY(colorSpace, false, illuminant);
  if (grayType == EGrayType::NonlinearLuminance) {
    pre << "\n" << CShaderProgramsGray::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false) << "\n"
        << CShaderProgramsGray::FragmentShaderFunctionXXXToNonlinearY(colorSpace, nonlinearInput, illuminant);
  }
  if (saturation) pre << "\n" << CShaderProgramsXDoGThresholding::FragmentShaderFunctionXDoGSaturation(useSaturationExponent);
  pre << "\n"
      << CShaderProgramsColorSpace::FragmentShaderFunctionXXXToIPT(
             colorSpace, nonlinearInput && grayType != EGrayType::LinearLuminance, illuminant)
      << "\n"
      << CShaderProgramsColorDifference::FragmentShaderFunctionXXXSaturation();

  const std::string call = R::TextureCall(0);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec4 c0;\n";
  if (grayType == EGrayType::Alpha || grayType == EGrayType::DecodedAlpha)
    main << "    c0 = " << call << "vTexture0);\n";
  else
    main << "    c0.rgb = " << call << "vTexture0).rgb;\n";
  if (grayType == EGrayType::LinearLuminance && nonlinearInput)
    main << "    c0.rgb = nonlinearToLinearToneCurve(c0.rgb);\n";
  main << "    vec3 ipt = " << (displayP3 ? "displayP3ToIPT" : "rgbToIPT") << "(c0.rgb);\n";
  switch (grayType) {
    case EGrayType::Luma:
    case EGrayType::LinearLuminance:
      main << "    c0.a = " << CShaderProgramsGray::FragmentShaderFunctionGray(grayType, colorSpace, illuminant, "c0.rgb")
           << ";\n";
      break;
    case EGrayType::DecodedAlpha: main << "    c0.a = nonlinearToLinearToneCurve(c0.a);\n"; break;
    case EGrayType::NonlinearLuminance:
      main << "    c0.a = " << (displayP3 ? "displayP3ToNonlinearY" : "rgbToNonlinearY") << "(c0.rgb);\n";
      break;
    default: break;
  }
  if (saturation) {
    main << "    float saturation = xxxSaturation(ipt);\n"
         << "    saturation = xDoGSaturation(c0.a, saturation" << (exponent ? ", uSaturationExponent" : "") << ");\n";
  }
  main << "    " << CShaderProgramsTables::FragmentShaderOutput() << " = vec4(";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) main << ", ";
    main << (i == saturationChannel ? "saturation" : (i == grayChannel ? "c0.a" : "0.0"));
  }
  main << ");\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  if (exponent) slot->Uniform1f("uSaturationExponent", 1.0f);
}

}  // namespace QV::Shaders
