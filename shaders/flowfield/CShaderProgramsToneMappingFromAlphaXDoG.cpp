#include "shaders/flowfield/CShaderProgramsToneMappingFromAlphaXDoG.h"

#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "shaders/core/CShaderProgramsColorSpace.h"
#include "shaders/core/CShaderProgramsToneCurves.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/flowfield/CVariance.h"
#include "shaders/flowfield/ToneMappingText.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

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
  static const CSource text = Text(kRGBToXSX);
  return text;
}

const CSource& CShaderProgramsToneMappingFromAlphaXDoG::FragmentShaderFunctionRGBToXSV() {
  static const CSource text = Text(kRGBToXSV);
  return text;
}

namespace {

// The program's text, written in named steps over the settings. Refused requests leave nothing written.
class CToneMappingFromAlphaText {
public:
  CToneMappingFromAlphaText(const sToneMappingFromAlphaXDoG& settings, const CVariance& variance)
      : m_s(settings), m_variance(variance), m_method(static_cast<int>(settings.colorFrom)),
        m_fromAlpha(settings.inputAlpha == EToneMappingInputAlpha::FromAlpha),
        m_saturationValue(m_method == 5 || m_method == 6) {}

  bool Valid();
  bool Weights();
  void Declarations();
  void Functions();
  void Samples();
  void FilteredValue();
  void ColourStep();
  void OutputAlpha();
  void Store(IShaderProgram*& slot);

private:
  static constexpr const char* kLuminance = "vec3(0.299, 0.587, 0.114)";
  CSource& Main() { return m_fragment.m_source->Main(); }
  static std::string AlphaOf(int j, int side) { return Sample(j, side) + ".a"; }
  // The derived value of one sample; the centre goes through hsv where the colour step needs it.
  std::string Derive(const std::string& sample) const;
  // delta and blendFactor (with darkenBrighten) stay for the alpha step.
  void Blend(const std::string& type, const std::string& delta) {
    Main() << "    " << type << " delta = " << delta << ";\n    " << type << " blendFactor = mix(" << type
           << "(uDarkenBrightenStrength.x), " << type << "(uDarkenBrightenStrength.y), step(0.0, delta));\n";
  }

  const sToneMappingFromAlphaXDoG& m_s;
  const CVariance& m_variance;
  const int m_method;
  const bool m_fromAlpha;
  const bool m_saturationValue;
  const IDevice* m_device = nullptr;
  bool m_rgba = false;
  std::string m_T, m_S, m_R;
  int m_c = 0;
  // Indexed by distance from the centre.
  std::vector<double> m_P, m_Q;
  CSource m_varianceUniforms, m_varianceFunction, m_varianceEquation;
  CShaderSource m_vertex;
  CShaderSource m_fragment;
};

bool CToneMappingFromAlphaText::Valid() {
  const int n = m_s.n;
  if (n < 1 || n % 2 == 0) {
    CLog::Format("%s: a kernel of %d taps is not odd and positive; no program", kGenerator, n);
    return false;
  }
  const int input = static_cast<int>(m_s.inputAlpha);
  const int outputValue = static_cast<int>(m_s.outputAlpha);
  const int precisionValue = static_cast<int>(m_s.precision);
  if (input < 0 || input > 1 || outputValue < 0 || outputValue > 3 || m_method < 0 || m_method > 6 ||
      precisionValue < 0 || precisionValue > 2) {
    CLog::Format("%s: input %d, output alpha %d, colour method %d or precision %d is out of range; no program",
                 kGenerator, input, outputValue, m_method, precisionValue);
    return false;
  }
  CShaderProgramsTextureReads::Components(m_s.channels, true, false, m_T, m_S, m_R);
  m_rgba = m_S == ".rgba";
  if (!m_rgba && m_S != ".rgb") {
    CLog::Format("%s: the channels read are \"%s\", not rgb or rgba; no program", kGenerator, m_S.c_str());
    return false;
  }
  if (m_fromAlpha && (!m_rgba || m_method >= 4)) {
    CLog::Format("%s: alpha input needs the alpha channel and a method that does not derive saturation; no program",
                 kGenerator);
    return false;
  }
  if (m_rgba && m_s.outputAlpha == EToneMappingOutputAlpha::FilteredInput &&
      (m_fromAlpha || m_method == 3 || m_method == 5)) {
    CLog::Format("%s: colour method %d derives no single value to filter for the output alpha; no program", kGenerator,
                 m_method);
    return false;
  }
  m_device = IDevice::Instance();
  if (m_device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kGenerator);
    return false;
  }
  return true;
}

bool CToneMappingFromAlphaText::Weights() {
  const int n = m_s.n;
  std::vector<double> dp, dq;
  if (!ToneMappingText::DoGWeights(m_s.sigma, m_s.k, n, m_s.scale, m_s.p, dp) ||
      !ToneMappingText::DoGWeights(m_s.sigma, m_s.k, n, m_s.scale, m_s.q, dq)) {
    CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kGenerator, n);
    return false;
  }
  m_c = n / 2;
  m_P.resize(static_cast<std::size_t>(m_c + 1));
  m_Q.resize(static_cast<std::size_t>(m_c + 1));
  for (int j = 0; j <= m_c; ++j) {
    m_P[static_cast<std::size_t>(j)] = dp[static_cast<std::size_t>(m_c - j)];
    m_Q[static_cast<std::size_t>(j)] = dq[static_cast<std::size_t>(m_c - j)];
  }
  return !m_variance.m_enable || ToneMappingText::VarianceTexts(m_device, m_variance, n, kGenerator,
                                                                 m_varianceUniforms, m_varianceFunction,
                                                                 m_varianceEquation);
}

void CToneMappingFromAlphaText::Declarations() {
  const int limit = m_s.maxTextureVaryings;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n"
           << FlowFilterText::FlowSampler(m_s.structureTensor, "1") << "uniform vec2 uInvTextureDimensions;\n";
  if (m_s.darkenBrighten) uniforms << "uniform vec2 uDarkenBrightenStrength;\n";
  if (m_saturationValue) uniforms << "uniform vec2 uSaturationAndValueStrengths;\n";
  if (m_variance.m_enable) uniforms << m_varianceUniforms;
  OneCoordinatePass::Open(kGenerator, uniforms, false, limit, m_s.precision, m_vertex, m_fragment);
}

void CToneMappingFromAlphaText::Functions() {
  CSource& pre = m_fragment.m_source->PreMain();
  if (m_method >= 2)
    pre << "\n"
        << CShaderProgramsColorSpace::FragmentShaderFunctionRGBToHSV() << "\n"
        << CShaderProgramsColorSpace::FragmentShaderFunctionHSVToRGB();
  if (m_method == 4 || m_method == 6)
    pre << "\n" << CShaderProgramsToneMappingFromAlphaXDoG::FragmentShaderFunctionRGBToXSX();
  if (m_method == 5) pre << "\n" << CShaderProgramsToneMappingFromAlphaXDoG::FragmentShaderFunctionRGBToXSV();
  if (m_s.structureTensor)
    pre << "\n" << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  pre << "\n"
      << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(false, m_s.structureTensor,
                                                                               m_s.normalizeStep, "1", "");
  if (m_variance.m_enable) pre << "\n" << m_varianceFunction;
}

void CToneMappingFromAlphaText::Samples() {
  const std::string tex = m_device->FragmentShaderTextureCall("0");
  CSource& m = Main();
  m << "\nvoid main()\n{\n    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n    " << m_T
    << " c0 = " << tex << "vTexture0)" << m_R << ";\n    majorEigenvector *= uInvTextureDimensions;\n";
  if (m_variance.m_enable) {
    m << "    float variance = varianceComputation(img0, majorEigenvector, vTexture0);\n"
      << "    majorEigenvector *= " << m_varianceEquation;
  }
  m << "    vec2 tn = vTexture0 - majorEigenvector;\n    vec2 tp = vTexture0 + majorEigenvector;\n";
  for (int j = 1; j <= m_c; ++j) {
    if (j > 1) m << "    tn -= majorEigenvector;\n    tp += majorEigenvector;\n";
    m << "    " << m_T << " " << Sample(j, 0) << " = " << tex << "tn)" << m_R << ";\n"
      << "    " << m_T << " " << Sample(j, 1) << " = " << tex << "tp)" << m_R << ";\n";
  }
}

std::string CToneMappingFromAlphaText::Derive(const std::string& sample) const {
  switch (m_method) {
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
}

// The filtered value.
void CToneMappingFromAlphaText::FilteredValue() {
  CSource& m = Main();
  m << "    vec4 difference = vec4(0.0);\n";
  if (m_fromAlpha) {
    m << "    difference.a = " << Filtered(m_P, AlphaOf) << ";\n";
    return;
  }
  if (m_method == 0 || m_method == 1) m << "    const vec3 rgbToL = " << kLuminance << ";\n";
  if (m_method != 3) {
    const std::string aType = m_method == 5 ? "vec2" : "float";
    if (m_method >= 4) m << "    vec3 hsv = rgbToHSV(c0.rgb);\n";
    m << "    " << aType << " a0 = " << (m_method == 5 ? "hsv.gb" : m_method >= 4 ? "hsv.g" : Derive("c0")) << ";\n";
    for (int j = 1; j <= m_c; ++j)
      for (int side : {0, 1})
        m << "    " << aType << " " << Derived(j, side) << " = " << Derive(Sample(j, side)) << ";\n";
  }
  switch (m_method) {
    case 3:
      m << "    difference.rgb = " << Filtered(m_P, [](int j, int side) { return Sample(j, side) + ".rgb"; })
        << ";\n"
        << "    difference.a = max(difference.r, max(difference.g, difference.b));\n";
      break;
    case 5:
      m << "    difference.gb = " << Filtered(m_P, Derived) << ";\n";
      break;
    case 6:
      m << "    difference = " << Filtered(m_P, [](int j, int side) {
        return "vec4(" + Sample(j, side) + ".rgb, " + Derived(j, side) + ")";
      }) << ";\n    difference.gb = vec2(difference.a, max(difference.r, max(difference.g, difference.b)));\n";
      break;
    default:
      m << "    difference.a = " << Filtered(m_P, Derived) << ";\n";
      break;
  }
}

// The colour rebuilt from the filtered value.
void CToneMappingFromAlphaText::ColourStep() {
  CSource& m = Main();
  const bool darkenBrighten = m_s.darkenBrighten;
  const bool clampBeforeMix = m_s.clampBeforeMix;
  const std::string reference = m_fromAlpha ? "c0.a" : "a0";
  switch (m_method) {
    case 1:
      m << "    const mat3 rgbToYIQ = mat3(0.299, 0.587, 0.114, 0.596, -0.274, -0.322, 0.212, -0.523, 0.311);\n"
           "    const mat3 yiqToRGB = mat3(1.0, 0.956, 0.621, 1.0, -0.272, -0.647, 1.0, -1.105, 1.702);\n"
           "    vec3 yiq = c0.rgb * rgbToYIQ;\n    difference.a = clamp(difference.a, 0.0, 1.0);\n";
      if (darkenBrighten) {
        Blend("float", "difference.a - yiq.x");
        m << "    yiq.x += blendFactor * delta;\n    difference.rgb = yiq * yiqToRGB;\n";
      } else {
        m << "    yiq.x = difference.a;\n    difference = vec4(yiq * yiqToRGB, 1.0);\n";
      }
      break;
    case 2:
    case 3:
      m << "    vec3 hsv = rgbToHSV(c0.rgb);\n";
      if (darkenBrighten) {
        Blend("float", "difference.a - hsv.z");
        m << "    hsv.z += blendFactor * delta;\n    difference.rgb = hsvToRGB(hsv);\n";
      } else {
        m << "    hsv.z = difference.a;\n    difference = vec4(hsvToRGB(hsv), 1.0);\n";
      }
      break;
    case 4:
      if (darkenBrighten) {
        Blend("float", "difference.a - hsv.g");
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
        Blend("vec2", "difference.gb - hsv.gb");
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
        Blend("float", "difference.a - " + reference);
        m << "    float differenceA = " << reference << " + blendFactor * delta;\n"
          << "    float ratio = max(differenceA, 0.0) / max(" << reference << ", 0.003);\n"
          << "    difference.rgb = ratio * c0.rgb;\n";
      } else {
        m << "    float ratio = max(difference.a, 0.0) / max(" << reference << ", 0.003);\n"
          << "    difference = vec4(ratio * c0.rgb, 1.0);\n";
      }
      break;
  }
}

// The output alpha, the colour matrix and the end of main().
void CToneMappingFromAlphaText::OutputAlpha() {
  CSource& m = Main();
  if (m_rgba) {
    switch (m_s.outputAlpha) {
      case EToneMappingOutputAlpha::Luminance:
        m << "    difference.a = dot(c0.rgb, " << kLuminance << ");\n";
        break;
      case EToneMappingOutputAlpha::Source:
        m << "    difference.a = c0.a;\n";
        break;
      case EToneMappingOutputAlpha::FilteredInput:
        m << "    difference.a = " << Filtered(m_Q, Derived) << ";\n";
        break;
      case EToneMappingOutputAlpha::FilteredAlpha:
        if (!m_fromAlpha) m << "    difference.a = " << Filtered(m_Q, AlphaOf) << ";\n";
        break;
    }
  }
  // difference is always a vec4 here, so the saturation works on its colour in both forms.
  if (m_s.colorMatrixStrength != 1.0f)
    m << CShaderProgramsToneCurves::ColorMatrix("difference.rgb", m_s.colorMatrixStrength);
  if (m_rgba && m_s.outputAlpha != EToneMappingOutputAlpha::Source && m_s.darkenBrighten) {
    const std::string x = m_saturationValue ? ".x" : "";
    m << "    delta" << x << " = difference.a - c0.a;\n"
      << "    blendFactor" << x << " = mix(uDarkenBrightenStrength.x, uDarkenBrightenStrength.y, step(0.0, delta" << x
      << "));\n"
      << "    difference.a = c0.a + blendFactor" << x << " * delta" << x << ";\n";
  }
  m << (m_rgba ? "    fragColor = difference;\n}\n" : "    fragColor = vec4(difference.rgb, 1.0);\n}\n");
}

void CToneMappingFromAlphaText::Store(IShaderProgram*& slot) {
  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, m_vertex, m_fragment, kGenerator)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  if (m_s.darkenBrighten) slot->Uniform2f("uDarkenBrightenStrength", CVector2<float>(1.0f, 1.0f));
  if (m_saturationValue) slot->Uniform2f("uSaturationAndValueStrengths", CVector2<float>(1.0f, 1.0f));
  m_variance.SetUniforms(slot);
}

}  // namespace

void CShaderProgramsToneMappingFromAlphaXDoG::CreateToneMappingFromAlphaFlowFieldXDoGShader(
    IShaderProgram*& slot, const sToneMappingFromAlphaXDoG& settings, const CVariance& variance) {
  if (slot != nullptr) return;
  CToneMappingFromAlphaText text(settings, variance);
  if (!text.Valid() || !text.Weights()) return;
  text.Declarations();
  text.Functions();
  text.Samples();
  text.FilteredValue();
  text.ColourStep();
  text.OutputAlpha();
  text.Store(slot);
}

void CShaderProgramsToneMappingFromAlphaXDoG::CreateToneMappingFromAlphaFlowFieldXDoGShader(
    IShaderProgram*& slot, double sigma, double k, int n, double scale, float p, float q,
    const std::vector<int>& channels, EToneMappingInputAlpha inputAlpha, EToneMappingOutputAlpha outputAlpha,
    EToneMappingColorFrom colorFrom, float colorMatrixStrength, bool darkenBrighten, const CVariance& variance,
    bool structureTensor, int maxTextureVaryings, EShaderPrecision precision, bool normalizeStep, bool clampBeforeMix) {
  CreateToneMappingFromAlphaFlowFieldXDoGShader(
      slot,
      {sigma, k, n, scale, p, q, channels, inputAlpha, outputAlpha, colorFrom, colorMatrixStrength, darkenBrighten,
       structureTensor, maxTextureVaryings, precision, normalizeStep, clampBeforeMix},
      variance);
}

}  // namespace QV::Shaders
