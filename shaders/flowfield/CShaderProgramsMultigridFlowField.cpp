#include "shaders/flowfield/CShaderProgramsMultigridFlowField.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/IDevice.h"
#include "math/CFilter.h"
#include "shaders/core/CRenderBasicPasses.h"
#include "shaders/core/OneCoordinatePass.h"
#include "shaders/core/ProgramTextPieces.h"
#include "shaders/core/QuadVertexOpening.h"
#include "shaders/flowfield/CShaderProgramsFlowFieldPerturbation.h"
#include "shaders/flowfield/CShaderProgramsIsotropicSmoothing.h"
#include "shaders/flowfield/CShaderProgramsStructureTensorSobel.h"
#include "shaders/flowfield/FlowFieldGeneratorNames.h"
#include "shaders/flowfield/FlowFieldProgramText.h"

namespace QV::Shaders {

using namespace FlowFieldGeneratorNames;

namespace {

// The programs with fixed coordinate sets write every varying: a lower limit leaves some undeclared.
bool VaryingLimitTooLow(const char* generator, int needed, int maxTextureVaryings) {
  if (maxTextureVaryings >= needed) return false;
  CLog::Format("%s: refused a varying limit of %s (this program writes %s coordinates); the slot stays empty",
               generator, std::to_string(maxTextureVaryings).c_str(), std::to_string(needed).c_str());
  return true;
}

// The blending of the relax pass: with a source alpha of 0 it keeps the trusted texels of the target and
// fills the untrusted ones from the coarser level.
QV::Graphics::sBlending RelaxBlending() {
  using Source = QV::Graphics::EBlendFunctionSeparateSource;
  using Destination = QV::Graphics::EBlendFunctionSeparateDestination;
  return QV::Graphics::sBlending::Added(Source::OneMinusDstAlpha, Destination::DstAlpha, Source::OneMinusDstAlpha,
                                        Destination::DstAlpha);
}

// A vertex stage with the matrix, one more uniform line and count coordinates written by main.
void FixedVertexStage(const std::string& uniforms, int count, bool includeFirst, const CSource& main,
                      int maxTextureVaryings, EShaderPrecision precision, CShaderSource& vertex) {
  auto& v = OpenQuadVertexStage(precision, uniforms, vertex);
  v.Out() << S::ShaderVaryingTextureDefinition(count, includeFirst, false, maxTextureVaryings);
  v.Main() << main;
}

}  // namespace

void CShaderProgramsMultigridFlowField::CreateGPU4FlowFieldShaders(
    IShaderProgram*& sobel, IShaderProgram*& sobelSecondInput, IShaderProgram*& restriction, IShaderProgram*& relax,
    IShaderProgram*& relaxWithPerturbation, IShaderProgram*& jacobiStep, IShaderProgram*& verticalSmoothing,
    IShaderProgram*& horizontalSmoothing, IShaderProgram*& anisotropicFetch, IShaderProgram*& anisotropicSampler,
    IShaderProgram*& flowField, IShaderProgram*& perturbation, IShaderProgram*& quantization, double standardDeviation,
    int kernelSize, double scale, EGPU4FlowFieldAs flowFieldAs, const CStructureTensorSobel& stage,
    float relaxPerturbationStrength, float perturbationStrength, bool centredNoise, EColorSpace colorSpace,
    bool nonlinearInput, bool extendedRange, EIlluminant illuminant, bool framebufferFetch, int maxTextureVaryings,
    EShaderPrecision sobelSamplerPrecision, EShaderPrecision precision) {
  CreateGPU4FlowFieldShaders({sobel, sobelSecondInput, restriction, relax, relaxWithPerturbation, jacobiStep,
                              verticalSmoothing, horizontalSmoothing, anisotropicFetch, anisotropicSampler, flowField,
                              perturbation, quantization},
                             {standardDeviation, kernelSize, scale, flowFieldAs, relaxPerturbationStrength,
                              perturbationStrength, centredNoise, colorSpace, nonlinearInput, extendedRange,
                              illuminant, framebufferFetch, maxTextureVaryings, sobelSamplerPrecision, precision},
                             stage);
}

void CShaderProgramsMultigridFlowField::CreateGPU4FlowFieldShaders(const sGPU4FlowFieldSlots& slots,
                                                                   const sGPU4FlowFieldSettings& settings,
                                                                   const CStructureTensorSobel& stage) {
  auto& [sobel, sobelSecondInput, restriction, relax, relaxWithPerturbation, jacobiStep, verticalSmoothing,
         horizontalSmoothing, anisotropicFetch, anisotropicSampler, flowField, perturbation, quantization] = slots;
  const auto& [standardDeviation, size, scale, flowFieldAs, relaxPerturbationStrength, perturbationStrength,
               centredNoise, colorSpace, nonlinearInput, extendedRange, illuminant, framebufferFetch,
               maxTextureVaryings, sobelSamplerPrecision, precision] = settings;
  int kernelSize = size;
  const IShaderProgram* const all[] = {sobel,      sobelSecondInput,  restriction,         relax,
                                       relaxWithPerturbation, jacobiStep, verticalSmoothing, horizontalSmoothing,
                                       anisotropicFetch,      anisotropicSampler, flowField, perturbation,
                                       quantization};
  bool complete = true;
  for (const IShaderProgram* program : all) complete = complete && program != nullptr;
  if (complete) return;

  using Sobel = CShaderProgramsStructureTensorSobel;
  Sobel::CreateFloatStructureTensorSobelShader(sobel, true, false, false, colorSpace, nonlinearInput, extendedRange,
                                               illuminant, stage, maxTextureVaryings, sobelSamplerPrecision, precision);
  Sobel::CreateFloatStructureTensorSobelShader(sobelSecondInput, true, true, false, colorSpace, nonlinearInput,
                                               extendedRange, illuminant, stage, maxTextureVaryings,
                                               sobelSamplerPrecision, precision);

  CreateGPU4RestrictShader(restriction, maxTextureVaryings, EShaderPrecision::Mediump, precision);
  CreateGPU4RelaxShader(relax, maxTextureVaryings, EShaderPrecision::Mediump, precision);
  CreateGPU4RelaxWithStructureTensorPerturbationShader(relaxWithPerturbation, relaxPerturbationStrength, centredNoise,
                                                       maxTextureVaryings, precision);
  CreateGPU4JacobiStepShader(jacobiStep, maxTextureVaryings, EShaderPrecision::Mediump, precision);

  if (verticalSmoothing == nullptr || horizontalSmoothing == nullptr) {
    if (kernelSize == -1) kernelSize = QV::Math::CDiscreteGaussianFilter::Dimension(standardDeviation, scale, 3);
    const std::vector<int> allChannels{0, 1, 2, 3};
    sIsotropicSmoothing smoothing{.equation = EIsotropicSmootingEquation::Gaussian,
                                  .kernelParameter = standardDeviation,
                                  .n = kernelSize,
                                  .scale = scale,
                                  .process = allChannels,
                                  .output = "v",
                                  .vertical = true,
                                  .samplerPrecision = EShaderPrecision::Mediump,
                                  .maxTextureVaryings = maxTextureVaryings,
                                  .precision = precision};
    CShaderProgramsIsotropicSmoothing::CreateIsotropicSmoothingShader(verticalSmoothing, smoothing);
    smoothing.vertical = false;
    CShaderProgramsIsotropicSmoothing::CreateIsotropicSmoothingShader(horizontalSmoothing, smoothing);
  }
  // A size of -1 left here is resolved by the anisotropic generator itself.
  CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(anisotropicFetch, true, standardDeviation, kernelSize,
                                                               scale, maxTextureVaryings, precision);
  CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(anisotropicSampler, false, standardDeviation,
                                                               kernelSize, scale, maxTextureVaryings, precision);

  CreateGPU4FlowFieldShader(flowField, maxTextureVaryings, precision);

  using P = CShaderProgramsFlowFieldPerturbation;
  if (flowFieldAs == EGPU4FlowFieldAs::StructureTensor) {
    CreateFlowFieldStructureTensorPerturbationShader(perturbation, perturbationStrength, framebufferFetch,
                                                     centredNoise, maxTextureVaryings, precision);
    P::CreateFlowFieldStructureTensorQuantizationShader(quantization, framebufferFetch, maxTextureVaryings, precision);
  } else if (flowFieldAs == EGPU4FlowFieldAs::Vector) {
    P::CreateFlowFieldVectorPerturbationShader(perturbation, perturbationStrength, framebufferFetch, centredNoise,
                                               maxTextureVaryings, precision);
    P::CreateFlowFieldVectorQuantizationShader(quantization, framebufferFetch, maxTextureVaryings, precision);
  }
}

void CShaderProgramsMultigridFlowField::CreateGPU4RestrictShader(IShaderProgram*& slot, int maxTextureVaryings,
                                                                 EShaderPrecision samplerPrecision,
                                                                 EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4RestrictShader";
  if (VaryingLimitTooLow(kName, 4, maxTextureVaryings)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  CSource vmain;
  vmain << kMainStart << "    vec2 textureCenter = (0.5 * gl_Position.xy) + 0.5;\n"
        << "    vec2 h = uImg0HalfInvTextureDimensions;\n"
        << "    vTexture0 = textureCenter + vec2(-h.x, h.y);\n"
        << "    vTexture1 = textureCenter + h;\n"
        << "    vTexture2 = textureCenter - h;\n"
        << "    vTexture3 = textureCenter + vec2(h.x, -h.y);\n}\n";
  FixedVertexStage("uniform vec2 uImg0HalfInvTextureDimensions;\n", 4, true, vmain, maxTextureVaryings, precision,
                   vertex);

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, S::Sampler2DUniform(samplerPrecision, 0), 4, true, false,
                                      maxTextureVaryings, fragment);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  for (int i = 0; i < 4; ++i) main << "    vec4 c" << i << " = " << R::TextureCall(0) << "vTexture" << i << ");\n";
  main << "    vec4 sum = (c0.w * c0) + (c1.w * c1) + (c2.w * c2) + (c3.w * c3);\n"
       << "    sum *= 1.0 / max(sum.w, 0.000001);\n"
       << "    " << T::FragmentShaderOutput() << " = sum;\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uImg0HalfInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

void CShaderProgramsMultigridFlowField::CreateGPU4RelaxShader(IShaderProgram*& slot, int maxTextureVaryings,
                                                              EShaderPrecision samplerPrecision,
                                                              EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4RelaxShader";
  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = OneCoordinatePass::Open(kName, S::Sampler2DUniform(samplerPrecision, 0), false, maxTextureVaryings,
                                    precision, vertex, fragment);
  f.Main() << "\nvoid main()\n{\n    " << T::FragmentShaderOutput() << " = vec4(" << R::TextureCall(0)
           << "vTexture0).xyz, 0.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  // Bilinear reads of the coarser level are the prolongation.
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->Blending(RelaxBlending());
}

void CShaderProgramsMultigridFlowField::CreateGPU4RelaxWithStructureTensorPerturbationShader(
    IShaderProgram*& slot, float strength, bool centredNoise, int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4RelaxWithStructureTensorPerturbationShader";
  if (VaryingLimitTooLow(kName, 2, maxTextureVaryings)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  CSource vmain;
  vmain << FlowFieldText::PositionAndNoiseCoordinate(centredNoise) << "    vTexture1 = textureCenter;\n}\n";
  {
    auto& v = OpenQuadVertexStage(precision, FlowFieldText::kNoiseUniforms, vertex);
    v.Out() << S::ShaderVaryingTextureDefinition(2, true, false, maxTextureVaryings);
    v.Main() << vmain;
  }

  auto& f = S::OpenFloatFragmentStage(kName, precision, false,
                                      "uniform mediump sampler2D img0;\nuniform lowp sampler2D img1;\n", 2, true, false,
                                      maxTextureVaryings, fragment);
  f.PreMain() << "\n"
              << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false) << "\n"
              << ST::FragmentShaderFunctionPerturbStructureTensor(strength, "1");
  f.Main() << "\nvoid main()\n{\n    vec4 egf = " << R::TextureCall(0) << "vTexture1);\n"
           << "    " << T::FragmentShaderOutput() << " = vec4(perturbStructureTensor(img1, vTexture0, egf.xyz), 0.0);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uNoiseScale", CVector2<float>(1.0f, 1.0f));
  slot->Uniform2f("uNoiseTranslate", CVector2<float>(0.0f, 0.0f));
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::LinearTemplate());
  slot->Blending(RelaxBlending());
}

void CShaderProgramsMultigridFlowField::CreateGPU4JacobiStepShader(IShaderProgram*& slot, int maxTextureVaryings,
                                                                   EShaderPrecision samplerPrecision,
                                                                   EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4JacobiStepShader";
  if (VaryingLimitTooLow(kName, 5, maxTextureVaryings)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  CSource vmain;
  vmain << kMainStart << "    vTexture0 = (0.5 * gl_Position.xy) + 0.5;\n"
        << "    vec2 up = vec2(0.0, uInvTextureDimensions.y);\n"
        << "    vec2 right = vec2(uInvTextureDimensions.x, 0.0);\n"
        << "    vTexture1 = vTexture0 + up;\n"
        << "    vTexture2 = vTexture0 - right;\n"
        << "    vTexture3 = vTexture0 + right;\n"
        << "    vTexture4 = vTexture0 - up;\n}\n";
  FixedVertexStage("uniform vec2 uInvTextureDimensions;\n", 5, true, vmain, maxTextureVaryings, precision, vertex);

  auto& f = S::OpenFloatFragmentStage(kName, precision, false, S::Sampler2DUniform(samplerPrecision, 0), 5, true, false,
                                      maxTextureVaryings, fragment);
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n    vec4 c0 = " << R::TextureCall(0) << "vTexture0);\n";
  for (int i = 1; i < 5; ++i) main << "    vec3 c" << i << " = " << R::TextureCall(0) << "vTexture" << i << ").xyz;\n";
  main << "    vec4 st = vec4(0.25 * (c1 + c2 + c3 + c4), 0.0);\n"
       << "    " << T::FragmentShaderOutput() << " = mix(st, c0, c0.w);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::NearestTemplate());
}

void CShaderProgramsMultigridFlowField::CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader(
    IShaderProgram*& slot, bool framebufferFetch, double standardDeviation, int kernelSize, double scale,
    int maxTextureVaryings, EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4StructureTensorAnisotropicHorizontalGaussianShader";
  if (!(std::isfinite(standardDeviation) && standardDeviation > 0.0 && std::isfinite(scale) && scale > 0.0)) {
    CLog::Format("%s: refused a standard deviation or scale that is not a positive number; the slot stays empty",
                 kName);
    return;
  }
  if (kernelSize == -1) kernelSize = QV::Math::CDiscreteGaussianFilter::Dimension(standardDeviation, scale, 3);
  if (kernelSize < 1 || kernelSize % 2 == 0) {
    CLog::Format("%s: refused the kernel size %s (odd and positive, or -1); the slot stays empty", kName,
                 std::to_string(kernelSize).c_str());
    return;
  }
  std::vector<double> w;
  std::vector<double> o;
  QV::Math::CDiscreteGaussianFilter::LinearFilteringCoefficients1D(standardDeviation, kernelSize, scale, 3, 0.0001,
                                                                   true, w, o);
  if (w.size() < 2 || w.size() != o.size()) {
    CLog::Format("%s: the kernel came out with fewer than two weights; the slot stays empty", kName);
    return;
  }
  const auto [centreTap, count, centreVarying, centre] = FoldedTaps(w.size(), maxTextureVaryings, !framebufferFetch);

  CShaderSource vertex;
  CShaderSource fragment;
  CSource vmain;
  vmain << kMainStart << "    " << (centreVarying ? "vTexture0" : "vec2 textureCenter")
        << " = (0.5 * gl_Position.xy) + 0.5;\n"
        << R::VertexShaderVaryingTextureSet(count, o, false, centre, maxTextureVaryings, "vTexture") << "}\n";
  FixedVertexStage("uniform float uInvTextureDimension;\n", count, centreVarying, vmain, maxTextureVaryings, precision,
                   vertex);

  CSource uniforms;
  uniforms << "uniform mediump sampler2D img0;\n";
  if (!framebufferFetch) uniforms << "uniform mediump sampler2D img1;\n";
  uniforms << "uniform vec2 uEdges;\n";
  auto& f = S::OpenFloatFragmentStage(kName, precision, framebufferFetch, uniforms, count, centreVarying, false,
                                      maxTextureVaryings, fragment);
  f.PreMain() << "\n"
              << ST::FragmentShaderFunctionStructureTensorToEigenvalues() << "\n"
              << ST::FragmentShaderFunctionStructureTensorAnisotropy();
  CSource& main = f.Main();
  main << "\nvoid main()\n{\n";
  if (centreTap) main << "    vec4 c0 = " << R::TextureCall(0) << "vTexture0);\n";
  main << "    vec4 egf = "
       << (framebufferFetch ? T::FragmentShaderInputOutput() : R::TextureCall(1) + "vTexture0)") << ";\n"
       << R::FragmentShaderTextureReading(count, o, 0, "c", false, "vec4", "", maxTextureVaryings, "vTexture")
       << "    vec4 v = ";
  FoldedKernelSum(main, w, centreTap ? "c0" : "");
  main << ";\n    float anisotropy = structureTensorAnisotropy(egf.xyz);\n"
       << "    v = mix(v, egf, smoothstep(uEdges.x, uEdges.y, anisotropy));\n"
       << "    " << T::FragmentShaderOutput() << " = v;\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform1f("uInvTextureDimension", 0.0f);
  slot->Uniform2f("uEdges", CVector2<float>(0.0f, 1.0f));
  slot->RequiredSamplerTextureTemplate("img0", CRenderBasicPasses::LinearTemplate());
  if (!framebufferFetch) slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::NearestTemplate());
}

void CShaderProgramsMultigridFlowField::CreateGPU4FlowFieldShader(IShaderProgram*& slot, int maxTextureVaryings,
                                                                  EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateGPU4FlowFieldShader";
  CShaderSource vertex;
  CShaderSource fragment;
  auto& f = OneCoordinatePass::Open(kName, Text("uniform mediump sampler2D img0;\n"), false, maxTextureVaryings,
                                    precision, vertex, fragment);
  f.PreMain() << "\n" << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(true);
  f.Main() << "\nvoid main()\n{\n    vec4 egf = " << R::TextureCall(0) << "vTexture0);\n"
           << "    " << T::FragmentShaderOutput() << " = vec4(structureTensorToMinorEigenvector(egf.xyz), 0.0, egf.w);\n}\n";

  CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName);
}

void CShaderProgramsMultigridFlowField::CreateFlowFieldStructureTensorPerturbationShader(
    IShaderProgram*& slot, float strength, bool framebufferFetch, bool centredNoise, int maxTextureVaryings,
    EShaderPrecision precision) {
  if (slot != nullptr) return;
  static const char kName[] = "CreateFlowFieldStructureTensorPerturbationShader";
  const int coordinates = framebufferFetch ? 1 : 2;
  if (VaryingLimitTooLow(kName, coordinates, maxTextureVaryings)) return;

  CShaderSource vertex;
  CShaderSource fragment;
  {
    auto& v = OpenQuadVertexStage(precision, FlowFieldText::kNoiseUniforms, vertex);
    v.Out() << S::ShaderVaryingTextureDefinition(coordinates, true, false, maxTextureVaryings);
    v.Main() << FlowFieldText::PositionAndNoiseCoordinate(centredNoise);
    if (!framebufferFetch) v.Main() << "    vTexture1 = textureCenter;\n";
    v.Main() << "}\n";
  }

  CSource uniforms;
  uniforms << "uniform lowp sampler2D img0;\n";
  if (!framebufferFetch) uniforms << "uniform mediump sampler2D img1;\n";
  auto& f = S::OpenFloatFragmentStage(kName, precision, framebufferFetch, uniforms, coordinates, true, false,
                                      maxTextureVaryings, fragment);
  f.PreMain() << "\n"
              << ST::FragmentShaderFunctionStructureTensorToMinorEigenvector(false) << "\n"
              << ST::FragmentShaderFunctionPerturbStructureTensor(strength, "0");
  f.Main() << "\nvoid main()\n{\n    vec4 egf = "
           << (framebufferFetch ? T::FragmentShaderInputOutput() : R::TextureCall(1) + "vTexture1)") << ";\n"
           << "    vec3 egfPerturb = perturbStructureTensor(img0, vTexture0, egf.xyz);\n"
           << "    " << T::FragmentShaderOutput() << " = vec4(egfPerturb, egf.w);\n}\n";

  if (!CShaderProgramsGenerators::StoreShaderProgram(slot, vertex, fragment, kName)) return;
  slot->Uniform2f("uNoiseScale", CVector2<float>(1.0f, 1.0f));
  slot->Uniform2f("uNoiseTranslate", CVector2<float>(0.0f, 0.0f));
  if (!framebufferFetch) slot->RequiredSamplerTextureTemplate("img1", CRenderBasicPasses::NearestTemplate());
}

}  // namespace QV::Shaders
