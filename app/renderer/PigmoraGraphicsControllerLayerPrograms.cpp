// The paint layer programs (PigmoraLayerPrograms.h), and the controller's operations that hand over to them.

#include <string>

#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraLayerPrograms.h"
#include "app/renderer/PigmoraSurfacePrograms.h"
#include "app/renderer/PigmoraProgramText.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

using QV::Shaders::EFragmentShaderFunctionBlend;

namespace {

using PigmoraProgramText::DeclareCoordinates;
using PigmoraProgramText::OpenOneCoordinatePass;
using PigmoraProgramText::Read;
using PigmoraProgramText::WriteFragmentHeader;

// The stylisation generators' sampling-centre switch; the painting pipeline never uses it.
constexpr bool kCenterScale = false;
// The integer the flow-oriented density generator takes after the scale method: the texture's vertical
// axis follows the flow.
constexpr int kTurbulenceOrientation = 1;
// The highest "Layer Blend" value that selects a blend function (1 LinearBurn ... 25 Luminosity).
constexpr int kLastLayerBlend = 25;

// Coverage added to the colour channels, alpha composited under the destination.
sBlending CoverageUnderDestination() {
  return PigmoraProgramText::AddBlending(EBlendFunctionSeparateSource::One, EBlendFunctionSeparateDestination::One, EBlendFunctionSeparateSource::OneMinusDstAlpha, EBlendFunctionSeparateDestination::One);
}

}  // namespace

PigmoraGraphicsController::LayerPrograms::LayerPrograms(PigmoraGraphicsController& controller)
    : PigmoraOwnedProgramSlots(controller.m_shaderSets, kFirstFamily, kLastFamily), m_controller(controller) {}

float PigmoraGraphicsController::LayerPrograms::StrengthOffset() const {
  return m_parameters.paintOnLayersOnly ? 0.0f : 1.0f;
}

EFragmentShaderFunctionBlend PigmoraGraphicsController::LayerPrograms::BlendFunction(int layerBlend) {
  // The library numbers its functions from LinearDodge = 1; the layer blend from LinearBurn = 1, since its
  // 0 is the plain mix. Presets are tuned on this numbering: keep it.
  if (layerBlend == 0) return EFragmentShaderFunctionBlend::None;
  if (layerBlend < 1 || layerBlend > kLastLayerBlend) {
    CLog::Format("PigmoraGraphicsController: layer blend %d has no blend mode; the layer is mixed plainly",
                 layerBlend);
    return EFragmentShaderFunctionBlend::None;
  }
  return static_cast<EFragmentShaderFunctionBlend>(layerBlend + 1);
}

bool PigmoraGraphicsController::LayerPrograms::BlendShaderSource(int blendMode, bool withMask, bool framebufferFetch,
                                                                CShaderSource& vertex, CShaderSource& fragment) const {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("PigmoraGraphicsController: no current device; the layer-blend text is not written");
    return false;
  }
  const EShaderPrecision P = m_controller.m_shaderSets.Precision();
  const int maxVaryings = m_controller.MaxVaryingVectors();
  const EFragmentShaderFunctionBlend mode = BlendFunction(blendMode);
  const bool blends = mode != EFragmentShaderFunctionBlend::None;

  if (withMask)
    CShaderPrograms::VertexShader2(P, vertex);
  else
    CShaderPrograms::VertexShader4(false, false, false, true, maxVaryings, P, vertex);

  auto& source = *fragment.m_source;
  WriteFragmentHeader(fragment, P, framebufferFetch);
  if (!framebufferFetch) source.Uniforms() << "uniform lowp sampler2D img0;\n";
  source.Uniforms() << "uniform lowp sampler2D img1;\n";
  if (withMask) source.Uniforms() << "uniform lowp sampler2D img2;\n";
  source.Uniforms() << "uniform float uStrength;\nuniform float uStrengthOffset;\nuniform float uExponent;\n";
  DeclareCoordinates(fragment, withMask ? 2 : 1, maxVaryings);
  if (blends) source.PreMain() << "\n" << CShaderPrograms::FragmentShaderFunctionBlend(mode, 3);

  // With framebuffer fetch the base is what the target holds, read through the in-out output.
  const std::string base = framebufferFetch ? CShaderPrograms::FragmentShaderInputOutput() : "baseLayer";
  auto& main = source.Main();
  main << "\nvoid main()\n{\n";
  if (!framebufferFetch) main << "    vec4 baseLayer = " << Read(*device, "0", "vTexture0") << ";\n";
  main << "    vec4 newLayer = " << Read(*device, "1", "vTexture0") << ";\n";
  if (withMask) main << "    float mask = " << Read(*device, "2", "vTexture1") << ".r;\n";
  main << "    float a = uStrength * newLayer.a;\n"
          "    a = 1.0 - pow(1.0 - a, uExponent);\n";
  if (withMask) main << "    a = a * mask;\n";
  if (blends) {
    main << "    vec3 blended = "
         << CShaderPrograms::FragmentShaderFunctionCallBlend(mode, 3, base + ".rgb", "newLayer.rgb") << ";\n"
         << "    vec3 color = (1.0 - a) * " << base << ".rgb + a * blended;\n";
  } else {
    main << "    vec3 color = (1.0 - a) * " << base << ".rgb + a * newLayer.rgb;\n";
  }
  main << "    float totalA = (1.0 - a) * " << base << ".a + a + uStrengthOffset;\n"
       << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4(color, totalA);\n}\n";
  return true;
}

void PigmoraGraphicsController::LayerPrograms::BuildBlend(IShaderProgram*& program, int blendMode, bool withMask) {
  if (program != nullptr) return;
  CShaderSource vertex, fragment;
  if (!BlendShaderSource(blendMode, withMask, m_controller.ShaderFramebufferFetch(), vertex, fragment)) return;
  if (!CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "PigmoraGraphicsController layer blend"))
    return;
  program->Uniform1f("uStrength", 1.0f);
  // A program made while paint goes on layers only (a new blend mode, the first high-resolution tiles)
  // must accumulate coverage like the programs the switch's setter already reached.
  program->Uniform1f("uStrengthOffset", StrengthOffset());
  program->Uniform1f("uExponent", 1.0f);
}

void PigmoraGraphicsController::LayerPrograms::Build() {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("PigmoraGraphicsController::CreateLayerShaders: no current device; nothing built");
    return;
  }
  const PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();

  // The alpha programs: the layer's colour with its own or inverted coverage from img1, or the coverage of
  // img0 alone (inverted or not) over black. Each slot is tried on its own, so one that failed to build is
  // tried again at the next rebuild.
  struct sAlphaProgram {
    EProgramSlot slot;
    bool layerColor;
    bool inverse;
    const char* name;
  };
  static constexpr sAlphaProgram kAlphaPrograms[] = {
      {EProgramSlot::LayerInverseAlpha, true, true, "PigmoraGraphicsController layer inverse alpha"},
      {EProgramSlot::LayerAlpha, true, false, "PigmoraGraphicsController layer alpha"},
      {EProgramSlot::InverseAlpha, false, true, "PigmoraGraphicsController inverse alpha"},
      {EProgramSlot::Alpha, false, false, "PigmoraGraphicsController alpha"},
  };
  for (const sAlphaProgram& entry : kAlphaPrograms) {
    if (Slot(entry.slot).ShaderProgram() != nullptr) continue;
    CShaderSource vertex, fragment;
    auto& source = OpenOneCoordinatePass(vertex, fragment, P, maxVaryings,
                                         entry.layerColor
                                             ? "uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\n"
                                             : "uniform lowp sampler2D img0;\n");
    const std::string coverage = Read(*device, entry.layerColor ? "1" : "0", "vTexture0") + ".a";
    source.Main() << "\nvoid main()\n{\n    " << CShaderPrograms::FragmentShaderOutput() << " = vec4("
                  << (entry.layerColor ? Read(*device, "0", "vTexture0") + ".rgb" : std::string("0.0, 0.0, 0.0"))
                  << ", " << (entry.inverse ? "1.0 - " + coverage : coverage) << ");\n}\n";
    CShaderPrograms::StoreShaderProgram(Slot(entry.slot).ShaderProgram(), vertex, fragment, entry.name);
  }

  for (int level = 0; level < kMaskLevelCount; ++level) {
    const auto index = static_cast<std::size_t>(level);
    BuildBlend(Slot(EProgramSlot::LayerBlend, level).ShaderProgram(), c.m_maskLevels[index].layerBlend,
               level == kFeatures);
  }
  for (int level = 0; level < kMaskLevelCount; ++level)
    Slot(EProgramSlot::LayerBlend, level)
        .Uniform1f("uExponent", c.m_maskLevels[static_cast<std::size_t>(level)].maskExponent);
}

void PigmoraGraphicsController::LayerPrograms::BuildStipple() {
  const PigmoraGraphicsController& c = m_controller;
  BuildStipple(c.m_levelSizes.empty() ? std::nullopt : std::optional<CIVector2<int>>(c.m_levelSizes.front()));
}

void PigmoraGraphicsController::LayerPrograms::BuildStipple(std::optional<CIVector2<int>> workingSize) {
  const PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();
  // Both read the noise with a shift of its own in every texture repeat, so the dots show no lattice.
  CShaderPrograms::CreateStippleShader(Slot(EProgramSlot::Stipple).ShaderProgram(), 2.0f, true, false,
                                       kCenterScale, maxVaryings, P, true);
  CShaderPrograms::CreateUniformStippleShader(Slot(EProgramSlot::UniformStipple).ShaderProgram(), true,
                                              false, kCenterScale, maxVaryings, P, true);

  // One noise texel per 256 working pixels at the set's scale; the value belongs to the current set, whose
  // scale it uses. Without an image there is no working size yet: the next rebuild sets it.
  if (IShaderProgram* stipple = Program(EProgramSlot::Stipple); stipple != nullptr && workingSize.has_value()) {
    const float texels = 256.0f * c.m_shaderSets.Sizes().scaleF;
    const CIVector2<int>& working = *workingSize;
    stipple->Uniform2f("uNoiseScale", CVector2<float>(float(working.x) / texels, float(working.y) / texels));
  }
  for (EProgramSlot s : {EProgramSlot::Stipple, EProgramSlot::UniformStipple})
    Slot(s).Uniform2f("uNoiseTranslate", CVector2<float>(0.0f, 0.0f));
}

void PigmoraGraphicsController::LayerPrograms::BuildDensity(bool flag) {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("PigmoraGraphicsController::CreateColorDensityShaders: no current device; nothing built");
    return;
  }
  const PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();

  // Paint density from the canvas's alpha; each generator returns at once for a filled slot.
  CShaderPrograms::CreateColorDensityFromTextureShader(Slot(EProgramSlot::SurfaceDensity).ShaderProgram(), false, flag, kCenterScale,
                                                       {3}, maxVaryings, P);
  if (Slot(EProgramSlot::ColorDensity).ShaderProgram() == nullptr) {
    // Pulls each channel toward c * c (density above 1) or toward 2c - c * c (below 1).
    CShaderSource vertex, fragment;
    auto& source = OpenOneCoordinatePass(vertex, fragment, P, maxVaryings,
                                         "uniform lowp sampler2D img0;\nuniform float uColorDensity;\n");
    source.Main() << "\nvoid main()\n{\n    vec3 c = " << Read(*device, "0", "vTexture0") << ".rgb;\n"
                  << "    vec3 cp = c - (c - c * c) * (uColorDensity - 1.0);\n"
                  << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4(cp, 1.0);\n}\n";
    CShaderPrograms::StoreShaderProgram(Slot(EProgramSlot::ColorDensity).ShaderProgram(), vertex, fragment,
                                        "PigmoraGraphicsController colour density");
  }
  // The turbulence that does not follow the flow is read in random-offset cells, so that it does not repeat
  // with the texture over flat areas.
  CShaderPrograms::CreateColorDensityFromTextureShader(Slot(EProgramSlot::RedDensity, 0).ShaderProgram(), false, false, kCenterScale,
                                                       {0}, maxVaryings, P, true);
  CShaderPrograms::CreateColorDensityFromTextureShader(Slot(EProgramSlot::RedDensity, 1).ShaderProgram(), true, false, kCenterScale,
                                                       {0}, maxVaryings, P, true);

  // Each sub-tile reads the density texture at its own random offset, so that it does not repeat with it.
  const sSubTilesSettings& turbulence = m_parameters.turbulenceSubTiles;
  const bool fixSubTileCenter = c.m_surfacePrograms->Parameters().fixSubTileCenterBug;
  for (int i = 0; i < 2; ++i)
    CShaderPrograms::CreateFlowFieldColorDensityFromTextureShader(
        Slot(EProgramSlot::Turbulence, i).ShaderProgram(),
        {.withFlatTexture = i == 1,
         .tiles = SubTileLayout(turbulence, kTurbulenceOrientation, fixSubTileCenter),
         .varyingLimit = maxVaryings,
         .precision = P,
         .normalizeEigenvector = false,
         .randomOffset = true});

  if (Slot(EProgramSlot::SurfaceConstantColor).ShaderProgram() == nullptr) {
    // The canvas's constant colour where the painted coverage (img1's alpha, shaped by the exponent) is thin.
    CShaderSource vertex, fragment;
    auto& source = OpenOneCoordinatePass(vertex, fragment, P, maxVaryings,
                                         "uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\n"
                                         "uniform vec4 uConstantColor;\nuniform float uStrength;\n");
    auto& main = source.Main();
    main << "\nvoid main()\n{\n    vec3 c = " << Read(*device, "0", "vTexture0") << ".rgb;\n"
         << "    float a = " << Read(*device, "1", "vTexture0") << ".a;\n";
    if (m_parameters.paintOnLayersOnlyExponent != 0.0f) main << "    a = pow(a, " << m_parameters.paintOnLayersOnlyExponent << ");\n";
    main << "    a = a * (1.0 - uStrength);\n"
            "    c = a * c + (1.0 - a) * uConstantColor.rgb;\n"
         << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4(c, 1.0);\n}\n";
    CShaderPrograms::StoreShaderProgram(Slot(EProgramSlot::SurfaceConstantColor).ShaderProgram(), vertex, fragment,
                                        "PigmoraGraphicsController surface constant colour");
  }

  // The canvas strength includes the canvas's own multiplier, as the canvas setter sets it: a rebuild must
  // not undo it.
  Slot(EProgramSlot::SurfaceDensity).Uniform1f("uStrength", c.CanvasStrength());
  Slot(EProgramSlot::SurfaceDensity).Uniform2f("uTextureTranslate", CVector2<float>(0.0f, 0.0f));
  Slot(EProgramSlot::ColorDensity).Uniform1f("uColorDensity", m_parameters.colorDensity);
  for (int i = 0; i < 2; ++i) Slot(EProgramSlot::Turbulence, i).Uniform1f("uStrength", m_parameters.turbulenceStrength);
  Slot(EProgramSlot::SurfaceConstantColor)
      .Uniform4f("uConstantColor", CVector4<float>(c.m_surfacePrograms->Parameters().surfaceConstantColor, 0.0f));
  Slot(EProgramSlot::SurfaceConstantColor).Uniform1f("uStrength", m_parameters.surfaceConstantColorStrength);
}

void PigmoraGraphicsController::LayerPrograms::BuildBaseLayerMasks() {
  const IDevice* device = IDevice::Instance();
  if (device == nullptr) {
    CLog::Line("PigmoraGraphicsController::CreateBaseLayerMaskShaders: no current device; nothing built");
    return;
  }
  const EShaderPrecision P = m_controller.m_shaderSets.Precision();
  const int maxVaryings = m_controller.MaxVaryingVectors();
  const std::string out = CShaderPrograms::FragmentShaderOutput();

  // The layer's coverage added to the colour channels; the red variant carries img1's red as alpha.
  for (const bool red : {false, true}) {
    const EProgramSlot s = red ? EProgramSlot::BaseLayerMaskRed : EProgramSlot::BaseLayerMask;
    if (Slot(s).ShaderProgram() != nullptr) continue;
    CShaderSource vertex, fragment;
    auto& source = OpenOneCoordinatePass(
        vertex, fragment, P, maxVaryings,
        red ? "uniform lowp sampler2D img0;\nuniform lowp sampler2D img1;\n" : "uniform lowp sampler2D img0;\n");
    auto& main = source.Main();
    main << "\nvoid main()\n{\n    float a = " << Read(*device, "0", "vTexture0") << ".a;\n";
    if (red)
      main << "    float r = " << Read(*device, "1", "vTexture0") << ".r;\n    " << out << " = vec4(a, a, a, r);\n}\n";
    else
      main << "    " << out << " = vec4(a);\n}\n";
    if (CShaderPrograms::StoreShaderProgram(Slot(s).ShaderProgram(), vertex, fragment,
                                            red ? "PigmoraGraphicsController base layer mask red"
                                                : "PigmoraGraphicsController base layer mask"))
      Slot(s).ShaderProgram()->Blending(CoverageUnderDestination());
  }

  if (Slot(EProgramSlot::BaseLayerMaskToRed).ShaderProgram() == nullptr) {
    // Coverage in every channel; the colour mask picks where it lands (red as built, the passes reset it).
    CShaderSource vertex, fragment;
    CShaderPrograms::VertexShader4(false, false, false, true, maxVaryings, P, vertex);
    auto& source = *fragment.m_source;
    WriteFragmentHeader(fragment, P, false);
    source.Uniforms() << "uniform lowp sampler2D img0;\n";
    source.In() << CShaderPrograms::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
    source.Main() << "\nvoid main()\n{\n    float a = " << Read(*device, "0", "vTexture0") << ".a;\n    " << out
                  << " = vec4(a);\n}\n";
    if (CShaderPrograms::StoreShaderProgram(Slot(EProgramSlot::BaseLayerMaskToRed).ShaderProgram(), vertex, fragment,
                                            "PigmoraGraphicsController base layer mask to red")) {
      sColorMask redOnly;
      redOnly.Set({0}, true);
      Slot(EProgramSlot::BaseLayerMaskToRed).ShaderProgram()->ColorMask(redOnly);
    }
  }
}

// The controller's operations on the layer programs.

PigmoraGraphicsController::LayerPrograms& PigmoraGraphicsController::LayerProgramSet() const { return *m_layerPrograms; }

float PigmoraGraphicsController::LayerStrengthOffset() const { return m_layerPrograms->StrengthOffset(); }

EFragmentShaderFunctionBlend PigmoraGraphicsController::LayerBlendFunction(int layerBlend) {
  return LayerPrograms::BlendFunction(layerBlend);
}

void PigmoraGraphicsController::CreateLayerBlendShader(IShaderProgram*& program, int blendMode, bool withMask) {
  m_layerPrograms->BuildBlend(program, blendMode, withMask);
}

void PigmoraGraphicsController::CreateLayerShaders() { m_layerPrograms->Build(); }

void PigmoraGraphicsController::CreateStippleShaders() { m_layerPrograms->BuildStipple(); }

void PigmoraGraphicsController::CreateColorDensityShaders(bool flag) { m_layerPrograms->BuildDensity(flag); }

void PigmoraGraphicsController::CreateBaseLayerMaskShaders() { m_layerPrograms->BuildBaseLayerMasks(); }
