// The colour and transparency programs of the painting passes: the colour cast of thin paint, the global
// and per-level colour programs, the two colour-adjustment stages and the transparency submask programs.

#include <algorithm>
#include <cmath>
#include <string>

#include "app/renderer/PigmoraControllerShared.h"
#include "app/renderer/PigmoraColorPrograms.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/PigmoraProgramText.h"
#include "app/signature/EngineNames.h"
#include "foundation/CColor.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/IShaderProgram.h"
#include "shaders/core/QVShaderPrograms.h"

using QV::Foundation::CColor;
using QV::Shaders::EHSVChangeMethod;
using QV::Shaders::EVibrancyMethod;

namespace {

// The colour the colour cast tints thin paint toward, as sRGB bytes.
constexpr float kPurpleR = 135.0f / 255.0f, kPurpleG = 31.0f / 255.0f, kPurpleB = 120.0f / 255.0f;

// The colours of the colour cast in the image's colour space: the purple at the lightness of alpha 0
// (purpleMin) and the step to its lightness at the cutoff (purpleDiff).
void PurpleColors(float cutoff, bool displayP3, CColor::Vec3& purpleMin, CColor::Vec3& purpleDiff) {
  CColor::Vec3 lab;
  CColor::SRGBToLab(false, false, CColor::D65, CColor::Vec3(kPurpleR, kPurpleG, kPurpleB), lab);
  CColor::Vec3 pMin, pCut;
  CColor::LabToSRGB(false, false, CColor::D65, CColor::Vec3(std::min(cutoff, 0.01f), lab.y, lab.z), pMin);
  CColor::LabToSRGB(false, false, CColor::D65, CColor::Vec3(cutoff, lab.y, lab.z), pCut);
  if (!displayP3) {
    purpleMin = pMin;
    purpleDiff = pCut - pMin;
    return;
  }
  CColor::Vec3 cutP3;
  CColor::SRGBToDisplayP3(false, false, CColor::D50, pMin, purpleMin);
  CColor::SRGBToDisplayP3(false, false, CColor::D50, pCut, cutP3);
  purpleDiff = cutP3 - purpleMin;
}

QV::Graphics::CSource Vec3Literal(const CColor::Vec3& v) {
  QV::Graphics::CSource text;
  text << "vec3(" << v.x << ", " << v.y << ", " << v.z << ")";
  return text;
}

// Multiplies the target's alpha by the program's output alpha; colour channels are not written.
sBlending MultiplyDestinationAlpha() {
  sBlending blending = PigmoraProgramText::AddBlending(EBlendFunctionSeparateSource::Zero, EBlendFunctionSeparateDestination::SrcAlpha, EBlendFunctionSeparateSource::Zero, EBlendFunctionSeparateDestination::SrcAlpha);
  blending.colorMask.Set({3}, true);
  return blending;
}

}  // namespace

void PigmoraGraphicsController::CreatePurpleShader(IShaderProgram*& slot, int colorSpace) {
  if (slot != nullptr) return;
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::CreatePurpleShader: no current device; no program");
  if (device == nullptr) return;
  const float cutoff = m_colorPrograms->Parameters().purpleCutoff;
  const float mix = m_colorPrograms->Parameters().purpleMix;
  // 1 / cutoff is written into the text: a cutoff of 0 or below has no program.
  if (!(cutoff > 0.0f) || !std::isfinite(cutoff) || !std::isfinite(mix)) {
    CLog::Format("PigmoraGraphicsController::CreatePurpleShader: cutoff %g or mix %g unusable; no program",
                 double(cutoff), double(mix));
    return;
  }
  const bool p3 = colorSpace == 1;
  CColor::Vec3 purpleMin, purpleDiff;
  PurpleColors(cutoff, p3, purpleMin, purpleDiff);

  const EShaderPrecision P = m_shaderSets.Precision();
  const int maxVaryings = MaxVaryingVectors();
  CShaderSource vertex, fragment;
  CShaderPrograms::VertexShader4(false, false, false, true, maxVaryings, P, vertex);
  auto& source = *fragment.m_source;
  source.Header() << CShaderPrograms::FragmentShaderHeader(P, false, false, EShaderDataType::Float,
                                                           "PigmoraGraphicsController purple", -1);
  source.Uniforms() << "uniform lowp sampler2D img0;\n";
  PigmoraProgramText::DeclareCoordinates(fragment, 1, maxVaryings);
  if (p3)
    source.PreMain() << "\n"
                     << CShaderPrograms::FragmentShaderFunctionNonlinearToLinearToneCurve(3, false, false) << "\n"
                     << CShaderPrograms::FragmentShaderFunctionLinearToNonlinearToneCurve(1, false, false) << "\n"
                     << CShaderPrograms::FragmentShaderFunctionXXXToNonlinearY(EColorSpace::DisplayP3, true, kD65);
  const auto gray = p3 ? CShaderPrograms::FragmentShaderFunctionGray(EGrayType::NonlinearLuminance,
                                                                     EColorSpace::DisplayP3, kD65, "c.rgb")
                       : CShaderPrograms::FragmentShaderFunctionGray(EGrayType::Luma, EColorSpace::SRGB, kD65, "c.rgb");
  source.Main() << "\nvoid main()\n{\n"
                << "    vec4 c = " << device->FragmentShaderTextureCall("0") << "vTexture0);\n"
                << "    if (c.a < " << cutoff << ")\n    {\n"
                << "        float k = c.a * " << 1.0f / cutoff << ";\n"
                << "        float st = " << mix << " * (1.0 - pow(k, 0.4));\n"
                << "        const vec3 purpleMin = " << Vec3Literal(purpleMin) << ";\n"
                << "        const vec3 purpleDiff = " << Vec3Literal(purpleDiff) << ";\n"
                << "        vec3 purple = purpleMin + k * purpleDiff;\n"
                << "        c.rgb = st * purple + (1.0 - st) * c.rgb;\n"
                << "        c.a = " << gray << ";\n"
                << "    }\n    " << CShaderPrograms::FragmentShaderOutput() << " = c;\n}\n";
  CShaderPrograms::StoreShaderProgram(slot, vertex, fragment, "PigmoraGraphicsController purple");
}

void PigmoraGraphicsController::RecreatePurpleShader() {
  CreatePurpleShader(SlotPointer(EProgramSlot::Purple), m_displayP3);
}

PigmoraGraphicsController::ColorPrograms::ColorPrograms(PigmoraGraphicsController& controller)
    : PigmoraOwnedProgramSlots(controller.m_shaderSets, kFirstFamily, kLastFamily), m_controller(controller) {}

float PigmoraGraphicsController::ColorPrograms::GlobalColorExponent(float divisor) {
  // Saturation or brightness 0 would make the power infinite, which has no GLSL literal.
  return divisor < 0.001f ? 999.99994f : 1.0f / divisor;
}

void PigmoraGraphicsController::ColorPrograms::BuildHSV() {
  PigmoraGraphicsController& c = m_controller;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  const int maxVaryings = c.MaxVaryingVectors();
  IShaderProgram*& global = Slot(EProgramSlot::GlobalColor).ShaderProgram();
  if (global == nullptr) {
    if (!m_parameters.globalExponentialSaturation)
      CShaderPrograms::CreateColorMatrixShader(global, m_parameters.globalSaturation, maxVaryings, P);
    else
      CShaderPrograms::CreateColorHSVShader(global, {.colorSpace = EColorSpace::SRGB,
                                                     .nonlinearInput = true,
                                                     .illuminant = kD65,
                                                     .uniformForm = false,
                                                     .hueMethod = EHSVChangeMethod::Unchanged,
                                                     .hue = 0.0f,
                                                     .saturationMethod = EHSVChangeMethod::Power,
                                                     .saturation = GlobalColorExponent(m_parameters.globalSaturation),
                                                     .valueMethod = EHSVChangeMethod::Power,
                                                     .value = GlobalColorExponent(m_parameters.globalBrightness),
                                                     .vibrancyMethod = EVibrancyMethod::Intensity,
                                                     .vibrancy = m_parameters.globalVibrancy,
                                                     .grayType = EGrayType::None,
                                                     .framebufferFetch = false,
                                                     .varyingLimit = maxVaryings,
                                                     .samplerPrecision = EShaderPrecision::Lowp,
                                                     .precision = P});
  }

  // Each level program is built when its own slot is empty, so one that failed is tried again; the hue,
  // saturation and value are uniforms, set on every call.
  for (int level = 0; level < kMaskLevelCount; ++level) {
    PigmoraShaderSetsShaderProgram& slot = Slot(EProgramSlot::LevelColor, level);
    const QV::Math::CVector3<float>& hsv = c.m_maskLevels[static_cast<std::size_t>(level)].hsv;
    CShaderPrograms::CreateColorHSVShader(slot.ShaderProgram(), {.colorSpace = EColorSpace::SRGB,
                                                                 .nonlinearInput = true,
                                                                 .illuminant = kD65,
                                                                 .uniformForm = true,
                                                                 .hueMethod = EHSVChangeMethod::Add,
                                                                 .hue = hsv.x,
                                                                 .saturationMethod = EHSVChangeMethod::Add,
                                                                 .saturation = hsv.y,
                                                                 .valueMethod = EHSVChangeMethod::Add,
                                                                 .value = hsv.z,
                                                                 .vibrancyMethod = EVibrancyMethod::None,
                                                                 .vibrancy = 0.0f,
                                                                 .grayType = EGrayType::None,
                                                                 .framebufferFetch = false,
                                                                 .varyingLimit = maxVaryings,
                                                                 .samplerPrecision = EShaderPrecision::Lowp,
                                                                 .precision = P});
    slot.Uniform1f("uHue", hsv.x);
    slot.Uniform1f("uSaturation", hsv.y);
    slot.Uniform1f("uValue", hsv.z);
  }
}

void PigmoraGraphicsController::ColorPrograms::BuildAdjustments() {
  PigmoraGraphicsController& c = m_controller;
  // Before the first image there is no working size; the view's size stands in.
  const CIVector2<int> workingSize =
      c.m_levelSizes.empty() ? CIVector2<int>(c.m_viewport.z, c.m_viewport.w) : c.m_levelSizes.front();
  const EColorSpace colorSpace = c.m_displayP3 == 1 ? EColorSpace::DisplayP3 : EColorSpace::SRGB;
  for (QV::Shaders::CColorAdjustments& stage : c.m_colorAdjustments)
    stage.CreateColorAdjustmentShader(c.ShaderFramebufferFetch(), workingSize, c.m_viewport, colorSpace, kD65,
                                      c.MaxVaryingVectors(), EShaderPrecision::Lowp, EShaderPrecision::Lowp,
                                      c.m_shaderSets.Precision());
}

void PigmoraGraphicsController::ColorPrograms::BuildSubmasks() {
  // Each slot is built when it is empty (the builder returns at once for a filled one).
  BuildSubmask(Slot(EProgramSlot::Submask).ShaderProgram(), 1, false);
  BuildSubmask(Slot(EProgramSlot::SubmaskPair).ShaderProgram(), 2, false);
  for (int inputs = 1; inputs <= 3; ++inputs)
    BuildSubmask(Slot(EProgramSlot::SubmaskAlpha, inputs - 1).ShaderProgram(), inputs, true);
}

void PigmoraGraphicsController::ColorPrograms::BuildSubmask(IShaderProgram*& program, int inputs, bool alphaFirst) {
  const PigmoraGraphicsController& c = m_controller;
  if (program != nullptr) return;
  if (inputs < 1 || inputs > 3) {
    CLog::Format("PigmoraGraphicsController::CreateTransparencySubmaskShader: %d inputs; 1 to 3 are made", inputs);
    return;
  }
  IDevice* device = CurrentDeviceOrLog("PigmoraGraphicsController::CreateTransparencySubmaskShader: no current device; no program");
  if (device == nullptr) return;
  const EShaderPrecision P = c.m_shaderSets.Precision();
  CShaderSource vertex, fragment;
  CShaderPrograms::VertexShader5(P, vertex);
  auto& source = *fragment.m_source;
  source.Header() << CShaderPrograms::FragmentShaderHeader(P, false, false, EShaderDataType::Float,
                                                           "PigmoraGraphicsController submask", inputs);
  source.Uniforms() << "uniform lowp sampler2D img0;\n";
  for (int k = 1; k < inputs; ++k) source.Uniforms() << "uniform lowp sampler2D img" << k << ";\n";
  source.In() << CShaderPrograms::FragmentShaderInputQualifier() << " vec2 vTexture0;\n";
  auto& main = source.Main();
  main << "\nvoid main()\n{\n"
       << "    float a0 = " << device->FragmentShaderTextureCall("0") << "vTexture0)." << (alphaFirst ? "a" : "r")
       << ";\n";
  for (int k = 1; k < inputs; ++k)
    main << "    float a" << k << " = " << device->FragmentShaderTextureCall(std::to_string(k)) << "vTexture0).r;\n";
  main << "    " << CShaderPrograms::FragmentShaderOutput() << " = vec4("
       << (inputs == 1 ? "a0" : inputs == 2 ? "a0 * a1" : "a0 * a1 * a2") << ");\n}\n";
  if (!CShaderPrograms::StoreShaderProgram(program, vertex, fragment, "PigmoraGraphicsController submask")) return;
  program->UniformMatrix4f("uModelViewProjectionTextureMatrix", CMatrix4<float>().FlipVertically());
  program->Blending(MultiplyDestinationAlpha());
}

// The controller's operations on the colour programs.

PigmoraGraphicsController::ColorPrograms& PigmoraGraphicsController::ColorProgramSet() const {
  return *m_colorPrograms;
}

float PigmoraGraphicsController::GlobalColorExponent(float divisor) {
  return ColorPrograms::GlobalColorExponent(divisor);
}

void PigmoraGraphicsController::CreateColorHSVShaders() { m_colorPrograms->BuildHSV(); }

void PigmoraGraphicsController::CreateColorAdjustmentShaders() { m_colorPrograms->BuildAdjustments(); }

void PigmoraGraphicsController::CreateTransparencySubmaskShaders() { m_colorPrograms->BuildSubmasks(); }

void PigmoraGraphicsController::CreateTransparencySubmaskShader(IShaderProgram*& program, int inputs,
                                                                bool alphaFirst) {
  m_colorPrograms->BuildSubmask(program, inputs, alphaFirst);
}
