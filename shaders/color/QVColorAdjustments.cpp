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

const CColorAdjustments::sToneMapID* CColorAdjustments::SelectedToneMapID() const {
  const auto index = static_cast<std::int64_t>(ToneMap);
  // The member is public: a value written directly may lie outside the table.
  if (index <= 0 || index >= static_cast<std::int64_t>(s_toneMapIDs.size())) return nullptr;
  return &s_toneMapIDs[static_cast<std::size_t>(index)];
}

}  // namespace QV::Shaders
