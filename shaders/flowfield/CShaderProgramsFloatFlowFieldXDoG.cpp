#include "shaders/flowfield/CShaderProgramsFloatFlowFieldXDoG.h"

#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CVariance.h"
#include "shaders/flowfield/CXDoGPass.h"
#include "shaders/flowfield/FloatXDoGChecks.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;
using QV::Graphics::sBlending;

namespace {

constexpr const char* kFloatFlowFieldXDoGGenerator = "CreateFloatFlowFieldXDoGSinglePassShader";

// The factors of the two normalised Gaussian averages in the loop form, u = A e - B r, per type; false for
// a type without them.
bool LoopFactors(EThresholdingFunction type, double p, double phi, float& a, float& b) {
  switch (type) {
    case EThresholdingFunction::SoftThreshold:
    case EThresholdingFunction::NegatedSoft:
      a = static_cast<float>((1.0 + p) * (100.0 * phi));
      b = static_cast<float>((100.0 * phi) * p);
      return true;
    case EThresholdingFunction::HardThreshold:
      a = static_cast<float>((1.0 + p) * 100.0);
      b = static_cast<float>(p * 100.0);
      return true;
    case EThresholdingFunction::ThreeTones:
    case EThresholdingFunction::Band:
    case EThresholdingFunction::MidtoneWhite:
    case EThresholdingFunction::StepAtEdge1:
    case EThresholdingFunction::StepAtEdge0:
      a = static_cast<float>(1.0 + p);
      b = p;
      return true;
    case EThresholdingFunction::NoThreshold:
      a = 100.0f;
      b = static_cast<float>(p * 100.0);
      return true;
  }
  return false;
}

// The program's text, written in named steps over the settings. Refused requests leave nothing written.
class CFloatFlowFieldXDoGText {
public:
  CFloatFlowFieldXDoGText(const sFloatFlowFieldXDoG& settings, const CXDoGPass0& pass0, const CVariance& variance)
      : m_s(settings), m_pass0(pass0), m_variance(variance), m_method(static_cast<int>(settings.outputMethod)) {}

  // Everything that would give text that cannot compile, or index kernels that do not exist, is refused
  // before any text is written.
  bool Valid();
  bool Kernels();
  bool VarianceText();
  void Declarations();
  void Functions();
  void MainOpening();
  void LoopSum();
  void FoldedSum();
  void ConvertedSum();
  void Offset();
  void Output();
  void Store(IShaderProgram*& slot);

  bool Loop() const { return m_loop; }
  bool Convert() const { return m_convert; }

private:
  void Reads(CSource& m) const {
    m << "    c1 = " << m_tex << "tn)" << m_partSwizzle << ";\n    c2 = " << m_tex << "tp)" << m_partSwizzle << ";\n";
  }
  static void Advance(CSource& m, int i) {
    if (i != 0) m << "    tn -= eigenvector;\n    tp += eigenvector;\n";
  }

  const sFloatFlowFieldXDoG& m_s;
  const CXDoGPass0& m_pass0;
  const CVariance& m_variance;
  const int m_method;
  const IDevice* m_device = nullptr;

  double m_k = 0.0;
  int m_n = 0;
  int m_h = 0;
  bool m_loop = false;
  bool m_nonlinearOut = false;
  bool m_convert = false;
  bool m_offset = false;
  bool m_threeToneUniforms = false;

  // Kernels and the total weight the offset is scaled by. The loop form's two averages are normalised, so
  // its weights sum to A - B, as the folded kernel's do.
  std::vector<double> m_g1, m_g2, m_w;
  double m_totalWeight = 0.0;
  float m_loopA = 0.0f, m_loopB = 0.0f;

  CSource m_varianceUniforms, m_varianceFunction, m_varianceEquation;
  std::string m_T, m_swizzle, m_partSwizzle, m_tex;
  int m_channels = 0;

  CShaderSource m_vertex;
  CShaderSource m_fragment;
};

bool CFloatFlowFieldXDoGText::Valid() {
  const int typeValue = static_cast<int>(m_s.type);
  if (typeValue < 0 || typeValue > 8) {
    CLog::Format("%s: thresholding function %d is not one of 0 ... 8; no program", kFloatFlowFieldXDoGGenerator,
                 typeValue);
    return false;
  }
  if (m_method < 0 || m_method > 2) {
    CLog::Format("%s: output method %d is not one of 0 ... 2; no program", kFloatFlowFieldXDoGGenerator, m_method);
    return false;
  }
  if (m_s.size != -1 && (m_s.size < 1 || m_s.size % 2 == 0)) {
    CLog::Format("%s: a kernel of %d taps is not odd and positive; no program", kFloatFlowFieldXDoGGenerator,
                 m_s.size);
    return false;
  }
  const int equation = static_cast<int>(m_pass0.m_offsetEquation);
  if (equation < 0 || equation > CXDoGPass0::kOffsetEquationMaximum) {
    CLog::Format("%s: offset equation %d is not one of 0 ... 4; no program", kFloatFlowFieldXDoGGenerator, equation);
    return false;
  }
  if (!FloatXDoGChecks::Precision(m_s.imagePrecision, kFloatFlowFieldXDoGGenerator) ||
      !FloatXDoGChecks::Precision(m_s.precision, kFloatFlowFieldXDoGGenerator))
    return false;
  if (!FloatXDoGChecks::ChannelList(m_s.components, kFloatFlowFieldXDoGGenerator, "processed channels")) return false;
  if (m_method != 0) {
    if (!FloatXDoGChecks::ChannelList(m_s.outputComponents, kFloatFlowFieldXDoGGenerator, "output channels"))
      return false;
    if (m_s.outputComponents.size() != m_s.components.size()) {
      CLog::Format("%s: %d output channels for %d processed channels; no program", kFloatFlowFieldXDoGGenerator,
                   static_cast<int>(m_s.outputComponents.size()), static_cast<int>(m_s.components.size()));
      return false;
    }
  }
  m_device = IDevice::Instance();
  if (m_device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kFloatFlowFieldXDoGGenerator);
    return false;
  }

  m_k = m_s.k <= 1.0 ? 1.6 : m_s.k;
  m_n = m_s.size == -1 ? CDiscreteGaussianFilter::Dimension(m_k * m_s.sigma, m_s.scale, 3) : m_s.size;
  m_h = m_n / 2;
  m_loop = m_s.samplingStepSize == EEVSamplingStepSize::UnitStepLoop;
  m_nonlinearOut = m_pass0.m_nonlinearOutEnable;
  m_convert = m_pass0.m_nonlinearInEnable != m_nonlinearOut;
  m_offset = m_pass0.m_offsetEquation != CXDoGPass0::EOffsetEquation::None;
  m_threeToneUniforms = m_s.threshold && CShaderPrograms::ThreeTone(m_s.type) && m_s.thresholds.uniforms;
  return true;
}

bool CFloatFlowFieldXDoGText::Kernels() {
  if (m_loop) {
    if (!LoopFactors(m_s.type, m_s.p, m_s.phi, m_loopA, m_loopB)) return false;
    m_totalWeight = static_cast<double>(m_loopA) - static_cast<double>(m_loopB);
    return true;
  }
  CDiscreteGaussianFilter::Coefficients1D(m_s.sigma, m_n, m_s.scale, 0, -1.0, true, m_g1);
  CDiscreteGaussianFilter::Coefficients1D(m_k * m_s.sigma, m_n, m_s.scale, 0, -1.0, true, m_g2);
  CShaderPrograms::XDoGCoefficients(m_s.type, m_s.p, m_s.phi, m_g1, m_g2, m_w, m_totalWeight);
  if (static_cast<int>(m_w.size()) != m_n || static_cast<int>(m_g1.size()) != m_n ||
      static_cast<int>(m_g2.size()) != m_n) {
    CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kFloatFlowFieldXDoGGenerator, m_n);
    return false;
  }
  return true;
}

bool CFloatFlowFieldXDoGText::VarianceText() {
  if (!m_variance.m_enable) return true;
  m_varianceUniforms = m_variance.Uniforms();
  m_varianceFunction = CShaderPrograms::FragmentShaderFunctionVarianceComputation(m_device, m_variance, m_n, "0");
  m_varianceEquation = m_variance.Equation(m_n);
  if (m_varianceUniforms.Text().empty() || m_varianceFunction.Text().empty() || m_varianceEquation.Text().empty()) {
    CLog::Format("%s: the variance mask gives no text; no program", kFloatFlowFieldXDoGGenerator);
    return false;
  }
  return true;
}

void CFloatFlowFieldXDoGText::Declarations() {
  CShaderPrograms::Components(m_s.components, true, false, m_T, m_swizzle, m_partSwizzle);
  m_channels = static_cast<int>(m_s.components.size());

  CSource uniforms;
  uniforms << S::Sampler2DUniform(m_s.imagePrecision, 0) << FlowFilterText::FlowSampler(m_s.structureTensor, "1")
           << "uniform vec2 uInvTextureDimensions;\n";
  if (m_variance.m_enable) uniforms << m_varianceUniforms;
  if (m_offset) uniforms << m_pass0.Uniforms();
  OneCoordinatePass::Open(kFloatFlowFieldXDoGGenerator, uniforms, false, m_s.maxTextureVaryings, m_s.precision,
                          m_vertex, m_fragment);
}

void CFloatFlowFieldXDoGText::Functions() {
  CSource& fn = m_fragment.m_source->PreMain();
  if (m_s.threshold && m_s.type == EThresholdingFunction::SoftThreshold)
    fn << "\n" << CShaderPrograms::FragmentShaderFunctionXDoGThresholdSmoothstep(m_method == 0 ? "float" : m_T);
  if (m_threeToneUniforms) fn << "\n" << CShaderPrograms::CreateThreeToneUniformsString(m_s.type, m_s.thresholds.hardStep);
  if (m_s.structureTensor)
    fn << "\n" << CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  if (m_variance.m_enable) fn << "\n" << m_varianceFunction;
  if (m_convert) {
    fn << "\n"
       << (m_nonlinearOut
               ? CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(m_channels, false, false)
               : CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(m_channels, false, false));
  }
  fn << "\n"
     << CShaderPrograms::FragmentShaderFunctionReadEigenvector(
            m_s.minor, m_s.structureTensor, m_s.samplingStepSize != EEVSamplingStepSize::Eigenvector, "1", "");
  if (m_offset) fn << "\n" << m_pass0.Function(m_T);
}

void CFloatFlowFieldXDoGText::MainOpening() {
  m_tex = m_device->FragmentShaderTextureCall("0");
  CSource& m = m_fragment.m_source->Main();
  m << "\nvoid main()\n{\n    vec2 eigenvector = " << (m_s.minor ? "readMinorEigenvector" : "readMajorEigenvector")
    << "(img1, vTexture0);\n    " << m_T << " c0 = " << m_tex << "vTexture0)" << m_partSwizzle << ";\n";
  if (!m_loop) m << "    eigenvector *= uInvTextureDimensions;\n";
  if (m_variance.m_enable) {
    // The mask samples in texture units; the loop form keeps the eigenvector in texels, so it is converted
    // for the mask only.
    m << "    float variance = varianceComputation(img0, eigenvector" << (m_loop ? " * uInvTextureDimensions" : "")
      << ", vTexture0);\n    eigenvector *= " << m_varianceEquation;
  }
}

// Both Gaussians evaluated per step and normalised at the end.
void CFloatFlowFieldXDoGText::LoopSum() {
  CSource& m = m_fragment.m_source->Main();
  const std::string& T = m_T;
  const double sigma = m_s.sigma;
  const float bound = static_cast<float>(m_h) + 0.25f;
  const float numerator = static_cast<float>(-1.44269504088896 * m_s.scale * m_s.scale);
  const float twoSigmaSquared = static_cast<float>(2.0 * sigma * sigma);
  const float ce = numerator / twoSigmaSquared;
  const float cr = numerator / static_cast<float>(static_cast<double>(twoSigmaSquared) * m_k * m_k);
  m << "    vec2 n = eigenvector;\n    vec2 nabs = abs(n);\n    float ds = 1.0 / max(nabs.x, nabs.y);\n    " << T
    << " sumE = c0;\n    " << T << " sumR = sumE;\n    vec2 norm = vec2(0.5, 0.5);\n"
    << "    n *= uInvTextureDimensions;\n    for (float d = ds; d <= " << bound << "; d += ds)\n    {\n"
    << "        float dSquared = d * d;\n        float kE = exp2(" << ce << " * dSquared);\n"
    << "        float kR = exp2(" << cr << " * dSquared);\n        vec2 o = d * n;\n        " << T << " c = " << m_tex
    << "vTexture0 + o)" << m_partSwizzle << " + " << m_tex << "vTexture0 - o)" << m_partSwizzle << ";\n"
    << "        sumE += kE * c;\n        sumR += kR * c;\n        norm += vec2(kE, kR);\n    }\n"
    << "    norm *= 2.0;\n    sumE /= norm.x;\n    sumR /= norm.y;\n    " << T << " u;\n"
    << "    u = (" << m_loopA << " * sumE) - (" << m_loopB << " * sumR);\n";
}

// The two Gaussians folded into one kernel (nonlinear in equals nonlinear out).
void CFloatFlowFieldXDoGText::FoldedSum() {
  CSource& m = m_fragment.m_source->Main();
  const std::string& T = m_T;
  m << "    " << T << " u = c0 * " << m_w[static_cast<std::size_t>(m_h)] << ";\n    vec2 tn = vTexture0 - eigenvector;\n"
    << "    vec2 tp = vTexture0 + eigenvector;\n    " << T << " c1;\n    " << T << " c2;\n";
  for (int i = m_h - 1; i >= 0; --i) {
    Reads(m);
    Advance(m, i);
    m << "    u += (c1 + c2) * " << m_w[static_cast<std::size_t>(i)] << ";\n";
  }
}

// Two sums converted between nonlinear and linear values before they are combined.
void CFloatFlowFieldXDoGText::ConvertedSum() {
  CSource& m = m_fragment.m_source->Main();
  const std::string& T = m_T;
  const auto h = static_cast<std::size_t>(m_h);
  m << "    " << T << " u0 = c0 * " << m_g1[h] << ";\n    " << T << " u1 = c0 * " << m_g2[h] << ";\n"
    << "    vec2 tn = vTexture0 - eigenvector;\n    vec2 tp = vTexture0 + eigenvector;\n    " << T << " c1;\n    "
    << T << " c2;\n";
  for (int i = m_h - 1; i >= 0; --i) {
    Reads(m);
    Advance(m, i);
    m << "    " << (i == m_h - 1 ? T + " " : std::string()) << "temp = c1 + c2;\n"
      << "    u0 += temp * " << m_g1[static_cast<std::size_t>(i)] << ";\n    u1 += temp * "
      << m_g2[static_cast<std::size_t>(i)] << ";\n";
  }
  const char* curve = m_nonlinearOut ? "linearToNonlinearToneCurve" : "nonlinearToLinearToneCurve";
  m << "    u0 = " << curve << "(u0);\n    u1 = " << curve << "(u1);\n"
    << "    " << T << " u = " << CShaderPrograms::XDoGStr(m_s.type, "u0", "u1", m_s.p, m_s.phi);
}

void CFloatFlowFieldXDoGText::Offset() {
  if (!m_offset) return;
  CSource& m = m_fragment.m_source->Main();
  if (m_convert)
    m << "    c0 = " << (m_nonlinearOut ? "linearToNonlinearToneCurve" : "nonlinearToLinearToneCurve") << "(c0);\n";
  CSource weight;
  weight << m_totalWeight;
  m << "    u -= " << m_pass0.FunctionCall("c0", "uOffsetCutoff", "uOffsetK", weight.Text()) << ";\n";
}

void CFloatFlowFieldXDoGText::Output() {
  CSource& m = m_fragment.m_source->Main();
  const auto thresholding = [&](const std::string& value, const std::string& type) {
    return CShaderPrograms::FloatFlowFieldXDoGThresholdingString(value, type, m_s.type, m_s.phi, m_s.thresholds);
  };
  if (m_method == 0) {
    const std::string v = m_channels >= 2 ? "u.r" : "u";
    if (m_channels == 2) m << "    u.r = min(u.r, u.g);\n";
    if (m_channels == 3) m << "    u.r = min(u.r, min(u.g, u.b));\n";
    if (m_channels == 4) m << "    u.r = min(u.r, min(u.g, min(u.b, u.a)));\n";
    if (m_s.threshold)
      m << thresholding(v, "float") << "    fragColor = vec4(T);\n}\n";
    else
      m << "    fragColor = vec4(" << v << ");\n}\n";
    return;
  }
  std::string outType, outSwizzle, outPart, restType, restSwizzle, restPart;
  CShaderPrograms::Components(m_s.outputComponents, true, false, outType, outSwizzle, outPart);
  CShaderPrograms::Components(m_s.outputComponents, true, true, restType, restSwizzle, restPart);
  if (m_s.threshold) m << thresholding("u", m_T);
  if (!restType.empty()) m << "    fragColor" << restSwizzle << " = " << restType << "(1.0);\n";
  m << "    fragColor" << outSwizzle << (m_s.threshold ? " = T;\n}\n" : " = u;\n}\n");
}

void CFloatFlowFieldXDoGText::Store(IShaderProgram*& slot) {
  if (!CShaderPrograms::StoreShaderProgram(slot, m_vertex, m_fragment, kFloatFlowFieldXDoGGenerator)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  m_variance.SetUniforms(slot);
  m_pass0.SetUniforms(slot);
  if (m_threeToneUniforms) CShaderPrograms::InitializeThreeToneUniforms(slot, m_s.type, m_s.thresholds.hardStep);
  if (m_s.noBlending) return;
  sBlending blending;
  if (m_method != 0) blending.colorMask.Set(m_s.components, true);
  const auto equationValue =
      m_method == 1 ? QV::Graphics::EBlendEquationSeparate::Add : QV::Graphics::EBlendEquationSeparate::Min;
  blending.equationRGB = equationValue;
  blending.equationAlpha = equationValue;
  blending.sourceRGB = QV::Graphics::EBlendFunctionSeparateSource::DstColor;
  blending.sourceAlpha = QV::Graphics::EBlendFunctionSeparateSource::DstAlpha;
  blending.destinationRGB = QV::Graphics::EBlendFunctionSeparateDestination::Zero;
  blending.destinationAlpha = QV::Graphics::EBlendFunctionSeparateDestination::Zero;
  blending.enable = true;
  slot->Blending(blending);
}

}  // namespace

void CShaderProgramsFloatFlowFieldXDoG::CreateFloatFlowFieldXDoGSinglePassShader(IShaderProgram*& slot,
                                                                                 const sFloatFlowFieldXDoG& settings,
                                                                                 const CXDoGPass0& pass0,
                                                                                 const CVariance& variance) {
  if (slot != nullptr) return;
  CFloatFlowFieldXDoGText text(settings, pass0, variance);
  if (!text.Valid() || !text.Kernels() || !text.VarianceText()) return;
  text.Declarations();
  text.Functions();
  text.MainOpening();
  if (text.Loop())
    text.LoopSum();
  else if (!text.Convert())
    text.FoldedSum();
  else
    text.ConvertedSum();
  text.Offset();
  text.Output();
  text.Store(slot);
}

void CShaderProgramsFloatFlowFieldXDoG::CreateFloatFlowFieldXDoGSinglePassShader(
    IShaderProgram*& slot, EThresholdingFunction type, double sigma, double k, int size, bool threshold,
    bool noBlending, double scale, float p, float phi, float epsilon, const CXDoGPass0& pass0, float exponent,
    bool uniforms, bool hardStep, float edge0, float edge1, float width, float midtone,
    const std::vector<int>& components, const std::vector<int>& outputComponents, EOutputMethod outputMethod,
    const CVariance& variance, bool structureTensor, bool minor, int maxTextureVaryings,
    EShaderPrecision imagePrecision, EShaderPrecision precision, EEVSamplingStepSize samplingStepSize) {
  CreateFloatFlowFieldXDoGSinglePassShader(
      slot,
      {type, sigma, k, size, threshold, noBlending, scale, p, phi,
       {epsilon, exponent, uniforms, hardStep, edge0, edge1, width, midtone}, components, outputComponents,
       outputMethod, structureTensor, minor, maxTextureVaryings, imagePrecision, precision, samplingStepSize},
      pass0, variance);
}

void CShaderProgramsFloatFlowFieldXDoG::CreateFloatFlowFieldXDoGPass0Shader(
    IShaderProgram*& slot, EThresholdingFunction type, double sigma, double k, int size, bool noBlending,
    double scale, float p, float phi, const CXDoGPass0& pass0, const std::vector<int>& components,
    const std::vector<int>& outputComponents, EOutputMethod outputMethod, const CVariance& variance,
    bool structureTensor, bool minor, int maxTextureVaryings, EShaderPrecision imagePrecision,
    EShaderPrecision precision, EEVSamplingStepSize samplingStepSize) {
  CreateFloatFlowFieldXDoGSinglePassShader(slot,
                                           {.type = type,
                                            .sigma = sigma,
                                            .k = k,
                                            .size = size,
                                            .threshold = false,
                                            .noBlending = noBlending,
                                            .scale = scale,
                                            .p = p,
                                            .phi = phi,
                                            .components = components,
                                            .outputComponents = outputComponents,
                                            .outputMethod = outputMethod,
                                            .structureTensor = structureTensor,
                                            .minor = minor,
                                            .maxTextureVaryings = maxTextureVaryings,
                                            .imagePrecision = imagePrecision,
                                            .precision = precision,
                                            .samplingStepSize = samplingStepSize},
                                           pass0, variance);
}

}  // namespace QV::Shaders
