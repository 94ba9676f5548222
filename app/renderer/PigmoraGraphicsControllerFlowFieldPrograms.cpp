// The programs that find the structure of the photo: the multigrid flow field that orients every stroke,
// the per-level XDoG masks that decide where each brush layer paints, the per-level sharpness (tone-mapping
// XDoG) programs, the unsharp mask, the RGB-to-SG conversion and the hue Sobel programs. All of them come
// from generators of the shader library; every value handed to a generator is baked into the text, so a
// change of one reaches the picture only after the slot is emptied and rebuilt. The uniforms set here are
// the ones that may change without a rebuild; they are set again on every call.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraFlowFieldPrograms.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraMaskPrograms.h"
#include "app/signature/EngineNames.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"
#include "shaders/flowfield/CXDoGPass.h"

using QV::Shaders::CXDoGPass0;
using QV::Shaders::EEVSamplingStepSize;
using QV::Shaders::EGPU4FlowFieldAs;
using QV::Shaders::EOutputMethod;
using QV::Shaders::EThresholdingFunction;
using QV::Shaders::EToneMappingColorFrom;
using QV::Shaders::EToneMappingInputAlpha;
using QV::Shaders::EToneMappingOutputAlpha;

namespace {

// Stands in the positions of the multigrid set that the painting never draws with (second structure
// tensor, anisotropic pair, quantization): a filled slot, so the generator leaves the position alone. It
// is never drawn with, never stored in a slot and never deleted.
class CUnusedProgramMarker final : public IShaderProgram {
public:
  void UniformMatrix2f(const std::string&, const QV::Math::CMatrix2<float>&) override {}
  void UniformMatrix4f(const std::string&, const QV::Math::CMatrix4<float>&) override {}
  void Uniform1f(const std::string&, float) override {}
  void Uniform2f(const std::string&, const CVector2<float>&) override {}
  void Uniform4f(const std::string&, const QV::Math::CVector4<float>&) override {}
  void Uniform1i(const std::string&, int) override {}
  void Uniform2i(const std::string&, const QV::Math::CIVector2<int>&) override {}
  void Uniform4i(const std::string&, const QV::Math::CIVector4<int>&) override {}
  void RequiredSamplerTextureTemplate(const std::string&, const QV::Graphics::CTextureTemplate&) override {}
  void Blending(const QV::Graphics::sBlending& blending) override { m_blending = blending; }
  const QV::Graphics::sBlending& Blending() const override { return m_blending; }
  void ColorMask(const sColorMask&) override {}
  QV::Graphics::sBlending m_blending;
};

sColorMask Mask(bool red, bool green, bool blue, bool alpha) {
  sColorMask mask;
  mask.red = red;
  mask.green = green;
  mask.blue = blue;
  mask.alpha = alpha;
  return mask;
}

}  // namespace

PigmoraGraphicsController::FlowFieldPrograms::FlowFieldPrograms(PigmoraGraphicsController& controller)
    : PigmoraOwnedProgramSlots(controller.m_shaderSets, EProgramSlot::StructureTensor, EProgramSlot::FlowFieldSmoothing),
      m_controller(controller) {
  m_structureTensor.Shader(&Sets(), {&Slot(EProgramSlot::StructureTensor)});
}

PigmoraGraphicsController::MaskPrograms::MaskPrograms(PigmoraGraphicsController& controller)
    : PigmoraOwnedProgramSlots(controller.m_shaderSets, EProgramSlot::MaskXDoG, EProgramSlot::HueSobelAlpha),
      m_controller(controller) {
  // The sharpness stages measure the value (green and blue of the saturation/value image) of each level.
  const std::string sharpnessExpression =
      std::string("dot(%sgb, ") + CShaderPrograms::YUVLuminanceVec3().Text() + ")";
  for (int level = 0; level < kMaskLevelCount; ++level) {
    QV::Shaders::CVariance& variance = SharpnessVariance(level);
    variance.Shader(&Sets(), {&Slot(EProgramSlot::Sharpness, level)});
    variance.m_sampleFormat = sharpnessExpression;
  }
}

int PigmoraGraphicsController::MaskPrograms::MaskComponents(bool saturation, bool hue, std::vector<int>& components) {
  components.clear();
  if (!saturation && !hue) {
    components.push_back(3);
    return 3;
  }
  if (saturation) components.push_back(0);
  components.push_back(1);
  if (hue) {
    components.push_back(2);
    components.push_back(3);
  }
  return 1;
}

int PigmoraGraphicsController::MaskPrograms::ToneMappingColorFrom() const {
  // The "from RGB" variant of each method is the one without the non-per-component method.
  const int fromRGB = m_parameters.toneMappingNonPerComponentMethod ? 0 : 1;
  switch (m_parameters.threeToneMappingMethods) {
    case 0:
      return static_cast<int>(EToneMappingColorFrom::HSVSaturationValue) + fromRGB;
    case 1:
      return static_cast<int>(EToneMappingColorFrom::HSVValue) + fromRGB;
    default:
      return static_cast<int>(EToneMappingColorFrom::Ratio);
  }
}

int PigmoraGraphicsController::MaskPrograms::UnsharpMaskDimension(float sigma) {
  // Four sigmas, truncated and made odd, at least 3. A sigma that is not a finite non-negative number has no
  // sensible kernel; the smallest one is used (the cast below would be undefined for it).
  if (!std::isfinite(sigma) || sigma <= 0.0f) return 3;
  const float reach = std::min(sigma * 4.0f, 1.0e6f);
  return std::max(3, static_cast<int>(reach) | 1);
}

void PigmoraGraphicsController::FlowFieldPrograms::Build() {
  PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const auto& sizes = c.m_shaderSets.Sizes();
  const int maxVaryings = c.MaxVaryingVectors();
  const EColorSpace colorSpace = c.m_displayP3 == 1 ? EColorSpace::DisplayP3 : EColorSpace::SRGB;

  // The tensor is taken of the alpha channel of the level images.
  m_structureTensor.m_components = {3};

  CUnusedProgramMarker marker;
  IShaderProgram* unused = &marker;

  // Variant 0 smooths with the second kernel size, variant 1 with the third; the shared programs are made by
  // the first call, so the second makes only its own smoothing pair. The sigma factors are the
  // single-precision thirds, widened.
  struct sVariant {
    int kernel;
    float factor;
  };
  const sVariant variants[2] = {{sizes.kernelSizes[1], 5.0f / 3.0f}, {sizes.kernelSizes[2], 7.0f / 3.0f}};
  for (int variant = 0; variant < 2; ++variant) {
    const sVariant& v = variants[variant];
    const double sigma = sizes.scale * static_cast<double>(v.factor);
    CShaderPrograms::CreateGPU4FlowFieldShaders(
        {.sobel = Slot(EProgramSlot::StructureTensor).ShaderProgram(),
         .sobelSecondInput = unused,
         .restriction = Slot(EProgramSlot::Restrict).ShaderProgram(),
         .relax = Slot(EProgramSlot::Relax).ShaderProgram(),
         .relaxWithPerturbation = Slot(EProgramSlot::RelaxPerturbation).ShaderProgram(),
         .jacobiStep = Slot(EProgramSlot::JacobiStep).ShaderProgram(),
         .verticalSmoothing = Sets().PairSlot(EProgramSlot::FlowFieldSmoothing, variant, 0).ShaderProgram(),
         .horizontalSmoothing = Sets().PairSlot(EProgramSlot::FlowFieldSmoothing, variant, 1).ShaderProgram(),
         .anisotropicFetch = unused,
         .anisotropicSampler = unused,
         .flowField = Slot(EProgramSlot::FlowField).ShaderProgram(),
         .perturbation = Slot(EProgramSlot::FlowFieldPerturbation).ShaderProgram(),
         .quantization = unused},
        {.standardDeviation = 1.0,
         .kernelSize = v.kernel,
         .scale = sigma,
         .flowFieldAs = EGPU4FlowFieldAs::StructureTensor,
         .relaxPerturbationStrength = m_parameters.relaxPerturbationStrength,
         .perturbationStrength = m_parameters.perturbationStrength,
         .colorSpace = colorSpace,
         .nonlinearInput = true,
         .illuminant = kD65,
         .framebufferFetch = c.ShaderFramebufferFetch(),
         .maxTextureVaryings = maxVaryings,
         .sobelSamplerPrecision = EShaderPrecision::Lowp,
         .precision = P},
        m_structureTensor);
  }
}

void PigmoraGraphicsController::MaskPrograms::BuildMasks() {
  PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const EShaderPrecision lowp = EShaderPrecision::Lowp;
  const bool highp = P == EShaderPrecision::Highp;
  const auto& sizes = c.m_shaderSets.Sizes();
  const double s = sizes.scale;
  const int maxVaryings = c.MaxVaryingVectors();
  const EColorSpace colorSpace = c.m_displayP3 == 1 ? EColorSpace::DisplayP3 : EColorSpace::SRGB;

  // Masks: a grey XDoG of the alpha channel, or a single pass over the saturation/value/hue channels.
  for (int level = 0; level < kMaskLevelCount; ++level) {
    sMaskLevel& mask = c.m_maskLevels[static_cast<std::size_t>(level)];
    const double sigma = static_cast<double>(mask.maskScale) * s;
    const int steps = mask.maskScale <= 1.0f ? sizes.kernelSizes[2] : sizes.kernelSizes[3];
    IShaderProgram*& program = Slot(EProgramSlot::MaskXDoG, level).ShaderProgram();
    if (!mask.maskSaturation && !mask.maskHue) {
      mask.variance.m_components = {3};
      CShaderPrograms::CreateFlowFieldXDoGShader(program,
                                                 {.type = EThresholdingFunction::SoftThreshold,
                                                  .sigma = 1.0,
                                                  .size = steps,
                                                  .scale = sigma,
                                                  .p = mask.maskP,
                                                  .phi = mask.maskPhi,
                                                  .epsilon = mask.maskEpsilon,
                                                  .edge0 = 0.0f,
                                                  .edge1 = 0.0f,
                                                  .width = 0.0f,
                                                  .midtone = 0.0f,
                                                  .invert = false,
                                                  .structureTensor = true,
                                                  .maxTextureVaryings = maxVaryings,
                                                  .precision = P,
                                                  .unitStep = highp},
                                                 mask.variance);
    } else {
      std::vector<int> components;
      mask.variance.m_components = {MaskComponents(mask.maskSaturation, mask.maskHue, components)};
      CShaderPrograms::CreateFloatFlowFieldXDoGSinglePassShader(
          program,
          {.type = EThresholdingFunction::SoftThreshold,
           .sigma = 1.0,
           .k = 1.6,
           .size = steps,
           .threshold = true,
           .noBlending = true,
           .scale = sigma,
           .p = mask.maskP,
           .phi = mask.maskPhi,
           .thresholds = {.epsilon = mask.maskEpsilon, .hardStep = true},
           .components = components,
           .outputComponents = {0},
           .outputMethod = EOutputMethod::MinimumAll,
           .structureTensor = true,
           .maxTextureVaryings = maxVaryings,
           .imagePrecision = lowp,
           .precision = P,
           .samplingStepSize = highp ? EEVSamplingStepSize::UnitStep : EEVSamplingStepSize::Eigenvector},
          CXDoGPass0(), mask.variance);
    }
    mask.variance.SetUniforms(program);
  }

  BuildSharpness();

  // Unsharp mask: a vertical blur pass and the sharpening horizontal pass.
  const float unsharpSigma = m_parameters.unsharpMaskSigma;
  const int unsharpTaps = UnsharpMaskDimension(unsharpSigma);
  CShaderPrograms::CreateUnsharpMaskShader(Slot(EProgramSlot::UnsharpMask).ShaderProgram(), unsharpSigma, unsharpTaps, s, true,
                                           {0, 1, 2}, "vec4(v, 1.0)", false, lowp, lowp, maxVaryings, P);
  CShaderPrograms::CreateUnsharpMaskShader(Slot(EProgramSlot::UnsharpMaskSecond).ShaderProgram(), unsharpSigma, unsharpTaps, s,
                                           false, {0, 1, 2}, "vec4(v, 1.0)", false, EShaderPrecision::Mediump, lowp,
                                           maxVaryings, P);

  CShaderPrograms::CreateRGBToSGShader(Slot(EProgramSlot::RgbToSG).ShaderProgram(), colorSpace, true, false, kD65, EGrayType::Alpha,
                                       0, true, 1, maxVaryings, lowp, P);

  for (const bool withAlpha : {false, true})
    CShaderPrograms::CreateMultiSobelShader(
        Slot(withAlpha ? EProgramSlot::HueSobelAlpha : EProgramSlot::HueSobel).ShaderProgram(),
        {.hue = true,
         .firstSampleRGBA = withAlpha,
         .colorMask = withAlpha ? Mask(true, true, true, true) : Mask(false, false, true, true),
         .colorSpace = colorSpace,
         .decode = true,
         .illuminant = kD65,
         .outputExpression = withAlpha ? "vec4(0.0, c0.a, hueMag)" : "vec4(0.0, 0.0, hueMag)",
         .maxTextureVaryings = maxVaryings,
         .samplerPrecision = lowp,
         .precision = P});
  for (EProgramSlot hueSlot : {EProgramSlot::HueSobel, EProgramSlot::HueSobelAlpha})
    if (IShaderProgram* program = Slot(hueSlot).ShaderProgram()) program->Uniform1f("uHue", 1.0f);
}

void PigmoraGraphicsController::MaskPrograms::BuildSharpness() {
  const PigmoraGraphicsController& c = m_controller;
  const sParameters& p = m_parameters;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const bool highp = P == EShaderPrecision::Highp;
  const auto& sizes = c.m_shaderSets.Sizes();
  const double s = sizes.scale;
  const int maxVaryings = c.MaxVaryingVectors();

  // Sharpness. Grey type 9 switches the grey conversion off, so no colour space is read; the generator
  // takes only the named colour spaces, and sRGB stands in.
  const int taps = sizes.kernelSizes[2];
  const int colorFrom = ToneMappingColorFrom();
  for (int level = 0; level < kMaskLevelCount; ++level) {
    const std::size_t i = static_cast<std::size_t>(level);
    const int components = p.sharpnessComponents[i];
    IShaderProgram*& program = Slot(EProgramSlot::Sharpness, level).ShaderProgram();
    // The stage's sample template ("dot(%sgb, ...)") completes a one-channel read (".r") to the colour
    // (".rgb"): without a channel of its own the stage gives no text once switched on, and the generator
    // would refuse the program. A channel list its owner chose is kept.
    if (m_sharpnessVariance[i].m_components.empty()) m_sharpnessVariance[i].m_components = {0};
    if (p.toneMappingPerComponent || components == 0) {
      // Per component, every channel is sharpened; otherwise only the alpha channel, the colour kept.
      QV::Shaders::sToneMappingFlowFieldXDoG settings{.sigma = p.sharpnessSigma,
                                                      .k = p.sharpnessK,
                                                      .n = taps,
                                                      .scale = s,
                                                      .p = p.sharpness[i],
                                                      .process = {0, 1, 2, 3},
                                                      .output = "difference",
                                                      .darkenBrighten = true,
                                                      .structureTensor = true,
                                                      .nonlinearInput = true,
                                                      .illuminant = kD65,
                                                      .maxTextureVaryings = maxVaryings,
                                                      .precision = P};
      if (!p.toneMappingPerComponent) {
        settings.process = {3};
        settings.keep = {0, 1, 2};
        settings.output = "vec4(c0.rgb, difference)";
      }
      CShaderPrograms::CreateToneMappingFlowFieldXDoGShader(program, settings, m_sharpnessVariance[i]);
    } else {
      const float maskSharpness = p.useMaskSharpness[i] ? p.maskSharpness[i] : p.sharpness[i];
      CShaderPrograms::CreateToneMappingFromAlphaFlowFieldXDoGShader(
          program,
          {.sigma = p.sharpnessSigma,
           .k = p.sharpnessK,
           .n = taps,
           .scale = s,
           .p = p.sharpness[i],
           .q = maskSharpness,
           .channels = {0, 1, 2, 3},
           .inputAlpha = EToneMappingInputAlpha::FromColor,
           .outputAlpha = components == 2 ? EToneMappingOutputAlpha::FilteredAlpha : EToneMappingOutputAlpha::Source,
           .colorFrom = static_cast<EToneMappingColorFrom>(colorFrom),
           .colorMatrixStrength = 1.0f,
           .darkenBrighten = true,
           .structureTensor = true,
           .maxTextureVaryings = maxVaryings,
           .precision = P,
           .normalizeStep = highp,
           .clampBeforeMix = p.clampBug},
          m_sharpnessVariance[i]);
    }
  }
  const bool saturationAndValue = !p.toneMappingPerComponent && p.threeToneMappingMethods == 0;
  for (int level = 0; level < kMaskLevelCount; ++level) {
    const std::size_t i = static_cast<std::size_t>(level);
    IShaderProgram*& program = Slot(EProgramSlot::Sharpness, level).ShaderProgram();
    if (program != nullptr) {
      program->Uniform2f("uDarkenBrightenStrength", p.darkenBrighten[i]);
      if (saturationAndValue && p.sharpnessComponents[i] != 0)
        program->Uniform2f("uSaturationAndValueStrengths", p.saturationAndValueStrength);
    }
    m_sharpnessVariance[i].SetUniforms(program);
  }
}

// The controller's operations on the flow-field and mask programs.

PigmoraGraphicsController::FlowFieldPrograms& PigmoraGraphicsController::FlowFieldProgramSet() const {
  return *m_flowFieldPrograms;
}

PigmoraGraphicsController::MaskPrograms& PigmoraGraphicsController::MaskProgramSet() const { return *m_maskPrograms; }

int PigmoraGraphicsController::MaskComponents(bool saturation, bool hue, std::vector<int>& components) {
  return MaskPrograms::MaskComponents(saturation, hue, components);
}

int PigmoraGraphicsController::ToneMappingColorFrom() const { return m_maskPrograms->ToneMappingColorFrom(); }

int PigmoraGraphicsController::UnsharpMaskDimension(float sigma) { return MaskPrograms::UnsharpMaskDimension(sigma); }

void PigmoraGraphicsController::CreateFlowFieldShaders() { m_flowFieldPrograms->Build(); }

void PigmoraGraphicsController::CreateMaskShaders() { m_maskPrograms->BuildMasks(); }

void PigmoraGraphicsController::CreateSharpnessShaders() { m_maskPrograms->BuildSharpness(); }
