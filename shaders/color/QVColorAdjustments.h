#pragma once

// CColorAdjustments: the final colour stage of a painting. It keeps the colour parameters (vignette, photo
// filter, shadows and highlights, black and white point, tone-map look and tone curve, Pouli colour
// correction, grayscale, pastel, temperature, exposure, brightness, saturation, contrast, vibrancy, effect
// strength, hue offset and split view), publishes them as 55 named adjustments, and generates one colour
// program that holds only the adjustments in use. The painting renderer owns two stages ("CA 0" and
// "CA 1"), attaches each to its owner of programs and to one program slot, and draws the slot's program
// with the current image on unit 0, the unadjusted image on unit 1 when UseImg1() and the tone-map
// texture on unit 2 when UseImg2().
//
// How a change travels: the renderer's registry calls a setter (DecodeAdjustmentX) with a unit value; the
// setter decodes and stores it and then either sets the uniform on the slot's program at once or, when a
// feature switches between in use and not in use, retires the program through IShaderSets. At its next
// rebuild the renderer calls CreateColorAdjustmentShader, which writes a program holding exactly the
// features in use and sets every uniform from the stored parameters.
//
// Storage of the parameters: "unit" members hold the adjustment's unit value itself; "range" members hold
// the real value, coded through a pair of s_ranges; the two enumerations are coded as integer cells; the
// switches as 1 or 0. Nothing clamps unit or range values; enumerations decode into their tables.
//
// Used on the render queue only, with the painting device current; nothing here locks. A stage is neither
// copied nor moved: the getter and setter closures it registers hold its address.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/CTextureTemplate.h"
#include "graphics/GraphicsDeclarations.h"
#include "math/CIVector.h"
#include "math/CVector.h"
#include "shaders/core/IShaderSets.h"
#include "shaders/core/QVShaderAdjustments.h"
#include "shaders/core/QVShaderPrograms.h"

namespace QV::Shaders {

template <class Stage>
class CStageAdjustmentTable;

class CColorAdjustments {
public:
  using Vector2 = QV::Math::CVector2<float>;
  using Vector3 = QV::Math::CVector3<float>;
  using Vector4 = QV::Math::CVector4<float>;

  // The tone-map looks; the value indexes s_toneMapIDs and is stored in documents as a unit value, so the
  // order is fixed.
  enum class EToneMap : std::int32_t {
    None = 0,
    Gotham,
    Amaro,
    Mayfair,
    Rise,
    Hudson,
    Valencia,
    XProII,
    Sierra,
    Willow,
    LoFi,
    Earlybird,
    Sutro,
    Toaster,
    Brannan,
    Inkwell,
    Walden,
    Hefe,
    Nashville,
    Look1977,
    Kelvin,
    CrossProcess,
    Portra,
    Provia,
    Velvia,
    Afterglow,
    AugustMarch,
    Aurora,
    ColdHeart,
    Electric,
    GoldenHour,
    HummingBees,
    MidnightHour,
    MothWings,
    RiversAndRain,
    SnowWhite,
    Sparks,
    TwinLungs,
    WildAtHeart,
    WindowWarmth,
    AliceInWonderland,
    Ambers,
    BluePoppies,
    BlueYellowField,
    Carousel,
    ColdDesert,
    DigitalFilm,
    Documentary,
    GhostsInYourHead,
    GoodLuckCharm,
    GreenEnvy,
    Hummingbirds,
    KissKiss,
    LeftHandBlues,
    LightParadise,
    Lullabye,
    OldPostcardsI,
    OldPostcardsII,
    PeacockFeathers,
    Pistol,
    Ragdoll,
    RoseThornsOne,
    RoseThornsTwo,
    SetYouFree,
    ToesInTheOcean
  };

  // The pastel effect; ranges are (min, max) pairs of unit values.
  struct sPastel {
    sPastel();

    Vector2 RGBRange;
    Vector2 HSLSaturationRange;
    Vector2 HSLLuminanceRange;
    Vector2 HSVSaturationRange;
    Vector2 HSVValueRange;
    float Strength;
    EPastelMethod Method;
  };

  // One tone-map look: its label, the resource name of its lookup image ("" for None), and whether the
  // image holds one curve per colour channel (false for None, Gotham and Inkwell, which the program reads
  // in a way of their own).
  struct sToneMapID {
    std::string name;
    std::string imageName;
    bool perChannel;
  };

  // The (min, max) ranges of the range-coded parameters.
  struct sRanges {
    Vector2 VignetteBegin;
    Vector2 BlackPoint;
    Vector2 WhitePoint;
    Vector2 ToneCurveKestrinStrength;
    Vector2 PouliCCSaturationExponent;
    Vector2 Temperature;
    Vector2 Exposure;
    Vector2 ExponentialBrightnessStrength;
    Vector2 SaturationStrength;
    Vector2 ExponentialSaturationStrength;
    Vector2 ColorContrastStrength;
    Vector2 LuminanceContrastStrength;
    Vector2 VibrancyStrength;
    Vector2 YuanShadowsStrength;
    Vector2 YuanHighlightsStrength;
    Vector2 HSVHueOffset;
  };

  static const sRanges s_ranges;
  // One entry per EToneMap value, in order.
  static const std::vector<sToneMapID> s_toneMapIDs;

  // ---- Construction and attachment -----------------------------------------------------------------------

  // Every parameter at its default; touches no device and no program.
  CColorAdjustments();
  // Releases nothing: the owner hands the stage a null tone-map texture (ToneMapTexture(nullptr)) first.
  virtual ~CColorAdjustments();
  // Called once by every setter after it applied a change; empty here.
  virtual void Process();

  CColorAdjustments(const CColorAdjustments&) = delete;
  CColorAdjustments& operator=(const CColorAdjustments&) = delete;
  CColorAdjustments(CColorAdjustments&&) = delete;
  CColorAdjustments& operator=(CColorAdjustments&&) = delete;

  // The owner of the programs and the slot whose program this stage configures; neither is owned. Until
  // both are attached the setters only store their values (there is no program they could touch).
  void Shader(IShaderSets* sets, IShaderSetsShaderProgram* program);

  // ---- Tone-map lookup texture ------------------------------------------------------------------------

  // The texture of the look that was selected when it was loaded, or null. Owned by the stage.
  QV::Graphics::ITexture2D* ToneMapTexture() const { return m_toneMapTexture; }
  // Replaces the texture, deleting the one held first through the current device; the template stays.
  void ToneMapTexture(QV::Graphics::ITexture2D* texture);
  // Loads the lookup image of the selected look into a texture when there is none yet and the tone map is
  // in use. A missing image is logged and leaves the texture null (the program then leaves the look out).
  void CreateToneMapTexture();

  // ---- The colour program -------------------------------------------------------------------------------

  // Generates the slot's program when the slot is empty and a feature is in use; with a program present,
  // sets all its uniforms from the parameters. Arguments: framebuffer fetch (the input colour is the
  // framebuffer's instead of img0's), the output size and the split reference rectangle (for "uSplit"),
  // the colour space and illuminant of the luminance and Pouli functions, the varying limit of the vertex
  // stage, the precisions of img0 and img1 (img0 above lowp also clamps the input), and the float
  // precision of both stages.
  void CreateColorAdjustmentShader(bool framebufferFetch, const QV::Math::CIVector2<int>& outputSize,
                                   const QV::Math::CIVector4<int>& splitReference, EColorSpace colorSpace,
                                   EIlluminant illuminant, int maxTextureVaryings, EShaderPrecision img0Precision,
                                   EShaderPrecision img1Precision, EShaderPrecision precision);

  // Feature predicates: whether a feature is compiled into the program. "Differs" means more than 1e-6 apart.
  bool UseVignette() const;
  bool UseVignetteTransparent() const;
  bool UseVignetteNonlinearBlending() const;
  bool UsePhotoFilter() const;
  bool UseSplit() const;
  bool UseShadows() const;
  bool UseHighlights() const;
  bool UseBlackPoint() const;
  bool UseWhitePoint() const;
  // A look of the table other than None, and a strength or its multiplier different from 0.
  bool UseToneMap() const;
  bool UseToneCurveKestrin() const;
  bool UsePouliCC() const;
  bool UsePouliCCSaturationExponent() const;
  bool UseGrayscale() const;
  bool UseGrayscaleAtEnd() const;
  // A method of the table other than None, and a strength above 0.
  bool UsePastel() const;
  bool UseTemperature() const;
  bool UseExposure() const;
  bool UseExponentialBrightness() const;
  bool UseSaturation() const;
  bool UseExponentialSaturation() const;
  bool UseColorContrast() const;
  bool UseLuminanceContrast() const;
  bool UseVibrancy() const;
  bool UseEffectStrength() const;
  bool UseYuanShadows() const;
  bool UseYuanHighlights() const;
  bool UseHSVHueOffset() const;
  // The program reads the unadjusted image img1 (effect mix, split view or Pouli correction).
  bool UseImg1() const;
  // The program reads the tone-map texture img2: the tone map is in use and its texture is loaded.
  bool UseImg2() const;

  // Uniform values the program needs in another form than stored.
  void ExponentialBrightnessStrengthForShader(float& mode, float& strength) const;
  float ExponentialSaturationStrengthForShader() const;
  float EffectStrengthForShader() const;

  // ---- Vignette and split view ------------------------------------------------------------------------

  // (inner, outer) radius of the vignette's transition, never two equal edges.
  Vector2 VignetteRangeWithSharpness() const;
  // The vignette colour as the program blends it (decoded to linear light without nonlinear blending).
  Vector4 VignetteColorForShader() const;
  // The split point in output pixels (xy) and the split direction (zw), from the output size and the
  // reference rectangle in whose units the split point is given.
  Vector4 SplitForShader(int width, int height, const QV::Math::CIVector4<int>& reference) const;
  // Switches the split view; a change retires the program.
  void Split(bool on);
  // Set one component of the split point, or the angle in radians; while the split is on, "uSplit" is sent
  // to every variant of the slot at once.
  void SplitPointX(float x, int width, int height, const QV::Math::CIVector4<int>& reference);
  void SplitPointY(float y, int width, int height, const QV::Math::CIVector4<int>& reference);
  void SplitAngle(float angle, int width, int height, const QV::Math::CIVector4<int>& reference);
  float SplitAngle() const { return m_splitAngle; }

  // ---- Coding of the parameters -----------------------------------------------------------------------
  // EncodeX() const: the current unit value; static EncodeX(value): the unit value of a real value;
  // DecodeX(unit): the real value; DescriptionX(unit): its text; ValueX(text): the unit value of a text.

  float EncodeVignetteBegin() const;
  static float EncodeVignetteBegin(float value);
  static float DecodeVignetteBegin(float unitValue);
  static std::string DescriptionVignetteBegin(float unitValue);
  static float ValueVignetteBegin(std::string_view text);

  float EncodeBlackPoint() const;
  static float EncodeBlackPoint(float value);
  static float DecodeBlackPoint(float unitValue);
  static std::string DescriptionBlackPoint(float unitValue);
  static float ValueBlackPoint(std::string_view text);

  float EncodeWhitePoint() const;
  static float EncodeWhitePoint(float value);
  static float DecodeWhitePoint(float unitValue);
  static std::string DescriptionWhitePoint(float unitValue);
  static float ValueWhitePoint(std::string_view text);

  float EncodeToneCurveKestrinStrength() const;
  static float EncodeToneCurveKestrinStrength(float value);
  static float DecodeToneCurveKestrinStrength(float unitValue);
  static std::string DescriptionToneCurveKestrinStrength(float unitValue);
  static float ValueToneCurveKestrinStrength(std::string_view text);

  // No text form of its own: the registry shows the unit value.
  float EncodePouliCCSaturationExponent() const;
  static float EncodePouliCCSaturationExponent(float value);
  static float DecodePouliCCSaturationExponent(float unitValue);

  float EncodeTemperature() const;
  static float EncodeTemperature(float value);
  static float DecodeTemperature(float unitValue);
  static std::string DescriptionTemperature(float unitValue);
  static float ValueTemperature(std::string_view text);

  float EncodeExposure() const;
  static float EncodeExposure(float value);
  static float DecodeExposure(float unitValue);
  static std::string DescriptionExposure(float unitValue);
  static float ValueExposure(std::string_view text);

  float EncodeExponentialBrightnessStrength() const;
  static float EncodeExponentialBrightnessStrength(float value);
  static float DecodeExponentialBrightnessStrength(float unitValue);
  static std::string DescriptionExponentialBrightnessStrength(float unitValue);
  static float ValueExponentialBrightnessStrength(std::string_view text);

  float EncodeSaturationStrength() const;
  static float EncodeSaturationStrength(float value);
  static float DecodeSaturationStrength(float unitValue);
  static std::string DescriptionSaturationStrength(float unitValue);
  static float ValueSaturationStrength(std::string_view text);

  float EncodeExponentialSaturationStrength() const;
  static float EncodeExponentialSaturationStrength(float value);
  static float DecodeExponentialSaturationStrength(float unitValue);
  static std::string DescriptionExponentialSaturationStrength(float unitValue);
  static float ValueExponentialSaturationStrength(std::string_view text);

  float EncodeColorContrastStrength() const;
  static float EncodeColorContrastStrength(float value);
  static float DecodeColorContrastStrength(float unitValue);
  static std::string DescriptionColorContrastStrength(float unitValue);
  static float ValueColorContrastStrength(std::string_view text);

  float EncodeLuminanceContrastStrength() const;
  static float EncodeLuminanceContrastStrength(float value);
  static float DecodeLuminanceContrastStrength(float unitValue);
  static std::string DescriptionLuminanceContrastStrength(float unitValue);
  static float ValueLuminanceContrastStrength(std::string_view text);

  float EncodeVibrancyStrength() const;
  static float EncodeVibrancyStrength(float value);
  static float DecodeVibrancyStrength(float unitValue);
  static std::string DescriptionVibrancyStrength(float unitValue);
  static float ValueVibrancyStrength(std::string_view text);

  float EncodeYuanShadowsStrength() const;
  static float EncodeYuanShadowsStrength(float value);
  static float DecodeYuanShadowsStrength(float unitValue);
  static std::string DescriptionYuanShadowsStrength(float unitValue);
  static float ValueYuanShadowsStrength(std::string_view text);

  float EncodeYuanHighlightsStrength() const;
  static float EncodeYuanHighlightsStrength(float value);
  static float DecodeYuanHighlightsStrength(float unitValue);
  static std::string DescriptionYuanHighlightsStrength(float unitValue);
  static float ValueYuanHighlightsStrength(std::string_view text);

  float EncodeHSVHueOffset() const;
  static float EncodeHSVHueOffset(float value);
  static float DecodeHSVHueOffset(float unitValue);
  static std::string DescriptionHSVHueOffset(float unitValue);
  static float ValueHSVHueOffset(std::string_view text);

  // Enumerations. Decoding is capped into the table at both ends (not-a-number gives the first value),
  // so a decoded value always names an entry.
  float EncodeToneMap() const;
  static float EncodeToneMap(EToneMap toneMap);
  static EToneMap DecodeToneMap(float unitValue);
  static std::string DescriptionToneMap(float unitValue);
  static float ValueToneMap(std::string_view text);

  float EncodePastelMethod() const;
  static float EncodePastelMethod(EPastelMethod method);
  static EPastelMethod DecodePastelMethod(float unitValue);
  static std::string DescriptionPastelMethod(float unitValue);
  static float ValuePastelMethod(std::string_view text);

  // Unit-stored parameters: the member as it stands.
  float EncodeVignetteEnd() const { return VignetteRange.y; }
  float EncodeVignetteSharpness() const { return VignetteSharpness; }
  float EncodeVignetteColorR() const { return VignetteColor.x; }
  float EncodeVignetteColorG() const { return VignetteColor.y; }
  float EncodeVignetteColorB() const { return VignetteColor.z; }
  float EncodePhotoFilterStrength() const { return PhotoFilterStrength; }
  float EncodePhotoFilterStrengthMultiplier() const { return PhotoFilterStrengthMultiplier; }
  float EncodePhotoFilterColorR() const { return PhotoFilterColor.x; }
  float EncodePhotoFilterColorG() const { return PhotoFilterColor.y; }
  float EncodePhotoFilterColorB() const { return PhotoFilterColor.z; }
  float EncodeShadowsStrength() const { return Shadows.strength; }
  float EncodeShadowsWidth() const { return Shadows.width; }
  float EncodeHighlightsStrength() const { return Highlights.strength; }
  float EncodeHighlightsWidth() const { return Highlights.width; }
  float EncodeToneMapStrength() const { return ToneMapStrength; }
  float EncodeToneMapStrengthMultiplier() const { return ToneMapStrengthMultiplier; }
  float EncodeToneCurveKestrinToeStrength() const { return ToneCurveKestrinToeStrength; }
  float EncodeToneCurveKestrinShoulderStrength() const { return ToneCurveKestrinShoulderStrength; }
  float EncodePastelStrength() const { return Pastel.Strength; }
  float EncodePastelRGBRangeMin() const { return Pastel.RGBRange.x; }
  float EncodePastelRGBRangeMax() const { return Pastel.RGBRange.y; }
  float EncodePastelHSLSaturationRangeMin() const { return Pastel.HSLSaturationRange.x; }
  float EncodePastelHSLSaturationRangeMax() const { return Pastel.HSLSaturationRange.y; }
  float EncodePastelHSLLuminanceRangeMin() const { return Pastel.HSLLuminanceRange.x; }
  float EncodePastelHSLLuminanceRangeMax() const { return Pastel.HSLLuminanceRange.y; }
  float EncodePastelHSVSaturationRangeMin() const { return Pastel.HSVSaturationRange.x; }
  float EncodePastelHSVSaturationRangeMax() const { return Pastel.HSVSaturationRange.y; }
  float EncodePastelHSVValueRangeMin() const { return Pastel.HSVValueRange.x; }
  float EncodePastelHSVValueRangeMax() const { return Pastel.HSVValueRange.y; }
  float EncodeEffectStrength() const { return EffectStrength; }

  // ---- Named adjustments --------------------------------------------------------------------------------
  // 55 per stage, each name formed from its format with "%@" replaced by the caller's prefix.

  // Appends all 55 names, each with the group.
  static void AddAdjustments(AdjustmentList& list, const std::string& prefix, const AdjustmentGroup& group);
  // The 48 adjustments that have a text form (all but the seven switches).
  static void AddValueDescriptionAdjustmentBlocks(const RegisterValueDescriptionBlock& registerBlock,
                                                  const std::string& prefix);
  static void AddDescriptionValueAdjustmentBlocks(const RegisterDescriptionValueBlock& registerBlock,
                                                  const std::string& prefix);
  // All 55: getters of the current unit value and setters calling DecodeAdjustmentX on this stage.
  void AddGetAdjustmentBlocks(const RegisterGetAdjustmentBlock& registerBlock, const std::string& prefix) const;
  void AddSetAdjustmentBlocks(const RegisterSetAdjustmentBlock& registerBlock, const std::string& prefix);
  // All 55: what the getter answers after the setter, from the values alone.
  static void AddValueAfterSetAdjustmentBlocks(const RegisterValueAfterSetBlock& registerBlock, const std::string& prefix);

  // Setters, one per adjustment, taking the unit value. A value that does not change the parameter (and a
  // unit value that is not a finite number) does nothing at all; otherwise the value is stored, the
  // uniform updated or the program retired as the parameter needs, and Process() called once.
  void DecodeAdjustmentVignetteEnable(float unitValue);
  void DecodeAdjustmentVignetteBegin(float unitValue);
  void DecodeAdjustmentVignetteEnd(float unitValue);
  void DecodeAdjustmentVignetteSharpness(float unitValue);
  void DecodeAdjustmentVignetteColorR(float unitValue);
  void DecodeAdjustmentVignetteColorG(float unitValue);
  void DecodeAdjustmentVignetteColorB(float unitValue);
  void DecodeAdjustmentVignetteTransparentEnable(float unitValue);
  void DecodeAdjustmentVignetteNonlinearBlendingEnable(float unitValue);
  void DecodeAdjustmentPhotoFilterEnable(float unitValue);
  void DecodeAdjustmentPhotoFilterStrength(float unitValue);
  void DecodeAdjustmentPhotoFilterStrengthMultiplier(float unitValue);
  void DecodeAdjustmentPhotoFilterR(float unitValue);
  void DecodeAdjustmentPhotoFilterG(float unitValue);
  void DecodeAdjustmentPhotoFilterB(float unitValue);
  void DecodeAdjustmentShadowsStrength(float unitValue);
  void DecodeAdjustmentShadowsWidth(float unitValue);
  void DecodeAdjustmentHighlightsStrength(float unitValue);
  void DecodeAdjustmentHighlightsWidth(float unitValue);
  void DecodeAdjustmentBlackPoint(float unitValue);
  void DecodeAdjustmentWhitePoint(float unitValue);
  void DecodeAdjustmentToneMap(float unitValue);
  void DecodeAdjustmentToneMapStrength(float unitValue);
  void DecodeAdjustmentToneMapStrengthMultiplier(float unitValue);
  void DecodeAdjustmentToneCurveKestrinStrength(float unitValue);
  void DecodeAdjustmentToneCurveKestrinToeStrength(float unitValue);
  void DecodeAdjustmentToneCurveKestrinShoulderStrength(float unitValue);
  void DecodeAdjustmentPouliColorCorrectionEnable(float unitValue);
  void DecodeAdjustmentPouliSaturationExponent(float unitValue);
  void DecodeAdjustmentGrayscaleEnable(float unitValue);
  void DecodeAdjustmentGrayscaleAtEndEnable(float unitValue);
  void DecodeAdjustmentPastelMethod(float unitValue);
  void DecodeAdjustmentPastelStrength(float unitValue);
  void DecodeAdjustmentPastelRGBRangeMin(float unitValue);
  void DecodeAdjustmentPastelRGBRangeMax(float unitValue);
  void DecodeAdjustmentPastelHSLSaturationRangeMin(float unitValue);
  void DecodeAdjustmentPastelHSLSaturationRangeMax(float unitValue);
  void DecodeAdjustmentPastelHSLLuminanceRangeMin(float unitValue);
  void DecodeAdjustmentPastelHSLLuminanceRangeMax(float unitValue);
  void DecodeAdjustmentPastelHSVSaturationRangeMin(float unitValue);
  void DecodeAdjustmentPastelHSVSaturationRangeMax(float unitValue);
  void DecodeAdjustmentPastelHSVValueRangeMin(float unitValue);
  void DecodeAdjustmentPastelHSVValueRangeMax(float unitValue);
  void DecodeAdjustmentTemperature(float unitValue);
  void DecodeAdjustmentExposure(float unitValue);
  void DecodeAdjustmentExponentialBrightnessStrength(float unitValue);
  void DecodeAdjustmentSaturationStrength(float unitValue);
  void DecodeAdjustmentExponentialSaturationStrength(float unitValue);
  void DecodeAdjustmentColorContrastStrength(float unitValue);
  void DecodeAdjustmentLuminanceContrastStrength(float unitValue);
  void DecodeAdjustmentVibrancyStrength(float unitValue);
  void DecodeAdjustmentEffectStrength(float unitValue);
  void DecodeAdjustmentYuanShadowsStrength(float unitValue);
  void DecodeAdjustmentYuanHighlightsStrength(float unitValue);
  void DecodeAdjustmentHSVHueOffset(float unitValue);
  // Whole-vector forms the component setters go through; neither calls Process().
  void DecodeAdjustmentVignetteRange(const Vector2& range);
  void DecodeAdjustmentPhotoFilterRGB(const Vector3& color);

  // ---- Parameters ---------------------------------------------------------------------------------------

  // Offset (xy) and scale (zw) of the output within the whole image, in texture coordinates; the renderer
  // writes it per high-resolution tile and restores (0, 0, 1, 1).
  Vector4 VignetteTransform{0.0f, 0.0f, 1.0f, 1.0f};
  // Unit R, G, B; the fourth component stays 1.
  Vector4 VignetteColor{0.0f, 0.0f, 0.0f, 1.0f};
  // (begin, end): begin range-coded (s_ranges.VignetteBegin), end a unit value; radii from the image
  // centre in texture coordinates (0.707107 reaches the corners).
  Vector2 VignetteRange{0.707107f, 0.83f};
  float VignetteSharpness = 0.0f;
  bool VignetteEnable = false;
  bool VignetteTransparentEnable = false;
  bool VignetteNonlinearBlendingEnable = true;
  Vector3 PhotoFilterColor{0.9254f, 0.5411f, 0.0f};
  float PhotoFilterStrength = 1.0f;
  float PhotoFilterStrengthMultiplier = 1.0f;
  bool PhotoFilterEnable = false;
  Vector2 SplitPoint{0.0f, 0.0f};
  bool SplitEnable = false;
  sShadowsHighlights Shadows{0.0f, 0.85f};
  sShadowsHighlights Highlights{1.0f, 0.85f};
  // (black point, white point), real values.
  Vector2 BlackAndWhitePoint{0.0f, 1.0f};
  // How the tone-map texture is sampled; default-constructed (nothing set) while there is no texture.
  QV::Graphics::CTextureTemplate ToneMapTextureTemplate;
  float ToneMapStrength = 1.0f;
  float ToneMapStrengthMultiplier = 1.0f;
  EToneMap ToneMap = EToneMap::None;
  // Contrast of the tone curve (range-coded); 1 means no curve.
  float ToneCurveKestrinStrength = 1.0f;
  float ToneCurveKestrinToeStrength = 1.0f;
  float ToneCurveKestrinShoulderStrength = 1.0f;
  float PouliCCSaturationExponent = 1.0f;
  bool PouliColorCorrectionEnable = false;
  bool GrayscaleEnable = false;
  bool GrayscaleAtEndEnable = false;
  sPastel Pastel;
  float Temperature = 0.0f;
  float Exposure = 0.0f;
  float ExponentialBrightnessStrength = 1.0f;
  float SaturationStrength = 1.0f;
  float ExponentialSaturationStrength = 1.0f;
  float ColorContrastStrength = 1.0f;
  float LuminanceContrastStrength = 1.0f;
  float VibrancyStrength = 0.0f;
  // Mix of the adjusted colour with the unadjusted input (unit value).
  float EffectStrength = 1.0f;
  float YuanShadowsStrength = 0.0f;
  float YuanHighlightsStrength = 0.0f;
  float HSVHueOffset = 0.0f;
  // Set by Shader(); not owned.
  IShaderSets* ShaderSets = nullptr;
  IShaderSetsShaderProgram* ShaderSetsShaderProgram = nullptr;

private:
  // The rules of the 55 adjustments, in registration order.
  static const CStageAdjustmentTable<CColorAdjustments>& AdjustmentTable();
  // The entry of the selected look, or null for None and for a value outside the table.
  const sToneMapID* SelectedToneMapID() const;
  // True when both attachments are there, so setters may reach the program and its owner.
  bool Attached() const { return ShaderSets != nullptr && ShaderSetsShaderProgram != nullptr; }
  // Runs f on the slot's current program pointer (IShaderProgram*&); nothing when not attached.
  template <typename F>
  void WithSlotProgram(F f);
  // DeleteShaderProgram for the slot, then ShaderProgramsChanged.
  void RetireProgram();
  // Forgets the tone-map texture (deleting it) and its template, for a change of look or of use.
  void DropToneMapTexture();
  // Uniform writes through the slot (every variant).
  void SlotUniform1f(const std::string& name, float value);
  void SlotUniform2f(const std::string& name, const Vector2& value);
  void SlotUniform4f(const std::string& name, const Vector4& value);
  // Sets every uniform of the features in use on the program, from the parameters.
  void SetProgramUniforms(QV::Graphics::IShaderProgram* program, const QV::Math::CIVector2<int>& outputSize,
                          const QV::Math::CIVector4<int>& splitReference, bool toneMapInProgram);

  float m_splitAngle = 0.0f;
  QV::Graphics::ITexture2D* m_toneMapTexture = nullptr;
};

}  // namespace QV::Shaders
