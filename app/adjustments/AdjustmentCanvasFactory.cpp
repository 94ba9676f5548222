#include "app/adjustments/AdjustmentCanvasFactory.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/AdjustmentTarget.h"
#include "app/adjustments/AdjustmentsFactory.h"
#include "app/adjustments/EmbeddedTexts.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/adjustments/ThumbnailCache.h"
#include "foundation/CLog.h"
#include "platform/toolkit/values/Color.h"

using QV::Foundation::CLog;

namespace AdjustmentCanvasFactoryPrivate {

constexpr const char* kRed = "Canvas Color Red";
constexpr const char* kGreen = "Canvas Color Green";
constexpr const char* kBlue = "Canvas Color Blue";
constexpr const char* kDensity = "Canvas Density";
constexpr const char* kHeight = "Canvas Height";
constexpr const char* kShininess = "Canvas Shininess";
constexpr const char* kSurfaceScale = "Surface Scale";

// The canvas values' unit defaults (the renderer's own for its adjustments): a white ground, the texture as
// drawn, no sheen.
const std::map<std::string, float>& CanvasDefaults() {
  static const std::map<std::string, float> defaults = {{kRed, 1.0f},     {kGreen, 1.0f},  {kBlue, 1.0f},
                                                        {kDensity, 0.5f}, {kHeight, 0.5f}, {kShininess, 0.0f}};
  return defaults;
}

// The canvases read, the style table and the list.
struct sCatalogue {
  std::vector<sPreset> canvases;
  std::map<std::string, std::string> familyCanvas;  // menu family (heading without "~") → canvas
  std::map<std::string, std::string> styleCanvas;   // style code → canvas
  std::vector<std::string> types;

  const sPreset* Find(const std::string& name) const {
    for (const sPreset& canvas : canvases)
      if (canvas.code == name) return &canvas;
    return nullptr;
  }
};

// The family heading (without "~") of each code of the style menu; the base style has none.
std::map<std::string, std::string> MenuFamilies() {
  std::map<std::string, std::string> families;
  std::string family;
  for (const std::string& entry : AdjustmentStyleFactory::styleTypes()) {
    if (!entry.empty() && entry.front() == '~') {
      family = entry.substr(1);
      continue;
    }
    if (!family.empty()) families[entry] = family;
  }
  return families;
}

// Reads the style table into the catalogue: `family NAME "Canvas"` and `style CODE "Canvas"` lines, each
// naming a family of the style menu or one of its codes, and a canvas the catalogue has.
bool ReadTable(const sEmbeddedText& table, sCatalogue& catalogue, std::string* error) {
  const auto fail = [&](std::size_t line, const std::string& message) {
    if (error) {
      std::ostringstream out;
      out << table.fileName << ":" << line << ": " << message;
      *error = out.str();
    }
    return false;
  };
  std::set<std::string> families;
  for (const auto& [code, family] : MenuFamilies()) families.insert(family);
  const std::vector<std::string>& menu = AdjustmentStyleFactory::styleTypes();
  const std::string_view text = table.text;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    std::string_view line =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
    ++lineNumber;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = TrimBlanks(line);
    if (line.empty()) continue;
    const std::size_t blank = line.find(' ');
    const std::string_view kind = line.substr(0, blank);
    if (blank == std::string_view::npos || (kind != "family" && kind != "style"))
      return fail(lineNumber, "cannot read \"" + std::string(line) + "\": a line is family NAME \"Canvas\" or style CODE \"Canvas\"");
    line = TrimBlanks(line.substr(blank));
    const std::size_t nameEnd = line.find(' ');
    const std::string name(line.substr(0, nameEnd));
    const std::string_view quoted =
        nameEnd == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(nameEnd));
    std::string canvas;
    if (quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"' &&
        quoted.find('"', 1) == quoted.size() - 1)
      canvas = std::string(quoted.substr(1, quoted.size() - 2));
    else if (!quoted.empty() && quoted.find_first_of("\" \t") == std::string_view::npos)
      canvas = std::string(quoted);
    if (canvas.empty()) return fail(lineNumber, name + " has no canvas");
    if (!catalogue.Find(canvas)) return fail(lineNumber, "there is no canvas \"" + canvas + "\"");
    if (kind == "family") {
      if (!families.count(name)) return fail(lineNumber, "the style menu has no family " + name);
      if (!catalogue.familyCanvas.emplace(name, canvas).second)
        return fail(lineNumber, "the family " + name + " is given a canvas twice");
    } else {
      if (std::find(menu.begin(), menu.end(), name) == menu.end() || name.front() == '~')
        return fail(lineNumber, "the style menu has no style " + name);
      if (!catalogue.styleCanvas.emplace(name, canvas).second)
        return fail(lineNumber, "the style " + name + " is given a canvas twice");
    }
  }
  return true;
}

bool Load(const std::vector<sEmbeddedText>& files, const sEmbeddedText& table, sCatalogue& catalogue,
          std::string* error) {
  CPresetLibrary library;
  if (!library.LoadFiles(files, error)) return false;
  if (!library.Validate(&AdjustmentCanvasFactory::isCanvasValueName, error)) return false;
  catalogue.canvases = library.Presets();
  if (!catalogue.Find(AdjustmentCanvasFactory::kNoCanvas)) {
    if (error) *error = "the canvases have no \"None\"";
    return false;
  }
  for (const sPreset& canvas : catalogue.canvases)
    if (canvas.code == AdjustmentCanvasFactory::kAutoCanvas) {
      if (error) *error = "\"Auto\" is not a canvas of its own";
      return false;
    }
  if (!ReadTable(table, catalogue, error)) return false;
  catalogue.types.push_back(AdjustmentCanvasFactory::kAutoCanvas);
  // "None" right after "Auto", as the lists expect; the rest in the files' order.
  catalogue.types.push_back(AdjustmentCanvasFactory::kNoCanvas);
  for (const sPreset& canvas : catalogue.canvases)
    if (canvas.code != AdjustmentCanvasFactory::kNoCanvas) catalogue.types.push_back(canvas.code);
  return true;
}

// The built-in files: the canvases (".canvases") and the style table (".table").
sCatalogue BuiltInCatalogue() {
  std::vector<sEmbeddedText> canvasFiles;
  std::optional<sEmbeddedText> table;
  for (const sEmbeddedText& file : BuiltInCanvasTexts()) {
    if (file.fileName.ends_with(".table"))
      table = file;
    else
      canvasFiles.push_back(file);
  }
  sCatalogue catalogue;
  std::string error;
  if (!table) error = "the style table of the canvases is missing";
  else if (Load(canvasFiles, *table, catalogue, &error)) return catalogue;
  CLog::Line("AdjustmentCanvasFactory: the built-in canvases are broken: " + error);
  // Without its files the list still offers the automatic canvas and no canvas.
  sCatalogue bare;
  bare.canvases.push_back(sPreset{AdjustmentCanvasFactory::kNoCanvas, {}});
  bare.types = {AdjustmentCanvasFactory::kAutoCanvas, AdjustmentCanvasFactory::kNoCanvas};
  return bare;
}

std::unique_ptr<sCatalogue>& CatalogueSlot() {
  static std::unique_ptr<sCatalogue> catalogue;
  return catalogue;
}

const sCatalogue& Catalogue() {
  std::unique_ptr<sCatalogue>& slot = CatalogueSlot();
  if (!slot) slot = std::make_unique<sCatalogue>(BuiltInCatalogue());
  return *slot;
}

}  // namespace AdjustmentCanvasFactoryPrivate

using namespace AdjustmentCanvasFactoryPrivate;

const std::vector<std::string>& AdjustmentCanvasFactory::canvasTypes() { return Catalogue().types; }

bool AdjustmentCanvasFactory::isAutoCanvas(const std::string& name) { return name == kAutoCanvas; }

std::string AdjustmentCanvasFactory::canvasForStyle(const std::string& styleCode) {
  const sCatalogue& catalogue = Catalogue();
  if (const auto found = catalogue.styleCanvas.find(styleCode); found != catalogue.styleCanvas.end())
    return found->second;
  const std::map<std::string, std::string> families = MenuFamilies();
  if (const auto family = families.find(styleCode); family != families.end())
    if (const auto found = catalogue.familyCanvas.find(family->second); found != catalogue.familyCanvas.end())
      return found->second;
  return kNoCanvas;
}

const std::vector<std::string>& AdjustmentCanvasFactory::canvasValueNames() {
  static const std::vector<std::string> names = {kRed, kGreen, kBlue, kDensity, kHeight, kShininess, kSurfaceScale};
  return names;
}

bool AdjustmentCanvasFactory::isCanvasValueName(const std::string& name) {
  const auto& names = canvasValueNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<AdjustmentCanvasFactory::sCanvasLook> AdjustmentCanvasFactory::canvasLook(const std::string& name) {
  const sPreset* canvas = Catalogue().Find(name);
  if (canvas == nullptr) return std::nullopt;
  const auto value = [&](const char* valueName) -> double {
    if (const std::optional<float> set = canvas->Value(valueName)) return *set;
    if (const auto found = CanvasDefaults().find(valueName); found != CanvasDefaults().end()) return found->second;
    return AdjustmentGraphicsFactory::getAdjustmentDefault(valueName);
  };
  sCanvasLook look;
  look.name = name;
  if (name != kNoCanvas) {
    look.textureName = "canvas";
    for (char c : name)
      if (c != ' ' && c != '-') look.textureName += c;
    look.textureName += ".png";
  }
  look.red = value(kRed);
  look.green = value(kGreen);
  look.blue = value(kBlue);
  // The unit values' middle is the texture as drawn: the painting's multipliers run from 0 to 2.
  look.densityMultiplier = 2.0 * value(kDensity);
  look.heightMultiplier = 2.0 * value(kHeight);
  look.shininess = value(kShininess);
  look.adjustments[kSurfaceScale] = float(value(kSurfaceScale));
  return look;
}

tk::ImagePtr AdjustmentCanvasFactory::textureForCanvas(const sCanvasLook& look) {
  // A missing file is logged by the lookup; the canvas then lays its colour without a texture.
  return look.textureName.empty() ? nullptr : tk::Image::named(look.textureName);
}

void AdjustmentCanvasFactory::setCanvas(const std::string& name) {
  const std::optional<sCanvasLook> look = canvasLook(name);
  if (!look) {
    CLog::Line("AdjustmentCanvasFactory: there is no canvas \"" + name + "\" to lay; the canvas stays as it is");
    return;
  }
  for (const auto& [adjustment, value] : look->adjustments) AdjustmentGraphicsFactory::setAdjustment(adjustment, value);
  const tk::ImagePtr texture = textureForCanvas(*look);
  AdjustmentGraphicsFactory::target()->setCanvasTexture(texture, texture,
                                                        tk::Color::rgb(look->red, look->green, look->blue),
                                                        look->heightMultiplier, look->densityMultiplier,
                                                        look->shininess);
}

std::string AdjustmentCanvasFactory::thumbnailKeyForCanvas(const std::string& name) { return "Canvas " + name; }

tk::ImagePtr AdjustmentCanvasFactory::imageForCanvas(const std::string& name) {
  return ThumbnailCache::imageForString(thumbnailKeyForCanvas(name));
}

std::shared_ptr<Adjustment1D> AdjustmentCanvasFactory::canvasStrengthAdjustment() {
  return AdjustmentsFactory::canvasStrengthAdjustment();
}

bool AdjustmentCanvasFactory::loadForTesting(const std::vector<sEmbeddedText>& canvasFiles, const sEmbeddedText& table,
                                             std::string* error) {
  sCatalogue catalogue;
  if (!Load(canvasFiles, table, catalogue, error)) return false;
  CatalogueSlot() = std::make_unique<sCatalogue>(std::move(catalogue));
  return true;
}

void AdjustmentCanvasFactory::resetForTesting() { CatalogueSlot().reset(); }
