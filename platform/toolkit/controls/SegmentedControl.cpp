#include "platform/toolkit/controls/SegmentedControl.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/CLog.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

constexpr double kCornerRadius = 8.0;
constexpr double kSelectionInset = 2.0;
constexpr double kDividerInset = 8.0;

Color trackColor() { return Color::systemGray5(); }
Color plainSelectionColor() { return Color::dynamic(Color::whiteColor(), Color::white(0.39)); }
Color pressedColor() { return Color::dynamic(Color::white(0.0, 0.07), Color::white(1.0, 0.1)); }
Color dividerColor() { return Color::dynamic(Color::white(0.0, 0.16), Color::white(1.0, 0.16)); }
Color disabledTitleColor() { return Color::white(0.56, 0.7); }

QPainterPath roundedRect(const Rect& rect, double radius) {
  QPainterPath path;
  const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2.0);
  path.addRoundedRect(rect.toQt(), r, r);
  return path;
}

}  // namespace

SegmentedControl::SegmentedControl(const Rect& frame) : Control(frame) {
  layer().setNeedsDisplayOnBoundsChange(true);
}

SegmentedControl::~SegmentedControl() = default;

SegmentedControlPtr SegmentedControl::make(const Rect& frame) { return std::make_shared<SegmentedControl>(frame); }

SegmentedControlPtr SegmentedControl::make(const std::vector<std::string>& titles, const Rect& frame) {
  auto control = make(frame);
  for (const std::string& title : titles) control->insertSegment(title, control->numberOfSegments());
  return control;
}

// --- Segments ---

bool SegmentedControl::checkIndex(int index, const char* what) const {
  if (index >= 0 && index < numberOfSegments()) return true;
  CLog::Format("Segmented control: %s of segment %d refused (%d segments)", what, index, numberOfSegments());
  return false;
}

void SegmentedControl::segmentsDidChange() {
  setNeedsDisplay();
  if (superview()) superview()->setNeedsLayout();
}

void SegmentedControl::insert(Segment segment, int index) {
  index = std::clamp(index, 0, numberOfSegments());
  m_segments.insert(m_segments.begin() + index, std::move(segment));
  if (m_selected >= index) ++m_selected;
  segmentsDidChange();
}

void SegmentedControl::insertSegment(const std::string& title, int index) {
  Segment segment;
  segment.title = title;
  insert(std::move(segment), index);
}

void SegmentedControl::insertSegment(ImagePtr image, int index) {
  Segment segment;
  segment.image = std::move(image);
  insert(std::move(segment), index);
}

void SegmentedControl::removeSegment(int index) {
  if (!checkIndex(index, "removal")) return;
  m_segments.erase(m_segments.begin() + index);
  if (m_selected == index)
    m_selected = kNoSegment;
  else if (m_selected > index)
    --m_selected;
  m_pressed = kNoSegment;
  segmentsDidChange();
}

void SegmentedControl::removeAllSegments() {
  if (m_segments.empty()) return;
  m_segments.clear();
  m_selected = m_pressed = kNoSegment;
  segmentsDidChange();
}

void SegmentedControl::setTitle(const std::optional<std::string>& title, int index) {
  if (!checkIndex(index, "a title")) return;
  m_segments[std::size_t(index)].title = title;
  segmentsDidChange();
}

std::optional<std::string> SegmentedControl::titleForSegment(int index) const {
  if (index < 0 || index >= numberOfSegments()) return std::nullopt;
  return m_segments[std::size_t(index)].title;
}

void SegmentedControl::setImage(ImagePtr image, int index) {
  if (!checkIndex(index, "an image")) return;
  m_segments[std::size_t(index)].image = std::move(image);
  segmentsDidChange();
}

ImagePtr SegmentedControl::imageForSegment(int index) const {
  if (index < 0 || index >= numberOfSegments()) return nullptr;
  return m_segments[std::size_t(index)].image;
}

void SegmentedControl::setSegmentEnabled(int index, bool enabled) {
  if (!checkIndex(index, "enabling")) return;
  Segment& segment = m_segments[std::size_t(index)];
  if (segment.enabled == enabled) return;
  segment.enabled = enabled;
  if (!enabled && m_pressed == index) m_pressed = kNoSegment;
  setNeedsDisplay();
}

bool SegmentedControl::isSegmentEnabled(int index) const {
  return index >= 0 && index < numberOfSegments() && m_segments[std::size_t(index)].enabled;
}

void SegmentedControl::setWidth(double width, int index) {
  if (!checkIndex(index, "a width")) return;
  if (!(width >= 0) || !std::isfinite(width)) {
    CLog::Line("Segmented control: a segment width must be zero or more");
    return;
  }
  m_segments[std::size_t(index)].width = width;
  segmentsDidChange();
}

double SegmentedControl::widthForSegment(int index) const {
  if (index < 0 || index >= numberOfSegments()) return 0.0;
  return m_segments[std::size_t(index)].width;
}

// --- Selection ---

void SegmentedControl::setSelectedSegmentIndex(int index) {
  if (index != kNoSegment && !checkIndex(index, "selection")) return;
  if (assignChanged(m_selected, index)) setNeedsDisplay();
}

void SegmentedControl::setMomentary(bool momentary) {
  if (assignChanged(m_momentary, momentary)) setNeedsDisplay();
}

// --- Appearance ---

void SegmentedControl::setApportionsSegmentWidthsByContent(bool apportions) {
  if (assignChanged(m_apportions, apportions)) segmentsDidChange();
}

void SegmentedControl::setTitleTextAttributes(const std::optional<TextAttributes>& attributes, unsigned state) {
  m_titleAttributes.set(state, attributes);
  segmentsDidChange();
}

std::optional<TextAttributes> SegmentedControl::titleTextAttributesForState(unsigned state) const {
  return m_titleAttributes.value(state);
}

void SegmentedControl::setSelectedSegmentTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_selectedTint, color)) setNeedsDisplay();
}

TextAttributes SegmentedControl::attributesFor(unsigned state) const {
  TextAttributes attributes;
  attributes.font = Font::systemFont(kTitleFontSize, (state & ControlState::Selected) ? Font::kWeightSemibold
                                                                                     : Font::kWeightRegular);
  attributes.foregroundColor = (state & ControlState::Disabled) ? disabledTitleColor() : Color::label();
  if (const TextAttributes* own = m_titleAttributes.get(state)) attributes.merge(*own);
  return attributes;
}

// --- Geometry ---

double SegmentedControl::contentWidth(const Segment& segment) const {
  double width = 0.0;
  if (segment.title) {
    // The widest of the looks the title can take.
    for (unsigned state : {ControlState::Normal, ControlState::Selected}) {
      const Font font = *attributesFor(state).font;
      width = std::max(width, QFontMetricsF(font.qFont()).horizontalAdvance(QString::fromStdString(*segment.title)));
    }
  } else if (segment.image) {
    width = segment.image->size().width;
  }
  return width + 2.0 * kSegmentPadding;
}

std::vector<double> SegmentedControl::segmentWidths() const {
  const std::size_t count = m_segments.size();
  std::vector<double> widths(count, 0.0);
  if (count == 0) return widths;
  double fixed = 0.0;
  std::vector<std::size_t> shared;
  for (std::size_t i = 0; i < count; ++i) {
    if (m_segments[i].width > 0) {
      widths[i] = m_segments[i].width;
      fixed += widths[i];
    } else {
      shared.push_back(i);
    }
  }
  if (shared.empty()) return widths;
  const double room = std::max(0.0, bounds().width() - fixed);
  if (!m_apportions) {
    for (std::size_t i : shared) widths[i] = room / double(shared.size());
    return widths;
  }
  double content = 0.0;
  for (std::size_t i : shared) content += contentWidth(m_segments[i]);
  for (std::size_t i : shared) {
    const double own = contentWidth(m_segments[i]);
    // Room to spare is shared equally; too little room shrinks every segment in proportion.
    widths[i] = content <= room ? own + (room - content) / double(shared.size()) : room * own / content;
  }
  return widths;
}

Rect SegmentedControl::rectForSegment(int index) const {
  if (index < 0 || index >= numberOfSegments()) return Rect();
  const std::vector<double> widths = segmentWidths();
  const double x = std::accumulate(widths.begin(), widths.begin() + index, bounds().minX());
  return Rect(x, bounds().minY(), widths[std::size_t(index)], bounds().height());
}

int SegmentedControl::segmentAtPoint(const Point& point) const {
  if (!bounds().contains(point)) return kNoSegment;
  const std::vector<double> widths = segmentWidths();
  double x = bounds().minX();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    x += widths[i];
    if (point.x < x) return int(i);
  }
  return numberOfSegments() - 1;
}

int SegmentedControl::enabledSegmentAt(const Point& point) const {
  const int index = segmentAtPoint(point);
  return isSegmentEnabled(index) ? index : kNoSegment;
}

Size SegmentedControl::sizeThatFits(const Size&) const {
  double width = 0.0, widest = 0.0;
  for (const Segment& segment : m_segments) {
    const double own = segment.width > 0 ? segment.width : contentWidth(segment);
    width += own;
    widest = std::max(widest, own);
  }
  if (!m_apportions) width = widest * double(m_segments.size());
  return Size(std::ceil(width), kPreferredHeight);
}

// --- Drawing ---

void SegmentedControl::draw(QPainter& painter, const Rect&) {
  const TraitCollection traits = traitCollection();
  const Rect all = bounds();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(roundedRect(all, kCornerRadius), trackColor().toBrush(traits));
  const int shownSelection = m_momentary ? kNoSegment : m_selected;
  const int count = numberOfSegments();

  // Dividers between neighbours that are neither selected nor pressed.
  for (int i = 1; i < count; ++i) {
    if (i == shownSelection || i - 1 == shownSelection) continue;
    const double x = rectForSegment(i).minX();
    painter.fillRect(QRectF(x - 0.5, all.minY() + kDividerInset, 1.0, std::max(0.0, all.height() - 2 * kDividerInset)),
                     dividerColor().toBrush(traits));
  }
  if (m_pressed != kNoSegment && m_pressed != shownSelection) {
    const Rect pressed = rectForSegment(m_pressed).insetBy(kSelectionInset, kSelectionInset);
    if (!pressed.isNull()) painter.fillPath(roundedRect(pressed, kCornerRadius - kSelectionInset), pressedColor().toBrush(traits));
  }
  if (shownSelection != kNoSegment) {
    const Rect selected = rectForSegment(shownSelection).insetBy(kSelectionInset, kSelectionInset);
    if (!selected.isNull()) {
      const QPainterPath path = roundedRect(selected, kCornerRadius - kSelectionInset);
      painter.fillPath(path.translated(0, 1), QColor(0, 0, 0, 18));  // a faint lift
      painter.fillPath(path, m_selectedTint.value_or(plainSelectionColor()).toBrush(traits));
      painter.strokePath(path, QPen(QColor(0, 0, 0, 20), 0.5));
    }
  }

  for (int i = 0; i < count; ++i) {
    const Segment& segment = m_segments[std::size_t(i)];
    unsigned state = ControlState::Normal;
    if (i == shownSelection) state |= ControlState::Selected;
    if (i == m_pressed) state |= ControlState::Highlighted;
    if (!isEnabled() || !segment.enabled) state |= ControlState::Disabled;
    const TextAttributes attributes = attributesFor(state);
    const Rect area = rectForSegment(i).insetBy(kSegmentPadding / 2.0, 0.0);
    if (area.isNull()) continue;
    const QColor color = attributes.foregroundColor->toQt(traits);
    if (segment.title) {
      painter.setFont(attributes.font->qFont());
      painter.setPen(color);
      const QFontMetricsF metrics(attributes.font->qFont());
      const QString text =
          metrics.elidedText(QString::fromStdString(*segment.title), Qt::ElideRight, area.width());
      painter.drawText(area.toQt(), Qt::AlignCenter, text);
    } else if (segment.image) {
      const Size size = segment.image->size();
      const double scale = std::min({1.0, area.width() / std::max(1.0, size.width), area.height() / std::max(1.0, size.height)});
      const Size shown(size.width * scale, size.height * scale);
      const Color tint = Color::fromQt(color);
      segment.image->draw(painter, Rect(area.midX() - shown.width / 2.0, area.midY() - shown.height / 2.0,
                                        shown.width, shown.height), &tint);
    }
  }
  painter.restore();
}

// --- Tracking ---

bool SegmentedControl::beginTracking(const Touch& touch, const Event*) {
  m_pressed = enabledSegmentAt(touch.locationIn(this));
  setNeedsDisplay();
  return true;
}

bool SegmentedControl::continueTracking(const Touch& touch, const Event*) {
  const int pressed = enabledSegmentAt(touch.locationIn(this));
  if (pressed != m_pressed) {
    m_pressed = pressed;
    setNeedsDisplay();
  }
  return true;
}

void SegmentedControl::endTracking(const Touch* touch, const Event* event) {
  const int picked = touch ? enabledSegmentAt(touch->locationIn(this)) : kNoSegment;
  m_pressed = kNoSegment;
  setNeedsDisplay();
  if (picked == kNoSegment) return;
  if (m_momentary) {
    m_selected = picked;
    sendActionsForControlEvents(ControlEvents::ValueChanged, event);
    m_selected = kNoSegment;
    return;
  }
  if (assignChanged(m_selected, picked)) sendActionsForControlEvents(ControlEvents::ValueChanged, event);
}

void SegmentedControl::cancelTracking(const Event*) {
  m_pressed = kNoSegment;
  setNeedsDisplay();
}

}  // namespace tk
