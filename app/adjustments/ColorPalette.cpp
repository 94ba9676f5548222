#include "app/adjustments/ColorPalette.h"

#include <array>
#include <cctype>

#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/ColorAnalysis.h"

namespace ColorPaletteDetail {

struct sPhotoWord {
  const char* word;
  int index;  // 0..3 allColors, 4 bright, 5 all four, 6 the bright four
};
constexpr std::array<sPhotoWord, 7> kPhotoWords{{{"photo.background", 0},
                                                 {"photo.primary", 1},
                                                 {"photo.secondary", 2},
                                                 {"photo.third", 3},
                                                 {"photo.bright", 4},
                                                 {"photo.all", 5},
                                                 {"photo.brights", 6}}};
constexpr std::array<const char*, 3> kHarmonies{"complement", "analogous", "triad"};

bool IsHexColor(std::string_view word) {
  if (word.size() != 7 || word.front() != '#') return false;
  for (char c : word.substr(1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

const sPhotoWord* PhotoWord(std::string_view word) {
  for (const sPhotoWord& entry : kPhotoWords)
    if (word == entry.word) return &entry;
  return nullptr;
}

// "name(argument)": the name and the argument; false for any other form.
bool SplitHarmony(std::string_view word, std::string_view& name, std::string_view& argument) {
  const std::size_t open = word.find('(');
  if (open == std::string_view::npos || word.back() != ')') return false;
  name = word.substr(0, open);
  argument = word.substr(open + 1, word.size() - open - 2);
  return true;
}

// A word that gives exactly one colour.
bool IsSingleColorWord(std::string_view word) {
  if (IsHexColor(word)) return true;
  const sPhotoWord* photo = PhotoWord(word);
  return photo != nullptr && photo->index <= 4;
}

// Greys from dark to light in place of the photo's colours when there is no photo.
ColorAnalysis::Colors NeutralColors() {
  return {tk::Color::white(0.2), tk::Color::white(0.4), tk::Color::white(0.6), tk::Color::white(0.8)};
}

ColorAnalysis::Colors PhotoColors(const sPhotoWord& photo, const ColorAnalysis* analysis) {
  const ColorAnalysis::Colors all = analysis != nullptr ? analysis->allColors() : NeutralColors();
  if (photo.index <= 3) return {all[std::size_t(photo.index)]};
  if (photo.index == 4) return {analysis != nullptr ? analysis->brightColor() : tk::Color::white(0.9)};
  if (photo.index == 5) return all;
  if (analysis != nullptr) return analysis->brightColors();
  return {tk::Color::white(0.75), tk::Color::white(0.8), tk::Color::white(0.85), tk::Color::white(0.9)};
}

ColorPalette::Colors WordColors(std::string_view word, const ColorAnalysis* analysis) {
  if (IsHexColor(word)) return {AppearanceUtility::colorWithHexString(word)};
  if (const sPhotoWord* photo = PhotoWord(word)) return PhotoColors(*photo, analysis);
  std::string_view name, argument;
  if (!SplitHarmony(word, name, argument) || !IsSingleColorWord(argument)) return {};
  const ColorPalette::Colors base = WordColors(argument, analysis);
  if (base.empty()) return {};
  if (name == "complement") return {AppearanceUtility::complimentaryColor(base.front())};
  if (name == "analogous") return AppearanceUtility::analogousColors(base.front(), 3, 12);
  if (name == "triad") return AppearanceUtility::triadColors(base.front());
  return {};
}

}  // namespace ColorPaletteDetail

bool ColorPalette::isPaletteWord(std::string_view word, std::string* why) {
  using namespace ColorPaletteDetail;
  const auto refuse = [&](const std::string& message) {
    if (why) *why = message;
    return false;
  };
  if (IsHexColor(word) || PhotoWord(word) != nullptr) return true;
  if (!word.empty() && word.front() == '#')
    return refuse("\"" + std::string(word) + "\" is no colour: write # and six hexadecimal digits");
  std::string_view name, argument;
  if (SplitHarmony(word, name, argument)) {
    bool known = false;
    for (const char* harmony : kHarmonies) known = known || name == harmony;
    if (!known) return refuse("\"" + std::string(name) + "\" is no harmony (complement, analogous or triad)");
    if (!IsSingleColorWord(argument))
      return refuse("\"" + std::string(word) + "\" needs one colour: a #RRGGBB or one colour of the photo");
    return true;
  }
  return refuse("\"" + std::string(word) + "\" is no palette colour");
}

bool ColorPalette::usesPhoto(std::string_view word) { return word.find("photo.") != std::string_view::npos; }

bool ColorPalette::usesPhoto(const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (usesPhoto(word)) return true;
  return false;
}

ColorPalette::Colors ColorPalette::colors(const std::vector<std::string>& words, const ColorAnalysis* analysis) {
  Colors result;
  for (const std::string& word : words) {
    const Colors some = ColorPaletteDetail::WordColors(word, analysis);
    result.insert(result.end(), some.begin(), some.end());
  }
  return result;
}
