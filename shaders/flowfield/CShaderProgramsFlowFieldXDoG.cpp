#include "shaders/flowfield/CShaderProgramsFlowFieldXDoG.h"

#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/CShaderSource.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/CShaderProgramsStructureTensor.h"
#include "shaders/flowfield/CShaderProgramsVariance.h"
#include "shaders/flowfield/CVariance.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

namespace {

constexpr const char* kFlowFieldXDoGGenerator = "CreateFlowFieldXDoGShader";

}  // namespace

void CShaderProgramsFlowFieldXDoG::CreateFlowFieldXDoGShader(IShaderProgram*& slot, EThresholdingFunction type,
                                                             double sigma, int size, double scale, float p, float phi,
                                                             float epsilon, float edge0, float edge1, float width,
                                                             float midtone, bool invert, const CVariance& variance,
                                                             bool structureTensor, int maxTextureVaryings,
                                                             EShaderPrecision precision, bool unitStep) {
  CreateFlowFieldXDoGShader(slot,
                            {.type = type, .sigma = sigma, .size = size, .scale = scale, .p = p, .phi = phi,
                             .epsilon = epsilon, .edge0 = edge0, .edge1 = edge1, .width = width, .midtone = midtone,
                             .invert = invert, .structureTensor = structureTensor,
                             .maxTextureVaryings = maxTextureVaryings, .precision = precision, .unitStep = unitStep},
                            variance);
}

void CShaderProgramsFlowFieldXDoG::CreateFlowFieldXDoGShader(IShaderProgram*& slot, const sFlowFieldXDoG& settings,
                                                             const CVariance& variance) {
  if (slot != nullptr) return;
  const int n = settings.size;
  const int typeValue = static_cast<int>(settings.type);
  if (n < 3 || n % 2 == 0) {
    CLog::Format("%s: a kernel of %d taps is not odd and at least 3; no program", kFlowFieldXDoGGenerator, n);
    return;
  }
  if (typeValue < 0 || typeValue > 7) {
    CLog::Format("%s: thresholding function %d is not one of 0 ... 7; no program", kFlowFieldXDoGGenerator, typeValue);
    return;
  }
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kFlowFieldXDoGGenerator);
    return;
  }

  // The two Gaussians folded into one kernel: one weight per tap, centre h.
  std::vector<double> g1, g2, w;
  double sum = 0.0;
  CDiscreteGaussianFilter::Coefficients1D(settings.sigma, n, settings.scale, 0, -1.0, true, g1);
  CDiscreteGaussianFilter::Coefficients1D(1.6 * settings.sigma, n, settings.scale, 0, -1.0, true, g2);
  CShaderProgramsXDoGThresholding::XDoGCoefficients(settings.type, settings.p, settings.phi, g1, g2, w, sum);
  if (static_cast<int>(w.size()) != n) {
    CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kFlowFieldXDoGGenerator, n);
    return;
  }
  const int h = n / 2;

  CSource varianceUniforms, varianceFunction, varianceEquation;
  if (variance.m_enable) {
    varianceUniforms = variance.Uniforms();
    varianceFunction = CShaderProgramsVariance::FragmentShaderFunctionVarianceComputation(device, variance, n, "0");
    varianceEquation = variance.Equation(n);
    if (varianceUniforms.Text().empty() || varianceFunction.Text().empty() || varianceEquation.Text().empty()) {
      CLog::Format("%s: the variance mask gives no text; no program", kFlowFieldXDoGGenerator);
      return;
    }
  }

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n"
           << FlowFilterText::FlowSampler(settings.structureTensor, "1") << "uniform vec2 uInvTextureDimensions;\n";
  if (variance.m_enable) uniforms << varianceUniforms;
  auto& f = OneCoordinatePass::Open(kFlowFieldXDoGGenerator, uniforms, false, settings.maxTextureVaryings,
                                    settings.precision, vertex, fragment);

  if (settings.type == EThresholdingFunction::SoftThreshold)
    f.PreMain() << "\n" << CShaderProgramsXDoGThresholding::FragmentShaderFunctionXDoGThresholdSmoothstep("float");
  if (settings.structureTensor)
    f.PreMain() << "\n"
                << CShaderProgramsStructureTensor::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  f.PreMain() << "\n"
              << CShaderProgramsStructureTensor::FragmentShaderFunctionReadEigenvector(false, settings.structureTensor,
                                                                                       settings.unitStep, "1", "");
  if (variance.m_enable) f.PreMain() << "\n" << varianceFunction;

  const std::string tex = device->FragmentShaderTextureCall("0");
  const auto r = [&](const std::string& x) { return (settings.invert ? "1.0 - " : "") + tex + x + ").a"; };

  CSource& m = f.Main();
  m << "\nvoid main()\n{\n"
    << "    vec2 majorEigenvector = readMajorEigenvector(img1, vTexture0);\n"
    << "    float c" << h << " = " << r("vTexture0") << ";\n"
    << "    majorEigenvector *= uInvTextureDimensions;\n";
  if (variance.m_enable) {
    m << "    float variance = varianceComputation(img0, majorEigenvector, vTexture0);\n"
      << "    majorEigenvector *= " << varianceEquation;
  }
  m << "    float u = c" << h << " * " << w[h] << ";\n"
    << "    vec2 tn = vTexture0 - majorEigenvector;\n"
    << "    vec2 tp = vTexture0 + majorEigenvector;\n";
  for (int i = h - 1; i >= 1; --i) {
    m << "    float c" << i << "_0 = " << r("tn") << ";\n"
      << "    float c" << i << "_1 = " << r("tp") << ";\n"
      << "    tn -= majorEigenvector;\n"
      << "    tp += majorEigenvector;\n"
      << "    u += (c" << i << "_0 + c" << i << "_1) * " << w[i] << ";\n";
  }
  m << "    float c0_0 = " << r("tn") << ";\n"
    << "    float c0_1 = " << r("tp") << ";\n"
    << "    u += (c0_0 + c0_1) * " << w[0] << ";\n";

  switch (settings.type) {
    case EThresholdingFunction::SoftThreshold: {
      const float offset = settings.phi * settings.epsilon;
      if (settings.epsilon == 0.0f)
        m << "    float T = xDoGThresholdSmoothstep(u);\n";
      else
        m << "    float T = xDoGThresholdSmoothstep(u - " << offset << ");\n";
      // Not clamped: the tone runs from 0 to 2.
      m << "    T += T;\n";
      break;
    }
    case EThresholdingFunction::HardThreshold:
      m << "    float T = step(" << settings.epsilon << ", u);\n";
      break;
    case EThresholdingFunction::NoThreshold:
      break;
    default:
      m << "    "
        << CShaderProgramsXDoGThresholding::CreateThreeToneString(settings.type, settings.edge0, settings.edge1,
                                                                  settings.width, settings.midtone, "float T", "u",
                                                                  false, false);
      break;
  }
  m << "    fragColor = " << (settings.type == EThresholdingFunction::NoThreshold ? "vec4(u)" : "vec4(T)") << ";\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kFlowFieldXDoGGenerator)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  variance.SetUniforms(slot);
}

}  // namespace QV::Shaders
