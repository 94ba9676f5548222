#include "app/shell/State.h"

#include <QCborMap>

#include <cmath>
#include <limits>
#include <memory>
#include <variant>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"

using QV::Foundation::CLog;

namespace {

using Field = std::variant<uint32_t State::*, float State::*>;

struct FieldEntry {
  const char* name;
  Field field;
};

// Every field in declaration order: the stored keys.
const std::vector<FieldEntry>& fieldTable() {
  static const std::vector<FieldEntry> table = {
      {"brushEditSelection", &State::brushEditSelection},
      {"adjustmentBrushStrength", &State::adjustmentBrushStrength},
      {"colorEditSelection", &State::colorEditSelection},
      {"adjustmentColorStrength", &State::adjustmentColorStrength},
      {"canvasEditSelection", &State::canvasEditSelection},
      {"adjustmentCanvasStrength", &State::adjustmentCanvasStrength},
      {"adjustmentBrightness", &State::adjustmentBrightness},
      {"adjustmentContrast", &State::adjustmentContrast},
      {"adjustmentSaturation", &State::adjustmentSaturation},
      {"adjustmentVibrance", &State::adjustmentVibrance},
      {"adjustmentDensity", &State::adjustmentDensity},
      {"adjustmentExposure", &State::adjustmentExposure},
      {"adjustmentShadows", &State::adjustmentShadows},
      {"adjustmentHighlights", &State::adjustmentHighlights},
      {"adjustmentTemperature", &State::adjustmentTemperature},
      {"adjustmentHue", &State::adjustmentHue},
      {"adjustmentEnhance", &State::adjustmentEnhance},
      {"adjustmentSharpness", &State::adjustmentSharpness},
      {"adjustmentVignette", &State::adjustmentVignette},
      {"adjustmentEdge", &State::adjustmentEdge},
      {"adjustmentEdgeSigma", &State::adjustmentEdgeSigma},
      {"adjustmentThickness", &State::adjustmentThickness},
      {"adjustmentScale", &State::adjustmentScale},
      {"adjustmentGrain", &State::adjustmentGrain},
      {"adjustmentTurbulence", &State::adjustmentTurbulence},
      {"adjustmentOriginal", &State::adjustmentOriginal},
      {"adjustmentFaces", &State::adjustmentFaces},
      {"adjustmentShininess", &State::adjustmentShininess},
      {"brushScrollViewPosition", &State::brushScrollViewPosition},
      {"colorScrollViewPosition", &State::colorScrollViewPosition},
      {"canvasScrollViewPosition", &State::canvasScrollViewPosition},
      {"detailLevel", &State::detailLevel},
  };
  return table;
}

struct AdjustmentField {
  StateAdjustment adjustment;
  float State::*field;
};

// The adjustments after the three strengths, in the order a snapshot reads them.
const std::vector<AdjustmentField>& snapshotAdjustments() {
  static const std::vector<AdjustmentField> list = {
      {StateAdjustment::Brightness, &State::adjustmentBrightness},
      {StateAdjustment::Contrast, &State::adjustmentContrast},
      {StateAdjustment::Saturation, &State::adjustmentSaturation},
      {StateAdjustment::Vibrance, &State::adjustmentVibrance},
      {StateAdjustment::Density, &State::adjustmentDensity},
      {StateAdjustment::Exposure, &State::adjustmentExposure},
      {StateAdjustment::Shadows, &State::adjustmentShadows},
      {StateAdjustment::Highlights, &State::adjustmentHighlights},
      {StateAdjustment::Temperature, &State::adjustmentTemperature},
      {StateAdjustment::Hue, &State::adjustmentHue},
      {StateAdjustment::Sharpness, &State::adjustmentSharpness},
      {StateAdjustment::Vignette, &State::adjustmentVignette},
      {StateAdjustment::Edge, &State::adjustmentEdge},
      {StateAdjustment::Scale, &State::adjustmentScale},
      {StateAdjustment::Thickness, &State::adjustmentThickness},
      {StateAdjustment::Grain, &State::adjustmentGrain},
      {StateAdjustment::Turbulence, &State::adjustmentTurbulence},
      {StateAdjustment::Original, &State::adjustmentOriginal},
      {StateAdjustment::Faces, &State::adjustmentFaces},
      {StateAdjustment::Shininess, &State::adjustmentShininess},
  };
  return list;
}

// The fields a step is named by, in naming order, each with its name.
struct NamedField {
  Field field;
  const char* description;
};

const std::vector<NamedField>& describedFields() {
  static const std::vector<NamedField> list = {
      {&State::brushEditSelection, "Paint"},
      {&State::adjustmentBrushStrength, "Paint Strength"},
      {&State::colorEditSelection, "Color"},
      {&State::adjustmentColorStrength, "Color Strength"},
      {&State::canvasEditSelection, "Canvas"},
      {&State::adjustmentCanvasStrength, "Canvas Strength"},
      {&State::adjustmentBrightness, "Brightness"},
      {&State::adjustmentContrast, "Contrast"},
      {&State::adjustmentSaturation, "Saturation"},
      {&State::adjustmentVibrance, "Vibrance"},
      {&State::adjustmentDensity, "Density"},
      {&State::adjustmentExposure, "Exposure"},
      {&State::adjustmentShadows, "Shadows"},
      {&State::adjustmentHighlights, "Highlights"},
      {&State::adjustmentTemperature, "Temperature"},
      {&State::adjustmentHue, "Hue"},
      {&State::adjustmentSharpness, "Sharpness"},
      {&State::adjustmentVignette, "Vignette"},
      {&State::adjustmentEdge, "Edge"},
      {&State::adjustmentShininess, "Sheen"},
      {&State::adjustmentThickness, "Thickness"},
      {&State::adjustmentScale, "Scale"},
      {&State::adjustmentGrain, "Grain"},
      {&State::adjustmentTurbulence, "Texture"},
      {&State::adjustmentOriginal, "Realism"},
      {&State::adjustmentFaces, "Faces"},
      {&State::detailLevel, "Detail"},
  };
  return list;
}

// Exact comparison; NaN differs from everything.
bool fieldEqual(const State& a, const State& b, const Field& field) {
  if (auto u = std::get_if<uint32_t State::*>(&field)) return a.**u == b.**u;
  auto f = std::get<float State::*>(field);
  return a.*f == b.*f;
}

using SelectionField = uint32_t State::*;
using FloatField = float State::*;

SelectionField selectionField(EditType editType) {
  switch (editType) {
    case EditType::Brush: return &State::brushEditSelection;
    case EditType::Color: return &State::colorEditSelection;
    default: return &State::canvasEditSelection;
  }
}

// The types whose selections and scroll positions a state keeps, in the order it keeps them.
constexpr EditType kListTypes[] = {EditType::Brush, EditType::Color, EditType::Canvas};

FloatField scrollField(EditType editType) {
  switch (editType) {
    case EditType::Brush: return &State::brushScrollViewPosition;
    case EditType::Color: return &State::colorScrollViewPosition;
    default: return &State::canvasScrollViewPosition;
  }
}

}  // namespace

State State::currentState(const EditStateHost* host) {
  if (!host) {
    CLog::Line("State: no editing session to take a snapshot of");
    return State();
  }
  State state = currentStateWithoutAdjustments(*host);
  for (StateAdjustment adjustment : snapshotAdjustmentOrder()) {
    state.setAdjustmentField(adjustment, host->adjustmentValue(adjustment));
  }
  return state;
}

State State::currentStateWithoutAdjustments(const EditStateHost& host) {
  State state;
  state.brushEditSelection = host.selectedIndex(EditType::Brush);
  state.colorEditSelection = host.selectedIndex(EditType::Color);
  state.canvasEditSelection = host.selectedIndex(EditType::Canvas);
  state.mapEditSelectionsAsOriginalAndNotFavorite(host);
  for (EditType type : kListTypes) state.*scrollField(type) = host.scrollViewPosition(type);
  const double level = host.detailLevel();
  state.detailLevel = (std::isfinite(level) && level > 0) ? uint32_t(level) : 0;
  state.pictureCrop = host.pictureCrop();
  return state;
}

const std::vector<StateAdjustment>& State::snapshotAdjustmentOrder() {
  static const std::vector<StateAdjustment> order = [] {
    std::vector<StateAdjustment> list = {StateAdjustment::StyleStrength, StateAdjustment::ColorStrength,
                                         StateAdjustment::CanvasStrength};
    for (const auto& entry : snapshotAdjustments()) list.push_back(entry.adjustment);
    return list;
  }();
  return order;
}

float State::adjustmentField(StateAdjustment adjustment) const {
  switch (adjustment) {
    case StateAdjustment::StyleStrength: return adjustmentBrushStrength;
    case StateAdjustment::ColorStrength: return adjustmentColorStrength;
    case StateAdjustment::CanvasStrength: return adjustmentCanvasStrength;
    default: break;
  }
  for (const auto& entry : snapshotAdjustments()) {
    if (entry.adjustment == adjustment) return this->*entry.field;
  }
  return 0;
}

void State::setAdjustmentField(StateAdjustment adjustment, double value) {
  switch (adjustment) {
    case StateAdjustment::StyleStrength: adjustmentBrushStrength = float(value); return;
    case StateAdjustment::ColorStrength: adjustmentColorStrength = float(value); return;
    case StateAdjustment::CanvasStrength: adjustmentCanvasStrength = float(value); return;
    default: break;
  }
  for (const auto& entry : snapshotAdjustments()) {
    if (entry.adjustment == adjustment) {
      this->*entry.field = float(value);
      return;
    }
  }
}

void State::mapEditSelectionsAsOriginalAndNotFavorite(const EditStateHost& host) {
  for (EditType type : kListTypes) {
    uint32_t& selection = this->*selectionField(type);
    if (selection >= kFavoriteBase) selection = kFavoriteBase + host.selectedAssociatedIndex(type);
  }
}

unsigned State::unmapEditSelection(unsigned value, EditType editType, const EditStateHost* host) {
  if (!host || (value < kFavoriteBase && value != kFirstFavoriteMarker)) return value;
  if (value >= kFavoriteBase) {
    const unsigned fullIndex = value - kFavoriteBase;
    const auto full = host->fullList(editType);
    if (fullIndex < full.size()) {
      // Items are named by their stable identifiers (a style's code, a colour's or canvas's own name), which
      // no translation changes: the favourite is the one with exactly that identifier.
      const std::string& identifier = full[fullIndex].text;
      for (const auto& favorite : host->favoritesList(editType)) {
        if (favorite.text == identifier) return favorite.index;
      }
    }
    return fullIndex;
  }
  // The first favourite marker: position 0 of the favourites is the heading.
  const auto favorites = host->favoritesList(editType);
  if (favorites.size() >= 2) return favorites[1].index;
  const auto full = host->fullList(editType);
  if (full.size() >= 2) return full[1].index;
  CLog::Format("State: edit type %d has no first item to stand for the first favourite", editTypeNumber(editType));
  return 0;
}

std::string State::styleName(const EditStateHost* host) const { return styleNameForBrushEditSelection(brushEditSelection, host); }

std::string State::styleNameForBrushEditSelection(unsigned selection, const EditStateHost* host) {
  if (!host) return {};
  return host->selectionText(unmapEditSelection(selection, EditType::Brush, host), EditType::Brush);
}

bool State::isEqualToState(const State& other, const EditStateHost* host) const {
  if (unmapEditSelection(brushEditSelection, EditType::Brush, host) !=
      unmapEditSelection(other.brushEditSelection, EditType::Brush, host))
    return false;
  for (const auto& entry : describedFields()) {
    if (std::holds_alternative<uint32_t State::*>(entry.field) && std::get<uint32_t State::*>(entry.field) == &State::brushEditSelection) continue;
    if (!fieldEqual(*this, other, entry.field)) return false;
  }
  return true;
}

bool State::isSameStep(const State& other, const EditStateHost* host) const {
  return pictureCrop == other.pictureCrop && isEqualToState(other, host);
}

std::string State::stateDescriptionFromState(const State& other) const {
  int differing = 0;
  const char* first = nullptr;
  for (const auto& entry : describedFields()) {
    if (fieldEqual(*this, other, entry.field)) continue;
    ++differing;
    if (!first) first = entry.description;
  }
  if (differing >= 2 && brushEditSelection == other.brushEditSelection) return "Reset Adjustments";
  if (!first && pictureCrop != other.pictureCrop) return "Crop";
  return first ? first : "";
}

unsigned State::redrawFlagForChange(const EditStateHost& host, StateAdjustment adjustment) {
  const auto attributes = host.redrawAttributes(adjustment);
  if (!attributes.shouldUseCachedTexture) return kRedrawFull;
  return attributes.cachedTextureUse != 0 ? kRedrawFineLayer : kRedrawCached;
}

unsigned State::restoreAdjustment(EditStateHost& host, StateAdjustment adjustment, float value) {
  if (host.adjustmentValue(adjustment) == double(value)) return kRedrawNone;
  host.setAdjustmentValue(adjustment, double(value));
  return redrawFlagForChange(host, adjustment);
}

void State::queueRedraw(EditStateHost& host, unsigned flags) {
  EditStateHost* const session = &host;
  session->queueRenderBlock(
      [session, flags] {
        if (flags & kRedrawFull) session->drawView(false, false);
        else if (flags & kRedrawFineLayer) session->drawView(true, true);
        else if (flags & kRedrawCached) session->drawView(true, false);
        if (flags & kRedrawColorAnalysis) session->updateColorAnalysis();
      },
      flags);
}

void State::restoreWithoutWaiting(EditStateHost& host, bool ignoreDetailLevel, bool render,
                                  std::function<void(unsigned flags, bool screenRenders)> done) const {
  unsigned flags = kRedrawNone;
  // The painting's adjustments with their target values and the redraw each change asks for.
  struct PaintingChange {
    std::function<double()> reader;
    StateAdjustment adjustment;
    float value;
    unsigned flag;
  };
  auto painting = std::make_shared<std::vector<PaintingChange>>();
  const auto restoreOne = [&](StateAdjustment adjustment, float value) {
    if (std::function<double()> reader = host.renderQueueAdjustmentReader(adjustment)) {
      painting->push_back({std::move(reader), adjustment, value, redrawFlagForChange(host, adjustment)});
    } else {
      flags |= restoreAdjustment(host, adjustment, value);
    }
  };
  const unsigned indexes[3] = {unmapEditSelection(brushEditSelection, EditType::Brush, &host),
                               unmapEditSelection(colorEditSelection, EditType::Color, &host),
                               unmapEditSelection(canvasEditSelection, EditType::Canvas, &host)};
  const StateAdjustment strengths[3] = {StateAdjustment::StyleStrength, StateAdjustment::ColorStrength, StateAdjustment::CanvasStrength};
  const float State::*strengthFields[3] = {&State::adjustmentBrushStrength, &State::adjustmentColorStrength, &State::adjustmentCanvasStrength};
  // A new style redraws fully; a new colour preset also asks for the colour analysis.
  const unsigned selectionFlags[3] = {kRedrawFull | kRedrawNone, kRedrawFull | kRedrawColorAnalysis | kRedrawNone, kRedrawFull};
  for (EditType type : kListTypes) {
    const std::size_t i = editTypeIndex(type);
    if (host.selectedIndex(type) != indexes[i]) {
      host.selectIndex(indexes[i], type);
      host.setScrollViewPosition(this->*scrollField(type), type);
      if (host.currentEditType() == type) host.applyScrollViewPosition(type, false);
      flags = type == EditType::Brush ? selectionFlags[0] : flags | selectionFlags[i];
    }
    restoreOne(strengths[i], this->*strengthFields[i]);
  }
  for (const auto& entry : snapshotAdjustments()) restoreOne(entry.adjustment, this->*entry.field);

  // Which of the painting's values change is read where they are kept, before the sets below reach them
  // (at once when the session keeps nothing there).
  auto paintingFlags = std::make_shared<unsigned>(0u);
  auto& threading = QV::Graphics::CommonRenderThreading::sharedInstance();
  auto answered = std::make_shared<bool>(painting->empty());
  auto finish = std::make_shared<std::function<void()>>();
  if (!painting->empty()) threading.executeBlock([painting, paintingFlags, answered, finish, &threading] {
    for (const PaintingChange& change : *painting) {
      if (change.reader() != double(change.value)) *paintingFlags |= change.flag;
    }
    threading.executeBlockOnMainThread([answered, finish] {
      *answered = true;
      if (*finish) (*finish)();
    });
  });
  for (const PaintingChange& change : *painting) host.setAdjustmentValue(change.adjustment, double(change.value));

  bool screenRenders = false;
  if (!ignoreDetailLevel && host.detailLevel() != double(detailLevel)) {
    host.setDetailControlLevel(detailLevel);
    if (host.isEditingScreenShown()) {
      host.changeDetailLevel(detailLevel, render);
      screenRenders = render;
    } else {
      host.setDetailLevelDirectly(detailLevel);
    }
    flags |= kRedrawFull;
  }
  // The answer comes back on the main thread after this returns, or already came (no render queue).
  *finish = [flags, paintingFlags, screenRenders, done = std::move(done)] {
    if (done) done(flags | *paintingFlags, screenRenders);
  };
  if (*answered) (*finish)();
}

unsigned State::restore(EditStateHost* host, bool render, bool ignoreDetailLevel, const std::function<void()>& restored) const {
  if (!host) {
    CLog::Line("State: no editing session to restore to");
    return 0;
  }
  unsigned flags = kRedrawNone;
  host->runOnRenderQueueAndWait([&] {
    const unsigned indexes[3] = {unmapEditSelection(brushEditSelection, EditType::Brush, host),
                                 unmapEditSelection(colorEditSelection, EditType::Color, host),
                                 unmapEditSelection(canvasEditSelection, EditType::Canvas, host)};
    const StateAdjustment strengths[3] = {StateAdjustment::StyleStrength, StateAdjustment::ColorStrength, StateAdjustment::CanvasStrength};
    const float State::*strengthFields[3] = {&State::adjustmentBrushStrength, &State::adjustmentColorStrength, &State::adjustmentCanvasStrength};
    // A new style redraws fully; a new colour preset also asks for the colour analysis.
    const unsigned selectionFlags[3] = {kRedrawFull | kRedrawNone, kRedrawFull | kRedrawColorAnalysis | kRedrawNone, kRedrawFull};
    for (EditType type : kListTypes) {
      const std::size_t i = editTypeIndex(type);
      if (host->selectedIndex(type) != indexes[i]) {
        host->selectIndex(indexes[i], type);
        host->setScrollViewPosition(this->*scrollField(type), type);
        if (host->currentEditType() == type) host->applyScrollViewPosition(type, false);
        flags = type == EditType::Brush ? selectionFlags[0] : flags | selectionFlags[i];
      }
      flags |= restoreAdjustment(*host, strengths[i], this->*strengthFields[i]);
    }
    for (const auto& entry : snapshotAdjustments()) flags |= restoreAdjustment(*host, entry.adjustment, this->*entry.field);

    bool screenRenders = false;
    if (!ignoreDetailLevel && host->detailLevel() != double(detailLevel)) {
      host->setDetailControlLevel(detailLevel);
      if (host->isEditingScreenShown()) {
        host->changeDetailLevel(detailLevel, render);
        screenRenders = render;
      } else {
        host->setDetailLevelDirectly(detailLevel);
      }
      flags |= kRedrawFull;
    }

    if (render && !screenRenders) queueRedraw(*host, flags);
    if (restored) restored();
  });
  return flags;
}

const std::vector<std::pair<std::string, float State::*>>& State::adjustmentSetters() {
  static const std::vector<std::pair<std::string, float State::*>> setters = {
      {"Brightness", &State::adjustmentBrightness}, {"Contrast", &State::adjustmentContrast},
      {"Exposure", &State::adjustmentExposure},     {"Shadows", &State::adjustmentShadows},
      {"Highlights", &State::adjustmentHighlights}, {"Saturation", &State::adjustmentSaturation},
      {"Vibrance", &State::adjustmentVibrance},     {"Temperature", &State::adjustmentTemperature},
      {"Hue", &State::adjustmentHue},               {"Density", &State::adjustmentDensity},
      {"Scale", &State::adjustmentScale},           {"Thickness", &State::adjustmentThickness},
      {"Grain", &State::adjustmentGrain},           {"Texture", &State::adjustmentTurbulence},
      {"Realism", &State::adjustmentOriginal},      {"Sharpness", &State::adjustmentSharpness},
      {"Vignette", &State::adjustmentVignette},     {"Edge", &State::adjustmentEdge},
      {"Faces", &State::adjustmentFaces},           {"Sheen", &State::adjustmentShininess},
  };
  return setters;
}

void State::applyStyleSpecificAdjustmentsForStyle(const std::string& style, State& state) {
  // The painting's adjustment behind each side-bar adjustment that can take a style's value.
  static const std::vector<std::pair<const char*, float State::*>> rendererAdjustments = {
      {"Color Density", &State::adjustmentDensity},
      {"Paint Height Scale", &State::adjustmentThickness},
      {"Dispersion Strength", &State::adjustmentGrain},
      {"Turbulence Strength", &State::adjustmentTurbulence},
      {"Paint Shininess Material", &State::adjustmentShininess},
  };
  for (const auto& [name, field] : rendererAdjustments) {
    if (!AdjustmentStyleFactory::isStyleSpecificAdjustment(name)) continue;
    state.*field = float(AdjustmentStyleFactory::adjustmentValue(name, style));
  }
}

const std::vector<std::string>& State::fieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& entry : fieldTable()) list.emplace_back(entry.name);
    return list;
  }();
  return names;
}

QCborMap State::toCbor() const {
  QCborMap fields;
  for (const auto& entry : fieldTable()) {
    const QString key = QString::fromLatin1(entry.name);
    if (auto u = std::get_if<uint32_t State::*>(&entry.field)) fields.insert(key, qint64(this->**u));
    else fields.insert(key, double(this->*std::get<float State::*>(entry.field)));
  }
  QCborMap map;
  map.insert(QString::fromLatin1(kCodingKey), fields);
  return map;
}

std::optional<State> State::fromCbor(const QCborValue& value, std::string* error) {
  auto fail = [error](const std::string& message) -> std::optional<State> {
    CLog::Format("State: %s", message.c_str());
    if (error) *error = message;
    return std::nullopt;
  };
  if (!value.isMap()) return fail("a stored state is not a map");
  const QCborMap outer = value.toMap();
  if (outer.size() != 1 || !outer.contains(QString::fromLatin1(kCodingKey))) return fail("a stored state has no single \"State\" entry");
  const QCborValue inner = outer.value(QString::fromLatin1(kCodingKey));
  if (!inner.isMap()) return fail("the \"State\" entry is not a map");
  State state;
  for (auto it = inner.toMap().constBegin(); it != inner.toMap().constEnd(); ++it) {
    if (!it.key().isString()) return fail("a stored state has a key that is not text");
    const std::string key = it.key().toString().toStdString();
    const FieldEntry* found = nullptr;
    for (const auto& entry : fieldTable()) {
      if (key == entry.name) found = &entry;
    }
    if (!found) return fail("a stored state has the unknown key \"" + key + "\"");
    const QCborValue field = it.value();
    if (auto u = std::get_if<uint32_t State::*>(&found->field)) {
      if (!field.isInteger() || field.toInteger() < 0 || field.toInteger() > std::numeric_limits<uint32_t>::max())
        return fail("the stored \"" + key + "\" is not an unsigned 32-bit integer");
      if (*u == &State::detailLevel && field.toInteger() > 4) return fail("the stored detail level is out of range");
      state.**u = uint32_t(field.toInteger());
    } else {
      if (!field.isDouble() && !field.isInteger()) return fail("the stored \"" + key + "\" is not a number");
      const double number = field.toDouble();
      if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return fail("the stored \"" + key + "\" is not a finite float");
      state.*std::get<float State::*>(found->field) = float(number);
    }
  }
  return state;
}

std::optional<State> State::fromCborData(const QByteArray& data, std::string* error) {
  QCborParserError parseError;
  const QCborValue value = QCborValue::fromCbor(data, &parseError);
  if (parseError.error != QCborError::NoError || parseError.offset != data.size()) {
    const std::string message = "a stored state is not readable: " + parseError.errorString().toStdString();
    CLog::Format("State: %s", message.c_str());
    if (error) *error = message;
    return std::nullopt;
  }
  return fromCbor(value, error);
}
