// The program slots of the painting passes: when they are (re)built, and the copy, pass-through and
// resampling families with the controller's own copy and strength programs.

#include "app/renderer/BasicColorGraphicsController.h"
#include "app/renderer/ColorGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraProgramText.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

namespace {

// Colour over the target, keeping the target's alpha.
sBlending OverWithKeptAlpha() {
  return PigmoraProgramText::AddBlending(EBlendFunctionSeparateSource::SrcAlpha, EBlendFunctionSeparateDestination::OneMinusSrcAlpha, EBlendFunctionSeparateSource::Zero, EBlendFunctionSeparateDestination::One);
}

// Colour over the target, alpha accumulated over the target's.
sBlending OverWithAccumulatedAlpha() {
  return PigmoraProgramText::AddBlending(EBlendFunctionSeparateSource::SrcAlpha, EBlendFunctionSeparateDestination::OneMinusSrcAlpha, EBlendFunctionSeparateSource::One, EBlendFunctionSeparateDestination::OneMinusSrcAlpha);
}

// Compiles a program the controller writes itself into slot; the slot stays empty (and says so once in the
// log) when the device refuses the text.
bool StoreOwnProgram(IShaderProgram*& slot, const CShaderSource& vertex, const CShaderSource& fragment,
                     const char* name) {
  return QV::Shaders::CShaderPrograms::StoreShaderProgram(slot, vertex, fragment, name);
}

}  // namespace

sShaderSetsSizes PigmoraGraphicsController::SizesRecord() const {
  sShaderSetsSizes sizes;
  // While a full-resolution output is drawn its pixels are the filter scale times smaller than the working
  // size's: the kernels, steps and iteration counts grow by as much, so that strokes keep their length
  // and blurs their reach in the picture.
  const bool tiled = m_tiledOutputSize.x > 0 && m_tiledOutputSize.y > 0;
  sizes.detailScale = tiled ? m_detailScale * double(m_filterScale) : m_detailScale;
  sizes.detailScaleF = tiled ? m_detailScaleF * m_filterScale : m_detailScaleF;
  sizes.sizeBaseA = m_sizeBaseA;
  sizes.sizeBaseB = m_sizeBaseB;
  for (int i = 0; i < 4; ++i) {
    const sMaskLevel& level = m_maskLevels[static_cast<std::size_t>(i)];
    sizes.lineIntegralIterations[i] = level.lineIntegralIterations;
    sizes.diffusionLineIntegralIterations[i] = level.diffusionLineIntegralIterations;
  }
  sizes.normalMapLineIntegralIterations = m_normalMapLineIntegralIterations;
  return sizes;
}

bool PigmoraGraphicsController::ShaderSetsNeedRebuild(const sShaderSetsSizes& sizes, int colorSpace) {
  return m_shaderSets.NeedRebuild(sizes, colorSpace);
}

void PigmoraGraphicsController::RebuildShaderPrograms() {
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::RebuildShaderPrograms: no current device; nothing built");
  if (device == nullptr) return;
  m_shaderSets.DeletePendingPrograms();
  device->BeginShaderBatch();

  const bool p3 = m_displayP3 == 1;
  const EGrayType gray = p3 ? EGrayType::NonlinearLuminance : EGrayType::Luma;
  const EColorSpace colorSpace = p3 ? EColorSpace::DisplayP3 : EColorSpace::SRGB;
  CShaderPrograms::CreateGrayscaleQuantizationShader(SlotPointer(EProgramSlot::GrayscaleQuantization),
                                                     {.luminanceTexture = false,
                                                      .levelsUniform = true,
                                                      .levels = -1,
                                                      .smooth = true,
                                                      .rampWidth = 0.2f,
                                                      .offsetRamp = true,
                                                      .saturation = 1.0f,
                                                      .grayType = gray,
                                                      .colorSpace = colorSpace,
                                                      .illuminant = static_cast<EIlluminant>(m_illuminant),
                                                      .varyingLimit = MaxVaryingVectors(),
                                                      .precision = m_shaderSets.Precision()});

  // In this fixed order; each builder makes only what its slots lack (a slot left empty is never drawn
  // with: the frame logs and skips the pass).
  CreatePassThruShaders();
  CreatePurpleShader(SlotPointer(EProgramSlot::Purple), m_displayP3);
  CreateResamplingShaders();
  CreateStippleShaders();
  CreateFlowFieldShaders();
  CreateMaskShaders();
  CreateLineIntegralShaders();
  CreateLayerShaders();
  CreateDilationErosionShaders();
  CreateSmoothingShaders();
  CreateColorDensityShaders(false);
  CreatePaintLightingShaders();
  CreateHeightMapShaders();
  CreateBaseLayerMaskShaders();
  CreateColorHSVShaders();
  CreateColorAdjustmentShaders();
  CreateTransparencySubmaskShaders();

  m_colorGraphicsController->CreateShaderPrograms();
  m_basicColorGraphicsController->CreateShaderPrograms();
  m_strokeGraphicsController->CreateShaderPrograms();
  device->EndShaderBatch();
  m_shaderSets.ClearRebuild();
}

void PigmoraGraphicsController::CreatePassThruShaders() {
  if (Program(EProgramSlot::PassThru) != nullptr) return;
  IDevice* device = IDevice::Instance();
  if (device == nullptr) return;
  const EShaderPrecision P = m_shaderSets.Precision();
  const int maxVaryings = MaxVaryingVectors();
  const EShaderPrecision lowp = EShaderPrecision::Lowp;

  CShaderPrograms::CreatePassThruShader(SlotPointer(EProgramSlot::PassThru), {0, 1, 2, 3}, "v", false, maxVaryings, lowp,
                                        true, P, EShaderDataType::Float);
  CShaderPrograms::CreatePassThruShader(SlotPointer(EProgramSlot::PassThruScreen), {0, 1, 2, 3}, "v", false, maxVaryings,
                                        lowp, false, P, EShaderDataType::Float);
  CShaderPrograms::CreatePassThruShader(SlotPointer(EProgramSlot::PassThruSecond), {0, 1, 2, 3}, "v", false, maxVaryings,
                                        lowp, true, P, EShaderDataType::Float);

  // The two copy programs share one fragment text; they differ in their vertex stage and matrix.
  auto copyFragment = [&](CShaderSource& fragment) {
    auto& source = *fragment.m_source;
    PigmoraProgramText::WriteFragmentHeader(fragment, P);
    source.Uniforms() << "uniform lowp sampler2D img0;\n";
    source.In() << CShaderPrograms::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
    source.Main() << "\nvoid main()\n{\n    " << CShaderPrograms::FragmentShaderOutput() << " = "
                  << device->FragmentShaderTextureCall("0") << "vTexture0);\n}\n";
  };
  if (SlotPointer(EProgramSlot::Copy) == nullptr) {
    CShaderSource vertex, fragment;
    CShaderPrograms::VertexShader1(P, false, vertex);
    copyFragment(fragment);
    StoreOwnProgram(SlotPointer(EProgramSlot::Copy), vertex, fragment, "PigmoraGraphicsController copy");
  }
  if (SlotPointer(EProgramSlot::FlippedCopy) == nullptr) {
    CShaderSource vertex, fragment;
    CShaderPrograms::VertexShader1(P, true, vertex);
    copyFragment(fragment);
    if (StoreOwnProgram(SlotPointer(EProgramSlot::FlippedCopy), vertex, fragment, "PigmoraGraphicsController flipped copy"))
      SlotPointer(EProgramSlot::FlippedCopy)
          ->UniformMatrix4f("uModelViewProjectionMatrix", device->OrthographicMatrixf(0, 1, 1, 0, -1, 1));
  }

  CShaderPrograms::CreatePassThruShader(SlotPointer(EProgramSlot::PassThruMediump), {0, 1, 2, 3}, "v", false, maxVaryings,
                                        EShaderPrecision::Mediump, true, P, EShaderDataType::Float);
  CShaderPrograms::CreatePassThruShader(SlotPointer(EProgramSlot::PassThruOpaque), {0, 1, 2}, "vec4(v, 1.0)", false,
                                        maxVaryings, lowp, true, P, EShaderDataType::Float);

  // The strength programs: the colour of img0 with the alpha uStrength, blended over the target.
  auto strengthProgram = [&](EProgramSlot s, bool varyingFunctions, const sBlending& blending, const char* name) {
    if (SlotPointer(s) != nullptr) return;
    CShaderSource vertex, fragment;
    CShaderPrograms::VertexShader4(false, false, false, true, maxVaryings, P, vertex);
    auto& source = *fragment.m_source;
    PigmoraProgramText::WriteFragmentHeader(fragment, P);
    source.Uniforms() << "uniform lowp sampler2D img0;\nuniform float uStrength;\n";
    if (varyingFunctions) {
      PigmoraProgramText::DeclareCoordinates(fragment, 1, maxVaryings);
    } else {
      source.In() << CShaderPrograms::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
    }
    source.Main() << "\nvoid main()\n{\n    vec4 c0 = " << device->FragmentShaderTextureCall("0") << "vTexture0);\n    "
                  << CShaderPrograms::FragmentShaderOutput() << " = vec4(c0.rgb, uStrength);\n}\n";
    if (!StoreOwnProgram(SlotPointer(s), vertex, fragment, name)) return;
    SlotPointer(s)->Blending(blending);
  };
  strengthProgram(EProgramSlot::StrengthOver, true, OverWithKeptAlpha(), "PigmoraGraphicsController strength over");
  strengthProgram(EProgramSlot::StrengthAccumulate, false, OverWithAccumulatedAlpha(),
                  "PigmoraGraphicsController strength accumulate");
  if (SlotPointer(EProgramSlot::StrengthAccumulate) != nullptr) SlotPointer(EProgramSlot::StrengthAccumulate)->Uniform1f("uStrength", 0.0f);
}

void PigmoraGraphicsController::CreateResamplingShaders() {
  const EShaderPrecision P = m_shaderSets.Precision();
  const int maxVaryings = MaxVaryingVectors();
  const EShaderPrecision lowp = EShaderPrecision::Lowp;
  // Values outside the named enumerations are passed as they stand: grey type 5 keeps the colour opaque,
  // 9 switches grey off; colour space 4 names no space (no grey is asked of it).
  const auto grayOpaque = static_cast<EGrayType>(5);
  const auto noColorSpace = static_cast<EColorSpace>(4);
  const bool p3 = m_displayP3 == 1;
  const auto g = p3 ? EGrayType::NonlinearLuminance : EGrayType::Luma;
  const auto gSpace = p3 ? EColorSpace::DisplayP3 : EColorSpace::SRGB;

  const auto scale = [&](EGrayType grayType, EColorSpace colorSpace, bool nonlinearInput) {
    return QV::Shaders::sScaleShader{.gray = {.grayType = grayType,
                                              .colorSpace = colorSpace,
                                              .nonlinearInput = nonlinearInput,
                                              .illuminant = kD65},
                                     .textureMatrix = true,
                                     .maxTextureVaryings = maxVaryings,
                                     .samplerPrecision = lowp,
                                     .precision = P,
                                     .dataType = EShaderDataType::Float};
  };
  CShaderPrograms::CreateScaleShader(SlotPointer(EProgramSlot::Scale), scale(EGrayType::Luma, EColorSpace::SRGB, true));
  CShaderPrograms::CreateScaleShader(SlotPointer(EProgramSlot::ScaleNonlinearY),
                                     scale(EGrayType::NonlinearLuminance, EColorSpace::DisplayP3, true));
  CShaderPrograms::CreatePassThruShader(SlotPointer(EProgramSlot::PassThruTextureMatrix), {0, 1, 2}, "vec4(v, 1.0)", true,
                                        maxVaryings, lowp, true, P, EShaderDataType::Float);
  CShaderPrograms::CreateScaleShader(SlotPointer(EProgramSlot::ScaleExpression), scale(grayOpaque, noColorSpace, false));
  CShaderPrograms::CreateBicubicInterpolationShader(SlotPointer(EProgramSlot::BicubicMediump), {0, 1, 2, 3}, "c",
                                                    EGrayType::None, noColorSpace, true, false, kD65, false,
                                                    maxVaryings, EShaderPrecision::Mediump, P);
  CShaderPrograms::CreateBicubicInterpolationShader(SlotPointer(EProgramSlot::Bicubic), {0, 1, 2, 3}, "c", EGrayType::None,
                                                    noColorSpace, true, false, kD65, false, maxVaryings, lowp, P);
  CShaderPrograms::CreateBicubicInterpolationShader(SlotPointer(EProgramSlot::BicubicGrayAlpha), {0, 1, 2}, "vec4(c, a)", g,
                                                    gSpace, true, false, kD65, false, maxVaryings, lowp, P);
  CShaderPrograms::CreateBicubicInterpolationShader(SlotPointer(EProgramSlot::BicubicRaw), {0, 1, 2, 3}, "c",
                                                    EGrayType::None, noColorSpace, false, false, kD65, false,
                                                    maxVaryings, lowp, P);
  // Vertical without the texture matrix, horizontal with it.
  for (const bool vertical : {true, false})
    CShaderPrograms::CreateLanczosUpsamplingShader(
        SlotPointer(vertical ? EProgramSlot::LanczosUpsampling : EProgramSlot::LanczosUpsamplingTextureMatrix),
        {.radius = 4,
         .vertical = vertical,
         .components = {0, 1, 2},
         .outputExpression = "vec4(c, 1.0)",
         .gray = {.grayType = EGrayType::None, .colorSpace = noColorSpace, .nonlinearInput = true, .illuminant = kD65},
         .textureMatrix = !vertical,
         .maxTextureVaryings = maxVaryings,
         .samplerPrecision = lowp,
         .precision = P});

  SetTextureMatrix(m_inputTextureTransform);
  for (EProgramSlot s : {EProgramSlot::ScaleExpression, EProgramSlot::LanczosUpsamplingTextureMatrix})
    if (IShaderProgram* program = Program(s))
      program->UniformMatrix4f("uModelViewProjectionTextureMatrix", m_inputTextureTransform);
}

void PigmoraGraphicsController::SetTextureMatrix(const CMatrix4<float>& matrix) {
  // On the programs of the current set: tiles set their own matrices on set 1.
  for (EProgramSlot s : {EProgramSlot::Scale, EProgramSlot::ScaleNonlinearY, EProgramSlot::PassThruTextureMatrix})
    if (IShaderProgram* program = Program(s)) program->UniformMatrix4f("uModelViewProjectionTextureMatrix", matrix);
}
