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
#include "shaders/core/CStageAdjustmentTable.h"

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

using C = CColorAdjustments;

// The text of an adjustment stored as its unit value, and back.
constexpr auto kUnitText = &CTestAdjustments::UnitValueToDescription;
constexpr auto kUnitValue = &CTestAdjustments::UnitDescriptionToValue;

// In registration order.
const CStageAdjustmentTable<C>& Table() {
  static const CStageAdjustmentTable<C> table = {{
      {"%@ Vignette On/Off", true, nullptr, nullptr, nullptr, &C::DecodeAdjustmentVignetteEnable, &C::VignetteEnable},
      {"%@ Vignette Begin", true, &C::DescriptionVignetteBegin, &C::ValueVignetteBegin, &C::EncodeVignetteBegin,
       &C::DecodeAdjustmentVignetteBegin},
      {"%@ Vignette End", true, kUnitText, kUnitValue, &C::EncodeVignetteEnd, &C::DecodeAdjustmentVignetteEnd},
      {"%@ Vignette Sharpness", true, kUnitText, kUnitValue, &C::EncodeVignetteSharpness,
       &C::DecodeAdjustmentVignetteSharpness},
      {"%@ Vignette Color R", true, kUnitText, kUnitValue, &C::EncodeVignetteColorR,
       &C::DecodeAdjustmentVignetteColorR},
      {"%@ Vignette Color G", true, kUnitText, kUnitValue, &C::EncodeVignetteColorG,
       &C::DecodeAdjustmentVignetteColorG},
      {"%@ Vignette Color B", true, kUnitText, kUnitValue, &C::EncodeVignetteColorB,
       &C::DecodeAdjustmentVignetteColorB},
      {"%@ Vignette Transparent On/Off", true, nullptr, nullptr, nullptr, &C::DecodeAdjustmentVignetteTransparentEnable,
       &C::VignetteTransparentEnable},
      {"%@ Vignette Nonlinear Blending On/Off", true, nullptr, nullptr, nullptr,
       &C::DecodeAdjustmentVignetteNonlinearBlendingEnable, &C::VignetteNonlinearBlendingEnable},
      {"%@ Photo Filter On/Off", true, nullptr, nullptr, nullptr, &C::DecodeAdjustmentPhotoFilterEnable,
       &C::PhotoFilterEnable},
      {"%@ Photo Filter Strength", true, kUnitText, kUnitValue, &C::EncodePhotoFilterStrength,
       &C::DecodeAdjustmentPhotoFilterStrength},
      {"%@ Photo Filter Strength Multiplier", true, kUnitText, kUnitValue, &C::EncodePhotoFilterStrengthMultiplier,
       &C::DecodeAdjustmentPhotoFilterStrengthMultiplier},
      {"%@ Photo Filter R", true, kUnitText, kUnitValue, &C::EncodePhotoFilterColorR, &C::DecodeAdjustmentPhotoFilterR},
      {"%@ Photo Filter G", true, kUnitText, kUnitValue, &C::EncodePhotoFilterColorG, &C::DecodeAdjustmentPhotoFilterG},
      {"%@ Photo Filter B", true, kUnitText, kUnitValue, &C::EncodePhotoFilterColorB, &C::DecodeAdjustmentPhotoFilterB},
      {"%@ Shadows Strength", true, kUnitText, kUnitValue, &C::EncodeShadowsStrength,
       &C::DecodeAdjustmentShadowsStrength},
      {"%@ Shadows Width", true, kUnitText, kUnitValue, &C::EncodeShadowsWidth, &C::DecodeAdjustmentShadowsWidth},
      {"%@ Highlights Strength", true, kUnitText, kUnitValue, &C::EncodeHighlightsStrength,
       &C::DecodeAdjustmentHighlightsStrength},
      {"%@ Highlights Width", true, kUnitText, kUnitValue, &C::EncodeHighlightsWidth,
       &C::DecodeAdjustmentHighlightsWidth},
      {"%@ Black Point", true, &C::DescriptionBlackPoint, &C::ValueBlackPoint, &C::EncodeBlackPoint,
       &C::DecodeAdjustmentBlackPoint},
      {"%@ White Point", true, &C::DescriptionWhitePoint, &C::ValueWhitePoint, &C::EncodeWhitePoint,
       &C::DecodeAdjustmentWhitePoint},
      {"%@ Tone Map", true, &C::DescriptionToneMap, &C::ValueToneMap, &C::EncodeToneMap, &C::DecodeAdjustmentToneMap},
      {"%@ Tone Map Strength", true, kUnitText, kUnitValue, &C::EncodeToneMapStrength,
       &C::DecodeAdjustmentToneMapStrength},
      {"%@ Tone Map Strength Multiplier", true, kUnitText, kUnitValue, &C::EncodeToneMapStrengthMultiplier,
       &C::DecodeAdjustmentToneMapStrengthMultiplier},
      {"%@ Tone Curve Kestrin Strength", true, &C::DescriptionToneCurveKestrinStrength,
       &C::ValueToneCurveKestrinStrength, &C::EncodeToneCurveKestrinStrength,
       &C::DecodeAdjustmentToneCurveKestrinStrength},
      {"%@ Tone Curve Kestrin Toe Strength", true, kUnitText, kUnitValue, &C::EncodeToneCurveKestrinToeStrength,
       &C::DecodeAdjustmentToneCurveKestrinToeStrength},
      {"%@ Tone Curve Kestrin Shoulder Strength", true, kUnitText, kUnitValue,
       &C::EncodeToneCurveKestrinShoulderStrength, &C::DecodeAdjustmentToneCurveKestrinShoulderStrength},
      {"%@ Pouli Color Correction On/Off", true, nullptr, nullptr, nullptr,
       &C::DecodeAdjustmentPouliColorCorrectionEnable, &C::PouliColorCorrectionEnable},
      // The exponent has no text of its own: the registry shows and reads its unit value.
      {"%@ Pouli Saturation Exponent", true, kUnitText, kUnitValue, &C::EncodePouliCCSaturationExponent,
       &C::DecodeAdjustmentPouliSaturationExponent},
      {"%@ Grayscale On/Off", true, nullptr, nullptr, nullptr, &C::DecodeAdjustmentGrayscaleEnable,
       &C::GrayscaleEnable},
      {"%@ Grayscale At End On/Off", true, nullptr, nullptr, nullptr, &C::DecodeAdjustmentGrayscaleAtEndEnable,
       &C::GrayscaleAtEndEnable},
      {"%@ Pastel Method", true, &C::DescriptionPastelMethod, &C::ValuePastelMethod, &C::EncodePastelMethod,
       &C::DecodeAdjustmentPastelMethod},
      {"%@ Pastel Strength", true, kUnitText, kUnitValue, &C::EncodePastelStrength, &C::DecodeAdjustmentPastelStrength},
      {"%@ Pastel RGB Range Min", true, kUnitText, kUnitValue, &C::EncodePastelRGBRangeMin,
       &C::DecodeAdjustmentPastelRGBRangeMin},
      {"%@ Pastel RGB Range Max", true, kUnitText, kUnitValue, &C::EncodePastelRGBRangeMax,
       &C::DecodeAdjustmentPastelRGBRangeMax},
      {"%@ Pastel HSL Saturation Range Min", true, kUnitText, kUnitValue, &C::EncodePastelHSLSaturationRangeMin,
       &C::DecodeAdjustmentPastelHSLSaturationRangeMin},
      {"%@ Pastel HSL Saturation Range Max", true, kUnitText, kUnitValue, &C::EncodePastelHSLSaturationRangeMax,
       &C::DecodeAdjustmentPastelHSLSaturationRangeMax},
      {"%@ Pastel HSL Luminance Range Min", true, kUnitText, kUnitValue, &C::EncodePastelHSLLuminanceRangeMin,
       &C::DecodeAdjustmentPastelHSLLuminanceRangeMin},
      {"%@ Pastel HSL Luminance Range Max", true, kUnitText, kUnitValue, &C::EncodePastelHSLLuminanceRangeMax,
       &C::DecodeAdjustmentPastelHSLLuminanceRangeMax},
      {"%@ Pastel HSV Saturation Range Min", true, kUnitText, kUnitValue, &C::EncodePastelHSVSaturationRangeMin,
       &C::DecodeAdjustmentPastelHSVSaturationRangeMin},
      {"%@ Pastel HSV Saturation Range Max", true, kUnitText, kUnitValue, &C::EncodePastelHSVSaturationRangeMax,
       &C::DecodeAdjustmentPastelHSVSaturationRangeMax},
      {"%@ Pastel HSV Value Range Min", true, kUnitText, kUnitValue, &C::EncodePastelHSVValueRangeMin,
       &C::DecodeAdjustmentPastelHSVValueRangeMin},
      {"%@ Pastel HSV Value Range Max", true, kUnitText, kUnitValue, &C::EncodePastelHSVValueRangeMax,
       &C::DecodeAdjustmentPastelHSVValueRangeMax},
      {"%@ Temperature", true, &C::DescriptionTemperature, &C::ValueTemperature, &C::EncodeTemperature,
       &C::DecodeAdjustmentTemperature},
      {"%@ Exposure", true, &C::DescriptionExposure, &C::ValueExposure, &C::EncodeExposure,
       &C::DecodeAdjustmentExposure},
      {"%@ Exponential Brightness Strength", true, &C::DescriptionExponentialBrightnessStrength,
       &C::ValueExponentialBrightnessStrength, &C::EncodeExponentialBrightnessStrength,
       &C::DecodeAdjustmentExponentialBrightnessStrength},
      {"%@ Saturation Strength", true, &C::DescriptionSaturationStrength, &C::ValueSaturationStrength,
       &C::EncodeSaturationStrength, &C::DecodeAdjustmentSaturationStrength},
      {"%@ Exponential Saturation Strength", true, &C::DescriptionExponentialSaturationStrength,
       &C::ValueExponentialSaturationStrength, &C::EncodeExponentialSaturationStrength,
       &C::DecodeAdjustmentExponentialSaturationStrength},
      {"%@ Color Contrast Strength", true, &C::DescriptionColorContrastStrength, &C::ValueColorContrastStrength,
       &C::EncodeColorContrastStrength, &C::DecodeAdjustmentColorContrastStrength},
      {"%@ Luminance Contrast Strength", true, &C::DescriptionLuminanceContrastStrength,
       &C::ValueLuminanceContrastStrength, &C::EncodeLuminanceContrastStrength,
       &C::DecodeAdjustmentLuminanceContrastStrength},
      {"%@ Vibrancy Strength", true, &C::DescriptionVibrancyStrength, &C::ValueVibrancyStrength,
       &C::EncodeVibrancyStrength, &C::DecodeAdjustmentVibrancyStrength},
      {"%@ Effect Strength", true, kUnitText, kUnitValue, &C::EncodeEffectStrength, &C::DecodeAdjustmentEffectStrength},
      {"%@ Yuan Shadows Strength", true, &C::DescriptionYuanShadowsStrength, &C::ValueYuanShadowsStrength,
       &C::EncodeYuanShadowsStrength, &C::DecodeAdjustmentYuanShadowsStrength},
      {"%@ Yuan Highlights Strength", true, &C::DescriptionYuanHighlightsStrength, &C::ValueYuanHighlightsStrength,
       &C::EncodeYuanHighlightsStrength, &C::DecodeAdjustmentYuanHighlightsStrength},
      {"%@ HSV Hue Offset", true, &C::DescriptionHSVHueOffset, &C::ValueHSVHueOffset, &C::EncodeHSVHueOffset,
       &C::DecodeAdjustmentHSVHueOffset},
  }};
  return table;
}

}  // namespace

// ---- Registration --------------------------------------------------------------------------------------------

void CColorAdjustments::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) {
  Table().AddAdjustments(list, prefix, group);
}

void CColorAdjustments::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                            const std::string& prefix) {
  Table().AddValueDescriptionBlocks(registerBlock, prefix);
}

void CColorAdjustments::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                            const std::string& prefix) {
  Table().AddDescriptionValueBlocks(registerBlock, prefix);
}

void CColorAdjustments::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                               const std::string& prefix) const {
  Table().AddGetBlocks(*this, registerBlock, prefix);
}

void CColorAdjustments::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock,
                                               const std::string& prefix) {
  Table().AddSetBlocks(*this, registerBlock, prefix);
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
