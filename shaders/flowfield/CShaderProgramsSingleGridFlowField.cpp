#include "shaders/flowfield/CShaderProgramsSingleGridFlowField.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldPerturbation.h"
#include "shaders/flowfield/CShaderProgramsIsotropicSmoothing.h"
#include "shaders/flowfield/FlowFieldGeneratorNames.h"

namespace QV::Shaders {

using namespace FlowFieldGeneratorNames;

namespace {

const char kPassUniforms[] = "uniform float uInvTextureDimension;\n";

// Slot 2 is made anew whenever slots 1 and 2 are not both filled: a program it still holds goes first.
void EmptySlot(IShaderProgram*& slot) {
  if (slot == nullptr) return;
  if (QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance()) device->Delete(slot);
  slot = nullptr;
}

bool PositiveNumbers(const char* generator, double standardDeviation, double scale) {
  if (std::isfinite(standardDeviation) && standardDeviation > 0.0 && std::isfinite(scale) && scale > 0.0) return true;
  CLog::Format("%s: refused a standard deviation or scale that is not a positive number; the smoothing slots stay "
               "empty",
               generator);
  return false;
}

bool OddKernel(const char* generator, int kernelSize, int minimum) {
  if (kernelSize >= minimum && kernelSize % 2 == 1) return true;
  CLog::Format("%s: refused the kernel size %s (odd, at least %s); the smoothing slots stay empty", generator,
               std::to_string(kernelSize).c_str(), std::to_string(minimum).c_str());
  return false;
}

// The common end of both horizontal passes: initial uniform values.
void SetPassUniforms(IShaderProgram* slot) {
  if (QV::Graphics::IDevice* device = QV::Graphics::IDevice::Instance())
    slot->UniformMatrix4f("uModelViewProjectionMatrix", device->FullScreenQuadModelViewProjectionMatrix());
  slot->Uniform1f("uInvTextureDimension", 0.0f);
}

// The float horizontal pass: the folded Gaussian over the tensor's three components, then the flow field.
void CreateFloatHorizontalFlowFieldShader(IShaderProgram*& slot, double standardDeviation, int kernelSize,
                                          double scale, int maxTextureVaryings, EShaderPrecision precision) {
  static const char kName[] = "CreateFloatFlowFieldShaders";
  std::vector<double> w;
  std::vector<double> o;
  CDiscreteGaussianFilter::LinearFilteringCoefficients1D(standardDeviation, kernelSize, scale, 0, -1.0, true, w, o);
  if (w.size() < 2 || w.size() != o.size()) {
    CLog::Format("%s: the kernel came out with fewer than two weights; the horizontal slot stays empty", kName);
    return;
  }
  const auto [centreTap, count, centreVarying, centre] = FoldedTaps(w.size(), maxTextureVaryings);

  CShaderSource vertex;
  CShaderSource fragment;
  {
    auto& v = OpenQuadVertexStage(precision, kPassUniforms, vertex);
    v.Out() << S::ShaderVaryingTextureDefinition(count, centreVarying, false, maxTextureVaryings);
    v.Main() << kMainStart << "    " << (centreVarying ? "vTexture0" : "vec2 textureCenter")
             << " = (0.5 * gl_Position.xy) + 0.5;\n"
             << R::VertexShaderVaryingTextureSet(count, o, false, centre, maxTextureVaryings, "vTexture") << "}\n";
  }
  auto& f = S::OpenFloatFragmentStage(kName, precision, false, "uniform mediump sampler2D img0;\n", count,
                                      centreVarying, false, maxTextureVaryings, fragment);
  f.PreMain() << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(true);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (centreTap) main << "    vec3 c0 = " << R::TextureCall(0) << "vTexture0).rgb;\n";
  main << R::FragmentShaderTextureReading(count, o, 0, "c", false, "vec3", ".rgb", maxTextureVaryings, "vTexture")
       << "    vec3 egf = ";
  FoldedKernelSum(main, w, centreTap ? "c0" : "");
  main << ";\n    " << T::FragmentShaderOutput() << " = vec4(structureTensorToMinorEigenvector(egf), 0.0, 1.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  SetPassUniforms(slot);
}

// The byte horizontal pass: every tap's packed gradient becomes a tensor, the tensors are weighted, and the
// sum becomes the flow field.
void CreateUByteHorizontalFlowFieldShader(IShaderProgram*& slot, int k, const std::vector<double>& w,
                                          int maxTextureVaryings, EShaderPrecision precision) {
  static const char kName[] = "CreateUByteFlowFieldShaders";
  const int h = k / 2;
  CShaderSource vertex;
  CShaderSource fragment;
  {
    auto& v = OpenQuadVertexStage(precision, kPassUniforms, vertex);
    v.Out() << S::ShaderVaryingTextureDefinition(k, true, false, maxTextureVaryings);
    v.Main() << kMainStart << "    vTexture0 = vaPosition;\n"
             << R::VertexShaderVaryingTextureSet(k, false, maxTextureVaryings, "vTexture") << "}\n";
  }
  auto& f = S::OpenFloatFragmentStage(kName, precision, false, "uniform lowp sampler2D img0;\n", k, true, false,
                                      maxTextureVaryings, fragment);
  f.PreMain() << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(true);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec4 c0 = " << R::TextureCall(0) << "vTexture0);\n"
       << R::FragmentShaderTextureReading(k, 0, "c", false, "vec4", "", maxTextureVaryings, "vTexture");
  const float q = 1.0f / 255.0f;
  for (int i = 0; i < k; ++i) {
    const std::string c = "c" + std::to_string(i);
    const std::string uv = "uv" + std::to_string(i);
    main << "    vec2 " << uv << " = " << c << ".rg + " << q << " * " << c << ".ba;\n"
         << "    " << uv << " = 2.0 * " << uv << " - 1.0;\n"
         << "    vec3 egf" << i << " = vec3(" << uv << ".x * " << uv << ".x, " << uv << ".y * " << uv << ".y, " << uv
         << ".x * " << uv << ".y);\n";
  }
  main << "    vec3 egf = (" << w[static_cast<std::size_t>(h)] << " * egf0) + ("
       << w[static_cast<std::size_t>(h - 1)] << " * (egf1 + egf2))";
  for (int j = 1; j <= h - 1; ++j)
    main << " + (" << w[static_cast<std::size_t>(h - 1 - j)] << " * (egf" << (2 * j + 1) << " + egf" << (2 * j + 2)
         << "))";
  main << ";\n    " << T::FragmentShaderOutput() << " = vec4(structureTensorToMinorEigenvector(egf), 0.0, 1.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  SetPassUniforms(slot);
}

}  // namespace

void CShaderProgramsSingleGridFlowField::CreateFloatFlowFieldShaders(const sSingleGridFlowFieldSlots& slots,
                                                                     const sSingleGridFlowFieldSettings& settings,
                                                                     const sFloatFlowFieldSobel& sobelOptions,
                                                                     const CStructureTensorSobel& stage) {
  int kernelSize = settings.kernelSize;
  if (slots.sobel != nullptr && slots.verticalSmoothing != nullptr && slots.horizontalFlowField != nullptr &&
      slots.perturbation != nullptr)
    return;
  static const char kName[] = "CreateFloatFlowFieldShaders";
  CShaderProgramsStructureTensorSobel::CreateFloatStructureTensorSobelShader(
      slots.sobel, false, false, false, settings.colorSpace, sobelOptions.nonlinearInput, sobelOptions.extendedRange,
      settings.illuminant, stage, settings.maxTextureVaryings, settings.sobelSamplerPrecision, settings.precision);

  if (slots.verticalSmoothing == nullptr || slots.horizontalFlowField == nullptr) {
    EmptySlot(slots.horizontalFlowField);
    if (PositiveNumbers(kName, settings.standardDeviation, settings.scale)) {
      if (kernelSize == -1)
        kernelSize = CDiscreteGaussianFilter::Dimension(settings.standardDeviation, settings.scale, 3);
      if (OddKernel(kName, kernelSize, 1)) {
        CShaderProgramsIsotropicSmoothing::CreateIsotropicSmoothingShader(
            slots.verticalSmoothing, {.equation = EIsotropicSmootingEquation::Gaussian,
                                      .kernelParameter = settings.standardDeviation,
                                      .n = kernelSize,
                                      .scale = settings.scale,
                                      .process = {0, 1, 2},
                                      .output = "vec4(v, 1.0)",
                                      .vertical = true,
                                      .samplerPrecision = EShaderPrecision::Mediump,
                                      .maxTextureVaryings = settings.maxTextureVaryings,
                                      .precision = settings.precision});
        CreateFloatHorizontalFlowFieldShader(slots.horizontalFlowField, settings.standardDeviation, kernelSize,
                                             settings.scale, settings.maxTextureVaryings, settings.precision);
      }
    }
  }

  CShaderProgramsFlowFieldPerturbation::CreateFlowFieldVectorPerturbationShader(
      slots.perturbation, settings.perturbationStrength, settings.framebufferFetch, settings.centredNoise,
      settings.maxTextureVaryings, settings.precision);
}

void CShaderProgramsSingleGridFlowField::CreateFloatFlowFieldShaders(
    IShaderProgram*& sobel, IShaderProgram*& verticalSmoothing, IShaderProgram*& horizontalFlowField,
    IShaderProgram*& perturbation, double standardDeviation, int kernelSize, double scale, float perturbationStrength,
    bool centredNoise, EColorSpace colorSpace, bool nonlinearInput, bool extendedRange, EIlluminant illuminant,
    const CStructureTensorSobel& stage, bool framebufferFetch, int maxTextureVaryings,
    EShaderPrecision sobelSamplerPrecision, EShaderPrecision precision) {
  CreateFloatFlowFieldShaders({sobel, verticalSmoothing, horizontalFlowField, perturbation},
                              {standardDeviation, kernelSize, scale, perturbationStrength, centredNoise, colorSpace,
                               illuminant, framebufferFetch, maxTextureVaryings, sobelSamplerPrecision, precision},
                              {nonlinearInput, extendedRange}, stage);
}

void CShaderProgramsSingleGridFlowField::CreateUByteFlowFieldShaders(const sSingleGridFlowFieldSlots& slots,
                                                                     const sSingleGridFlowFieldSettings& settings,
                                                                     const sUByteFlowFieldSobel& sobelOptions) {
  int kernelSize = settings.kernelSize;
  if (slots.sobel != nullptr && slots.verticalSmoothing != nullptr && slots.horizontalFlowField != nullptr &&
      slots.perturbation != nullptr)
    return;
  static const char kName[] = "CreateUByteFlowFieldShaders";
  CShaderProgramsStructureTensorSobel::CreateUByteStructureTensorSobelShader(
      slots.sobel, sobelOptions.scaleSobel, sobelOptions.from, settings.colorSpace, settings.illuminant,
      settings.maxTextureVaryings, settings.sobelSamplerPrecision, settings.precision);

  if (slots.verticalSmoothing == nullptr || slots.horizontalFlowField == nullptr) {
    EmptySlot(slots.horizontalFlowField);
    if (PositiveNumbers(kName, settings.standardDeviation, settings.scale)) {
      if (kernelSize == -1)
        kernelSize = CDiscreteGaussianFilter::Dimension(settings.standardDeviation, settings.scale, 3);
      std::vector<double> weights;
      if (OddKernel(kName, kernelSize, 3) &&
          CDiscreteGaussianFilter::Coefficients1D(settings.standardDeviation, kernelSize, settings.scale, 0, -1.0, true,
                                                  weights) &&
          static_cast<int>(weights.size()) == kernelSize) {
        CShaderProgramsStructureTensorSobel::CreateUByteStructureTensorSmoothingShader(
            slots.verticalSmoothing, kernelSize, weights, true, settings.maxTextureVaryings, settings.precision);
        CreateUByteHorizontalFlowFieldShader(slots.horizontalFlowField, kernelSize, weights,
                                             settings.maxTextureVaryings, settings.precision);
      } else if (kernelSize >= 3 && kernelSize % 2 == 1) {
        CLog::Format("%s: no Gaussian of %s weights could be built; the smoothing slots stay empty", kName,
                     std::to_string(kernelSize).c_str());
      }
    }
  }

  CShaderProgramsFlowFieldPerturbation::CreateFlowFieldVectorPerturbationShader(
      slots.perturbation, settings.perturbationStrength, settings.framebufferFetch, settings.centredNoise,
      settings.maxTextureVaryings, settings.precision);
}

void CShaderProgramsSingleGridFlowField::CreateUByteFlowFieldShaders(
    IShaderProgram*& sobel, IShaderProgram*& verticalSmoothing, IShaderProgram*& horizontalFlowField,
    IShaderProgram*& perturbation, double standardDeviation, int kernelSize, double scale, float perturbationStrength,
    bool centredNoise, EColorSpace colorSpace, EIlluminant illuminant, bool framebufferFetch, int maxTextureVaryings,
    EShaderPrecision sobelSamplerPrecision, EShaderPrecision precision, bool scaleSobel,
    EStructureTensorSobelFrom from) {
  CreateUByteFlowFieldShaders({sobel, verticalSmoothing, horizontalFlowField, perturbation},
                              {standardDeviation, kernelSize, scale, perturbationStrength, centredNoise, colorSpace,
                               illuminant, framebufferFetch, maxTextureVaryings, sobelSamplerPrecision, precision},
                              {scaleSobel, from});
}

void CShaderProgramsSingleGridFlowField::CreateFlowFieldAnisotropyShader(IShaderProgram*& slot, int maxTextureVaryings,
                                                                         EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFlowFieldAnisotropyShader";
  CShaderSource vertex;
  CShaderSource fragment;
  S::VertexShader4(false, false, false, true, maxTextureVaryings, precision, vertex);
  auto& f = *fragment.m_source;
  f.Header() << S::FragmentShaderHeader(precision, false, false, EShaderDataType::Float, kName, 0);
  f.Uniforms() << "uniform mediump sampler2D img0;\n";
  f.In() << T::s_fragmentShaderInputQualifier << " vec2 vTexture0;\n";
  f.PreMain() << "\n"
              << ST::FragmentShaderFunctionStructureTensorToEigenvalues() << "\n"
              << ST::FragmentShaderFunctionStructureTensorAnisotropy();
  f.Main() << "\nvoid main()\n{\n    vec3 egf = " << R::TextureCall(0) << "vTexture0).rgb;\n"
           << "    " << T::FragmentShaderOutput() << " = vec4(structureTensorAnisotropy(egf));\n}\n";
  CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName);
}

}  // namespace QV::Shaders
