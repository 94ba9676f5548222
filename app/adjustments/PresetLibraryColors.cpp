// The colour blocks of the preset files (see PresetLibrary.h for their form).

#include <charconv>
#include <map>

#include "app/adjustments/ColorPalette.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/renderer/ColorGraphicsController.h"

namespace PresetLibraryColors {

bool Fail(std::string* message, const std::string& text) {
  if (message) *message = text;
  return false;
}

// A whole number of the text; false for anything else.
bool ReadWhole(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// A unit value of the text (read locale-independently); false for anything else.
bool ReadUnit(std::string_view text, double& value) {
  float number = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  if (!(number >= 0.0f && number <= 1.0f)) return false;
  value = double(number);
  return true;
}

// The basic colour stage's settings by their word.
double* BasicSetting(sColorTreatment& t, std::string_view word) {
  static const std::map<std::string_view, double sColorTreatment::*> settings = {
      {"contrast", &sColorTreatment::contrast},       {"brightness", &sColorTreatment::brightness},
      {"saturation", &sColorTreatment::saturation},   {"vibrance", &sColorTreatment::vibrance},
      {"shadows", &sColorTreatment::shadows},         {"highlights", &sColorTreatment::highlights},
      {"exposure", &sColorTreatment::exposure},       {"temperature", &sColorTreatment::temperature},
      {"hue", &sColorTreatment::hueShift}};
  const auto found = settings.find(word);
  return found != settings.end() ? &(t.*(found->second)) : nullptr;
}

}  // namespace PresetLibraryColors

bool ReadColorPresetLine(const std::vector<std::string_view>& words, sColorPreset& preset, std::string* message) {
  using namespace PresetLibraryColors;
  sColorTreatment& t = preset.treatment;
  const std::string_view key = words.front();
  const std::string where = " in the colour " + preset.name;
  const auto one = [&]() -> std::optional<std::string_view> {
    if (words.size() != 2) return std::nullopt;
    return words[1];
  };

  if (key == "group") {
    if (!one() || words[1].empty()) return Fail(message, "\"group\" needs one name" + where);
    preset.group = std::string(words[1]);
    return true;
  }
  if (key == "palette") {
    if (words.size() < 2) return Fail(message, "\"palette\" needs colours" + where);
    for (std::size_t i = 1; i < words.size(); ++i) {
      std::string why;
      if (!ColorPalette::isPaletteWord(words[i], &why)) return Fail(message, why + where);
      preset.palette.emplace_back(words[i]);
    }
    return true;
  }
  if (key == "source") {
    static const std::map<std::string_view, int> sources = {
        {"luminance", ColorGraphicsController::kSourceLuminance},
        {"hue", ColorGraphicsController::kSourceHue},
        {"saturation", ColorGraphicsController::kSourceSaturation},
        {"lookup", ColorGraphicsController::kSourceLookupTable}};
    const auto found = one() ? sources.find(words[1]) : sources.end();
    if (found == sources.end())
      return Fail(message, "\"source\" is luminance, hue, saturation or lookup" + where);
    t.gradientSource = found->second;
    t.useColorTexture = true;
    t.normal = false;
    return true;
  }
  if (key == "blend") {
    if (words.size() == 2 && words[1] == "replace") {
      t.blendMode = 7;
      return true;
    }
    if (words.size() == 2 && words[1] == "softlight") {
      t.blendMode = 8;
      return true;
    }
    static const std::map<std::string_view, int> parts = {{"lightness", 1}, {"hue", 2}, {"saturation", 4}};
    int mode = 0;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const auto found = parts.find(words[i]);
      if (found == parts.end() || (mode & found->second) != 0)
        return Fail(message, "\"blend\" is replace, softlight, or some of lightness, hue and saturation" + where);
      mode |= found->second;
    }
    if (mode == 0) return Fail(message, "\"blend\" needs what it takes" + where);
    // All three parts are the replacement.
    t.blendMode = mode == 7 ? 7 : mode;
    return true;
  }
  if (key == "order") {
    static const std::map<std::string_view, int> orders = {{"ascending", 0}, {"descending", 1}, {"given", 2}};
    const auto found = one() ? orders.find(words[1]) : orders.end();
    if (found == orders.end()) return Fail(message, "\"order\" is ascending, descending or given" + where);
    t.sortOrder = found->second;
    return true;
  }
  if (key == "model") {
    if (!one() || (words[1] != "hsv" && words[1] != "hsl")) return Fail(message, "\"model\" is hsl or hsv" + where);
    t.hsv = words[1] == "hsv";
    return true;
  }
  if (key == "nearest" || key == "sepia" || key == "grey") {
    if (words.size() != 1) return Fail(message, "\"" + std::string(key) + "\" takes no value" + where);
    if (key == "nearest") t.interpolate = false;
    if (key == "sepia") t.sepia = true;
    if (key == "grey") t.grayscale = true;
    if (key != "nearest") t.normal = false;
    return true;
  }
  if (key == "simplified") {
    int levels = 0;
    if (!one() || !ReadWhole(words[1], levels) || levels < 2 || levels > 32)
      return Fail(message, "\"simplified\" needs a number of bands from 2 to 32" + where);
    t.simplified = true;
    t.simplificationLevel = levels;
    t.normal = false;
    return true;
  }
  if (key == "recolor") {
    if (!one() || (words[1] != "on" && words[1] != "off")) return Fail(message, "\"recolor\" is on or off" + where);
    t.recolor = words[1] == "on";
    return true;
  }
  if (double* setting = BasicSetting(t, key)) {
    double value = 0.0;
    if (!one() || !ReadUnit(words[1], value))
      return Fail(message, "\"" + std::string(key) + "\" needs a value from 0 to 1" + where);
    *setting = value;
    return true;
  }
  return Fail(message, "unknown word \"" + std::string(key) + "\"" + where);
}

bool FinishColorPreset(sColorPreset& preset, std::string* message) {
  using PresetLibraryColors::Fail;
  const sColorTreatment& t = preset.treatment;
  if (t.useColorTexture && preset.palette.empty())
    return Fail(message, "the colour " + preset.name + " has a source but no palette");
  if (!t.useColorTexture && !preset.palette.empty())
    return Fail(message, "the colour " + preset.name + " has a palette but no source to use it");
  if (t.blendMode != 6 && !t.useColorTexture)
    return Fail(message, "the colour " + preset.name + " has a blend but no source to blend");
  if (!t.recolor && !t.normal)
    return Fail(message, "the colour " + preset.name + " switches recolouring off and still recolours");
  return true;
}
