#include "platform/toolkit/controls/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/CLog.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

Color plainMaximumTrackColor() { return Color::dynamic(Color::white(0.86), Color::white(0.3)); }
Color plainThumbColor() { return Color::whiteColor(); }

// Whether value can be an end of the range (which: "minimum" or "maximum"); logs the refusal when not.
bool isFiniteLimit(double value, const char* which) {
  if (std::isfinite(value)) return true;
  CLog::Line(std::string("Slider: a ") + which + " that is not finite was refused");
  return false;
}

}  // namespace

Slider::Slider(const Rect& frame)
    : Control(frame), m_minimumTrack(ImageView::make()), m_maximumTrack(ImageView::make()), m_thumb(ImageView::make()) {
  m_minimumTrack->setContentMode(ContentMode::ScaleToFill);
  m_maximumTrack->setContentMode(ContentMode::ScaleToFill);
  m_thumb->setContentMode(ContentMode::Center);
  addSubview(m_minimumTrack);
  addSubview(m_maximumTrack);
  addSubview(m_thumb);
  updateAppearance();
}

Slider::~Slider() = default;

SliderPtr Slider::make(const Rect& frame) { return std::make_shared<Slider>(frame); }

// --- Values ---

double Slider::clamped(double value) const { return std::clamp(value, m_minimum, m_maximum); }

void Slider::setValue(double value) { setValue(value, false); }

void Slider::setValue(double value, bool animated) {
  if (!std::isfinite(value)) {
    CLog::Line("Slider: a value that is not finite was refused");
    return;
  }
  value = clamped(value);
  if (value == m_value) return;
  m_value = value;
  setNeedsLayout();
  if (animated)
    View::animate(kAnimationDuration, 0.0, AnimationOptions::BeginFromCurrentState, [this] { layoutIfNeeded(); });
}

void Slider::setMinimumValue(double value) {
  if (!isFiniteLimit(value, "minimum") || value == m_minimum) return;
  setLimits(value, std::max(m_maximum, value));
}

void Slider::setMaximumValue(double value) {
  if (!isFiniteLimit(value, "maximum") || value == m_maximum) return;
  setLimits(std::min(m_minimum, value), value);
}

void Slider::setLimits(double minimum, double maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
  m_value = clamped(m_value);
  setNeedsLayout();
}

// --- Appearance ---

void Slider::setThumbImage(ImagePtr image, unsigned state) {
  m_thumbImages.changePointer(state, std::move(image));
  updateAppearance();
}

ImagePtr Slider::thumbImageForState(unsigned state) const { return m_thumbImages.pointerFor(state); }

void Slider::setMinimumTrackImage(ImagePtr image, unsigned state) {
  m_minimumTrackImages.changePointer(state, std::move(image));
  updateAppearance();
}

ImagePtr Slider::minimumTrackImageForState(unsigned state) const { return m_minimumTrackImages.pointerFor(state); }

void Slider::setMaximumTrackImage(ImagePtr image, unsigned state) {
  m_maximumTrackImages.changePointer(state, std::move(image));
  updateAppearance();
}

ImagePtr Slider::maximumTrackImageForState(unsigned state) const { return m_maximumTrackImages.pointerFor(state); }

void Slider::setMinimumTrackTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_minimumTrackTint, color)) updateAppearance();
}

void Slider::setMaximumTrackTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_maximumTrackTint, color)) updateAppearance();
}

void Slider::setThumbTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_thumbTint, color)) updateAppearance();
}

void Slider::stateDidChange() {
  Control::stateDidChange();
  updateAppearance();
}

void Slider::updateAppearance() {
  const unsigned s = state();
  const double trackRadius = kDefaultTrackHeight / 2.0;
  auto track = [&](ImageView& view, const ImagePtr& image, const Color& plain) {
    view.setImage(image);
    view.setBackgroundColor(image ? std::nullopt : std::optional<Color>(plain));
    view.layer().setCornerRadius(image ? 0.0 : trackRadius);
  };
  track(*m_minimumTrack, minimumTrackImageForState(s), m_minimumTrackTint.value_or(effectiveTintColor()));
  track(*m_maximumTrack, maximumTrackImageForState(s), m_maximumTrackTint.value_or(plainMaximumTrackColor()));
  const ImagePtr thumb = thumbImageForState(s);
  m_thumb->setImage(thumb);
  Layer& layer = m_thumb->layer();
  if (thumb) {
    m_thumb->setBackgroundColor(std::nullopt);
    layer.setCornerRadius(0.0);
    layer.setBorderWidth(0.0);
    layer.setShadowOpacity(0.0);
  } else {
    // A plain white disc with a hairline edge and a soft shadow.
    m_thumb->setBackgroundColor(m_thumbTint.value_or(plainThumbColor()));
    layer.setCornerRadius(kDefaultThumbDiameter / 2.0);
    layer.setBorderWidth(0.5);
    layer.setBorderColor(Color::white(0.0, 0.12));
    layer.setShadowColor(Color::black());
    layer.setShadowOpacity(0.2);
    layer.setShadowRadius(3.0);
    layer.setShadowOffset(Size(0.0, 1.5));
  }
  // A disabled slider shows faded; its own alpha stays the screen's.
  performWithoutAnimation([&] {
    for (View* part : {static_cast<View*>(m_minimumTrack.get()), static_cast<View*>(m_maximumTrack.get()),
                       static_cast<View*>(m_thumb.get())})
      part->setAlpha(isEnabled() ? 1.0 : 0.5);
  });
  setNeedsLayout();
}

// --- Geometry ---

Size Slider::thumbSize() const {
  const ImagePtr thumb = currentThumbImage();
  return thumb ? thumb->size() : Size(kDefaultThumbDiameter, kDefaultThumbDiameter);
}

Rect Slider::trackRectForBounds(const Rect& bounds) const {
  const ImagePtr image = minimumTrackImageForState(state());
  const double height = image ? image->size().height : kDefaultTrackHeight;
  return Rect(bounds.minX(), bounds.midY() - height / 2.0, bounds.width(), height);
}

Rect Slider::thumbRectForBounds(const Rect&, const Rect& trackRect, double value) const {
  const Size size = thumbSize();
  const double range = m_maximum - m_minimum;
  const double fraction = range > 0 ? std::clamp((value - m_minimum) / range, 0.0, 1.0) : 0.0;
  const double travel = std::max(0.0, trackRect.width() - size.width);
  const double centerX = trackRect.minX() + size.width / 2.0 + fraction * travel;
  return Rect(centerX - size.width / 2.0, trackRect.midY() - size.height / 2.0, size.width, size.height);
}

Size Slider::sizeThatFits(const Size&) const {
  const Size thumb = thumbSize();
  return Size(std::max(bounds().width(), thumb.width), std::max(kPreferredHeight, thumb.height));
}

void Slider::layoutSubviews() {
  const Rect track = trackRectForBounds(bounds());
  const Rect thumb = thumbRectForBounds(bounds(), track, m_value);
  const double split = thumb.midX();
  m_minimumTrack->setFrame(Rect(track.minX(), track.minY(), std::max(0.0, split - track.minX()), track.height()));
  m_maximumTrack->setFrame(Rect(split, track.minY(), std::max(0.0, track.maxX() - split), track.height()));
  m_thumb->setFrame(thumb);
}

double Slider::valueForThumbCenter(double x) const {
  const Rect track = trackRectForBounds(bounds());
  const double width = thumbSize().width;
  const double travel = track.width() - width;
  if (travel <= 0) return m_minimum;
  const double fraction = std::clamp((x - track.minX() - width / 2.0) / travel, 0.0, 1.0);
  return m_minimum + fraction * (m_maximum - m_minimum);
}

// --- Tracking ---

bool Slider::follow(const Touch& touch) {
  const double before = m_value;
  setValue(valueForThumbCenter(touch.locationIn(this).x - m_grabOffset));
  layoutIfNeeded();
  return m_value != before;
}

bool Slider::beginTracking(const Touch& touch, const Event*) {
  const Point point = touch.locationIn(this);
  const Rect thumb = thumbRectForBounds(bounds(), trackRectForBounds(bounds()), m_value);
  m_draggingThumb = thumb.insetBy(-kThumbTouchMargin, -kThumbTouchMargin).contains(point);
  m_grabOffset = point.x - thumb.midX();
  m_valueAtStart = m_value;
  return m_draggingThumb;
}

bool Slider::continueTracking(const Touch& touch, const Event* event) {
  if (!m_draggingThumb) return false;
  if (follow(touch) && m_continuous) sendActionsForControlEvents(ControlEvents::ValueChanged, event);
  return true;
}

void Slider::endTracking(const Touch* touch, const Event* event) {
  if (!m_draggingThumb) return;
  m_draggingThumb = false;
  const bool moved = touch != nullptr && follow(*touch);
  if (m_continuous ? moved : m_value != m_valueAtStart)
    sendActionsForControlEvents(ControlEvents::ValueChanged, event);
}

void Slider::cancelTracking(const Event* event) {
  if (!m_draggingThumb) return;
  m_draggingThumb = false;
  // What the user chose so far stays; a slider that reports only at the end reports it now.
  if (!m_continuous && m_value != m_valueAtStart) sendActionsForControlEvents(ControlEvents::ValueChanged, event);
}

}  // namespace tk
