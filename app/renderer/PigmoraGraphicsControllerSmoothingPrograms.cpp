// The programs that filter along and across the flow field: Gaussian smoothing (global blur, the smoothing
// of the working image, the downsampling smoothing and the per-level smoothing of images and masks), the
// line-integral convolution along the flow, the controller's own three-tap blur along the flow, the image
// perturbation that distorts the painting, and the weighted 3 x 3 dilation and erosion, plain and oriented
// by the flow. Every setting is baked into the generated text; a change reaches the picture only once the
// affected slots are emptied and rebuilt. The scale-dependent ones among them (smoothing, dilation and
// erosion) are emptied by the shader sets when the detail scale changes.

#include <cmath>
#include <vector>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraSmoothingPrograms.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraProgramText.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "math/CFilter.h"
#include "shaders/core/QVShaderPrograms.h"

using QV::Shaders::EIsotropicSmootingEquation;
using QV::Shaders::EMorphologyChannels;

namespace {

// The three taps of a unit Gaussian at -1, 0 and +1, normalised: centre + 2 side = 1.
constexpr float kFlowBlurCentreWeight = 0.451862812f;
constexpr float kFlowBlurSideWeight = 0.274068594f;

// Taps of the global blur lighter than half an 8-bit step are trimmed off its kernel size.
constexpr double kBlurTrimThreshold = static_cast<double>(0.0019607844f);

}  // namespace

PigmoraGraphicsController::SmoothingPrograms::SmoothingPrograms(PigmoraGraphicsController& controller)
    : PigmoraOwnedProgramSlots(controller.m_shaderSets, kFirstFamily, kLastFamily), m_controller(controller) {}

double PigmoraGraphicsController::SmoothingPrograms::SmoothingSigma(double scale) {
  return scale == 1.0 ? 1.0 : std::sqrt(scale + 0.16);
}

double PigmoraGraphicsController::SmoothingPrograms::DownsampleSmoothingScale(float downsampleIndex) {
  const double x = downsampleIndex;
  const double fraction = x - std::floor(x);
  const double d = std::pow(fraction, 1.0 / 2.2);
  return 1.0 / ((1.0 - d) * 1.5 + 0.5);
}

void PigmoraGraphicsController::SmoothingPrograms::BuildSmoothing() {
  const PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();
  const PigmoraShaderSets::sSetSizes& sizes = c.m_shaderSets.Sizes();
  const double s = sizes.scale;

  // Each pair smooths vertically with its first program and horizontally with its second.
  auto pair = [&](EProgramSlot family, int group, double sigma, int n, double scale, const std::vector<int>& channels,
                  const char* expression) {
    for (int pass = 0; pass < 2; ++pass)
      CShaderPrograms::CreateIsotropicSmoothingShader(Sets().PairSlot(family, group, pass).ShaderProgram(),
                                                      {.equation = EIsotropicSmootingEquation::Gaussian,
                                                       .kernelParameter = sigma,
                                                       .n = n,
                                                       .scale = scale,
                                                       .process = channels,
                                                       .output = expression,
                                                       .vertical = pass == 0,
                                                       .samplerPrecision = EShaderPrecision::Lowp,
                                                       .maxTextureVaryings = maxVaryings,
                                                       .precision = P});
  };

  // The global blur exists only while it is asked for; at 0 the slots keep whatever they hold.
  const double blurSigma = m_parameters.blurSigma;
  if (blurSigma > 0.0) {
    const int n = QV::Math::CDiscreteGaussianFilter::Dimension(blurSigma, s, 3, kBlurTrimThreshold);
    pair(EProgramSlot::Blur, 0, blurSigma, n, s, {0, 1, 2}, "vec4(v, 1.0)");
  }

  const double sigma = SmoothingSigma(s);
  pair(EProgramSlot::Smoothing, 0, sigma, sizes.kernelSizes[1], s, {0, 1, 2, 3}, "v");

  const double downsampleScale = DownsampleSmoothingScale(m_parameters.downsampleIndex);
  if (std::isfinite(downsampleScale))
    pair(EProgramSlot::DownsampleSmoothing, 0, sigma, sizes.kernelSizes[3], downsampleScale, {0, 1, 2, 3}, "v");
  else
    CLog::Format("PigmoraGraphicsController: the downsample index %f is not a finite number; the downsampling "
                 "smoothing programs are not made",
                 static_cast<double>(m_parameters.downsampleIndex));

  for (int level = 0; level < kMaskLevelCount; ++level) {
    const double levelSigma = c.m_maskLevels[static_cast<std::size_t>(level)].isotropicGaussianSigma;
    pair(EProgramSlot::LevelSmoothing, level, levelSigma, sizes.kernelSizes[1], s, {0, 1, 2, 3}, "v");
    pair(EProgramSlot::LevelMaskSmoothing, level, levelSigma, sizes.kernelSizes[1], s, {0}, "vec4(v)");
  }
}

void PigmoraGraphicsController::SmoothingPrograms::BuildLineIntegrals() {
  const PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();

  CShaderPrograms::CreateLineIntegralShader(Slot(EProgramSlot::LineIntegralAlpha).ShaderProgram(), {3}, "vec4(c3)", false, false, 1.0f,
                                            true, maxVaryings, P);
  CShaderPrograms::CreateLineIntegralShader(Slot(EProgramSlot::LineIntegral).ShaderProgram(), {0, 1, 2, 3}, "c3", false, false, 1.0f,
                                            true, maxVaryings, P);
  CShaderPrograms::CreateLineIntegralShader(Slot(EProgramSlot::LineIntegralSecond).ShaderProgram(), {0, 1, 2, 3}, "c3", false, true,
                                            1.0f, true, maxVaryings, P);

  // One blur per paint layer height: red Fine, green Medium, blue Coarse.
  for (int channel = 0; channel < 3; ++channel)
    BuildFlowAlignedBlur(Slot(EProgramSlot::FlowAlignedBlur, channel).ShaderProgram(), channel, true);

  std::vector<int> distorted;
  if (m_parameters.distortTextureFormat == 0)
    distorted = {0, 1, 2, 3};
  else if (m_parameters.distortTextureFormat == 1)
    distorted = {0, 1, 2};
  else
    distorted = {3};
  CShaderPrograms::CreateFlowFieldImagePerturbationShader(Slot(EProgramSlot::ImagePerturbation).ShaderProgram(), true, true, false,
                                                          distorted, maxVaryings, P, true);
  Slot(EProgramSlot::ImagePerturbation).Uniform2f("uNoiseTranslate", CVector2<float>(0.0f, 0.0f));
}

void PigmoraGraphicsController::SmoothingPrograms::BuildFlowAlignedBlur(IShaderProgram*& program, int channel,
                                                            bool structureTensor) {
  const PigmoraGraphicsController& c = m_controller;
  if (program != nullptr) return;
  if (channel < 0 || channel > 3) {
    CLog::Format("PigmoraGraphicsController::CreateFlowAlignedBlurShader: channel %d is not 0 to 3; no program",
                 channel);
    return;
  }
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::CreateFlowAlignedBlurShader: no current device; no program");
  if (device == nullptr) return;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();
  const std::string k(1, "rgba"[channel]);

  CShaderSource vertex;
  CShaderSource fragment;
  auto& source = PigmoraProgramText::OpenOneCoordinatePass(
      vertex, fragment, P, maxVaryings,
      std::string("uniform lowp sampler2D img0;\nuniform ") + (structureTensor ? "mediump" : "lowp") +
          " sampler2D img1;\nuniform vec2 uInvTextureDimensions;\n");
  if (structureTensor)
    source.PreMain() << "\n" << CShaderPrograms::FragmentShaderFunctionStructureTensorToMinorEigenvector(false);
  source.PreMain() << "\n"
                   << CShaderPrograms::FragmentShaderFunctionReadEigenvector(true, structureTensor, false, "1", "");

  // The minor eigenvector runs along the strokes: one texel to each side along it blurs the channel along
  // them and leaves the other three channels of the centre as they are.
  const std::string read = device->FragmentShaderTextureCall("0");
  source.Main() << "\nvoid main()\n{\n"
                << "    vec2 minorEigenvector = readMinorEigenvector(img1, vTexture0);\n"
                << "    vec4 c0 = " << read << "vTexture0);\n"
                << "    minorEigenvector *= uInvTextureDimensions;\n"
                << "    float c1 = " << read << "vTexture0 - minorEigenvector)." << k << ";\n"
                << "    float c2 = " << read << "vTexture0 + minorEigenvector)." << k << ";\n"
                << "    c0." << k << " = (" << kFlowBlurCentreWeight << " * c0." << k << ") + (" << kFlowBlurSideWeight
                << " * (c1 + c2));\n"
                << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4(c0);\n}\n";

  if (!CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "PigmoraGraphicsController flow-aligned blur"))
    return;
  program->Uniform2f("uInvTextureDimensions", CVector2<float>(0.0f, 0.0f));
}

int PigmoraGraphicsController::FlowFieldStepsSlot(const std::vector<bool>& dilateSteps) {
  if (dilateSteps.size() == 1) return dilateSteps[0] ? 3 : 4;
  if (dilateSteps.size() == 2) return 5 + (dilateSteps[0] ? 0 : 2) + (dilateSteps[1] ? 0 : 1);
  return -1;
}

void PigmoraGraphicsController::SmoothingPrograms::BuildDilationErosion() {
  const PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();
  const PigmoraShaderSets::sSetSizes& sizes = c.m_shaderSets.Sizes();
  const int n = sizes.kernelSizes[0];
  const double radius = sizes.scale;

  // With the pass-through mask the colour is dilated or eroded while the mask in alpha passes unchanged. The
  // layer is a colour image: each pixel takes the whole colour of the brightest (or darkest) candidate, never
  // a mixture of channels from different ones.
  const bool passThruMask = m_parameters.dilationErosionPassThruMask;
  const std::vector<int> channels = passThruMask ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1, 2, 3};
  const std::vector<int> kept = passThruMask ? std::vector<int>{3} : std::vector<int>{};
  const char* expression = passThruMask ? "vec4(v, c0.a)" : "v";
  constexpr EMorphologyChannels kColour = EMorphologyChannels::WholeColour;
  // Dilation, then erosion, across the flow.
  for (const int i : {0, 1})
    CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(Slot(EProgramSlot::FlowFieldDilationErosion, i).ShaderProgram(),
                                                                     {.taps = n,
                                                                      .radius = radius,
                                                                      .processComponents = channels,
                                                                      .dataComponents = kept,
                                                                      .output = expression,
                                                                      .brightForeground = true,
                                                                      .dilate = i == 0,
                                                                      .alongFlow = false,
                                                                      .tensorInput = true,
                                                                      .maxVaryings = maxVaryings,
                                                                      .precision = P,
                                                                      .normalizeStep = false,
                                                                      .channels = kColour});

  // With three taps the steps read the texels their taps land on from a texture the tap-offsets program
  // fills once per level (FlowFieldTapsSlot), one step a pass (dilation, erosion) or two (dilation or
  // erosion first, then dilation or erosion), the same picture as the passes of the programs above.
  if (n == 3) {
    CShaderPrograms::CreateFlowFieldTapOffsetsShader(Slot(EProgramSlot::FlowFieldDilationErosion, kFlowFieldTapsSlot).ShaderProgram(),
                                                     false, true, maxVaryings, P, false);
    for (int i = 0; i < 6; ++i) {
      const std::vector<bool> steps =
          i < 2 ? std::vector<bool>{i == 0} : std::vector<bool>{(i - 2) / 2 == 0, (i - 2) % 2 == 0};
      CShaderPrograms::CreateFlowFieldDilationErosionStepsShader(
          Slot(EProgramSlot::FlowFieldDilationErosion, FlowFieldStepsSlot(steps)).ShaderProgram(), steps, channels, kept, expression,
          true, P, kColour);
    }
  }

  // Dilation vertical and horizontal, then erosion vertical and horizontal.
  for (int i = 0; i < 4; ++i)
    CShaderPrograms::CreateWeighted3x3DilationErosionShader(Slot(EProgramSlot::DilationErosion, i).ShaderProgram(), n, radius, i < 2,
                                                            i % 2 == 0, {0, 1, 2, 3}, "v", maxVaryings, P, kColour);

  // The alpha alone, along or across the flow, with the colour carried through.
  static const bool kAlphaFlags[4][2] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (int i = 0; i < 4; ++i)
    CShaderPrograms::CreateFlowFieldWeighted3x3DilationErosionShader(
        Slot(EProgramSlot::AlphaFlowFieldDilationErosion, i).ShaderProgram(), {.taps = n,
                                                                      .radius = radius,
                                                                      .processComponents = {3},
                                                                      .dataComponents = {0, 1, 2},
                                                                      .output = "vec4(c0.rgb, v)",
                                                                      .brightForeground = true,
                                                                      .dilate = kAlphaFlags[i][0],
                                                                      .alongFlow = kAlphaFlags[i][1],
                                                                      .tensorInput = true,
                                                                      .maxVaryings = maxVaryings,
                                                                      .precision = P,
                                                                      .normalizeStep = false});
}

// The controller's operations on the smoothing programs.

PigmoraGraphicsController::SmoothingPrograms& PigmoraGraphicsController::SmoothingProgramSet() const {
  return *m_smoothingPrograms;
}

double PigmoraGraphicsController::SmoothingSigma(double scale) { return SmoothingPrograms::SmoothingSigma(scale); }

double PigmoraGraphicsController::DownsampleSmoothingScale(float downsampleIndex) {
  return SmoothingPrograms::DownsampleSmoothingScale(downsampleIndex);
}

void PigmoraGraphicsController::CreateSmoothingShaders() { m_smoothingPrograms->BuildSmoothing(); }

void PigmoraGraphicsController::CreateLineIntegralShaders() { m_smoothingPrograms->BuildLineIntegrals(); }

void PigmoraGraphicsController::CreateFlowAlignedBlurShader(IShaderProgram*& program, int channel,
                                                            bool structureTensor) {
  m_smoothingPrograms->BuildFlowAlignedBlur(program, channel, structureTensor);
}

void PigmoraGraphicsController::CreateDilationErosionShaders() { m_smoothingPrograms->BuildDilationErosion(); }
