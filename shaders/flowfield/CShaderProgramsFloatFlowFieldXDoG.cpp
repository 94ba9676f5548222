#include "shaders/flowfield/CShaderProgramsFloatFlowFieldXDoG.h"

#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "math/CFilter.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/flowfield/CVariance.h"
#include "shaders/flowfield/CXDoGPass.h"
#include "shaders/flowfield/FloatXDoGChecks.h"

namespace QV::Shaders {

using QV::Foundation::CLog;
using QV::Graphics::CSource;
using QV::Graphics::IDevice;
using QV::Graphics::IShaderProgram;
using QV::Graphics::sBlending;
using QV::Math::CDiscreteGaussianFilter;
using QV::Math::CVector2;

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

}  // namespace

void CShaderProgramsFloatFlowFieldXDoG::CreateFloatFlowFieldXDoGSinglePassShader(
    IShaderProgram*& slot, EThresholdingFunction type, double sigma, double k, int size, bool threshold,
    bool noBlending, double scale, float p, float phi, float epsilon, const CXDoGPass0& pass0, float exponent,
    bool uniforms, bool hardStep, float edge0, float edge1, float width, float midtone,
    const std::vector<int>& components, const std::vector<int>& outputComponents, EOutputMethod outputMethod,
    const CVariance& variance, bool structureTensor, bool minor, int maxTextureVaryings,
    EShaderPrecision imagePrecision, EShaderPrecision precision, EEVSamplingStepSize samplingStepSize) {
  if (slot != nullptr) return;

  // Everything that would give text that cannot compile, or index kernels that do not exist, is refused
  // before any text is written.
  const int typeValue = static_cast<int>(type);
  if (typeValue < 0 || typeValue > 8) {
    CLog::Format("%s: thresholding function %d is not one of 0 ... 8; no program", kFloatFlowFieldXDoGGenerator,
                 typeValue);
    return;
  }
  const int method = static_cast<int>(outputMethod);
  if (method < 0 || method > 2) {
    CLog::Format("%s: output method %d is not one of 0 ... 2; no program", kFloatFlowFieldXDoGGenerator, method);
    return;
  }
  if (size != -1 && (size < 1 || size % 2 == 0)) {
    CLog::Format("%s: a kernel of %d taps is not odd and positive; no program", kFloatFlowFieldXDoGGenerator, size);
    return;
  }
  const int equation = static_cast<int>(pass0.m_offsetEquation);
  if (equation < 0 || equation > CXDoGPass0::kOffsetEquationMaximum) {
    CLog::Format("%s: offset equation %d is not one of 0 ... 4; no program", kFloatFlowFieldXDoGGenerator, equation);
    return;
  }
  if (!FloatXDoGChecks::Precision(imagePrecision, kFloatFlowFieldXDoGGenerator) ||
      !FloatXDoGChecks::Precision(precision, kFloatFlowFieldXDoGGenerator))
    return;
  if (!FloatXDoGChecks::ChannelList(components, kFloatFlowFieldXDoGGenerator, "processed channels")) return;
  if (method != 0) {
    if (!FloatXDoGChecks::ChannelList(outputComponents, kFloatFlowFieldXDoGGenerator, "output channels")) return;
    if (outputComponents.size() != components.size()) {
      CLog::Format("%s: %d output channels for %d processed channels; no program", kFloatFlowFieldXDoGGenerator,
                   static_cast<int>(outputComponents.size()), static_cast<int>(components.size()));
      return;
    }
  }
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kFloatFlowFieldXDoGGenerator);
    return;
  }

  if (k <= 1.0) k = 1.6;
  const int n = size == -1 ? CDiscreteGaussianFilter::Dimension(k * sigma, scale, 3) : size;
  const int h = n / 2;
  const bool loop = samplingStepSize == EEVSamplingStepSize::UnitStepLoop;
  const bool nonlinearIn = pass0.m_nonlinearInEnable;
  const bool nonlinearOut = pass0.m_nonlinearOutEnable;
  const bool convert = nonlinearIn != nonlinearOut;
  const bool offset = pass0.m_offsetEquation != CXDoGPass0::EOffsetEquation::None;
  const bool threeToneUniforms = threshold && CShaderPrograms::ThreeTone(type) && uniforms;

  // Kernels and the total weight the offset is scaled by. The loop form's two averages are normalised, so
  // its weights sum to A - B, as the folded kernel's do.
  std::vector<double> g1, g2, w;
  double totalWeight = 0.0;
  float loopA = 0.0f, loopB = 0.0f;
  if (loop) {
    if (!LoopFactors(type, p, phi, loopA, loopB)) return;
    totalWeight = static_cast<double>(loopA) - static_cast<double>(loopB);
  } else {
    CDiscreteGaussianFilter::Coefficients1D(sigma, n, scale, 0, -1.0, true, g1);
    CDiscreteGaussianFilter::Coefficients1D(k * sigma, n, scale, 0, -1.0, true, g2);
    CShaderPrograms::XDoGCoefficients(type, p, phi, g1, g2, w, totalWeight);
    if (static_cast<int>(w.size()) != n || static_cast<int>(g1.size()) != n || static_cast<int>(g2.size()) != n) {
      CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kFloatFlowFieldXDoGGenerator, n);
      return;
    }
  }

  CSource varianceUniforms, varianceFunction, varianceEquation;
  if (variance.m_enable) {
    varianceUniforms = variance.Uniforms();
    varianceFunction = CShaderPrograms::FragmentShaderFunctionVarianceComputation(device, variance, n, "0");
    varianceEquation = variance.Equation(n);
    if (varianceUniforms.Text().empty() || varianceFunction.Text().empty() || varianceEquation.Text().empty()) {
      CLog::Format("%s: the variance mask gives no text; no program", kFloatFlowFieldXDoGGenerator);
      return;
    }
  }

  std::string T, swizzle, partSwizzle;
  CShaderPrograms::Components(components, true, false, T, swizzle, partSwizzle);
  const int channels = static_cast<int>(components.size());

  CShaderSource vertex;
  CShaderSource fragment;
  CShaderPrograms::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);

  auto& f = *fragment.m_source;
  f.Header() << CShaderPrograms::FragmentShaderHeader(precision, false, false, EShaderDataType::Float,
                                                      kFloatFlowFieldXDoGGenerator, 0);
  f.Uniforms() << "uniform " << CShaderPrograms::PrecisionQualifier(imagePrecision) << " sampler2D img0;\nuniform "
               << (structureTensor ? "mediump" : "lowp") << " sampler2D img1;\nuniform vec2 uInvTextureDimensions;\n";
  if (variance.m_enable) f.Uniforms() << varianceUniforms;
  if (offset) f.Uniforms() << pass0.Uniforms();
  f.Uniforms() << CShaderPrograms::ShaderVaryingTextureDefinitionUniform(1, false, maxTextureVaryings);
  f.In() << CShaderPrograms::ShaderVaryingTextureDefinition(1, true, true, maxTextureVaryings);

  CSource& fn = f.PreMain();
  if (threshold && type == EThresholdingFunction::SoftThreshold)
    fn << "\n" << CShaderPrograms::FragmentShaderFunctionXDoGThresholdSmoothstep(method == 0 ? "float" : T);
  if (threeToneUniforms) fn << "\n" << CShaderPrograms::CreateThreeToneUniformsString(type, hardStep);
  if (structureTensor) fn << "\n" << CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  if (variance.m_enable) fn << "\n" << varianceFunction;
  if (convert) {
    fn << "\n"
       << (nonlinearOut ? CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(channels, false, false)
                        : CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(channels, false, false));
  }
  fn << "\n"
     << CShaderPrograms::FragmentShaderFunctionReadEigenvector(
            minor, structureTensor, samplingStepSize != EEVSamplingStepSize::Eigenvector, "1", "");
  if (offset) fn << "\n" << pass0.Function(T);

  const std::string tex = device->FragmentShaderTextureCall("0");
  CSource& m = f.Main();
  m << "\nvoid main()\n{\n    vec2 eigenvector = " << (minor ? "readMinorEigenvector" : "readMajorEigenvector")
    << "(img1, vTexture0);\n    " << T << " c0 = " << tex << "vTexture0)" << partSwizzle << ";\n";
  if (!loop) m << "    eigenvector *= uInvTextureDimensions;\n";
  if (variance.m_enable) {
    // The mask samples in texture units; the loop form keeps the eigenvector in texels, so it is converted
    // for the mask only.
    m << "    float variance = varianceComputation(img0, eigenvector" << (loop ? " * uInvTextureDimensions" : "")
      << ", vTexture0);\n    eigenvector *= " << varianceEquation;
  }

  const auto reads = [&]() {
    m << "    c1 = " << tex << "tn)" << partSwizzle << ";\n    c2 = " << tex << "tp)" << partSwizzle << ";\n";
  };
  const auto advance = [&](int i) {
    if (i != 0) m << "    tn -= eigenvector;\n    tp += eigenvector;\n";
  };
  if (loop) {
    const float bound = static_cast<float>(h) + 0.25f;
    const float numerator = static_cast<float>(-1.44269504088896 * scale * scale);
    const float twoSigmaSquared = static_cast<float>(2.0 * sigma * sigma);
    const float ce = numerator / twoSigmaSquared;
    const float cr = numerator / static_cast<float>(static_cast<double>(twoSigmaSquared) * k * k);
    m << "    vec2 n = eigenvector;\n    vec2 nabs = abs(n);\n    float ds = 1.0 / max(nabs.x, nabs.y);\n    " << T
      << " sumE = c0;\n    " << T << " sumR = sumE;\n    vec2 norm = vec2(0.5, 0.5);\n"
      << "    n *= uInvTextureDimensions;\n    for (float d = ds; d <= " << bound << "; d += ds)\n    {\n"
      << "        float dSquared = d * d;\n        float kE = exp2(" << ce << " * dSquared);\n"
      << "        float kR = exp2(" << cr << " * dSquared);\n        vec2 o = d * n;\n        " << T << " c = " << tex
      << "vTexture0 + o)" << partSwizzle << " + " << tex << "vTexture0 - o)" << partSwizzle << ";\n"
      << "        sumE += kE * c;\n        sumR += kR * c;\n        norm += vec2(kE, kR);\n    }\n"
      << "    norm *= 2.0;\n    sumE /= norm.x;\n    sumR /= norm.y;\n    " << T << " u;\n"
      << "    u = (" << loopA << " * sumE) - (" << loopB << " * sumR);\n";
  } else if (!convert) {
    m << "    " << T << " u = c0 * " << w[h] << ";\n    vec2 tn = vTexture0 - eigenvector;\n"
      << "    vec2 tp = vTexture0 + eigenvector;\n    " << T << " c1;\n    " << T << " c2;\n";
    for (int i = h - 1; i >= 0; --i) {
      reads();
      advance(i);
      m << "    u += (c1 + c2) * " << w[i] << ";\n";
    }
  } else {
    m << "    " << T << " u0 = c0 * " << g1[h] << ";\n    " << T << " u1 = c0 * " << g2[h] << ";\n"
      << "    vec2 tn = vTexture0 - eigenvector;\n    vec2 tp = vTexture0 + eigenvector;\n    " << T << " c1;\n    "
      << T << " c2;\n";
    for (int i = h - 1; i >= 0; --i) {
      reads();
      advance(i);
      m << "    " << (i == h - 1 ? T + " " : std::string()) << "temp = c1 + c2;\n"
        << "    u0 += temp * " << g1[i] << ";\n    u1 += temp * " << g2[i] << ";\n";
    }
    const char* curve = nonlinearOut ? "linearToNonlinearToneCurve" : "nonlinearToLinearToneCurve";
    m << "    u0 = " << curve << "(u0);\n    u1 = " << curve << "(u1);\n"
      << "    " << T << " u = " << CShaderPrograms::XDoGStr(type, "u0", "u1", p, phi);
  }

  if (offset) {
    if (convert)
      m << "    c0 = " << (nonlinearOut ? "linearToNonlinearToneCurve" : "nonlinearToLinearToneCurve") << "(c0);\n";
    CSource weight;
    weight << totalWeight;
    m << "    u -= " << pass0.FunctionCall("c0", "uOffsetCutoff", "uOffsetK", weight.Text()) << ";\n";
  }

  if (method == 0) {
    const std::string v = channels >= 2 ? "u.r" : "u";
    if (channels == 2) m << "    u.r = min(u.r, u.g);\n";
    if (channels == 3) m << "    u.r = min(u.r, min(u.g, u.b));\n";
    if (channels == 4) m << "    u.r = min(u.r, min(u.g, min(u.b, u.a)));\n";
    if (threshold) {
      m << CShaderPrograms::FloatFlowFieldXDoGThresholdingString(v, "float", type, phi, epsilon, exponent, uniforms,
                                                                 hardStep, edge0, edge1, width, midtone)
        << "    fragColor = vec4(T);\n}\n";
    } else {
      m << "    fragColor = vec4(" << v << ");\n}\n";
    }
  } else {
    std::string outType, outSwizzle, outPart, restType, restSwizzle, restPart;
    CShaderPrograms::Components(outputComponents, true, false, outType, outSwizzle, outPart);
    CShaderPrograms::Components(outputComponents, true, true, restType, restSwizzle, restPart);
    if (threshold)
      m << CShaderPrograms::FloatFlowFieldXDoGThresholdingString("u", T, type, phi, epsilon, exponent, uniforms,
                                                                 hardStep, edge0, edge1, width, midtone);
    if (!restType.empty()) m << "    fragColor" << restSwizzle << " = " << restType << "(1.0);\n";
    m << "    fragColor" << outSwizzle << (threshold ? " = T;\n}\n" : " = u;\n}\n");
  }

  if (!CShaderPrograms::StoreShaderProgram(slot, vertex, fragment, kFloatFlowFieldXDoGGenerator)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  variance.SetUniforms(slot);
  pass0.SetUniforms(slot);
  if (threeToneUniforms) CShaderPrograms::InitializeThreeToneUniforms(slot, type, hardStep);
  if (!noBlending) {
    sBlending blending;
    if (method != 0) blending.colorMask.Set(components, true);
    const auto equationValue = method == 1 ? QV::Graphics::EBlendEquationSeparate::Add
                                           : QV::Graphics::EBlendEquationSeparate::Min;
    blending.equationRGB = equationValue;
    blending.equationAlpha = equationValue;
    blending.sourceRGB = QV::Graphics::EBlendFunctionSeparateSource::DstColor;
    blending.sourceAlpha = QV::Graphics::EBlendFunctionSeparateSource::DstAlpha;
    blending.destinationRGB = QV::Graphics::EBlendFunctionSeparateDestination::Zero;
    blending.destinationAlpha = QV::Graphics::EBlendFunctionSeparateDestination::Zero;
    blending.enable = true;
    slot->Blending(blending);
  }
}

void CShaderProgramsFloatFlowFieldXDoG::CreateFloatFlowFieldXDoGPass0Shader(
    IShaderProgram*& slot, EThresholdingFunction type, double sigma, double k, int size, bool noBlending,
    double scale, float p, float phi, const CXDoGPass0& pass0, const std::vector<int>& components,
    const std::vector<int>& outputComponents, EOutputMethod outputMethod, const CVariance& variance,
    bool structureTensor, bool minor, int maxTextureVaryings, EShaderPrecision imagePrecision,
    EShaderPrecision precision, EEVSamplingStepSize samplingStepSize) {
  CreateFloatFlowFieldXDoGSinglePassShader(slot, type, sigma, k, size, false, noBlending, scale, p, phi, 0.0f, pass0,
                                           1.0f, false, false, 0.0f, 0.0f, 0.0f, 0.0f, components, outputComponents,
                                           outputMethod, variance, structureTensor, minor, maxTextureVaryings,
                                           imagePrecision, precision, samplingStepSize);
}

}  // namespace QV::Shaders
