#include "shaders/color/QVColorAdjustments.h"

#include <array>
#include <cctype>

#include "foundation/CTestAdjustments.h"

namespace QV::Shaders {

using QV::Foundation::CTestAdjustments;
using Vector2 = CColorAdjustments::Vector2;

const CColorAdjustments::sRanges CColorAdjustments::s_ranges = {
    Vector2(0.0f, 0.707107f),  // VignetteBegin: up to the corners, a hair beyond sqrt(0.5)
    Vector2(-0.5f, 0.5f),      // BlackPoint
    Vector2(0.5f, 1.5f),       // WhitePoint
    Vector2(0.4f, 1.6f),       // ToneCurveKestrinStrength
    Vector2(0.4f, 1.6f),       // PouliCCSaturationExponent
    Vector2(-1.0f, 1.0f),      // Temperature
    Vector2(-2.0f, 2.0f),      // Exposure
    Vector2(0.5f, 1.5f),       // ExponentialBrightnessStrength
    Vector2(0.0f, 2.0f),       // SaturationStrength
    Vector2(0.0f, 2.0f),       // ExponentialSaturationStrength
    Vector2(0.5f, 1.5f),       // ColorContrastStrength
    Vector2(0.5f, 1.5f),       // LuminanceContrastStrength
    Vector2(-1.0f, 1.0f),      // VibrancyStrength
    Vector2(-1.0f, 1.0f),      // YuanShadowsStrength
    Vector2(-1.0f, 1.0f),      // YuanHighlightsStrength
    Vector2(0.0f, 1.0f),       // HSVHueOffset
};

namespace {

struct sLook {
  const char* name;
  bool perChannel;
};

// In EToneMap order. The three looks the program reads in ways of their own are not per channel.
constexpr std::array<sLook, 65> kLooks = {{
    {"None", false},
    {"Gotham", false},
    {"Amaro", true},
    {"Mayfair", true},
    {"Rise", true},
    {"Hudson", true},
    {"Valencia", true},
    {"XProII", true},
    {"Sierra", true},
    {"Willow", true},
    {"LoFi", true},
    {"Earlybird", true},
    {"Sutro", true},
    {"Toaster", true},
    {"Brannan", true},
    {"Inkwell", false},
    {"Walden", true},
    {"Hefe", true},
    {"Nashville", true},
    {"1977", true},
    {"Kelvin", true},
    {"CrossProcess", true},
    {"Portra", true},
    {"Provia", true},
    {"Velvia", true},
    {"Afterglow", true},
    {"August March", true},
    {"Aurora", true},
    {"Cold Heart", true},
    {"Electric", true},
    {"Golden Hour", true},
    {"Humming Bees", true},
    {"Midnight Hour", true},
    {"Moth Wings", true},
    {"Rivers and Rain", true},
    {"Snow White", true},
    {"Sparks", true},
    {"Twin Lungs", true},
    {"Wild at Heart", true},
    {"Window Warmth", true},
    {"Alice in Wonderland", true},
    {"Ambers", true},
    {"Blue Poppies", true},
    {"Blue Yellow Field", true},
    {"Carousel", true},
    {"Cold Desert", true},
    {"Digital Film", true},
    {"Documentary", true},
    {"Ghosts in Your Head", true},
    {"Good Luck Charm", true},
    {"Green Envy", true},
    {"Hummingbirds", true},
    {"Kiss Kiss", true},
    {"Left Hand Blues", true},
    {"Light Paradise", true},
    {"Lullabye", true},
    {"Old Postcards I", true},
    {"Old Postcards II", true},
    {"Peacock Feathers", true},
    {"Pistol", true},
    {"Ragdoll", true},
    {"Rose Thorns One", true},
    {"Rose Thorns Two", true},
    {"Set You Free", true},
    {"Toes in the Ocean", true},
}};

// "toneMap", the label with every word's first letter upper-cased and the blanks removed, ".png"
// ("Rivers and Rain" gives "toneMapRiversAndRain.png"); None has no image.
std::string ImageName(const std::string& label) {
  if (label == "None") return {};
  std::string name = "toneMap";
  bool wordStart = true;
  for (char c : label) {
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStart = false;
  }
  return name + ".png";
}

std::vector<CColorAdjustments::sToneMapID> MakeToneMapIDs() {
  std::vector<CColorAdjustments::sToneMapID> ids;
  ids.reserve(kLooks.size());
  for (const sLook& look : kLooks) ids.push_back({look.name, ImageName(look.name), look.perChannel});
  return ids;
}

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

const std::vector<CColorAdjustments::sToneMapID> CColorAdjustments::s_toneMapIDs = MakeToneMapIDs();

CColorAdjustments::sPastel::sPastel()
    : RGBRange(0.5f, 1.0f),
      HSLSaturationRange(0.25f, 0.95f),
      HSLLuminanceRange(0.85f, 0.95f),
      HSVSaturationRange(0.3f, 0.65f),
      HSVValueRange(0.5f, 1.0f),
      Strength(0.5f),
      Method(EPastelMethod::None) {}

CColorAdjustments::CColorAdjustments() = default;

CColorAdjustments::~CColorAdjustments() = default;

void CColorAdjustments::Process() {}

void CColorAdjustments::Shader(IShaderSets* sets, IShaderSetsShaderProgram* program) {
  ShaderSets = sets;
  ShaderSetsShaderProgram = program;
}

// ---- Range-coded parameters ---------------------------------------------------------------------------------

#define QV_COLOR_RANGE_CODING(X, member)                                                                     \
  float CColorAdjustments::Encode##X() const { return Encode##X(member); }                                   \
  float CColorAdjustments::Encode##X(float value) { return CAdjustmentCoding::EncodeFloat(value, s_ranges.X); } \
  float CColorAdjustments::Decode##X(float unitValue) {                                                      \
    return CAdjustmentCoding::DecodeFloat(unitValue, s_ranges.X);                                            \
  }

#define QV_COLOR_RANGE_TEXT(X)                                                                               \
  std::string CColorAdjustments::Description##X(float unitValue) {                                           \
    return CAdjustmentCoding::DescriptionFloat(unitValue, s_ranges.X);                                       \
  }                                                                                                          \
  float CColorAdjustments::Value##X(std::string_view text) { return CAdjustmentCoding::ValueFloat(text, s_ranges.X); }

QV_COLOR_RANGE_CODING(VignetteBegin, VignetteRange.x)
QV_COLOR_RANGE_TEXT(VignetteBegin)
QV_COLOR_RANGE_CODING(BlackPoint, BlackAndWhitePoint.x)
QV_COLOR_RANGE_TEXT(BlackPoint)
QV_COLOR_RANGE_CODING(WhitePoint, BlackAndWhitePoint.y)
QV_COLOR_RANGE_TEXT(WhitePoint)
QV_COLOR_RANGE_CODING(ToneCurveKestrinStrength, ToneCurveKestrinStrength)
QV_COLOR_RANGE_TEXT(ToneCurveKestrinStrength)
QV_COLOR_RANGE_CODING(PouliCCSaturationExponent, PouliCCSaturationExponent)
QV_COLOR_RANGE_CODING(Temperature, Temperature)
QV_COLOR_RANGE_TEXT(Temperature)
QV_COLOR_RANGE_CODING(Exposure, Exposure)
QV_COLOR_RANGE_TEXT(Exposure)
QV_COLOR_RANGE_CODING(ExponentialBrightnessStrength, ExponentialBrightnessStrength)
QV_COLOR_RANGE_TEXT(ExponentialBrightnessStrength)
QV_COLOR_RANGE_CODING(SaturationStrength, SaturationStrength)
QV_COLOR_RANGE_TEXT(SaturationStrength)
QV_COLOR_RANGE_CODING(ExponentialSaturationStrength, ExponentialSaturationStrength)
QV_COLOR_RANGE_TEXT(ExponentialSaturationStrength)
QV_COLOR_RANGE_CODING(ColorContrastStrength, ColorContrastStrength)
QV_COLOR_RANGE_TEXT(ColorContrastStrength)
QV_COLOR_RANGE_CODING(LuminanceContrastStrength, LuminanceContrastStrength)
QV_COLOR_RANGE_TEXT(LuminanceContrastStrength)
QV_COLOR_RANGE_CODING(VibrancyStrength, VibrancyStrength)
QV_COLOR_RANGE_TEXT(VibrancyStrength)
QV_COLOR_RANGE_CODING(YuanShadowsStrength, YuanShadowsStrength)
QV_COLOR_RANGE_TEXT(YuanShadowsStrength)
QV_COLOR_RANGE_CODING(YuanHighlightsStrength, YuanHighlightsStrength)
QV_COLOR_RANGE_TEXT(YuanHighlightsStrength)
QV_COLOR_RANGE_CODING(HSVHueOffset, HSVHueOffset)
QV_COLOR_RANGE_TEXT(HSVHueOffset)

#undef QV_COLOR_RANGE_CODING
#undef QV_COLOR_RANGE_TEXT

// ---- Enumerations -------------------------------------------------------------------------------------------

float CColorAdjustments::EncodeToneMap() const { return EncodeToneMap(ToneMap); }

float CColorAdjustments::EncodeToneMap(EToneMap toneMap) {
  return CAdjustmentCoding::EncodeCount(static_cast<int>(toneMap), static_cast<int>(s_toneMapIDs.size()) - 1);
}

CColorAdjustments::EToneMap CColorAdjustments::DecodeToneMap(float unitValue) {
  return static_cast<EToneMap>(ToneMapLabels().Decode(unitValue));
}

std::string CColorAdjustments::DescriptionToneMap(float unitValue) { return ToneMapLabels().Description(unitValue); }

float CColorAdjustments::ValueToneMap(std::string_view text) { return ToneMapLabels().Value(text); }

float CColorAdjustments::EncodePastelMethod() const { return EncodePastelMethod(Pastel.Method); }

float CColorAdjustments::EncodePastelMethod(EPastelMethod method) {
  return PastelMethodLabels().Encode(static_cast<int>(method));
}

EPastelMethod CColorAdjustments::DecodePastelMethod(float unitValue) {
  return static_cast<EPastelMethod>(PastelMethodLabels().Decode(unitValue));
}

std::string CColorAdjustments::DescriptionPastelMethod(float unitValue) {
  return PastelMethodLabels().Description(unitValue);
}

float CColorAdjustments::ValuePastelMethod(std::string_view text) { return PastelMethodLabels().Value(text); }

const CColorAdjustments::sToneMapID* CColorAdjustments::SelectedToneMapID() const {
  const auto index = static_cast<std::int64_t>(ToneMap);
  // The member is public: a value written directly may lie outside the table.
  if (index <= 0 || index >= static_cast<std::int64_t>(s_toneMapIDs.size())) return nullptr;
  return &s_toneMapIDs[static_cast<std::size_t>(index)];
}

}  // namespace QV::Shaders
