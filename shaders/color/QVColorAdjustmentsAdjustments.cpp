// The 55 named adjustments of a colour stage: their registration with the owner's registry and the setters
// behind them, which decide per change whether a uniform of the current program is updated or the program
// is retired for regeneration.

#include <array>
#include <string>
#include <string_view>

#include "foundation/CTestAdjustments.h"
#include "graphics/IShaderProgram.h"
#include "shaders/color/ColorAdjustmentsChange.h"
#include "shaders/color/QVColorAdjustments.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;
using QV::Graphics::IShaderProgram;
using P = CShaderPrograms;
using Vector2 = CColorAdjustments::Vector2;
using Vector3 = CColorAdjustments::Vector3;
using Vector4 = CColorAdjustments::Vector4;

namespace {

// Setters take only finite unit values: a not-a-number would pass every change test and be stored.
bool RefusedUnitValue(float unitValue) { return !CAdjustmentCoding::IsUnitValue(unitValue); }

std::string UnitDescription(float unitValue) { return CTestAdjustments::UnitValueToDescription(unitValue); }
float UnitValue(std::string_view text) { return CTestAdjustments::UnitDescriptionToValue(text); }

using Getter = float (*)(const CColorAdjustments&);
using Setter = void (CColorAdjustments::*)(float);
using Describe = std::string (*)(float);
using Read = float (*)(std::string_view);

// One named adjustment: its format, the getter of its unit value, its setter and, unless it is a switch,
// its text form.
struct sRow {
  const char* format;
  Getter get;
  Setter set;
  Describe describe;
  Read read;
};

using C = CColorAdjustments;

float On(bool flag) { return CAdjustmentCoding::EncodeSwitch(flag); }

// In registration order.
const std::array<sRow, 55>& Rows() {
  static const std::array<sRow, 55> rows = {{
      {"%@ Vignette On/Off", [](const C& c) { return On(c.VignetteEnable); }, &C::DecodeAdjustmentVignetteEnable,
       nullptr, nullptr},
      {"%@ Vignette Begin", [](const C& c) { return c.EncodeVignetteBegin(); }, &C::DecodeAdjustmentVignetteBegin,
       &C::DescriptionVignetteBegin, &C::ValueVignetteBegin},
      {"%@ Vignette End", [](const C& c) { return c.EncodeVignetteEnd(); }, &C::DecodeAdjustmentVignetteEnd,
       &UnitDescription, &UnitValue},
      {"%@ Vignette Sharpness", [](const C& c) { return c.EncodeVignetteSharpness(); },
       &C::DecodeAdjustmentVignetteSharpness, &UnitDescription, &UnitValue},
      {"%@ Vignette Color R", [](const C& c) { return c.EncodeVignetteColorR(); }, &C::DecodeAdjustmentVignetteColorR,
       &UnitDescription, &UnitValue},
      {"%@ Vignette Color G", [](const C& c) { return c.EncodeVignetteColorG(); }, &C::DecodeAdjustmentVignetteColorG,
       &UnitDescription, &UnitValue},
      {"%@ Vignette Color B", [](const C& c) { return c.EncodeVignetteColorB(); }, &C::DecodeAdjustmentVignetteColorB,
       &UnitDescription, &UnitValue},
      {"%@ Vignette Transparent On/Off", [](const C& c) { return On(c.VignetteTransparentEnable); },
       &C::DecodeAdjustmentVignetteTransparentEnable, nullptr, nullptr},
      {"%@ Vignette Nonlinear Blending On/Off", [](const C& c) { return On(c.VignetteNonlinearBlendingEnable); },
       &C::DecodeAdjustmentVignetteNonlinearBlendingEnable, nullptr, nullptr},
      {"%@ Photo Filter On/Off", [](const C& c) { return On(c.PhotoFilterEnable); },
       &C::DecodeAdjustmentPhotoFilterEnable, nullptr, nullptr},
      {"%@ Photo Filter Strength", [](const C& c) { return c.EncodePhotoFilterStrength(); },
       &C::DecodeAdjustmentPhotoFilterStrength, &UnitDescription, &UnitValue},
      {"%@ Photo Filter Strength Multiplier", [](const C& c) { return c.EncodePhotoFilterStrengthMultiplier(); },
       &C::DecodeAdjustmentPhotoFilterStrengthMultiplier, &UnitDescription, &UnitValue},
      {"%@ Photo Filter R", [](const C& c) { return c.EncodePhotoFilterColorR(); }, &C::DecodeAdjustmentPhotoFilterR,
       &UnitDescription, &UnitValue},
      {"%@ Photo Filter G", [](const C& c) { return c.EncodePhotoFilterColorG(); }, &C::DecodeAdjustmentPhotoFilterG,
       &UnitDescription, &UnitValue},
      {"%@ Photo Filter B", [](const C& c) { return c.EncodePhotoFilterColorB(); }, &C::DecodeAdjustmentPhotoFilterB,
       &UnitDescription, &UnitValue},
      {"%@ Shadows Strength", [](const C& c) { return c.EncodeShadowsStrength(); },
       &C::DecodeAdjustmentShadowsStrength, &UnitDescription, &UnitValue},
      {"%@ Shadows Width", [](const C& c) { return c.EncodeShadowsWidth(); }, &C::DecodeAdjustmentShadowsWidth,
       &UnitDescription, &UnitValue},
      {"%@ Highlights Strength", [](const C& c) { return c.EncodeHighlightsStrength(); },
       &C::DecodeAdjustmentHighlightsStrength, &UnitDescription, &UnitValue},
      {"%@ Highlights Width", [](const C& c) { return c.EncodeHighlightsWidth(); },
       &C::DecodeAdjustmentHighlightsWidth, &UnitDescription, &UnitValue},
      {"%@ Black Point", [](const C& c) { return c.EncodeBlackPoint(); }, &C::DecodeAdjustmentBlackPoint,
       &C::DescriptionBlackPoint, &C::ValueBlackPoint},
      {"%@ White Point", [](const C& c) { return c.EncodeWhitePoint(); }, &C::DecodeAdjustmentWhitePoint,
       &C::DescriptionWhitePoint, &C::ValueWhitePoint},
      {"%@ Tone Map", [](const C& c) { return c.EncodeToneMap(); }, &C::DecodeAdjustmentToneMap,
       &C::DescriptionToneMap, &C::ValueToneMap},
      {"%@ Tone Map Strength", [](const C& c) { return c.EncodeToneMapStrength(); },
       &C::DecodeAdjustmentToneMapStrength, &UnitDescription, &UnitValue},
      {"%@ Tone Map Strength Multiplier", [](const C& c) { return c.EncodeToneMapStrengthMultiplier(); },
       &C::DecodeAdjustmentToneMapStrengthMultiplier, &UnitDescription, &UnitValue},
      {"%@ Tone Curve Kestrin Strength", [](const C& c) { return c.EncodeToneCurveKestrinStrength(); },
       &C::DecodeAdjustmentToneCurveKestrinStrength, &C::DescriptionToneCurveKestrinStrength,
       &C::ValueToneCurveKestrinStrength},
      {"%@ Tone Curve Kestrin Toe Strength", [](const C& c) { return c.EncodeToneCurveKestrinToeStrength(); },
       &C::DecodeAdjustmentToneCurveKestrinToeStrength, &UnitDescription, &UnitValue},
      {"%@ Tone Curve Kestrin Shoulder Strength", [](const C& c) { return c.EncodeToneCurveKestrinShoulderStrength(); },
       &C::DecodeAdjustmentToneCurveKestrinShoulderStrength, &UnitDescription, &UnitValue},
      {"%@ Pouli Color Correction On/Off", [](const C& c) { return On(c.PouliColorCorrectionEnable); },
       &C::DecodeAdjustmentPouliColorCorrectionEnable, nullptr, nullptr},
      // The exponent has no text of its own: the registry shows and reads its unit value.
      {"%@ Pouli Saturation Exponent", [](const C& c) { return c.EncodePouliCCSaturationExponent(); },
       &C::DecodeAdjustmentPouliSaturationExponent, &UnitDescription, &UnitValue},
      {"%@ Grayscale On/Off", [](const C& c) { return On(c.GrayscaleEnable); }, &C::DecodeAdjustmentGrayscaleEnable,
       nullptr, nullptr},
      {"%@ Grayscale At End On/Off", [](const C& c) { return On(c.GrayscaleAtEndEnable); },
       &C::DecodeAdjustmentGrayscaleAtEndEnable, nullptr, nullptr},
      {"%@ Pastel Method", [](const C& c) { return c.EncodePastelMethod(); }, &C::DecodeAdjustmentPastelMethod,
       &C::DescriptionPastelMethod, &C::ValuePastelMethod},
      {"%@ Pastel Strength", [](const C& c) { return c.EncodePastelStrength(); }, &C::DecodeAdjustmentPastelStrength,
       &UnitDescription, &UnitValue},
      {"%@ Pastel RGB Range Min", [](const C& c) { return c.EncodePastelRGBRangeMin(); },
       &C::DecodeAdjustmentPastelRGBRangeMin, &UnitDescription, &UnitValue},
      {"%@ Pastel RGB Range Max", [](const C& c) { return c.EncodePastelRGBRangeMax(); },
       &C::DecodeAdjustmentPastelRGBRangeMax, &UnitDescription, &UnitValue},
      {"%@ Pastel HSL Saturation Range Min", [](const C& c) { return c.EncodePastelHSLSaturationRangeMin(); },
       &C::DecodeAdjustmentPastelHSLSaturationRangeMin, &UnitDescription, &UnitValue},
      {"%@ Pastel HSL Saturation Range Max", [](const C& c) { return c.EncodePastelHSLSaturationRangeMax(); },
       &C::DecodeAdjustmentPastelHSLSaturationRangeMax, &UnitDescription, &UnitValue},
      {"%@ Pastel HSL Luminance Range Min", [](const C& c) { return c.EncodePastelHSLLuminanceRangeMin(); },
       &C::DecodeAdjustmentPastelHSLLuminanceRangeMin, &UnitDescription, &UnitValue},
      {"%@ Pastel HSL Luminance Range Max", [](const C& c) { return c.EncodePastelHSLLuminanceRangeMax(); },
       &C::DecodeAdjustmentPastelHSLLuminanceRangeMax, &UnitDescription, &UnitValue},
      {"%@ Pastel HSV Saturation Range Min", [](const C& c) { return c.EncodePastelHSVSaturationRangeMin(); },
       &C::DecodeAdjustmentPastelHSVSaturationRangeMin, &UnitDescription, &UnitValue},
      {"%@ Pastel HSV Saturation Range Max", [](const C& c) { return c.EncodePastelHSVSaturationRangeMax(); },
       &C::DecodeAdjustmentPastelHSVSaturationRangeMax, &UnitDescription, &UnitValue},
      {"%@ Pastel HSV Value Range Min", [](const C& c) { return c.EncodePastelHSVValueRangeMin(); },
       &C::DecodeAdjustmentPastelHSVValueRangeMin, &UnitDescription, &UnitValue},
      {"%@ Pastel HSV Value Range Max", [](const C& c) { return c.EncodePastelHSVValueRangeMax(); },
       &C::DecodeAdjustmentPastelHSVValueRangeMax, &UnitDescription, &UnitValue},
      {"%@ Temperature", [](const C& c) { return c.EncodeTemperature(); }, &C::DecodeAdjustmentTemperature,
       &C::DescriptionTemperature, &C::ValueTemperature},
      {"%@ Exposure", [](const C& c) { return c.EncodeExposure(); }, &C::DecodeAdjustmentExposure,
       &C::DescriptionExposure, &C::ValueExposure},
      {"%@ Exponential Brightness Strength", [](const C& c) { return c.EncodeExponentialBrightnessStrength(); },
       &C::DecodeAdjustmentExponentialBrightnessStrength, &C::DescriptionExponentialBrightnessStrength,
       &C::ValueExponentialBrightnessStrength},
      {"%@ Saturation Strength", [](const C& c) { return c.EncodeSaturationStrength(); },
       &C::DecodeAdjustmentSaturationStrength, &C::DescriptionSaturationStrength, &C::ValueSaturationStrength},
      {"%@ Exponential Saturation Strength", [](const C& c) { return c.EncodeExponentialSaturationStrength(); },
       &C::DecodeAdjustmentExponentialSaturationStrength, &C::DescriptionExponentialSaturationStrength,
       &C::ValueExponentialSaturationStrength},
      {"%@ Color Contrast Strength", [](const C& c) { return c.EncodeColorContrastStrength(); },
       &C::DecodeAdjustmentColorContrastStrength, &C::DescriptionColorContrastStrength,
       &C::ValueColorContrastStrength},
      {"%@ Luminance Contrast Strength", [](const C& c) { return c.EncodeLuminanceContrastStrength(); },
       &C::DecodeAdjustmentLuminanceContrastStrength, &C::DescriptionLuminanceContrastStrength,
       &C::ValueLuminanceContrastStrength},
      {"%@ Vibrancy Strength", [](const C& c) { return c.EncodeVibrancyStrength(); },
       &C::DecodeAdjustmentVibrancyStrength, &C::DescriptionVibrancyStrength, &C::ValueVibrancyStrength},
      {"%@ Effect Strength", [](const C& c) { return c.EncodeEffectStrength(); }, &C::DecodeAdjustmentEffectStrength,
       &UnitDescription, &UnitValue},
      {"%@ Yuan Shadows Strength", [](const C& c) { return c.EncodeYuanShadowsStrength(); },
       &C::DecodeAdjustmentYuanShadowsStrength, &C::DescriptionYuanShadowsStrength, &C::ValueYuanShadowsStrength},
      {"%@ Yuan Highlights Strength", [](const C& c) { return c.EncodeYuanHighlightsStrength(); },
       &C::DecodeAdjustmentYuanHighlightsStrength, &C::DescriptionYuanHighlightsStrength,
       &C::ValueYuanHighlightsStrength},
      {"%@ HSV Hue Offset", [](const C& c) { return c.EncodeHSVHueOffset(); }, &C::DecodeAdjustmentHSVHueOffset,
       &C::DescriptionHSVHueOffset, &C::ValueHSVHueOffset},
  }};
  return rows;
}

}  // namespace

// ---- Registration --------------------------------------------------------------------------------------------

void CColorAdjustments::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) {
  list.reserve(list.size() + Rows().size());
  for (const sRow& row : Rows()) list.push_back({AdjustmentName(row.format, prefix), group});
}

void CColorAdjustments::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                            const std::string& prefix) {
  for (const sRow& row : Rows()) {
    if (row.describe == nullptr) continue;
    const Describe describe = row.describe;
    registerBlock(AdjustmentName(row.format, prefix), [describe](float unitValue) { return describe(unitValue); });
  }
}

void CColorAdjustments::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                            const std::string& prefix) {
  for (const sRow& row : Rows()) {
    if (row.read == nullptr) continue;
    const Read read = row.read;
    registerBlock(AdjustmentName(row.format, prefix), [read](const std::string& text) { return read(text); });
  }
}

void CColorAdjustments::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                               const std::string& prefix) const {
  for (const sRow& row : Rows()) {
    const Getter get = row.get;
    registerBlock(AdjustmentName(row.format, prefix), [this, get] { return get(*this); });
  }
}

void CColorAdjustments::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock,
                                               const std::string& prefix) {
  for (const sRow& row : Rows()) {
    const Setter set = row.set;
    registerBlock(AdjustmentName(row.format, prefix), [this, set](float unitValue) { (this->*set)(unitValue); });
  }
}

// ---- Reaching the program and its owner ----------------------------------------------------------------------

template <typename F>
void CColorAdjustments::WithSlotProgram(F f) {
  if (ShaderSetsShaderProgram != nullptr) f(ShaderSetsShaderProgram->ShaderProgram());
}

void CColorAdjustments::RetireProgram() {
  // Unattached there is no program to retire; the next generation reads the stored values anyway.
  if (!Attached()) return;
  ShaderSets->DeleteShaderProgram(ShaderSetsShaderProgram);
  ShaderSets->ShaderProgramsChanged();
}

void CColorAdjustments::SlotUniform1f(const std::string& name, float value) {
  if (ShaderSetsShaderProgram != nullptr) ShaderSetsShaderProgram->Uniform1f(name, value);
}

void CColorAdjustments::SlotUniform2f(const std::string& name, const Vector2& value) {
  if (ShaderSetsShaderProgram != nullptr) ShaderSetsShaderProgram->Uniform2f(name, value);
}

void CColorAdjustments::SlotUniform4f(const std::string& name, const Vector4& value) {
  if (ShaderSetsShaderProgram != nullptr) ShaderSetsShaderProgram->Uniform4f(name, value);
}

template <typename Store, typename Uniform>
void CColorAdjustments::Feature(bool (CColorAdjustments::*predicate)() const, Store store, Uniform uniform) {
  const bool was = (this->*predicate)();
  store();
  const bool now = (this->*predicate)();
  if (was && now)
    uniform();
  else if (was != now)
    RetireProgram();
}

void CColorAdjustments::Switch(bool& flag, float unitValue, bool retire) {
  if (RefusedUnitValue(unitValue)) return;
  const bool on = CAdjustmentCoding::DecodeSwitch(unitValue);
  if (on == flag) return;
  flag = on;
  if (retire) RetireProgram();
  Process();
}

// ---- Vignette ---------------------------------------------------------------------------------------------------

void CColorAdjustments::DecodeAdjustmentVignetteEnable(float unitValue) { Switch(VignetteEnable, unitValue, true); }

void CColorAdjustments::DecodeAdjustmentVignetteRange(const Vector2& range) {
  if (!CAdjustmentCoding::IsUnitValue(range.x) || !CAdjustmentCoding::IsUnitValue(range.y)) return;
  if (range.x == VignetteRange.x && range.y == VignetteRange.y) return;
  VignetteRange = range;
  if (VignetteEnable) SlotUniform2f("uVignetteRange", VignetteRangeWithSharpness());
}

void CColorAdjustments::DecodeAdjustmentVignetteBegin(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeVignetteBegin(), unitValue)) return;
  DecodeAdjustmentVignetteRange(Vector2(DecodeVignetteBegin(unitValue), VignetteRange.y));
  Process();
}

void CColorAdjustments::DecodeAdjustmentVignetteEnd(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(VignetteRange.y, unitValue)) return;
  DecodeAdjustmentVignetteRange(Vector2(VignetteRange.x, unitValue));
  Process();
}

void CColorAdjustments::DecodeAdjustmentVignetteSharpness(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(VignetteSharpness, unitValue)) return;
  VignetteSharpness = unitValue;
  if (UseVignette()) SlotUniform2f("uVignetteRange", VignetteRangeWithSharpness());
  Process();
}

namespace {

void ReplaceComponent(Vector4& color, int component, float value) {
  if (component == 0) color.x = value;
  if (component == 1) color.y = value;
  if (component == 2) color.z = value;
  color.w = 1.0f;
}

float Component(const Vector4& color, int component) {
  return component == 0 ? color.x : component == 1 ? color.y : color.z;
}

float Component(const Vector3& color, int component) {
  return component == 0 ? color.x : component == 1 ? color.y : color.z;
}

Vector3 WithComponent(Vector3 color, int component, float value) {
  if (component == 0) color.x = value;
  if (component == 1) color.y = value;
  if (component == 2) color.z = value;
  return color;
}

}  // namespace

void CColorAdjustments::DecodeAdjustmentVignetteColorR(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Component(VignetteColor, 0), unitValue)) return;
  ReplaceComponent(VignetteColor, 0, unitValue);
  if (UseVignette() && !UseVignetteTransparent()) SlotUniform4f("uVignetteColor", VignetteColorForShader());
  Process();
}

void CColorAdjustments::DecodeAdjustmentVignetteColorG(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Component(VignetteColor, 1), unitValue)) return;
  ReplaceComponent(VignetteColor, 1, unitValue);
  if (UseVignette() && !UseVignetteTransparent()) SlotUniform4f("uVignetteColor", VignetteColorForShader());
  Process();
}

void CColorAdjustments::DecodeAdjustmentVignetteColorB(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Component(VignetteColor, 2), unitValue)) return;
  ReplaceComponent(VignetteColor, 2, unitValue);
  if (UseVignette() && !UseVignetteTransparent()) SlotUniform4f("uVignetteColor", VignetteColorForShader());
  Process();
}

void CColorAdjustments::DecodeAdjustmentVignetteTransparentEnable(float unitValue) {
  Switch(VignetteTransparentEnable, unitValue, VignetteEnable);
}

void CColorAdjustments::DecodeAdjustmentVignetteNonlinearBlendingEnable(float unitValue) {
  Switch(VignetteNonlinearBlendingEnable, unitValue, VignetteEnable);
}

// ---- Photo filter -----------------------------------------------------------------------------------------------

void CColorAdjustments::DecodeAdjustmentPhotoFilterEnable(float unitValue) {
  Switch(PhotoFilterEnable, unitValue, true);
}

void CColorAdjustments::DecodeAdjustmentPhotoFilterStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(PhotoFilterStrength, unitValue)) return;
  Feature(
      &CColorAdjustments::UsePhotoFilter, [&] { PhotoFilterStrength = unitValue; },
      [&] { SlotUniform1f("uPhotoFilterStrength", PhotoFilterStrength * PhotoFilterStrengthMultiplier); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentPhotoFilterStrengthMultiplier(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(PhotoFilterStrengthMultiplier, unitValue)) return;
  Feature(
      &CColorAdjustments::UsePhotoFilter, [&] { PhotoFilterStrengthMultiplier = unitValue; },
      [&] { SlotUniform1f("uPhotoFilterStrength", PhotoFilterStrength * PhotoFilterStrengthMultiplier); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentPhotoFilterRGB(const Vector3& color) {
  if (!CAdjustmentCoding::IsUnitValue(color.x) || !CAdjustmentCoding::IsUnitValue(color.y) ||
      !CAdjustmentCoding::IsUnitValue(color.z))
    return;
  if (!Differs(PhotoFilterColor.x, color.x) && !Differs(PhotoFilterColor.y, color.y) &&
      !Differs(PhotoFilterColor.z, color.z))
    return;
  PhotoFilterColor = color;
  if (UsePhotoFilter())
    SlotUniform4f("uPhotoFilterColor", Vector4(2.0f * color.x, 2.0f * color.y, 2.0f * color.z, 0.0f));
}

void CColorAdjustments::DecodeAdjustmentPhotoFilterR(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Component(PhotoFilterColor, 0), unitValue)) return;
  DecodeAdjustmentPhotoFilterRGB(WithComponent(PhotoFilterColor, 0, unitValue));
  Process();
}

void CColorAdjustments::DecodeAdjustmentPhotoFilterG(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Component(PhotoFilterColor, 1), unitValue)) return;
  DecodeAdjustmentPhotoFilterRGB(WithComponent(PhotoFilterColor, 1, unitValue));
  Process();
}

void CColorAdjustments::DecodeAdjustmentPhotoFilterB(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Component(PhotoFilterColor, 2), unitValue)) return;
  DecodeAdjustmentPhotoFilterRGB(WithComponent(PhotoFilterColor, 2, unitValue));
  Process();
}

// ---- Shadows and highlights, black and white point -----------------------------------------------------------------

void CColorAdjustments::DecodeAdjustmentShadowsStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Shadows.strength, unitValue)) return;
  Feature(
      &CColorAdjustments::UseShadows, [&] { Shadows.strength = unitValue; },
      [&] { WithSlotProgram([&](IShaderProgram*& program) { P::SetShadowsStrengthUniform(program, Shadows); }); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentShadowsWidth(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Shadows.width, unitValue)) return;
  // The width is written into the program's text.
  const bool was = UseShadows();
  Shadows.width = unitValue;
  if (was || UseShadows()) RetireProgram();
  Process();
}

void CColorAdjustments::DecodeAdjustmentHighlightsStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Highlights.strength, unitValue)) return;
  Feature(
      &CColorAdjustments::UseHighlights, [&] { Highlights.strength = unitValue; },
      [&] {
        WithSlotProgram([&](IShaderProgram*& program) { P::SetHighlightsStrengthUniform(program, Highlights); });
      });
  Process();
}

void CColorAdjustments::DecodeAdjustmentHighlightsWidth(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Highlights.width, unitValue)) return;
  const bool was = UseHighlights();
  Highlights.width = unitValue;
  if (was || UseHighlights()) RetireProgram();
  Process();
}

void CColorAdjustments::DecodeAdjustmentBlackPoint(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeBlackPoint(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseBlackPoint, [&] { BlackAndWhitePoint.x = DecodeBlackPoint(unitValue); },
      [&] {
        WithSlotProgram(
            [&](IShaderProgram*& program) { P::SetBlackAndWhitePointUniform(program, BlackAndWhitePoint); });
      });
  Process();
}

void CColorAdjustments::DecodeAdjustmentWhitePoint(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeWhitePoint(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseWhitePoint, [&] { BlackAndWhitePoint.y = DecodeWhitePoint(unitValue); },
      [&] {
        WithSlotProgram(
            [&](IShaderProgram*& program) { P::SetBlackAndWhitePointUniform(program, BlackAndWhitePoint); });
      });
  Process();
}

// ---- Tone map and tone curve ---------------------------------------------------------------------------------------

void CColorAdjustments::DecodeAdjustmentToneMap(float unitValue) {
  if (RefusedUnitValue(unitValue)) return;
  const EToneMap look = DecodeToneMap(unitValue);
  if (look == ToneMap) return;
  // The texture holds the old look's image.
  DropToneMapTexture();
  const bool was = UseToneMap();
  ToneMap = look;
  if (was || UseToneMap()) RetireProgram();
  Process();
}

void CColorAdjustments::DecodeAdjustmentToneMapStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(ToneMapStrength, unitValue)) return;
  const bool was = UseToneMap();
  ToneMapStrength = unitValue;
  const bool now = UseToneMap();
  if (was && now) {
    SlotUniform1f("uToneMapStrength", ToneMapStrength * ToneMapStrengthMultiplier);
  } else if (was != now) {
    DropToneMapTexture();
    RetireProgram();
  }
  Process();
}

void CColorAdjustments::DecodeAdjustmentToneMapStrengthMultiplier(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(ToneMapStrengthMultiplier, unitValue)) return;
  const bool was = UseToneMap();
  ToneMapStrengthMultiplier = unitValue;
  const bool now = UseToneMap();
  if (was && now) {
    SlotUniform1f("uToneMapStrength", ToneMapStrength * ToneMapStrengthMultiplier);
  } else if (was != now) {
    DropToneMapTexture();
    RetireProgram();
  }
  Process();
}

void CColorAdjustments::DecodeAdjustmentToneCurveKestrinStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeToneCurveKestrinStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseToneCurveKestrin,
      [&] { ToneCurveKestrinStrength = DecodeToneCurveKestrinStrength(unitValue); },
      [&] {
        WithSlotProgram([&](IShaderProgram*& program) {
          P::SetToneCurveKestrinUniforms(program, ToneCurveKestrinStrength, ToneCurveKestrinToeStrength,
                                         ToneCurveKestrinShoulderStrength);
        });
      });
  Process();
}

void CColorAdjustments::DecodeAdjustmentToneCurveKestrinToeStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(ToneCurveKestrinToeStrength, unitValue)) return;
  ToneCurveKestrinToeStrength = unitValue;
  if (UseToneCurveKestrin())
    WithSlotProgram([&](IShaderProgram*& program) {
      P::SetToneCurveKestrinUniforms(program, ToneCurveKestrinStrength, ToneCurveKestrinToeStrength,
                                     ToneCurveKestrinShoulderStrength);
    });
  Process();
}

void CColorAdjustments::DecodeAdjustmentToneCurveKestrinShoulderStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(ToneCurveKestrinShoulderStrength, unitValue)) return;
  ToneCurveKestrinShoulderStrength = unitValue;
  if (UseToneCurveKestrin())
    WithSlotProgram([&](IShaderProgram*& program) {
      P::SetToneCurveKestrinUniforms(program, ToneCurveKestrinStrength, ToneCurveKestrinToeStrength,
                                     ToneCurveKestrinShoulderStrength);
    });
  Process();
}

// ---- Pouli correction and grayscale ---------------------------------------------------------------------------------

void CColorAdjustments::DecodeAdjustmentPouliColorCorrectionEnable(float unitValue) {
  Switch(PouliColorCorrectionEnable, unitValue, true);
}

void CColorAdjustments::DecodeAdjustmentPouliSaturationExponent(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodePouliCCSaturationExponent(), unitValue)) return;
  // With the correction off the predicate is false before and after: the exponent is only stored.
  Feature(
      &CColorAdjustments::UsePouliCCSaturationExponent,
      [&] { PouliCCSaturationExponent = DecodePouliCCSaturationExponent(unitValue); },
      [&] { SlotUniform1f("uPouliSaturationExponent", PouliCCSaturationExponent); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentGrayscaleEnable(float unitValue) { Switch(GrayscaleEnable, unitValue, true); }

void CColorAdjustments::DecodeAdjustmentGrayscaleAtEndEnable(float unitValue) {
  Switch(GrayscaleAtEndEnable, unitValue, true);
}

// ---- Pastel ---------------------------------------------------------------------------------------------------

void CColorAdjustments::DecodeAdjustmentPastelMethod(float unitValue) {
  if (RefusedUnitValue(unitValue)) return;
  const EPastelMethod method = DecodePastelMethod(unitValue);
  if (method == Pastel.Method) return;
  // Another method is another function and other uniforms.
  const bool was = UsePastel();
  Pastel.Method = method;
  if (was || UsePastel()) RetireProgram();
  Process();
}

void CColorAdjustments::DecodeAdjustmentPastelStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(Pastel.Strength, unitValue)) return;
  const auto method = static_cast<std::int32_t>(Pastel.Method);
  if (method < 1 || method > 3) {
    Pastel.Strength = unitValue;
    Process();
    return;
  }
  const bool was = Pastel.Strength > 0.0f;
  Pastel.Strength = unitValue;
  const bool now = Pastel.Strength > 0.0f;
  if (was && now)
    SlotUniform1f("uPastelStrength", Pastel.Strength);
  else if (was != now)
    RetireProgram();
  Process();
}

namespace {

// The range a pastel range adjustment changes, and the method whose uniform it feeds.
struct sPastelRange {
  Vector2 CColorAdjustments::sPastel::*range;
  EPastelMethod method;
  const char* uniform;
};

constexpr sPastelRange kRGBRange{&CColorAdjustments::sPastel::RGBRange, EPastelMethod::RGB, "uPastelRGBRange"};
constexpr sPastelRange kHSLSaturationRange{&CColorAdjustments::sPastel::HSLSaturationRange, EPastelMethod::HSL,
                                           "uPastelHSLSaturationRange"};
constexpr sPastelRange kHSLLuminanceRange{&CColorAdjustments::sPastel::HSLLuminanceRange, EPastelMethod::HSL,
                                          "uPastelHSLLuminanceRange"};
constexpr sPastelRange kHSVSaturationRange{&CColorAdjustments::sPastel::HSVSaturationRange, EPastelMethod::HSV,
                                           "uPastelHSVSaturationRange"};
constexpr sPastelRange kHSVValueRange{&CColorAdjustments::sPastel::HSVValueRange, EPastelMethod::HSV,
                                      "uPastelHSVValueRange"};

}  // namespace

#define QV_COLOR_PASTEL_RANGE_SETTER(Name, which, component)                              \
  void CColorAdjustments::DecodeAdjustmentPastel##Name(float unitValue) {                 \
    if (RefusedUnitValue(unitValue)) return;                                              \
    Vector2& range = Pastel.*(which.range);                                               \
    if (!Differs(range.component, unitValue)) return;                                     \
    range.component = unitValue;                                                          \
    /* A range never switches the pastel on or off; only its own method reads it. */      \
    if (UsePastel() && Pastel.Method == which.method) SlotUniform2f(which.uniform, range); \
    Process();                                                                            \
  }

QV_COLOR_PASTEL_RANGE_SETTER(RGBRangeMin, kRGBRange, x)
QV_COLOR_PASTEL_RANGE_SETTER(RGBRangeMax, kRGBRange, y)
QV_COLOR_PASTEL_RANGE_SETTER(HSLSaturationRangeMin, kHSLSaturationRange, x)
QV_COLOR_PASTEL_RANGE_SETTER(HSLSaturationRangeMax, kHSLSaturationRange, y)
QV_COLOR_PASTEL_RANGE_SETTER(HSLLuminanceRangeMin, kHSLLuminanceRange, x)
QV_COLOR_PASTEL_RANGE_SETTER(HSLLuminanceRangeMax, kHSLLuminanceRange, y)
QV_COLOR_PASTEL_RANGE_SETTER(HSVSaturationRangeMin, kHSVSaturationRange, x)
QV_COLOR_PASTEL_RANGE_SETTER(HSVSaturationRangeMax, kHSVSaturationRange, y)
QV_COLOR_PASTEL_RANGE_SETTER(HSVValueRangeMin, kHSVValueRange, x)
QV_COLOR_PASTEL_RANGE_SETTER(HSVValueRangeMax, kHSVValueRange, y)

#undef QV_COLOR_PASTEL_RANGE_SETTER

// ---- Colour and luminance strengths -----------------------------------------------------------------------------

void CColorAdjustments::DecodeAdjustmentTemperature(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeTemperature(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseTemperature, [&] { Temperature = DecodeTemperature(unitValue); },
      [&] { SlotUniform1f("uTemperature", Temperature); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentExposure(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeExposure(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseExposure, [&] { Exposure = DecodeExposure(unitValue); },
      [&] { SlotUniform1f("uExposure", Exposure); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentExponentialBrightnessStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeExponentialBrightnessStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseExponentialBrightness,
      [&] { ExponentialBrightnessStrength = DecodeExponentialBrightnessStrength(unitValue); },
      [&] {
        float mode = 0.0f;
        float strength = 0.0f;
        ExponentialBrightnessStrengthForShader(mode, strength);
        SlotUniform1f("uExponentialBrightness", mode);
        SlotUniform1f("uExponentialBrightnessStrength", strength);
      });
  Process();
}

void CColorAdjustments::DecodeAdjustmentSaturationStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeSaturationStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseSaturation, [&] { SaturationStrength = DecodeSaturationStrength(unitValue); },
      [&] { SlotUniform1f("uSaturationStrength", SaturationStrength); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentExponentialSaturationStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeExponentialSaturationStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseExponentialSaturation,
      [&] { ExponentialSaturationStrength = DecodeExponentialSaturationStrength(unitValue); },
      [&] { SlotUniform1f("uExponentialSaturationStrength", ExponentialSaturationStrengthForShader()); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentColorContrastStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeColorContrastStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseColorContrast, [&] { ColorContrastStrength = DecodeColorContrastStrength(unitValue); },
      [&] { SlotUniform1f("uColorContrastStrength", ColorContrastStrength); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentLuminanceContrastStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeLuminanceContrastStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseLuminanceContrast,
      [&] { LuminanceContrastStrength = DecodeLuminanceContrastStrength(unitValue); },
      [&] { SlotUniform1f("uLuminanceContrastStrength", LuminanceContrastStrength); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentVibrancyStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeVibrancyStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseVibrancy, [&] { VibrancyStrength = DecodeVibrancyStrength(unitValue); },
      [&] { SlotUniform1f("uVibrancyStrength", VibrancyStrength); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentEffectStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EffectStrength, unitValue)) return;
  Feature(
      &CColorAdjustments::UseEffectStrength, [&] { EffectStrength = unitValue; },
      [&] { SlotUniform1f("uEffectStrength", EffectStrengthForShader()); });
  Process();
}

void CColorAdjustments::DecodeAdjustmentYuanShadowsStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeYuanShadowsStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseYuanShadows, [&] { YuanShadowsStrength = DecodeYuanShadowsStrength(unitValue); },
      [&] {
        WithSlotProgram(
            [&](IShaderProgram*& program) { P::SetYuanShadowsStrengthUniform(program, YuanShadowsStrength); });
      });
  Process();
}

void CColorAdjustments::DecodeAdjustmentYuanHighlightsStrength(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeYuanHighlightsStrength(), unitValue)) return;
  Feature(
      &CColorAdjustments::UseYuanHighlights,
      [&] { YuanHighlightsStrength = DecodeYuanHighlightsStrength(unitValue); },
      [&] {
        WithSlotProgram(
            [&](IShaderProgram*& program) { P::SetYuanHighlightsStrengthUniform(program, YuanHighlightsStrength); });
      });
  Process();
}

void CColorAdjustments::DecodeAdjustmentHSVHueOffset(float unitValue) {
  if (RefusedUnitValue(unitValue) || !Differs(EncodeHSVHueOffset(), unitValue)) return;
  // The predicate compares with 0 exactly.
  Feature(
      &CColorAdjustments::UseHSVHueOffset, [&] { HSVHueOffset = DecodeHSVHueOffset(unitValue); },
      [&] { SlotUniform1f("uHSVHueOffset", HSVHueOffset); });
  Process();
}

}  // namespace QV::Shaders
