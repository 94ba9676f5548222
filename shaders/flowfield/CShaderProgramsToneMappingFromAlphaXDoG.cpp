#include "shaders/flowfield/CShaderProgramsToneMappingFromAlphaXDoG.h"

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsGenerators.h"
#include "shaders/core/CShaderProgramsScaffolding.h"
#include "shaders/core/CShaderProgramsTextureReads.h"
#include "shaders/core/CShaderProgramsToneCurves.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/flowfield/CVariance.h"
#include "shaders/flowfield/ToneMappingText.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Math::CVector2;

namespace {

constexpr const char* kGenerator = "CreateToneMappingFromAlphaFlowFieldXDoGShader";

// A guard added to the maximum would vanish in half-float arithmetic, so black is tested for instead.
constexpr const char* kRGBToXSX =
    "float rgbToXSX(vec3 rgb)\n{\n"
    "    float minC = min(rgb.r, min(rgb.g, rgb.b));\n"
    "    float maxC = max(rgb.r, max(rgb.g, rgb.b));\n"
    "    return maxC > 0.0 ? (maxC - minC) / maxC : 0.0;\n}\n";
constexpr const char* kRGBToXSV =
    "vec2 rgbToXSV(vec3 rgb)\n{\n"
    "    float minC = min(rgb.r, min(rgb.g, rgb.b));\n"
    "    float maxC = max(rgb.r, max(rgb.g, rgb.b));\n"
    "    return vec2(maxC > 0.0 ? (maxC - minC) / maxC : 0.0, maxC);\n}\n";

// "e0 * w[0] + (e1_0 + e1_1) * w[1] + ..." where name(j, side) names a sample (side -1 the centre).
template <typename F>
CSource Filtered(const std::vector<double>& w, F name) {
  CSource s;
  s << name(0, -1) << " * " << w[0];
  for (std::size_t j = 1; j < w.size(); ++j)
    s << " + (" << name(static_cast<int>(j), 0) << " + " << name(static_cast<int>(j), 1) << ") * " << w[j];
  return s;
}

std::string Sample(int j, int side) { return side < 0 ? "c0" : "c" + std::to_string(j) + "_" + std::to_string(side); }
std::string Derived(int j, int side) { return side < 0 ? "a0" : "a" + std::to_string(j) + "_" + std::to_string(side); }

}  // namespace

const CSource& CShaderProgramsToneMappingFromAlphaXDoG::FragmentShaderFunctionRGBToXSX() {
  static const CSource text = [] {
    CSource s;
    s << kRGBToXSX;
    return s;
  }();
  return text;
}

const CSource& CShaderProgramsToneMappingFromAlphaXDoG::FragmentShaderFunctionRGBToXSV() {
  static const CSource text = [] {
    CSource s;
    s << kRGBToXSV;
    return s;
  }();
  return text;
}

void CShaderProgramsToneMappingFromAlphaXDoG::CreateToneMappingFromAlphaFlowFieldXDoGShader(
    IShaderProgram*& slot, double sigma, double k, int n, double scale, float p, float q,
    const std::vector<int>& channels, EToneMappingInputAlpha inputAlpha, EToneMappingOutputAlpha outputAlpha,
    EToneMappingColorFrom colorFrom, float colorMatrixStrength, bool darkenBrighten, const CVariance& variance,
    bool structureTensor, int maxTextureVaryings, EShaderPrecision precision, bool normalizeStep, bool clampBeforeMix) {
  if (slot != nullptr) return;
  if (n < 1 || n % 2 == 0) {
    CLog::Format("%s: a kernel of %d taps is not odd and positive; no program", kGenerator, n);
    return;
  }
  const int input = static_cast<int>(inputAlpha);
  const int outputValue = static_cast<int>(outputAlpha);
  const int method = static_cast<int>(colorFrom);
  const int precisionValue = static_cast<int>(precision);
  if (input < 0 || input > 1 || outputValue < 0 || outputValue > 3 || method < 0 || method > 6 || precisionValue < 0 ||
      precisionValue > 2) {
    CLog::Format("%s: input %d, output alpha %d, colour method %d or precision %d is out of range; no program",
                 kGenerator, input, outputValue, method, precisionValue);
    return;
  }
  std::string T, S, R;
  CShaderProgramsTextureReads::Components(channels, true, false, T, S, R);
  const bool rgba = S == ".rgba";
  if (!rgba && S != ".rgb") {
    CLog::Format("%s: the channels read are \"%s\", not rgb or rgba; no program", kGenerator, S.c_str());
    return;
  }
  const bool fromAlpha = inputAlpha == EToneMappingInputAlpha::FromAlpha;
  if (fromAlpha && (!rgba || method >= 4)) {
    CLog::Format("%s: alpha input needs the alpha channel and a method that does not derive saturation; no program",
                 kGenerator);
    return;
  }
  if (rgba && outputAlpha == EToneMappingOutputAlpha::FilteredInput && (fromAlpha || method == 3 || method == 5)) {
    CLog::Format("%s: colour method %d derives no single value to filter for the output alpha; no program", kGenerator,
                 method);
    return;
  }
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kGenerator);
    return;
  }
  std::vector<double> dp, dq;
  if (!ToneMappingText::DoGWeights(sigma, k, n, scale, p, dp) ||
      !ToneMappingText::DoGWeights(sigma, k, n, scale, q, dq)) {
    CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kGenerator, n);
    return;
  }
  const int c = n / 2;
  // Indexed by distance from the centre.
  std::vector<double> P(static_cast<std::size_t>(c + 1)), Q(static_cast<std::size_t>(c + 1));
  for (int j = 0; j <= c; ++j) {
    P[static_cast<std::size_t>(j)] = dp[static_cast<std::size_t>(c - j)];
    Q[static_cast<std::size_t>(j)] = dq[static_cast<std::size_t>(c - j)];
  }

  CSource varianceUniforms, varianceFunction, varianceEquation;
  if (variance.m_enable && !ToneMappingText::VarianceTexts(device, variance, n, kGenerator, varianceUniforms,
                                                           varianceFunction, varianceEquation))
    return;

  const bool hsvMethod = method >= 2;
  const bool saturationValue = method == 5 || method == 6;

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderProgramsScaffolding::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);

  auto& f = *fragment.m_source;
  f.Header() << CShaderProgramsScaffolding::FragmentShaderHeader(precision, false, false, EShaderDataType::Float,
                                                                 kGenerator, 0);
  f.Uniforms() << "uniform lowp sampler2D img0;\nuniform " << (structureTensor ? "mediump" : "lowp")
               << " sampler2D img1;\nuniform vec2 uInvTextureDimensions;\n";
  if (darkenBrighten) f.Uniforms() << "uniform vec2 uDarkenBrightenStrength;\n";
  if (saturationValue) f.Uniforms() << "uniform vec2 uSaturationAndValueStrengths;\n";
  if (variance.m_enable) f.Uniforms() << varianceUniforms;
  f.Uniforms() << CShaderProgramsScaffolding::ShaderVaryingTextureDefinitionUniform(1, false, maxTextureVaryings);
  f.In() << CShaderProgramsScaffolding::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);

  if (hsvMethod)
    f.PreMain() << "\n"
                << CShaderProgramsColorSpace::FragmentShaderFunctionRGBToHSV() << "\n"
                << CShaderProgramsColorSpace::FragmentShaderFunctionHSVToRGB();
  if (method == 4 || method == 6) f.PreMain() << "\n" << FragmentShaderFunctionRGBToXSX();
  if (method == 5) f.PreMain() << "\n" << FragmentShaderFunctionRGBToXSV();
  if (structureTensor)
    f.PreMain() << "\n"
                << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  f.PreMain() << "\n"
              << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(false, structureTensor,
                                                                                       normalizeStep, "1", "");
  if (variance.m_enable) f.PreMain() << "\n" << varianceFunction;

  const std::string tex = device->FragmentShaderTextureCall("0");
  CSource& m = f.Main();
  m << "\nvoid main()\n{\n    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n    " << T
    << " c0 = " << tex << "vTexture0)" << R << ";\n    majorEigenvector *= uInvTextureDimensions;\n";
  if (variance.m_enable) {
    m << "    float variance = varianceComputation(img0, majorEigenvector, vTexture0);\n"
      << "    majorEigenvector *= " << varianceEquation;
  }
  m << "    vec2 tn = vTexture0 - majorEigenvector;\n    vec2 tp = vTexture0 + majorEigenvector;\n";
  for (int j = 1; j <= c; ++j) {
    if (j > 1) m << "    tn -= majorEigenvector;\n    tp += majorEigenvector;\n";
    m << "    " << T << " " << Sample(j, 0) << " = " << tex << "tn)" << R << ";\n"
      << "    " << T << " " << Sample(j, 1) << " = " << tex << "tp)" << R << ";\n";
  }
  const auto alphaOf = [](int j, int side) { return Sample(j, side) + ".a"; };
  const char* luminance = "vec3(0.299, 0.587, 0.114)";

  // The filtered value.
  m << "    vec4 difference = vec4(0.0);\n";
  if (fromAlpha) {
    m << "    difference.a = " << Filtered(P, alphaOf) << ";\n";
  } else {
    if (method == 0 || method == 1) m << "    const vec3 rgbToL = " << luminance << ";\n";
    // The derived value of one sample; the centre goes through hsv where the colour step needs it.
    const auto derive = [&](const std::string& sample) -> std::string {
      switch (method) {
        case 0:
        case 1:
          return "dot(" + sample + ".rgb, rgbToL)";
        case 2:
          return "max(" + sample + ".r, max(" + sample + ".g, " + sample + ".b))";
        case 4:
        case 6:
          return "rgbToXSX(" + sample + ".rgb)";
        default:
          return "rgbToXSV(" + sample + ".rgb)";
      }
    };
    if (method != 3) {
      const std::string aType = method == 5 ? "vec2" : "float";
      if (method >= 4) m << "    vec3 hsv = rgbToHSV(c0.rgb);\n";
      m << "    " << aType << " a0 = " << (method == 5 ? "hsv.gb" : method >= 4 ? "hsv.g" : derive("c0")) << ";\n";
      for (int j = 1; j <= c; ++j)
        for (int side : {0, 1})
          m << "    " << aType << " " << Derived(j, side) << " = " << derive(Sample(j, side)) << ";\n";
    }
    switch (method) {
      case 3:
        m << "    difference.rgb = " << Filtered(P, [](int j, int side) { return Sample(j, side) + ".rgb"; }) << ";\n"
          << "    difference.a = max(difference.r, max(difference.g, difference.b));\n";
        break;
      case 5:
        m << "    difference.gb = " << Filtered(P, Derived) << ";\n";
        break;
      case 6:
        m << "    difference = " << Filtered(P, [](int j, int side) {
          return "vec4(" + Sample(j, side) + ".rgb, " + Derived(j, side) + ")";
        }) << ";\n    difference.gb = vec2(difference.a, max(difference.r, max(difference.g, difference.b)));\n";
        break;
      default:
        m << "    difference.a = " << Filtered(P, Derived) << ";\n";
        break;
    }
  }

  // The colour step. delta and blendFactor (with darkenBrighten) stay for the alpha step below.
  const auto blend = [&](const std::string& type, const std::string& delta) {
    m << "    " << type << " delta = " << delta << ";\n    " << type << " blendFactor = mix(" << type
      << "(uDarkenBrightenStrength.x), " << type << "(uDarkenBrightenStrength.y), step(0.0, delta));\n";
  };
  const std::string reference = fromAlpha ? "c0.a" : "a0";
  switch (method) {
    case 1:
      m << "    const mat3 rgbToYIQ = mat3(0.299, 0.587, 0.114, 0.596, -0.274, -0.322, 0.212, -0.523, 0.311);\n"
           "    const mat3 yiqToRGB = mat3(1.0, 0.956, 0.621, 1.0, -0.272, -0.647, 1.0, -1.105, 1.702);\n"
           "    vec3 yiq = c0.rgb * rgbToYIQ;\n    difference.a = clamp(difference.a, 0.0, 1.0);\n";
      if (darkenBrighten) {
        blend("float", "difference.a - yiq.x");
        m << "    yiq.x += blendFactor * delta;\n    difference.rgb = yiq * yiqToRGB;\n";
      } else {
        m << "    yiq.x = difference.a;\n    difference = vec4(yiq * yiqToRGB, 1.0);\n";
      }
      break;
    case 2:
    case 3:
      m << "    vec3 hsv = rgbToHSV(c0.rgb);\n";
      if (darkenBrighten) {
        blend("float", "difference.a - hsv.z");
        m << "    hsv.z += blendFactor * delta;\n    difference.rgb = hsvToRGB(hsv);\n";
      } else {
        m << "    hsv.z = difference.a;\n    difference = vec4(hsvToRGB(hsv), 1.0);\n";
      }
      break;
    case 4:
      if (darkenBrighten) {
        blend("float", "difference.a - hsv.g");
        m << "    hsv.g = clamp(hsv.g + blendFactor * delta, 0.0, 1.0);\n    difference.rgb = hsvToRGB(hsv);\n";
      } else {
        m << "    hsv.g = clamp(difference.a, 0.0, 1.0);\n    difference = vec4(hsvToRGB(hsv), 1.0);\n";
      }
      break;
    case 5:
    case 6:
      if (clampBeforeMix) m << "    difference.gb = clamp(difference.gb, 0.0, 1.0);\n";
      if (darkenBrighten) {
        m << "    difference.gb = mix(hsv.gb, difference.gb, uSaturationAndValueStrengths);\n";
        blend("vec2", "difference.gb - hsv.gb");
        m << "    hsv.gb = clamp(hsv.gb + blendFactor * delta, 0.0, 1.0);\n    difference.rgb = hsvToRGB(hsv);\n";
      } else {
        m << "    difference.r = hsv.r;\n"
             "    difference.gb = mix(hsv.gb, difference.gb, uSaturationAndValueStrengths);\n";
        if (!clampBeforeMix) m << "    difference.gb = clamp(difference.gb, 0.0, 1.0);\n";
        m << "    difference.rgb = hsvToRGB(difference.rgb);\n";
      }
      break;
    default:
      // The reference is kept away from zero so that black pixels give a finite ratio.
      if (darkenBrighten) {
        blend("float", "difference.a - " + reference);
        m << "    float differenceA = " << reference << " + blendFactor * delta;\n"
          << "    float ratio = max(differenceA, 0.0) / max(" << reference << ", 0.003);\n"
          << "    difference.rgb = ratio * c0.rgb;\n";
      } else {
        m << "    float ratio = max(difference.a, 0.0) / max(" << reference << ", 0.003);\n"
          << "    difference = vec4(ratio * c0.rgb, 1.0);\n";
      }
      break;
  }

  // The output alpha.
  if (rgba) {
    switch (outputAlpha) {
      case EToneMappingOutputAlpha::Luminance:
        m << "    difference.a = dot(c0.rgb, " << luminance << ");\n";
        break;
      case EToneMappingOutputAlpha::Source:
        m << "    difference.a = c0.a;\n";
        break;
      case EToneMappingOutputAlpha::FilteredInput:
        m << "    difference.a = " << Filtered(Q, Derived) << ";\n";
        break;
      case EToneMappingOutputAlpha::FilteredAlpha:
        if (!fromAlpha) m << "    difference.a = " << Filtered(Q, alphaOf) << ";\n";
        break;
    }
  }
  // difference is always a vec4 here, so the saturation works on its colour in both forms.
  if (colorMatrixStrength != 1.0f) m << CShaderProgramsToneCurves::ColorMatrix("difference.rgb", colorMatrixStrength);
  if (rgba && outputAlpha != EToneMappingOutputAlpha::Source && darkenBrighten) {
    const std::string x = saturationValue ? ".x" : "";
    m << "    delta" << x << " = difference.a - c0.a;\n"
      << "    blendFactor" << x << " = mix(uDarkenBrightenStrength.x, uDarkenBrightenStrength.y, step(0.0, delta" << x
      << "));\n"
      << "    difference.a = c0.a + blendFactor" << x << " * delta" << x << ";\n";
  }
  m << (rgba ? "    fragColor = difference;\n}\n" : "    fragColor = vec4(difference.rgb, 1.0);\n}\n");

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kGenerator)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  if (darkenBrighten) slot->Uniform2f("uDarkenBrightenStrength", CVector2<float>(1.0f, 1.0f));
  if (saturationValue) slot->Uniform2f("uSaturationAndValueStrengths", CVector2<float>(1.0f, 1.0f));
  variance.SetUniforms(slot);
}

}  // namespace QV::Shaders
