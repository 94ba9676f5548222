#include "app/controls/SliderView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

// --- Geometry ---

double SliderGeometry::valueForKnobCenter(double knobCenterX, double trackWidth, double knobWidth) {
  const double span = trackWidth - knobWidth;
  if (span <= 0.0) return 0.0;
  // The right bound is exactly 1 (x − w / 2 and W − w may round differently there).
  if (knobCenterX == trackWidth - knobWidth / 2.0) return 1.0;
  return (knobCenterX - knobWidth / 2.0) / span;
}

double SliderGeometry::knobCenterForValue(double value, double trackWidth, double knobWidth) {
  if (value == 1.0) return trackWidth - knobWidth / 2.0;
  return knobWidth / 2.0 + value * (trackWidth - knobWidth);
}

double SliderGeometry::markCenterForValue(double value, double trackWidth, double markWidth) {
  return value * (trackWidth - markWidth) + markWidth / 2.0;
}

bool SliderGeometry::isInDefaultZone(double x, double markCenterX) {
  return x >= markCenterX - kDefaultZone && x <= markCenterX + kDefaultZone;
}

double SliderGeometry::dragTarget(double x, double knobWidth, double boundWidth) {
  if (x - knobWidth / 2.0 < 0.0) return knobWidth / 2.0;
  if (x + knobWidth / 2.0 > boundWidth) return boundWidth - knobWidth / 2.0;
  return x;
}

bool SliderGeometry::isHorizontalEnough(double velocityX, double velocityY) {
  // A resting pan (no velocity at all) has no direction to refuse.
  if (velocityX == 0.0 && velocityY == 0.0) return true;
  const double degrees = std::abs(std::atan(velocityY / velocityX)) * 180.0 / std::numbers::pi;
  return !(degrees > kMaximumPanAngle);
}

bool SliderGeometry::entersDefaultZone(double velocityX, double knobCenterX, double target, double markCenterX) {
  if (velocityX > 0.0) return knobCenterX < markCenterX - kDefaultZone && target >= markCenterX - kDefaultZone;
  return knobCenterX > markCenterX + kDefaultZone && target <= markCenterX + kDefaultZone;
}

std::string SliderGeometry::valueText(double value, double defaultValue) {
  if (std::abs(value - defaultValue) < 0.01) return {};
  const long n = std::lround(static_cast<float>(value) * 100.0f);
  if (n == 0) return {};
  return std::to_string(n);
}

// --- View ---

namespace {

tk::Color hexColor(const char* text) { return AppearanceUtility::colorWithHexString(text); }

}  // namespace

SliderView::SliderView(const tk::Rect& frame, std::optional<bool> condensed) : tk::View(frame) {
  m_condensed = condensed ? *condensed : MacAppAppearance::useCondensedAppearance();
  initialize();
}

SliderView::~SliderView() {
  // The recognisers may sit on another view that outlives the slider.
  if (m_pan) m_pan->setDelegate(nullptr);
  if (m_tap) m_tap->setDelegate(nullptr);
  if (auto view = m_gestureView.lock(); view && view.get() != this) {
    view->removeGestureRecognizer(m_pan.get());
    view->removeGestureRecognizer(m_tap.get());
  }
}

SliderViewPtr SliderView::make(const tk::Rect& frame, std::optional<bool> condensed) {
  return std::make_shared<SliderView>(frame, condensed);
}

void SliderView::initialize() {
  setBackgroundColor(tk::Color::clear());
  m_feedbackGenerator = tk::SelectionFeedbackGenerator::make();
  m_feedbackGenerator->prepare();

  m_sliderBackgroundView = tk::View::make(tk::Rect(0, 0, bounds().size.width, kTrackHeight));
  addSubview(m_sliderBackgroundView);

  m_sliderContentView = sliderContentViewWithColor(AppAppearance::defaultTintColor());
  m_sliderBackgroundView->addSubview(m_sliderContentView);

  // The default mark: a small dot, hidden while the knob rests on it.
  const tk::Size markDesign = m_condensed ? tk::Size(4, 16) : tk::Size(5, 18);
  const double markWidth = markDesign.width * kSizeFactor;
  m_centerView = tk::View::make(tk::Rect(0, 0, markWidth, markDesign.height * kSizeFactor));
  PositioningUtility::positionViewAtCenterYOfView(m_centerView.get(), m_sliderBackgroundView.get());
  m_centerView->layer().setCornerRadius(markWidth / 2.0);
  m_centerView->setBackgroundColor(tk::Color::whiteColor());
  m_centerView->setAlpha(0.0);
  m_sliderBackgroundView->addSubview(m_centerView);
  setDefaultValue(0.5);

  m_sliderView = tk::View::make(tk::Rect(0, 0, kKnobContainerSide, kKnobContainerSide));
  m_sliderView->setBackgroundColor(tk::Color::clear());
  m_sliderView->setUserInteractionEnabled(false);
  m_sliderView->setClipsToBounds(false);
  m_sliderBackgroundView->addSubview(m_sliderView);

  const double knobWidth = 16.0 * kSizeFactor;
  const double knobHeight = (m_condensed ? 32.0 : 40.0) * kSizeFactor;
  m_knobView = tk::View::make(tk::Rect(0, 0, knobWidth, knobHeight));
  m_sliderView->addSubview(m_knobView);
  PositioningUtility::positionViewAtCenter(m_knobView.get());
  MacAppAppearance::setDefaultButtonShadowAppearance(m_knobView.get(), knobWidth / 2.0);
  m_knobView->setBackgroundColor(AppearanceUtility::dynamicColorWithLightModeColor(hexColor("ffffff"), hexColor("949497")));

  addGestureRecognizersToView(this);
  PositioningUtility::positionViewAtRelativeCenterXOfView(m_sliderView.get(), 0.5, m_sliderBackgroundView.get());
}

tk::ViewPtr SliderView::sliderContentViewWithColor(const tk::Color& color) const {
  auto track = tk::View::make(m_sliderBackgroundView->bounds());
  track->layer().setCornerRadius(kTrackCornerRadius);
  track->setClipsToBounds(true);
  track->setBackgroundColor(color);
  return track;
}

tk::Color SliderView::colorForCenterView() const {
  return m_sliderTickColor ? *m_sliderTickColor : MacAppAppearance::defaultSliderColor();
}

void SliderView::layoutSubviews() { PositioningUtility::positionViewAtCenter(m_sliderBackgroundView.get()); }

void SliderView::traitCollectionDidChange(const tk::TraitCollection& previous) {
  tk::View::traitCollectionDidChange(previous);
  // The shadow's colour is resolved when applied.
  MacAppAppearance::setDefaultButtonShadowAppearance(m_knobView.get(), m_knobView->bounds().size.width / 2.0);
}

// --- Value ---

double SliderView::sliderViewWidth() const {
  if (!m_sliderView->subviews().empty()) return m_sliderView->subviews().front()->frame().size.width;
  return m_sliderView->frame().size.width;
}

double SliderView::centerViewCenterX() const { return m_centerView->center().x; }

double SliderView::knobCenterX() const { return m_sliderView->center().x; }

void SliderView::setKnobCenterX(double x) { m_sliderView->setCenter({x, m_sliderView->center().y}); }

double SliderView::value() const {
  return SliderGeometry::valueForKnobCenter(knobCenterX(), m_sliderBackgroundView->bounds().size.width,
                                            sliderViewWidth());
}

void SliderView::setValue(double value) {
  setSliderPositionWithValue(value);
  raiseValueBlock();
}

void SliderView::setValue(double value, bool animated, tk::View::Completion completion) {
  if (!animated) {
    setValue(value);
    if (completion) completion(true);
    return;
  }
  std::weak_ptr<tk::View> weak = sharedAs<tk::View>();
  tk::View::animateSpring(
      kSpringDuration, 0.0, 0.8, 1.0, 0,
      [this, weak, value] {
        if (weak.lock()) setValue(value);
      },
      [completion = std::move(completion)](bool finished) {
        if (completion) completion(finished);
      });
}

void SliderView::setSliderPositionWithValue(double value) {
  setKnobCenterX(SliderGeometry::knobCenterForValue(value, m_sliderBackgroundView->bounds().size.width,
                                                    sliderViewWidth()));
  sliderViewPositionChanged(false);
}

void SliderView::setDefaultValue(double value) {
  m_defaultValue = value;
  const double x = SliderGeometry::markCenterForValue(value, m_sliderBackgroundView->bounds().size.width,
                                                      m_centerView->frame().size.width);
  m_centerView->setCenter({x, m_centerView->center().y});
  m_centerView->setBackgroundColor(colorForCenterView());
}

void SliderView::setSliderTickColor(const std::optional<tk::Color>& color) {
  if (m_sliderTickColor == color) return;
  m_sliderTickColor = color;
  // The mark takes the new colour.
  m_centerView->setBackgroundColor(colorForCenterView());
}

void SliderView::setSliderColor(const tk::Color& color) {
  m_sliderContentView->removeFromSuperview();
  m_sliderContentView = sliderContentViewWithColor(color);
  m_sliderBackgroundView->insertSubview(m_sliderContentView, 0);
}

std::string SliderView::valueString() const {
  if (m_valueLabelBlock) return m_valueLabelBlock(value());
  return SliderGeometry::valueText(value(), m_defaultValue);
}

void SliderView::raiseValueBlock() {
  if (m_valueBlock) m_valueBlock(value());
}

void SliderView::raiseValueWillChange(bool finished) {
  if (m_valueWillChangeBlock) m_valueWillChangeBlock(finished);
}

void SliderView::sliderViewPositionChanged(bool panning) {
  const bool inZone = SliderGeometry::isInDefaultZone(knobCenterX(), centerViewCenterX());
  // The modern look shows and hides the mark at once.
  if (!inZone && m_centerView->alpha() == 0.0)
    m_centerView->setAlpha(centerViewAlpha());
  else if (inZone && m_centerView->alpha() > 0.0)
    m_centerView->setAlpha(0.0);
  if (panning) {
    const double v = value();
    if (v == 0.0 || v == 1.0) m_feedbackGenerator->selectionChanged();
  }
}

// --- Gestures ---

tk::View* SliderView::gestureView() const {
  auto view = m_gestureView.lock();
  return view ? view.get() : const_cast<SliderView*>(this);
}

void SliderView::addGestureRecognizersToView(tk::View* view) {
  if (!view) {
    CLog::Line("SliderView: no view for the gesture recognisers");
    return;
  }
  if (view->backgroundColor() && view->backgroundColor()->alpha() == 0.0)
    view->setBackgroundColor(tk::Color::white(1.0, 0.001));
  for (const auto& recognizer : std::vector(gestureRecognizers())) removeGestureRecognizer(recognizer.get());
  if (auto old = m_gestureView.lock(); old && old.get() != view) {
    old->removeGestureRecognizer(m_pan.get());
    old->removeGestureRecognizer(m_tap.get());
  }

  auto pan = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& r) { handlePan(r); });
  pan->setDelegate(this);
  auto tap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer& r) { handleTap(r); });
  tap->setDelegate(this);
  m_pan = pan;
  m_tap = tap;
  view->addGestureRecognizer(pan);
  view->addGestureRecognizer(tap);
  m_gestureRecognizerIsDifferentView = view != this;
  m_gestureView = m_gestureRecognizerIsDifferentView ? view->sharedAs<tk::View>() : std::weak_ptr<tk::View>();
}

bool SliderView::gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) {
  if (&recognizer != m_pan.get()) return true;
  const tk::Point velocity = static_cast<tk::PanGestureRecognizer&>(recognizer).velocityInView(gestureView());
  return SliderGeometry::isHorizontalEnough(velocity.x, velocity.y);
}

void SliderView::handlePan(tk::GestureRecognizer& recognizer) {
  auto& pan = static_cast<tk::PanGestureRecognizer&>(recognizer);
  tk::View* view = gestureView();
  const double w = sliderViewWidth();
  const double c = centerViewCenterX();
  const double target = SliderGeometry::dragTarget(pan.locationInView(view).x, w, view->bounds().size.width);
  const double vx = pan.velocityInView(view).x;
  if (SliderGeometry::entersDefaultZone(vx, knobCenterX(), target, c)) m_feedbackGenerator->selectionChanged();

  const auto state = pan.state();
  if (state == tk::GestureRecognizerState::Began) raiseValueWillChange(false);
  const bool over = state == tk::GestureRecognizerState::Ended || state == tk::GestureRecognizerState::Cancelled ||
                    state == tk::GestureRecognizerState::Failed;
  if (over && SliderGeometry::isInDefaultZone(knobCenterX(), c)) {
    std::weak_ptr<tk::View> weak = sharedAs<tk::View>();
    tk::View::animate(
        kSnapDuration, 0.0, 0,
        [this, weak] {
          if (weak.lock()) setValue(m_defaultValue);
        },
        [this, weak](bool) {
          if (weak.lock()) raiseValueWillChange(true);
        });
    return;
  }
  if (target != knobCenterX()) {
    setKnobCenterX(target);
    sliderViewPositionChanged(true);
    raiseValueBlock();
  }
  if (over) raiseValueWillChange(true);
}

void SliderView::handleTap(tk::GestureRecognizer& recognizer) {
  raiseValueWillChange(false);
  const double p = recognizer.locationInView(m_sliderBackgroundView.get()).x;
  std::weak_ptr<tk::View> weak = sharedAs<tk::View>();
  if (SliderGeometry::isInDefaultZone(p, centerViewCenterX())) {
    setValue(m_defaultValue, true, [this, weak](bool) {
      if (weak.lock()) raiseValueWillChange(true);
    });
    return;
  }
  const double w = sliderViewWidth();
  const double width = m_sliderBackgroundView->bounds().size.width;
  setKnobCenterX(std::clamp(p, w / 2.0, std::max(w / 2.0, width - w / 2.0)));
  sliderViewPositionChanged(false);
  raiseValueBlock();
  tk::MainQueue::after(kClickEndDelay, [this, weak] {
    if (weak.lock()) raiseValueWillChange(true);
  });
}
