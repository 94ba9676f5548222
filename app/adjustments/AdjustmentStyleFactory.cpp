#include "app/adjustments/AdjustmentStyleFactory.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentTarget.h"
#include "app/adjustments/PresetLibrary.h"
#include "foundation/CLog.h"
#include "platform/toolkit/values/Image.h"

using QV::Foundation::CLog;

namespace {

// The presets carried in the program; a broken file is a logged error and its presets are missing.
std::map<std::string, AdjustmentStyleFactory::Preset> BuiltInPresets() {
  CPresetLibrary library;
  std::string error;
  if (!library.LoadBuiltIn(&error)) CLog::Line("AdjustmentStyleFactory: the built-in presets are broken: " + error);
  std::map<std::string, AdjustmentStyleFactory::Preset> presets;
  for (const sPreset& preset : library.Presets()) presets[preset.code] = CPresetLibrary::Sender(preset);
  return presets;
}

std::map<std::string, AdjustmentStyleFactory::Preset>& Presets() {
  static std::map<std::string, AdjustmentStyleFactory::Preset> presets = BuiltInPresets();
  return presets;
}

// The texture name handed to the painting last; empty before the first.
std::string& LastDryBrushImageName() {
  static std::string name;
  return name;
}

}  // namespace

const std::vector<std::string>& AdjustmentStyleFactory::styleTypes() {
  // The labels are English: the application has no string tables yet. Codes are never translated.
  static const std::vector<std::string> types = {
      kBaseStyleCode,
      "~Oil", "O1", "O2", "O3", "O4", "O5", "O6",
      "~Washed", "W1", "W2", "W3", "WX", "WY", "W4", "W5", "W6", "WJ", "W7", "W8",
      "~Medium", "M1", "M2", "M3", "M4", "M5",
      "~Natural", "N1", "N2", "N3", "N4", "N5", "N6", "N7",
      "~Hatched", "H1", "H2", "H3", "H4",
      "~Simple", "S1", "S2", "S3", "S3A", "S4", "S5", "S6", "S7",
      "~Frayed", "F1", "F2", "F3", "F4",
      "~Gloss", "G1", "G2", "G3",
      "~Lead", "L1", "L2",
      "~Bold", "B1", "B2", "B3", "B4", "B5",
      "~Abstract", "A1", "A2", "A3", "A4", "A5",
      "~Prominent", "P1", "P2", "P3", "P4", "P5", "P6",
      "~Experimental", "E1", "E2", "E3", "E4", "E5", "E6", "E7",
      "~Illustration", "I1", "I2", "I3", "I4", "IA", "IB", "IC", "ID", "IE", "IF", "I5", "I6", "IJ", "IK", "IL",
      "IM", "IN", "IO", "IP", "IQ", "IR", "IS", "I7", "I8", "IW", "IX", "IY", "IZ"};
  return types;
}

namespace {

// What each category paints like. The words are English: the application has no string tables yet.
const std::map<std::string, std::string, std::less<>>& CategoryDescriptions() {
  static const std::map<std::string, std::string, std::less<>> descriptions = {
      {"Oil", "Oil paint laid on thickly in layers of brush strokes that follow the picture's shapes; the "
              "raised paint catches the light."},
      {"Washed", "Thin, watery washes of colour that run into each other, as in watercolour."},
      {"Medium", "Brush strokes of middling size: the main shapes stay, the finest detail goes."},
      {"Natural", "A natural painted look: fine strokes keep faces and details recognisable, with the photo "
                  "showing through in places."},
      {"Hatched", "Strokes laid side by side in parallel lines, like hatching with a brush or a pen."},
      {"Simple", "A simplified painting: few, broad strokes and calm areas of colour."},
      {"Frayed", "Strokes with ragged, frayed edges that break up into fibres."},
      {"Gloss", "Smooth, glossy paint with a shine on the raised strokes."},
      {"Lead", "A pencil drawing: hatched graphite lines with a light stipple."},
      {"Bold", "Large, confident strokes and strong colour."},
      {"Abstract", "Loose, abstract shapes of colour that leave the photo's detail behind."},
      {"Prominent", "Rough, heavy strokes that stand out from the canvas."},
      {"Experimental", "Unusual looks: modern, abstract and experimental paint effects."},
      {"Illustration", "A drawn illustration: outlines with flat, stippled or hatched colour, like ink, pencil "
                       "or sketch work."},
  };
  return descriptions;
}

// What sets single styles apart from the rest of their category, where it is known.
const std::map<std::string, std::string, std::less<>>& StyleNotes() {
  static const std::map<std::string, std::string, std::less<>> notes = {
      {"O2", "A lighter layer of fine strokes over a coarser flow."},
      {"O6", "No broad bottom layer: fine strokes everywhere."},
      {"W6", "Spattered with a dry brush."},
      {"N3", "Strongly swirled strokes; the photo does not show through."},
      {"N4", "The lightest layer of fine strokes, finely stippled."},
      {"N6", "Hatched strokes instead of stippled ones."},
      {"L2", "A lighter pencil without the broad shading."},
      {"S3A", "Gently swirled, hatched strokes."},
      {"P1", "Rough oil paint."},
      {"E1", "Abstract colour fields."},
      {"E2", "A modern painting."},
      {"E3", "A modern painting."},
      {"E4", "A modern painting."},
      {"E5", "A modern painting."},
      {"E7", "Broad brush paint."},
      {"IC", "A sketch."},
      {"IJ", "A sketch."},
      {"IX", "Coloured pencil."},
  };
  return notes;
}

// The category heading (without "~") and the place (1 first) of a code in the style menu; nothing for a
// code the menu does not list under a heading.
std::optional<std::pair<std::string, int>> MenuPlace(const std::string& code) {
  std::string category;
  int place = 0;
  for (const std::string& entry : AdjustmentStyleFactory::styleTypes()) {
    if (!entry.empty() && entry.front() == '~') {
      category = entry.substr(1);
      place = 0;
      continue;
    }
    ++place;
    if (entry == code && !category.empty()) return std::make_pair(category, place);
  }
  return std::nullopt;
}

}  // namespace

std::string AdjustmentStyleFactory::styleDisplayName(const std::string& code) {
  const auto place = MenuPlace(code);
  if (!place) return code;
  return place->first + " " + std::to_string(place->second);
}

std::string AdjustmentStyleFactory::styleDescription(const std::string& code) {
  if (code == kBaseStyleCode) return "The photo as it is, without paint; colour and canvas still apply.";
  const auto place = MenuPlace(code);
  if (!place) return std::string();
  const auto category = CategoryDescriptions().find(place->first);
  std::string description =
      category != CategoryDescriptions().end() ? category->second : "A painting in the " + place->first + " manner.";
  if (const auto note = StyleNotes().find(code); note != StyleNotes().end()) description += " " + note->second;
  return description;
}

void AdjustmentStyleFactory::registerPreset(const std::string& code, Preset preset) {
  if (code.empty() || !preset) {
    CLog::Line("AdjustmentStyleFactory: a preset without a code or without values is refused");
    return;
  }
  Presets()[code] = std::move(preset);
}

bool AdjustmentStyleFactory::hasPreset(const std::string& code) { return Presets().count(code) != 0; }

void AdjustmentStyleFactory::applyPreset(const std::string& code) {
  AdjustmentGraphicsFactory::applyAdjustments([&] {
    const auto found = Presets().find(code);
    if (found != Presets().end()) found->second();
  });
}

void AdjustmentStyleFactory::setStyle(const std::string& code) {
  setDryBrushTextureForStyle(code);
  setDryBrushBlendModeForStyle(code);
  applyPreset(code);
}

std::string AdjustmentStyleFactory::dryBrushImageNameForStyle(const std::string& code) {
  return code == "W6" ? "dryDabworkSpatter.png" : "dryDabwork.png";
}

unsigned AdjustmentStyleFactory::dryBrushBlendModeForStyle(const std::string& code) { return code == "W6" ? 2u : 1u; }

void AdjustmentStyleFactory::setDryBrushTextureForStyle(const std::string& code) {
  const std::string name = dryBrushImageNameForStyle(code);
  if (name == LastDryBrushImageName()) return;
  LastDryBrushImageName() = name;
  // A missing image is logged by the lookup; the painting then loads its default dry brush.
  AdjustmentGraphicsFactory::target()->setDryBrushTexture(tk::Image::named(name));
}

void AdjustmentStyleFactory::setDryBrushBlendModeForStyle(const std::string& code) {
  AdjustmentGraphicsFactory::target()->setDryBrushBlendMode(dryBrushBlendModeForStyle(code));
}

AdjustmentStyleFactory::Values AdjustmentStyleFactory::adjustmentValuesForStyle(const std::string& code) {
  // Reading a style's values leaves the painting's dry brush as it is: only the preset runs, captured.
  return AdjustmentGraphicsFactory::getCachedAdjustments([&] { applyPreset(code); });
}

double AdjustmentStyleFactory::adjustmentValue(const std::string& name, const std::string& code) {
  const Values values = adjustmentValuesForStyle(code);
  const auto found = values.find(name);
  return found != values.end() ? found->second : AdjustmentGraphicsFactory::getAdjustmentDefault(name);
}

const std::vector<std::string>& AdjustmentStyleFactory::styleSpecificAdjustments() {
  static const std::vector<std::string> names = {"Color Density", "Paint Height Scale", "Dispersion Strength",
                                                 "Turbulence Strength", "Paint Shininess Material"};
  return names;
}

bool AdjustmentStyleFactory::isStyleSpecificAdjustment(const std::string& name) {
  const auto& names = styleSpecificAdjustments();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void AdjustmentStyleFactory::setDefaultAdjustmentValuesForStyle(const std::string& code) {
  for (const std::string& name : styleSpecificAdjustments()) setDefaultAdjustmentValue(name, code);
}

void AdjustmentStyleFactory::setDefaultAdjustmentValue(const std::string& name, const std::string& code) {
  AdjustmentGraphicsFactory::setAdjustment(name, adjustmentValue(name, code));
}

void AdjustmentStyleFactory::resetForTesting() { LastDryBrushImageName().clear(); }
