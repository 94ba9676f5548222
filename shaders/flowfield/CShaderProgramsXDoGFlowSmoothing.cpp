#include "shaders/flowfield/CShaderProgramsXDoGFlowSmoothing.h"

#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/GeneratorNames.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/filter/FlowFilterText.h"
#include "shaders/flowfield/FloatXDoGChecks.h"

namespace QV::Shaders {

using QV::Graphics::IDevice;

namespace {

constexpr const char* kXDoGFlowSmoothingGenerator = "CreateFloatFlowFieldXDoGPass1Shader";
constexpr char kLetters[] = "rgba";

}  // namespace

void CShaderProgramsXDoGFlowSmoothing::CreateFloatFlowFieldXDoGPass1Shader(IShaderProgram*& slot,
                                                                           const sFloatFlowFieldXDoGPass1& settings) {
  if (slot != nullptr) return;

  const int typeValue = static_cast<int>(settings.type);
  if (typeValue < 0 || typeValue > 8) {
    CLog::Format("%s: thresholding function %d is not one of 0 ... 8; no program", kXDoGFlowSmoothingGenerator,
                 typeValue);
    return;
  }
  if (settings.size != -1 && (settings.size < 1 || settings.size % 2 == 0)) {
    CLog::Format("%s: a kernel of %d taps is not odd and positive; no program", kXDoGFlowSmoothingGenerator,
                 settings.size);
    return;
  }
  if (!FloatXDoGChecks::Precision(settings.precision, kXDoGFlowSmoothingGenerator)) return;
  if (!FloatXDoGChecks::ChannelList(settings.components, kXDoGFlowSmoothingGenerator, "processed channels")) return;
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Format("%s: no device is current on this thread; no program", kXDoGFlowSmoothingGenerator);
    return;
  }

  int n = settings.size == -1 ? CDiscreteGaussianFilter::Dimension(settings.sigmaM, settings.scale, 1) : settings.size;
  if (n >= 3) {
    // Only the count of the trimmed kernel is used: the walk writes its own weights.
    std::vector<double> kernel;
    CDiscreteGaussianFilter::Coefficients1D(
        settings.sigmaM, n, static_cast<double>(settings.sigmaScale) * settings.scale, 0, 0.001, true, kernel);
    if (kernel.empty()) {
      CLog::Format("%s: no kernel of %d taps for sigma and scale; no program", kXDoGFlowSmoothingGenerator, n);
      return;
    }
    n = static_cast<int>(kernel.size());
  }

  const auto [T, swizzle, partSwizzle] = CShaderPrograms::ChannelStrings(settings.components);
  const int channels = static_cast<int>(settings.components.size());
  const bool threeToneUniforms = CShaderPrograms::ThreeTone(settings.type) && settings.thresholds.uniforms;

  CSource walk;
  if (n >= 2) {
    walk = CShaderPrograms::FragmentShaderFunctionStreamlineIntegration({.minor = settings.minor,
                                                                         .sigma = settings.sigmaM,
                                                                         .size = n,
                                                                         .sigmaFactor = settings.scale,
                                                                         .order = settings.order,
                                                                         .adaptive = settings.adaptive,
                                                                         .type = T,
                                                                         .partSwizzle = partSwizzle,
                                                                         .sigmaScale = settings.sigmaScale,
                                                                         .imageIndex = "0",
                                                                         .eigenvectorIndex = "1"});
    if (walk.Text().empty()) {
      CLog::Format("%s: no streamline walk of %d taps; no program", kXDoGFlowSmoothingGenerator, n);
      return;
    }
  }

  CShaderSource vertex;
  CShaderSource fragment;
  CSource uniforms;
  uniforms << "uniform mediump sampler2D img0;\n";
  if (n >= 2)
    uniforms << FlowFilterText::FlowSampler(settings.structureTensor, "1") << "uniform vec2 uInvTextureDimensions;\n";
  auto& f = OneCoordinatePass::Open(kXDoGFlowSmoothingGenerator, uniforms, false, settings.maxTextureVaryings,
                                    settings.precision, vertex, fragment);

  CSource& fn = f.PreMain();
  if (settings.type == EThresholdingFunction::SoftThreshold)
    fn << "\n" << CShaderPrograms::FragmentShaderFunctionXDoGThresholdSmoothstep(T);
  else if (threeToneUniforms)
    fn << "\n" << CShaderPrograms::CreateThreeToneUniformsString(settings.type, settings.thresholds.hardStep);
  if (n >= 2) {
    if (settings.structureTensor)
      fn << "\n" << CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
    if (settings.adaptive) fn << "\n" << CShaderPrograms::FragmentShaderFunctionACos(1);
    fn << "\n"
       << CShaderPrograms::FragmentShaderFunctionReadEigenvector(
              settings.minor, settings.structureTensor, settings.samplingStepSize != EEVSamplingStepSize::Eigenvector,
              "1", "")
       << "\n"
       << CShaderPrograms::FragmentShaderFunctionReadNextEigenvector(settings.minor, settings.order, settings.adaptive,
                                                                     false, "1")
       << "\n"
       << walk;
  }

  CSource& m = f.Main();
  m << "\nvoid main()\n{\n";
  if (n >= 2)
    m << "    " << T << " u = streamlineIntegration(img0, img1, vTexture0, uInvTextureDimensions);\n";
  else
    m << "    " << T << " u = " << device->FragmentShaderTextureCall("0") << "vTexture0)" << swizzle << ";\n";
  m << CShaderPrograms::FloatFlowFieldXDoGThresholdingString("u", T, settings.type, settings.phi, settings.thresholds);
  if (channels == 1) {
    m << "    fragColor = vec4(T);\n}\n";
  } else if (settings.type == EThresholdingFunction::NegatedSoft) {
    m << "    fragColor = vec4(";
    for (int i = 0; i < channels - 1; ++i) m << "min(T." << kLetters[i] << ", ";
    m << "T." << kLetters[channels - 1];
    for (int i = 0; i < channels - 1; ++i) m << ")";
    m << ");\n}\n";
  } else {
    m << "    fragColor = vec4(T.r";
    for (int i = 1; i < channels; ++i) m << " * T." << kLetters[i];
    m << ");\n}\n";
  }

  if (!CShaderPrograms::StoreShaderProgram(slot, vertex, fragment, kXDoGFlowSmoothingGenerator)) return;
  if (n >= 2) slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  if (threeToneUniforms) CShaderPrograms::InitializeThreeToneUniforms(slot, settings.type, settings.thresholds.hardStep);
}

void CShaderProgramsXDoGFlowSmoothing::CreateFloatFlowFieldXDoGPass1Shader(
    IShaderProgram*& slot, EThresholdingFunction type, double sigmaM, int size, double scale,
    const std::vector<int>& components, float phi, float epsilon, float exponent, bool uniforms, bool hardStep,
    float edge0, float edge1, float width, float midtone, bool structureTensor, int order, bool adaptive,
    float /*unused*/, bool minor, int maxTextureVaryings, EShaderPrecision precision,
    EEVSamplingStepSize samplingStepSize, float sigmaScale) {
  CreateFloatFlowFieldXDoGPass1Shader(slot, {type,
                                             sigmaM,
                                             size,
                                             scale,
                                             components,
                                             phi,
                                             {epsilon, exponent, uniforms, hardStep, edge0, edge1, width, midtone},
                                             structureTensor,
                                             order,
                                             adaptive,
                                             minor,
                                             maxTextureVaryings,
                                             precision,
                                             samplingStepSize,
                                             sigmaScale});
}

}  // namespace QV::Shaders
