// The 55 named adjustments of a colour stage: one rule each, in registration order, saying its coding, its
// member and what a change does: a uniform of the current program updated, or the program retired for
// regeneration. The coding, registration and setter functions of the class forward to these rules.

#include <string>
#include <string_view>
#include <vector>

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

const CEnumerationLabels& ToneMapLabels() {
  static const CEnumerationLabels labels = [] {
    CTestAdjustments::Pairs pairs;
    const auto& ids = CColorAdjustments::s_toneMapIDs;
    for (std::size_t i = 0; i < ids.size(); ++i) pairs.emplace_back(ids[i].name, static_cast<int>(i));
    return CEnumerationLabels(pairs);
  }();
  return labels;
}

const CEnumerationLabels& PastelMethodLabels() {
  static const CEnumerationLabels labels(CTestAdjustments::Pairs{{"None", 0}, {"RGB", 1}, {"HSL", 2}, {"HSV", 3}});
  return labels;
}

}  // namespace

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

// ---- The rules ----------------------------------------------------------------------------------------------

// Parts of the rows: a feature predicate as the rule's condition; a uniform write of the slot's program.
// A vignette colour component: the fourth component stays 1.
#define QV_COLOR_VIGNETTE_COMPONENT(component)                                            \
  {.read = [](const S& c, int) { return c.VignetteColor.component; },                   \
   .write = [](S& c, int, float value) {                                                 \
     c.VignetteColor.component = value;                                                  \
     c.VignetteColor.w = 1.0f;                                                           \
   }}
#define QV_COLOR_WHEN(Predicate) [](const S& c, int) { return c.Predicate(); }
#define QV_COLOR_UNIFORM1F(uniformName, value) [](S& c) { c.SlotUniform1f(uniformName, value); }
#define QV_COLOR_PROGRAM_UNIFORM(call) \
  [](S& c) { c.WithSlotProgram([&c](IShaderProgram*& program) { P::call; }); }
// The two ends of a pastel range ("<format> Min" and "<format> Max"): each read by its method's uniform
// while the pastel is in use with that method. A range never switches the pastel on or off, so it never
// retires the program.
#define QV_COLOR_PASTEL_END(format, pair, component, method, uniformName)                               \
  {.name = format, .kind = K::kUnit, .member = QV_STAGE_REAL(Pastel.pair.component),                  \
   .when = [](const S& c, int) { return c.UsePastel() && c.Pastel.Method == EPastelMethod::method; }, \
   .uniform = [](S& c) { c.SlotUniform2f(uniformName, c.Pastel.pair); }}
#define QV_COLOR_PASTEL_RANGE(format, pair, method, uniformName)             \
  QV_COLOR_PASTEL_END(format " Min", pair, x, method, uniformName),          \
      QV_COLOR_PASTEL_END(format " Max", pair, y, method, uniformName)
// A range-coded feature whose uniform is its value.
#define QV_COLOR_FEATURE(format, X, Predicate, uniformName)                                          \
  {.name = format, .kind = K::kReal, .range = &s_ranges.X, .member = QV_STAGE_REAL(X), .retire = retire, \
   .when = QV_COLOR_WHEN(Predicate), .reaction = R::kFeature, .uniform = QV_COLOR_UNIFORM1F(uniformName, c.X)}

const CStageAdjustmentTable<CColorAdjustments>& CColorAdjustments::AdjustmentTable() {
  using S = CColorAdjustments;
  using K = EAdjustmentKind;
  using R = EAdjustmentReaction;
  constexpr auto retire = [](S& c) { c.RetireProgram(); };
  // The tone-map texture holds the look's image: a change of use drops it with the program.
  constexpr auto retireWithToneMap = [](S& c) {
    c.DropToneMapTexture();
    c.RetireProgram();
  };
  constexpr auto vignetteRange = [](S& c) { c.SlotUniform2f("uVignetteRange", c.VignetteRangeWithSharpness()); };
  constexpr auto vignetteColor = [](S& c) { c.SlotUniform4f("uVignetteColor", c.VignetteColorForShader()); };
  constexpr auto vignetteColorInUse = [](const S& c, int) { return c.UseVignette() && !c.UseVignetteTransparent(); };
  constexpr auto vignetteOn = [](const S& c, int) { return c.VignetteEnable; };
  constexpr auto photoFilterStrength = [](S& c) {
    c.SlotUniform1f("uPhotoFilterStrength", c.PhotoFilterStrength * c.PhotoFilterStrengthMultiplier);
  };
  constexpr auto photoFilterColor = [](S& c) {
    const Vector3& color = c.PhotoFilterColor;
    c.SlotUniform4f("uPhotoFilterColor", Vector4(2.0f * color.x, 2.0f * color.y, 2.0f * color.z, 0.0f));
  };
  constexpr auto toneMapStrength = [](S& c) {
    c.SlotUniform1f("uToneMapStrength", c.ToneMapStrength * c.ToneMapStrengthMultiplier);
  };
  constexpr auto toneCurveKestrin = [](S& c) {
    c.WithSlotProgram([&c](IShaderProgram*& program) {
      P::SetToneCurveKestrinUniforms(program, c.ToneCurveKestrinStrength, c.ToneCurveKestrinToeStrength,
                                     c.ToneCurveKestrinShoulderStrength);
    });
  };
  static const CStageAdjustmentTable<S> table({
      {.name = "%@ Vignette On/Off", .kind = K::kSwitch, .member = QV_STAGE_FLAG(VignetteEnable), .retire = retire},
      {.name = "%@ Vignette Begin", .kind = K::kReal, .range = &s_ranges.VignetteBegin,
       .member = QV_STAGE_REAL(VignetteRange.x), .when = vignetteOn, .uniform = vignetteRange},
      {.name = "%@ Vignette End", .kind = K::kUnit, .member = QV_STAGE_REAL(VignetteRange.y), .when = vignetteOn,
       .uniform = vignetteRange},
      {.name = "%@ Vignette Sharpness", .kind = K::kUnit, .member = QV_STAGE_REAL(VignetteSharpness),
       .when = QV_COLOR_WHEN(UseVignette), .uniform = vignetteRange},
      {.name = "%@ Vignette Color R", .kind = K::kUnit, .member = QV_COLOR_VIGNETTE_COMPONENT(x),
       .when = vignetteColorInUse, .uniform = vignetteColor},
      {.name = "%@ Vignette Color G", .kind = K::kUnit, .member = QV_COLOR_VIGNETTE_COMPONENT(y),
       .when = vignetteColorInUse, .uniform = vignetteColor},
      {.name = "%@ Vignette Color B", .kind = K::kUnit, .member = QV_COLOR_VIGNETTE_COMPONENT(z),
       .when = vignetteColorInUse, .uniform = vignetteColor},
      {.name = "%@ Vignette Transparent On/Off", .kind = K::kSwitch, .member = QV_STAGE_FLAG(VignetteTransparentEnable),
       .retire = retire, .when = vignetteOn},
      {.name = "%@ Vignette Nonlinear Blending On/Off", .kind = K::kSwitch,
       .member = QV_STAGE_FLAG(VignetteNonlinearBlendingEnable), .retire = retire, .when = vignetteOn},
      {.name = "%@ Photo Filter On/Off", .kind = K::kSwitch, .member = QV_STAGE_FLAG(PhotoFilterEnable),
       .retire = retire},
      {.name = "%@ Photo Filter Strength", .kind = K::kUnit, .member = QV_STAGE_REAL(PhotoFilterStrength),
       .retire = retire, .when = QV_COLOR_WHEN(UsePhotoFilter), .reaction = R::kFeature,
       .uniform = photoFilterStrength},
      {.name = "%@ Photo Filter Strength Multiplier", .kind = K::kUnit,
       .member = QV_STAGE_REAL(PhotoFilterStrengthMultiplier), .retire = retire,
       .when = QV_COLOR_WHEN(UsePhotoFilter), .reaction = R::kFeature, .uniform = photoFilterStrength},
      {.name = "%@ Photo Filter R", .kind = K::kUnit, .member = QV_STAGE_REAL(PhotoFilterColor.x),
       .when = QV_COLOR_WHEN(UsePhotoFilter), .uniform = photoFilterColor},
      {.name = "%@ Photo Filter G", .kind = K::kUnit, .member = QV_STAGE_REAL(PhotoFilterColor.y),
       .when = QV_COLOR_WHEN(UsePhotoFilter), .uniform = photoFilterColor},
      {.name = "%@ Photo Filter B", .kind = K::kUnit, .member = QV_STAGE_REAL(PhotoFilterColor.z),
       .when = QV_COLOR_WHEN(UsePhotoFilter), .uniform = photoFilterColor},
      {.name = "%@ Shadows Strength", .kind = K::kUnit, .member = QV_STAGE_REAL(Shadows.strength), .retire = retire,
       .when = QV_COLOR_WHEN(UseShadows), .reaction = R::kFeature,
       .uniform = QV_COLOR_PROGRAM_UNIFORM(SetShadowsStrengthUniform(program, c.Shadows))},
      // A width is written into the program's text.
      {.name = "%@ Shadows Width", .kind = K::kUnit, .member = QV_STAGE_REAL(Shadows.width), .retire = retire,
       .when = QV_COLOR_WHEN(UseShadows), .reaction = R::kRebuild},
      {.name = "%@ Highlights Strength", .kind = K::kUnit, .member = QV_STAGE_REAL(Highlights.strength),
       .retire = retire, .when = QV_COLOR_WHEN(UseHighlights), .reaction = R::kFeature,
       .uniform = QV_COLOR_PROGRAM_UNIFORM(SetHighlightsStrengthUniform(program, c.Highlights))},
      {.name = "%@ Highlights Width", .kind = K::kUnit, .member = QV_STAGE_REAL(Highlights.width), .retire = retire,
       .when = QV_COLOR_WHEN(UseHighlights), .reaction = R::kRebuild},
      {.name = "%@ Black Point", .kind = K::kReal, .range = &s_ranges.BlackPoint,
       .member = QV_STAGE_REAL(BlackAndWhitePoint.x), .retire = retire, .when = QV_COLOR_WHEN(UseBlackPoint),
       .reaction = R::kFeature,
       .uniform = QV_COLOR_PROGRAM_UNIFORM(SetBlackAndWhitePointUniform(program, c.BlackAndWhitePoint))},
      {.name = "%@ White Point", .kind = K::kReal, .range = &s_ranges.WhitePoint,
       .member = QV_STAGE_REAL(BlackAndWhitePoint.y), .retire = retire, .when = QV_COLOR_WHEN(UseWhitePoint),
       .reaction = R::kFeature,
       .uniform = QV_COLOR_PROGRAM_UNIFORM(SetBlackAndWhitePointUniform(program, c.BlackAndWhitePoint))},
      // Another look is another image: its store drops the texture of the old one.
      {.name = "%@ Tone Map", .kind = K::kLabels,
       .member = {.read = [](const S& c, int) { return static_cast<float>(c.ToneMap); },
                  .write =
                      [](S& c, int, float value) {
                        c.DropToneMapTexture();
                        c.ToneMap = static_cast<EToneMap>(static_cast<int>(value));
                      }},
       .labels = ToneMapLabels, .retire = retire, .when = QV_COLOR_WHEN(UseToneMap), .reaction = R::kRebuild},
      {.name = "%@ Tone Map Strength", .kind = K::kUnit, .member = QV_STAGE_REAL(ToneMapStrength),
       .retire = retireWithToneMap, .when = QV_COLOR_WHEN(UseToneMap), .reaction = R::kFeature,
       .uniform = toneMapStrength},
      {.name = "%@ Tone Map Strength Multiplier", .kind = K::kUnit, .member = QV_STAGE_REAL(ToneMapStrengthMultiplier),
       .retire = retireWithToneMap, .when = QV_COLOR_WHEN(UseToneMap), .reaction = R::kFeature,
       .uniform = toneMapStrength},
      {.name = "%@ Tone Curve Kestrin Strength", .kind = K::kReal, .range = &s_ranges.ToneCurveKestrinStrength,
       .member = QV_STAGE_REAL(ToneCurveKestrinStrength), .retire = retire,
       .when = QV_COLOR_WHEN(UseToneCurveKestrin), .reaction = R::kFeature, .uniform = toneCurveKestrin},
      {.name = "%@ Tone Curve Kestrin Toe Strength", .kind = K::kUnit,
       .member = QV_STAGE_REAL(ToneCurveKestrinToeStrength), .when = QV_COLOR_WHEN(UseToneCurveKestrin),
       .uniform = toneCurveKestrin},
      {.name = "%@ Tone Curve Kestrin Shoulder Strength", .kind = K::kUnit,
       .member = QV_STAGE_REAL(ToneCurveKestrinShoulderStrength), .when = QV_COLOR_WHEN(UseToneCurveKestrin),
       .uniform = toneCurveKestrin},
      {.name = "%@ Pouli Color Correction On/Off", .kind = K::kSwitch,
       .member = QV_STAGE_FLAG(PouliColorCorrectionEnable), .retire = retire},
      // With the correction off the predicate is false before and after: the exponent is only stored. It
      // has no text of its own: the registry shows and reads its unit value.
      {.name = "%@ Pouli Saturation Exponent", .kind = K::kReal, .range = &s_ranges.PouliCCSaturationExponent,
       .member = QV_STAGE_REAL(PouliCCSaturationExponent), .retire = retire,
       .when = QV_COLOR_WHEN(UsePouliCCSaturationExponent), .reaction = R::kFeature,
       .uniform = QV_COLOR_UNIFORM1F("uPouliSaturationExponent", c.PouliCCSaturationExponent),
       .text = EAdjustmentText::kUnit},
      {.name = "%@ Grayscale On/Off", .kind = K::kSwitch, .member = QV_STAGE_FLAG(GrayscaleEnable), .retire = retire},
      {.name = "%@ Grayscale At End On/Off", .kind = K::kSwitch, .member = QV_STAGE_FLAG(GrayscaleAtEndEnable),
       .retire = retire},
      // Another method is another function and other uniforms.
      {.name = "%@ Pastel Method", .kind = K::kLabels, .member = QV_STAGE_ENUM(Pastel.Method),
       .labels = PastelMethodLabels, .retire = retire, .when = QV_COLOR_WHEN(UsePastel), .reaction = R::kRebuild},
      // Only a method of the table reads the strength; there it is in use above 0.
      {.name = "%@ Pastel Strength", .kind = K::kUnit, .member = QV_STAGE_REAL(Pastel.Strength), .retire = retire,
       .when =
           [](const S& c, int) {
             const auto method = static_cast<std::int32_t>(c.Pastel.Method);
             return method >= 1 && method <= 3 && c.Pastel.Strength > 0.0f;
           },
       .reaction = R::kFeature, .uniform = QV_COLOR_UNIFORM1F("uPastelStrength", c.Pastel.Strength)},
      QV_COLOR_PASTEL_RANGE("%@ Pastel RGB Range", RGBRange, RGB, "uPastelRGBRange"),
      QV_COLOR_PASTEL_RANGE("%@ Pastel HSL Saturation Range", HSLSaturationRange, HSL, "uPastelHSLSaturationRange"),
      QV_COLOR_PASTEL_RANGE("%@ Pastel HSL Luminance Range", HSLLuminanceRange, HSL, "uPastelHSLLuminanceRange"),
      QV_COLOR_PASTEL_RANGE("%@ Pastel HSV Saturation Range", HSVSaturationRange, HSV, "uPastelHSVSaturationRange"),
      QV_COLOR_PASTEL_RANGE("%@ Pastel HSV Value Range", HSVValueRange, HSV, "uPastelHSVValueRange"),
      QV_COLOR_FEATURE("%@ Temperature", Temperature, UseTemperature, "uTemperature"),
      QV_COLOR_FEATURE("%@ Exposure", Exposure, UseExposure, "uExposure"),
      {.name = "%@ Exponential Brightness Strength", .kind = K::kReal,
       .range = &s_ranges.ExponentialBrightnessStrength, .member = QV_STAGE_REAL(ExponentialBrightnessStrength),
       .retire = retire, .when = QV_COLOR_WHEN(UseExponentialBrightness), .reaction = R::kFeature,
       .uniform =
           [](S& c) {
             float mode = 0.0f;
             float strength = 0.0f;
             c.ExponentialBrightnessStrengthForShader(mode, strength);
             c.SlotUniform1f("uExponentialBrightness", mode);
             c.SlotUniform1f("uExponentialBrightnessStrength", strength);
           }},
      QV_COLOR_FEATURE("%@ Saturation Strength", SaturationStrength, UseSaturation, "uSaturationStrength"),
      {.name = "%@ Exponential Saturation Strength", .kind = K::kReal,
       .range = &s_ranges.ExponentialSaturationStrength, .member = QV_STAGE_REAL(ExponentialSaturationStrength),
       .retire = retire, .when = QV_COLOR_WHEN(UseExponentialSaturation), .reaction = R::kFeature,
       .uniform = QV_COLOR_UNIFORM1F("uExponentialSaturationStrength", c.ExponentialSaturationStrengthForShader())},
      QV_COLOR_FEATURE("%@ Color Contrast Strength", ColorContrastStrength, UseColorContrast, "uColorContrastStrength"),
      QV_COLOR_FEATURE("%@ Luminance Contrast Strength", LuminanceContrastStrength, UseLuminanceContrast,
                       "uLuminanceContrastStrength"),
      QV_COLOR_FEATURE("%@ Vibrancy Strength", VibrancyStrength, UseVibrancy, "uVibrancyStrength"),
      {.name = "%@ Effect Strength", .kind = K::kUnit, .member = QV_STAGE_REAL(EffectStrength), .retire = retire,
       .when = QV_COLOR_WHEN(UseEffectStrength), .reaction = R::kFeature,
       .uniform = QV_COLOR_UNIFORM1F("uEffectStrength", c.EffectStrengthForShader())},
      {.name = "%@ Yuan Shadows Strength", .kind = K::kReal, .range = &s_ranges.YuanShadowsStrength,
       .member = QV_STAGE_REAL(YuanShadowsStrength), .retire = retire, .when = QV_COLOR_WHEN(UseYuanShadows),
       .reaction = R::kFeature,
       .uniform = QV_COLOR_PROGRAM_UNIFORM(SetYuanShadowsStrengthUniform(program, c.YuanShadowsStrength))},
      {.name = "%@ Yuan Highlights Strength", .kind = K::kReal, .range = &s_ranges.YuanHighlightsStrength,
       .member = QV_STAGE_REAL(YuanHighlightsStrength), .retire = retire, .when = QV_COLOR_WHEN(UseYuanHighlights),
       .reaction = R::kFeature,
       .uniform = QV_COLOR_PROGRAM_UNIFORM(SetYuanHighlightsStrengthUniform(program, c.YuanHighlightsStrength))},
      // The predicate compares with 0 exactly.
      QV_COLOR_FEATURE("%@ HSV Hue Offset", HSVHueOffset, UseHSVHueOffset, "uHSVHueOffset"),
  });
  return table;
}

#undef QV_COLOR_VIGNETTE_COMPONENT
#undef QV_COLOR_WHEN
#undef QV_COLOR_UNIFORM1F
#undef QV_COLOR_PROGRAM_UNIFORM
#undef QV_COLOR_PASTEL_END
#undef QV_COLOR_PASTEL_RANGE
#undef QV_COLOR_FEATURE

// ---- Coding ----------------------------------------------------------------------------------------------------

using EToneMap = CColorAdjustments::EToneMap;

QV_STAGE_CODERS(CColorAdjustments, VignetteBegin, float, "%@ Vignette Begin")
QV_STAGE_TEXT(CColorAdjustments, VignetteBegin, "%@ Vignette Begin")
QV_STAGE_CODERS(CColorAdjustments, BlackPoint, float, "%@ Black Point")
QV_STAGE_TEXT(CColorAdjustments, BlackPoint, "%@ Black Point")
QV_STAGE_CODERS(CColorAdjustments, WhitePoint, float, "%@ White Point")
QV_STAGE_TEXT(CColorAdjustments, WhitePoint, "%@ White Point")
QV_STAGE_CODERS(CColorAdjustments, ToneCurveKestrinStrength, float, "%@ Tone Curve Kestrin Strength")
QV_STAGE_TEXT(CColorAdjustments, ToneCurveKestrinStrength, "%@ Tone Curve Kestrin Strength")
QV_STAGE_CODERS(CColorAdjustments, PouliCCSaturationExponent, float, "%@ Pouli Saturation Exponent")
QV_STAGE_CODERS(CColorAdjustments, Temperature, float, "%@ Temperature")
QV_STAGE_TEXT(CColorAdjustments, Temperature, "%@ Temperature")
QV_STAGE_CODERS(CColorAdjustments, Exposure, float, "%@ Exposure")
QV_STAGE_TEXT(CColorAdjustments, Exposure, "%@ Exposure")
QV_STAGE_CODERS(CColorAdjustments, ExponentialBrightnessStrength, float, "%@ Exponential Brightness Strength")
QV_STAGE_TEXT(CColorAdjustments, ExponentialBrightnessStrength, "%@ Exponential Brightness Strength")
QV_STAGE_CODERS(CColorAdjustments, SaturationStrength, float, "%@ Saturation Strength")
QV_STAGE_TEXT(CColorAdjustments, SaturationStrength, "%@ Saturation Strength")
QV_STAGE_CODERS(CColorAdjustments, ExponentialSaturationStrength, float, "%@ Exponential Saturation Strength")
QV_STAGE_TEXT(CColorAdjustments, ExponentialSaturationStrength, "%@ Exponential Saturation Strength")
QV_STAGE_CODERS(CColorAdjustments, ColorContrastStrength, float, "%@ Color Contrast Strength")
QV_STAGE_TEXT(CColorAdjustments, ColorContrastStrength, "%@ Color Contrast Strength")
QV_STAGE_CODERS(CColorAdjustments, LuminanceContrastStrength, float, "%@ Luminance Contrast Strength")
QV_STAGE_TEXT(CColorAdjustments, LuminanceContrastStrength, "%@ Luminance Contrast Strength")
QV_STAGE_CODERS(CColorAdjustments, VibrancyStrength, float, "%@ Vibrancy Strength")
QV_STAGE_TEXT(CColorAdjustments, VibrancyStrength, "%@ Vibrancy Strength")
QV_STAGE_CODERS(CColorAdjustments, YuanShadowsStrength, float, "%@ Yuan Shadows Strength")
QV_STAGE_TEXT(CColorAdjustments, YuanShadowsStrength, "%@ Yuan Shadows Strength")
QV_STAGE_CODERS(CColorAdjustments, YuanHighlightsStrength, float, "%@ Yuan Highlights Strength")
QV_STAGE_TEXT(CColorAdjustments, YuanHighlightsStrength, "%@ Yuan Highlights Strength")
QV_STAGE_CODERS(CColorAdjustments, HSVHueOffset, float, "%@ HSV Hue Offset")
QV_STAGE_TEXT(CColorAdjustments, HSVHueOffset, "%@ HSV Hue Offset")
QV_STAGE_CODERS(CColorAdjustments, ToneMap, EToneMap, "%@ Tone Map")
QV_STAGE_TEXT(CColorAdjustments, ToneMap, "%@ Tone Map")
QV_STAGE_CODERS(CColorAdjustments, PastelMethod, EPastelMethod, "%@ Pastel Method")
QV_STAGE_TEXT(CColorAdjustments, PastelMethod, "%@ Pastel Method")

// ---- Registration --------------------------------------------------------------------------------------------

void CColorAdjustments::AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group) {
  AdjustmentTable().AddAdjustments(nullptr, list, prefix, group);
}

void CColorAdjustments::AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                            const std::string& prefix) {
  AdjustmentTable().AddValueDescriptionBlocks(nullptr, registerBlock, prefix);
}

void CColorAdjustments::AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                            const std::string& prefix) {
  AdjustmentTable().AddDescriptionValueBlocks(nullptr, registerBlock, prefix);
}

void CColorAdjustments::AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock,
                                               const std::string& prefix) const {
  AdjustmentTable().AddGetBlocks(*this, registerBlock, prefix);
}

void CColorAdjustments::AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock,
                                               const std::string& prefix) {
  AdjustmentTable().AddSetBlocks(*this, registerBlock, prefix);
}

void CColorAdjustments::AddValueAfterSetAdjustmentBlocks(const RegisterValueAfterSetBlock& registerBlock,
                                                         const std::string& prefix) {
  AdjustmentTable().AddValueAfterSetBlocks(registerBlock, prefix);
}

// ---- Setters -----------------------------------------------------------------------------------------------------

QV_STAGE_SETTER(CColorAdjustments, VignetteEnable, "%@ Vignette On/Off")
QV_STAGE_SETTER(CColorAdjustments, VignetteBegin, "%@ Vignette Begin")
QV_STAGE_SETTER(CColorAdjustments, VignetteEnd, "%@ Vignette End")
QV_STAGE_SETTER(CColorAdjustments, VignetteSharpness, "%@ Vignette Sharpness")
QV_STAGE_SETTER(CColorAdjustments, VignetteColorR, "%@ Vignette Color R")
QV_STAGE_SETTER(CColorAdjustments, VignetteColorG, "%@ Vignette Color G")
QV_STAGE_SETTER(CColorAdjustments, VignetteColorB, "%@ Vignette Color B")
QV_STAGE_SETTER(CColorAdjustments, VignetteTransparentEnable, "%@ Vignette Transparent On/Off")
QV_STAGE_SETTER(CColorAdjustments, VignetteNonlinearBlendingEnable, "%@ Vignette Nonlinear Blending On/Off")
QV_STAGE_SETTER(CColorAdjustments, PhotoFilterEnable, "%@ Photo Filter On/Off")
QV_STAGE_SETTER(CColorAdjustments, PhotoFilterStrength, "%@ Photo Filter Strength")
QV_STAGE_SETTER(CColorAdjustments, PhotoFilterStrengthMultiplier, "%@ Photo Filter Strength Multiplier")
QV_STAGE_SETTER(CColorAdjustments, PhotoFilterR, "%@ Photo Filter R")
QV_STAGE_SETTER(CColorAdjustments, PhotoFilterG, "%@ Photo Filter G")
QV_STAGE_SETTER(CColorAdjustments, PhotoFilterB, "%@ Photo Filter B")
QV_STAGE_SETTER(CColorAdjustments, ShadowsStrength, "%@ Shadows Strength")
QV_STAGE_SETTER(CColorAdjustments, ShadowsWidth, "%@ Shadows Width")
QV_STAGE_SETTER(CColorAdjustments, HighlightsStrength, "%@ Highlights Strength")
QV_STAGE_SETTER(CColorAdjustments, HighlightsWidth, "%@ Highlights Width")
QV_STAGE_SETTER(CColorAdjustments, BlackPoint, "%@ Black Point")
QV_STAGE_SETTER(CColorAdjustments, WhitePoint, "%@ White Point")
QV_STAGE_SETTER(CColorAdjustments, ToneMap, "%@ Tone Map")
QV_STAGE_SETTER(CColorAdjustments, ToneMapStrength, "%@ Tone Map Strength")
QV_STAGE_SETTER(CColorAdjustments, ToneMapStrengthMultiplier, "%@ Tone Map Strength Multiplier")
QV_STAGE_SETTER(CColorAdjustments, ToneCurveKestrinStrength, "%@ Tone Curve Kestrin Strength")
QV_STAGE_SETTER(CColorAdjustments, ToneCurveKestrinToeStrength, "%@ Tone Curve Kestrin Toe Strength")
QV_STAGE_SETTER(CColorAdjustments, ToneCurveKestrinShoulderStrength, "%@ Tone Curve Kestrin Shoulder Strength")
QV_STAGE_SETTER(CColorAdjustments, PouliColorCorrectionEnable, "%@ Pouli Color Correction On/Off")
QV_STAGE_SETTER(CColorAdjustments, PouliSaturationExponent, "%@ Pouli Saturation Exponent")
QV_STAGE_SETTER(CColorAdjustments, GrayscaleEnable, "%@ Grayscale On/Off")
QV_STAGE_SETTER(CColorAdjustments, GrayscaleAtEndEnable, "%@ Grayscale At End On/Off")
QV_STAGE_SETTER(CColorAdjustments, PastelMethod, "%@ Pastel Method")
QV_STAGE_SETTER(CColorAdjustments, PastelStrength, "%@ Pastel Strength")
QV_STAGE_SETTER(CColorAdjustments, PastelRGBRangeMin, "%@ Pastel RGB Range Min")
QV_STAGE_SETTER(CColorAdjustments, PastelRGBRangeMax, "%@ Pastel RGB Range Max")
QV_STAGE_SETTER(CColorAdjustments, PastelHSLSaturationRangeMin, "%@ Pastel HSL Saturation Range Min")
QV_STAGE_SETTER(CColorAdjustments, PastelHSLSaturationRangeMax, "%@ Pastel HSL Saturation Range Max")
QV_STAGE_SETTER(CColorAdjustments, PastelHSLLuminanceRangeMin, "%@ Pastel HSL Luminance Range Min")
QV_STAGE_SETTER(CColorAdjustments, PastelHSLLuminanceRangeMax, "%@ Pastel HSL Luminance Range Max")
QV_STAGE_SETTER(CColorAdjustments, PastelHSVSaturationRangeMin, "%@ Pastel HSV Saturation Range Min")
QV_STAGE_SETTER(CColorAdjustments, PastelHSVSaturationRangeMax, "%@ Pastel HSV Saturation Range Max")
QV_STAGE_SETTER(CColorAdjustments, PastelHSVValueRangeMin, "%@ Pastel HSV Value Range Min")
QV_STAGE_SETTER(CColorAdjustments, PastelHSVValueRangeMax, "%@ Pastel HSV Value Range Max")
QV_STAGE_SETTER(CColorAdjustments, Temperature, "%@ Temperature")
QV_STAGE_SETTER(CColorAdjustments, Exposure, "%@ Exposure")
QV_STAGE_SETTER(CColorAdjustments, ExponentialBrightnessStrength, "%@ Exponential Brightness Strength")
QV_STAGE_SETTER(CColorAdjustments, SaturationStrength, "%@ Saturation Strength")
QV_STAGE_SETTER(CColorAdjustments, ExponentialSaturationStrength, "%@ Exponential Saturation Strength")
QV_STAGE_SETTER(CColorAdjustments, ColorContrastStrength, "%@ Color Contrast Strength")
QV_STAGE_SETTER(CColorAdjustments, LuminanceContrastStrength, "%@ Luminance Contrast Strength")
QV_STAGE_SETTER(CColorAdjustments, VibrancyStrength, "%@ Vibrancy Strength")
QV_STAGE_SETTER(CColorAdjustments, EffectStrength, "%@ Effect Strength")
QV_STAGE_SETTER(CColorAdjustments, YuanShadowsStrength, "%@ Yuan Shadows Strength")
QV_STAGE_SETTER(CColorAdjustments, YuanHighlightsStrength, "%@ Yuan Highlights Strength")
QV_STAGE_SETTER(CColorAdjustments, HSVHueOffset, "%@ HSV Hue Offset")

// The whole-vector setters, for callers that change both ends of the vignette's range or the whole
// photo-filter colour at once.
void CColorAdjustments::DecodeAdjustmentVignetteRange(const Vector2& range) {
  if (!CAdjustmentCoding::IsUnitValue(range.x) || !CAdjustmentCoding::IsUnitValue(range.y)) return;
  if (range.x == VignetteRange.x && range.y == VignetteRange.y) return;
  VignetteRange = range;
  if (VignetteEnable) SlotUniform2f("uVignetteRange", VignetteRangeWithSharpness());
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

}  // namespace QV::Shaders
