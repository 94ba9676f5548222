#include "platform/toolkit/views/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/CLog.h"
#include "platform/toolkit/animation/MediaTiming.h"
#include "platform/toolkit/animation/Transaction.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

// Past an edge the content follows a drag less and less: a pull of x shows as
// (1 - 1 / (x c / d + 1)) d, d being the bounds' length on that axis; it never reaches d.
constexpr double kRubberBandFactor = 0.55;
// The spring that carries an offset back to an edge, per millisecond (about half a second for 100 points).
constexpr double kSpringRate = 0.014;
// A glide is over once it is this close to its end and (springing) this slow.
constexpr double kRestDistance = 0.5;
constexpr double kRestVelocity = 0.05;
// A release slower than this (points per millisecond) pages to the nearest page, not onward.
constexpr double kPagingVelocity = 0.05;
constexpr double kFitTolerance = 1e-9;
// The scroll indicators: thickness, distance from the edges, shortest length, colour.
constexpr double kIndicatorThickness = 3.0;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorMinimumLength = 36.0;
constexpr double kIndicatorSqueezedLength = 7.0;

double band(double pull, double length) {
  if (length <= 0.0) return 0.0;
  return (1.0 - 1.0 / (pull * kRubberBandFactor / length + 1.0)) * length;
}

// The pull that shows as shown (the inverse of band).
double unband(double shown, double length) {
  if (length <= 0.0) return 0.0;
  shown = std::min(shown, 0.99 * length);
  return shown / (kRubberBandFactor * (1.0 - shown / length));
}

// The time constant (ms) of a velocity that is multiplied by rate every millisecond.
double timeConstant(double rate) { return -1.0 / std::log(rate); }

double axis(const Point& p, int i) { return i == 0 ? p.x : p.y; }

Point lerp(const Point& a, const Point& b, double t) { return a + (b - a) * t; }

}  // namespace

// --- Recognisers ---

// The scroll view's pan: it tells the scroll view when touches go down and lift (tracking, stopping a
// glide), and leaves drags along an axis that does not scroll to others.
class ScrollView::DragRecognizer final : public PanGestureRecognizer {
public:
  explicit DragRecognizer(ScrollView* scrollView) : m_scrollView(scrollView) {}

  void touchesBegan(const TouchSet& touches, const Event& event) override {
    if (m_scrollView) m_scrollView->trackingBegan();
    PanGestureRecognizer::touchesBegan(touches, event);
  }
  void touchesMoved(const TouchSet& touches, const Event& event) override {
    m_refused = false;
    PanGestureRecognizer::touchesMoved(touches, event);
    if (m_refused && state() == State::Possible) setState(State::Failed);
  }
  void touchesEnded(const TouchSet& touches, const Event& event) override {
    const bool last = trackedTouches().size() <= touches.size();
    if (last && m_scrollView) m_scrollView->m_tracking = false;
    PanGestureRecognizer::touchesEnded(touches, event);
    if (last && m_scrollView) m_scrollView->trackingEnded();
  }
  void touchesCancelled(const TouchSet& touches, const Event& event) override {
    if (m_scrollView) m_scrollView->m_tracking = false;
    PanGestureRecognizer::touchesCancelled(touches, event);
    if (m_scrollView) m_scrollView->trackingEnded();
  }
  void reset() override {
    PanGestureRecognizer::reset();
    // Also when the recogniser was disabled with touches down: none of them is tracked any more.
    if (m_scrollView) m_scrollView->m_tracking = false;
  }

  ScrollView* m_scrollView;

protected:
  bool shouldBeginAfterMoving(const Point& windowTranslation) const override {
    m_refused = m_scrollView == nullptr || !m_scrollView->canDragAlong(windowTranslation);
    return !m_refused;
  }

private:
  mutable bool m_refused = false;
};

// The scroll view's own pan and pinch run together: two fingers move the content while they zoom it.
class ScrollView::RecognizerDelegate final : public GestureRecognizerDelegate {
public:
  explicit RecognizerDelegate(ScrollView& scrollView) : m_scrollView(scrollView) {}
  bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer, GestureRecognizer& other) override {
    const GestureRecognizer* pan = m_scrollView.m_pan.get();
    const GestureRecognizer* pinch = m_scrollView.m_pinch.get();
    return (&recognizer == pan && &other == pinch) || (&recognizer == pinch && &other == pan);
  }

private:
  ScrollView& m_scrollView;
};

// --- Glides ---

double ScrollView::AxisGlide::position(double t) const {
  if (t < springFrom) return heading + (start - heading) * std::exp(-t / tau);
  const double s = t - springFrom;
  const double a = springDisplacement, b = springVelocity + kSpringRate * springDisplacement;
  return target + (a + b * s) * std::exp(-kSpringRate * s);
}

bool ScrollView::AxisGlide::finished(double t) const {
  if (t < springFrom) return heading == target && std::fabs(position(t) - target) < kRestDistance;
  const double s = t - springFrom;
  const double a = springDisplacement, b = springVelocity + kSpringRate * springDisplacement;
  const double velocity = (b - kSpringRate * (a + b * s)) * std::exp(-kSpringRate * s);
  return std::fabs(position(t) - target) < kRestDistance && std::fabs(velocity) < kRestVelocity;
}

// --- Creation ---

ScrollView::ScrollView(const Rect& frame)
    : View(frame), m_recognizerDelegate(std::make_unique<RecognizerDelegate>(*this)) {
  setClipsToBounds(true);
  m_pan = std::make_shared<DragRecognizer>(this);
  m_pan->setDelegate(m_recognizerDelegate.get());
  m_pan->addTarget([this](GestureRecognizer&) { handlePan(); }, this);
  addGestureRecognizer(m_pan);
}

ScrollView::~ScrollView() {
  if (m_link) m_link->invalidate();
  MainQueue::cancelAll(this);
  // Screens may keep the recognisers; they must not reach back into a scroll view that is gone.
  m_pan->m_scrollView = nullptr;
  m_pan->removeTargets(this);
  m_pan->setDelegate(nullptr);
  if (m_pinch) {
    m_pinch->removeTargets(this);
    m_pinch->setDelegate(nullptr);
  }
}

ScrollViewPtr ScrollView::make(const Rect& frame) { return std::make_shared<ScrollView>(frame); }

PanGestureRecognizerPtr ScrollView::panGestureRecognizer() const { return m_pan; }

PinchGestureRecognizerPtr ScrollView::pinchGestureRecognizer() const { return m_pinch; }

// --- Content geometry ---

void ScrollView::setContentSize(const Size& size) {
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 || size.height < 0) {
    CLog::Line("ScrollView: a content size must be finite and not negative");
    return;
  }
  if (assignChanged(m_contentSize, size)) contentGeometryDidChange();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
  if (!std::isfinite(inset.top) || !std::isfinite(inset.left) || !std::isfinite(inset.bottom) ||
      !std::isfinite(inset.right)) {
    CLog::Line("ScrollView: content insets must be finite");
    return;
  }
  if (assignChanged(m_contentInset, inset)) contentGeometryDidChange();
}

Point ScrollView::minimumContentOffset() const { return Point(-m_contentInset.left, -m_contentInset.top); }

Point ScrollView::maximumContentOffset() const {
  const Point low = minimumContentOffset();
  const Size visible = bounds().size;
  return Point(std::max(low.x, m_contentSize.width + m_contentInset.right - visible.width),
               std::max(low.y, m_contentSize.height + m_contentInset.bottom - visible.height));
}

Point ScrollView::clampedOffset(const Point& offset) const {
  const Point low = minimumContentOffset(), high = maximumContentOffset();
  return Point(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

// Content that fits up to rounding (a picture zoomed to fit exactly) does not scroll.
bool ScrollView::scrollsHorizontally() const {
  return m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width + kFitTolerance;
}

bool ScrollView::scrollsVertically() const {
  return m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height + kFitTolerance;
}

bool ScrollView::movesHorizontally() const {
  return m_scrollEnabled && (scrollsHorizontally() || (m_bounces && m_alwaysBounceHorizontal));
}

bool ScrollView::movesVertically() const {
  return m_scrollEnabled && (scrollsVertically() || (m_bounces && m_alwaysBounceVertical));
}

void ScrollView::setContentOffset(const Point& offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    CLog::Line("ScrollView: a content offset must be finite");
    return;
  }
  // Code that sets the offset (a delegate too, while it hears of a step) stops whatever moved it.
  const bool fromScrollView = m_movingOffset;
  m_movingOffset = false;
  if (!fromScrollView) stopMotion();
  if (offset == contentOffset()) return;
  Rect visible = bounds();
  visible.origin = offset;
  setBounds(visible);
  if (fromScrollView) showIndicators();
  contentOffsetDidChange();
  if (m_delegate) m_delegate->scrollViewDidScroll(*this);
}

void ScrollView::contentOffsetDidChange() {}

Point ScrollView::targetContentOffsetAfterDrag(const Point& proposed, const Point&) const { return proposed; }

void ScrollView::setContentOffset(const Point& offset, bool animated) {
  if (!animated) {
    setContentOffset(offset);
    return;
  }
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    CLog::Line("ScrollView: a content offset must be finite");
    return;
  }
  stopMotion();
  if (offset == contentOffset()) return;
  m_animationFrom = contentOffset();
  m_animationTo = offset;
  startMotion(Motion::ScrollAnimation);
}

void ScrollView::moveOffset(const Point& offset) {
  const bool was = m_movingOffset;
  m_movingOffset = true;
  setContentOffset(offset);
  m_movingOffset = was;
}

void ScrollView::adjustOffsetIntoRange() {
  // A resting offset only: a drag, a pinch or a motion brings the offset back itself.
  if (m_tracking || m_dragging || m_zooming || m_motion != Motion::None) return;
  const Point inRange = clampedOffset(contentOffset());
  if (inRange != contentOffset()) setContentOffset(inRange);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  if (rect.isNull()) {
    CLog::Line("ScrollView: cannot scroll to the null rectangle");
    return;
  }
  const Rect r = rect.standardized();
  const Rect visible = bounds();
  Point offset = visible.origin;
  auto fit = [](double& origin, double length, double low, double high) {
    if (high - low > length || low < origin) origin = low;
    else if (high > origin + length) origin = high - length;
  };
  fit(offset.x, visible.size.width, r.minX(), r.maxX());
  fit(offset.y, visible.size.height, r.minY(), r.maxY());
  setContentOffset(clampedOffset(offset), animated);
}

// --- Scrolling behaviour ---

void ScrollView::setScrollEnabled(bool enabled) {
  if (enabled == m_scrollEnabled) return;
  m_scrollEnabled = enabled;
  // A drag under way is cancelled (its end brings the offset back into range).
  const auto state = m_pan->state();
  if (!enabled && m_pan->isEnabled() &&
      (state == GestureRecognizer::State::Began || state == GestureRecognizer::State::Changed)) {
    m_pan->setEnabled(false);
    m_pan->setEnabled(true);
  }
}

void ScrollView::setDecelerationRate(double rate) {
  if (!(rate > 0.0 && rate < 1.0)) {
    CLog::Line("ScrollView: a deceleration rate must lie between 0 and 1");
    return;
  }
  m_decelerationRate = rate;
}

void ScrollView::setDelegate(ScrollViewDelegate* delegate) {
  if (assignChanged(m_delegate, delegate)) updatePinch();
}

// --- Dragging ---

void ScrollView::trackingBegan() {
  m_tracking = true;
  if (m_motion == Motion::Glide || m_motion == Motion::ScrollAnimation) stopMotion();
}

void ScrollView::trackingEnded() {
  // A touch that stopped a glide and lifted without dragging lets the offset settle.
  if (!m_dragging && !m_zooming && m_motion == Motion::None) settle();
}

bool ScrollView::canDragAlong(const Point& windowTranslation) const {
  const Point moved = convertPointFrom(windowTranslation, nullptr) - convertPointFrom(Point(), nullptr);
  const bool horizontal = movesHorizontally(), vertical = movesVertically();
  if (horizontal && vertical) return true;
  if (horizontal) return std::fabs(moved.x) >= std::fabs(moved.y);
  if (vertical) return std::fabs(moved.y) >= std::fabs(moved.x);
  return false;
}

void ScrollView::handlePan() {
  using State = GestureRecognizer::State;
  const State state = m_pan->state();
  const Point low = minimumContentOffset(), high = maximumContentOffset();
  const Size visible = bounds().size;
  const bool moves[2] = {movesHorizontally(), movesVertically()};
  const double length[2] = {visible.width, visible.height};

  // The drag counts from the offset where it starts (taken back through the resistance past an edge).
  auto startHere = [&] {
    const Point current = contentOffset();
    double start[2];
    for (int i = 0; i < 2; ++i) {
      const double c = axis(current, i), lo = axis(low, i), hi = axis(high, i);
      start[i] = c < lo ? lo - unband(lo - c, length[i]) : c > hi ? hi + unband(c - hi, length[i]) : c;
    }
    m_dragStart = Point(start[0], start[1]);
  };
  // While a pinch (or its spring back) zooms, it moves the offset; the drag counts on from where it is.
  auto rebase = [&] {
    startHere();
    m_pan->setTranslation(Point(), this);
  };

  if (state == State::Began) {
    if (m_motion != Motion::ZoomAnimation) stopMotion();
    // The translation counts from where the touches went down, when the offset was where it is now.
    startHere();
    m_dragging = true;
    if (m_delegate) m_delegate->scrollViewWillBeginDragging(*this);
  }
  if (state == State::Began || state == State::Changed) {
    if (m_zooming || m_motion == Motion::ZoomAnimation) {
      rebase();
      return;
    }
    const Point pulled = m_dragStart - m_pan->translationInView(this);
    const Point current = contentOffset();
    double shown[2];
    for (int i = 0; i < 2; ++i) {
      const double p = axis(pulled, i), lo = axis(low, i), hi = axis(high, i);
      if (!moves[i]) shown[i] = axis(current, i);
      else if (p < lo) shown[i] = m_bounces ? lo - band(lo - p, length[i]) : lo;
      else if (p > hi) shown[i] = m_bounces ? hi + band(p - hi, length[i]) : hi;
      else shown[i] = p;
    }
    moveOffset(Point(shown[0], shown[1]));
    return;
  }
  if (state != State::Ended && state != State::Cancelled) return;

  // The release: the velocity of the offset (the content moves against the touches), in points per
  // millisecond, and where it would come to rest.
  const bool zooming = m_zooming || m_motion == Motion::ZoomAnimation;
  Point velocity;
  if (state == State::Ended && !zooming) {
    const Point touches = m_pan->velocityInView(this);
    velocity = Point(moves[0] ? -touches.x / 1000.0 : 0.0, moves[1] ? -touches.y / 1000.0 : 0.0);
  }
  const Point current = contentOffset();
  // Within the range on the axes that move; an axis that does not move stays where it is.
  auto rest = [&](const Point& wanted) {
    const Point inRange = clampedOffset(wanted);
    return Point(moves[0] ? inRange.x : current.x, moves[1] ? inRange.y : current.y);
  };
  Point target = current;
  if (!zooming)
    target = rest(m_pagingEnabled ? pageTarget(current, velocity)
                                  : current + velocity * timeConstant(m_decelerationRate));
  if (!zooming) target = rest(targetContentOffsetAfterDrag(target, velocity));
  if (m_delegate) m_delegate->scrollViewWillEndDragging(*this, velocity, target);
  target = zooming ? current : rest(target);
  const bool decelerate = target != current;
  m_dragging = false;
  if (m_delegate) m_delegate->scrollViewDidEndDragging(*this, decelerate);
  if (decelerate) {
    if (m_delegate) m_delegate->scrollViewWillBeginDecelerating(*this);
    beginGlide(velocity, target);
  }
  scheduleIndicatorFade();
}

Point ScrollView::pageTarget(const Point& offset, const Point& velocity) const {
  const Size page = bounds().size;
  Point target = offset;
  auto onPage = [](double position, double length, double v) {
    if (length <= 0.0) return position;
    const double index = position / length;
    if (v > kPagingVelocity) return std::ceil(index) * length;
    if (v < -kPagingVelocity) return std::floor(index) * length;
    return std::round(index) * length;
  };
  if (movesHorizontally()) target.x = onPage(offset.x, page.width, velocity.x);
  if (movesVertically()) target.y = onPage(offset.y, page.height, velocity.y);
  return clampedOffset(target);
}

void ScrollView::settle() {
  Point target = m_pagingEnabled ? pageTarget(contentOffset(), Point()) : clampedOffset(contentOffset());
  if (!movesHorizontally()) target.x = contentOffset().x;
  if (!movesVertically()) target.y = contentOffset().y;
  if (target == contentOffset()) return;
  if (m_delegate) m_delegate->scrollViewWillBeginDecelerating(*this);
  beginGlide(Point(), target);
}

// --- Glides and animations on the clock ---

ScrollView::AxisGlide ScrollView::makeGlide(double position, double velocity, double target, double low,
                                            double high, bool bounce) const {
  AxisGlide glide;
  glide.start = position;
  glide.target = target;
  glide.heading = target;
  const double natural = timeConstant(m_decelerationRate);
  const double brisk = std::min(natural, timeConstant(kDecelerationRateFast));
  glide.tau = brisk;
  if (position == target && velocity == 0.0) return glide;
  if (position < low || position > high) {
    // Pulled past an edge: a spring brings it back, keeping the velocity it was let go with.
    glide.springFrom = 0.0;
    glide.springDisplacement = position - target;
    glide.springVelocity = velocity;
    return glide;
  }
  const double projected = position + velocity * natural;
  const bool pastEdge = (target == low && projected < low) || (target == high && projected > high);
  if (bounce && pastEdge && velocity != 0.0) {
    // It glides on freely, runs past the edge and springs back from where it crossed it.
    glide.heading = projected;
    glide.tau = natural;
    glide.springFrom = -natural * std::log((target - projected) / (position - projected));
    glide.springVelocity = (projected - target) / natural;
    return glide;
  }
  // Towards the target with the velocity it was let go with, as far as that fits; a target that the
  // velocity does not carry it to (a page, a moved target) is reached briskly.
  const double fitting = velocity != 0.0 ? (target - position) / velocity : -1.0;
  const double longest = m_pagingEnabled ? brisk : natural;
  if (fitting > 0.0) glide.tau = std::clamp(fitting, 1.0, longest);
  return glide;
}

void ScrollView::beginGlide(const Point& velocity, const Point& target) {
  const Point current = contentOffset(), low = minimumContentOffset(), high = maximumContentOffset();
  const bool moves[2] = {movesHorizontally(), movesVertically()};
  for (int i = 0; i < 2; ++i)
    m_glide[i] = makeGlide(axis(current, i), axis(velocity, i), axis(target, i), axis(low, i), axis(high, i),
                           m_bounces && moves[i]);
  startMotion(Motion::Glide);
}

void ScrollView::startMotion(Motion motion) {
  stopMotion();
  m_motion = motion;
  m_motionStart = Clock::shared().now();
  m_link = DisplayLink::make([this](DisplayLink&) { onFrame(); });
  m_link->add(DisplayLink::RunLoopMode::Common);
}

void ScrollView::stopMotion() {
  if (m_motion == Motion::None) return;
  if (m_motion == Motion::ZoomAnimation) m_zooming = false;
  m_motion = Motion::None;
  if (m_link) m_link->invalidate();
  m_link.reset();
}

void ScrollView::onFrame() {
  auto keep = sharedAs<ScrollView>();
  const double elapsed = Clock::shared().now() - m_motionStart;
  const Motion motion = m_motion;
  bool done = false;
  if (motion == Motion::Glide) {
    const double t = elapsed * 1000.0;
    done = m_glide[0].finished(t) && m_glide[1].finished(t);
    moveOffset(done ? Point(m_glide[0].target, m_glide[1].target)
                    : Point(m_glide[0].position(t), m_glide[1].position(t)));
  } else {
    const double progress = std::min(1.0, elapsed / kAnimationDuration);
    const double paced = TimingFunction::named(TimingFunction::Name::EaseInEaseOut).evaluate(progress);
    done = progress >= 1.0;
    if (motion == Motion::ScrollAnimation) {
      moveOffset(done ? m_animationTo : lerp(m_animationFrom, m_animationTo, paced));
    } else if (View* view = zoomingView()) {
      // The scale changes by equal factors, the offset by equal steps.
      applyZoom(done ? m_zoomTo : m_zoomFrom * std::pow(m_zoomTo / m_zoomFrom, paced), view);
      moveOffset(done ? m_animationTo : lerp(m_animationFrom, m_animationTo, paced));
      if (m_delegate) m_delegate->scrollViewDidZoom(*this);
      // A delegate may change the insets as the scale changes (to centre a small picture): the offset
      // stays within the range they give.
      if (m_motion == motion && clampedOffset(contentOffset()) != contentOffset())
        moveOffset(clampedOffset(contentOffset()));
    } else {
      done = true;
    }
  }
  // The delegate may start something new (or stop this) in what it is told, so the motion ends first.
  if (!done || m_motion != motion) return;
  m_zooming = false;
  m_motion = Motion::None;
  if (m_link) m_link->invalidate();
  m_link.reset();
  scheduleIndicatorFade();
  if (m_delegate == nullptr) return;
  switch (motion) {
    case Motion::Glide: m_delegate->scrollViewDidEndDecelerating(*this); break;
    case Motion::ScrollAnimation: m_delegate->scrollViewDidEndScrollingAnimation(*this); break;
    case Motion::ZoomAnimation: m_delegate->scrollViewDidEndZooming(*this, zoomingView(), m_zoomScale); break;
    case Motion::None: break;
  }
}

// --- Zooming ---

View* ScrollView::zoomingView() { return m_delegate ? m_delegate->viewForZoomingInScrollView(*this) : nullptr; }

void ScrollView::setMinimumZoomScale(double scale) { setZoomLimit(m_minimumZoomScale, scale); }

void ScrollView::setMaximumZoomScale(double scale) { setZoomLimit(m_maximumZoomScale, scale); }

void ScrollView::setZoomLimit(double& limit, double scale) {
  if (!std::isfinite(scale) || scale <= 0.0) {
    CLog::Line("ScrollView: a zoom scale must be positive");
    return;
  }
  if (scale == limit) return;
  limit = scale;
  updatePinch();
}

void ScrollView::updatePinch() {
  const bool possible = m_maximumZoomScale > m_minimumZoomScale && zoomingView() != nullptr;
  if (possible && !m_pinch) {
    m_pinch = PinchGestureRecognizer::make();
    m_pinch->setDelegate(m_recognizerDelegate.get());
    m_pinch->addTarget([this](GestureRecognizer&) { handlePinch(); }, this);
    addGestureRecognizer(m_pinch);
  } else if (!possible && m_pinch && !m_zooming) {
    auto pinch = std::move(m_pinch);
    pinch->removeTargets(this);
    pinch->setDelegate(nullptr);
    removeGestureRecognizer(pinch.get());
  }
}

void ScrollView::applyZoom(double scale, View* view) {
  m_zoomScale = scale;
  const Size size = view->bounds().size;
  const Point anchor = view->layer().anchorPoint();
  // Scaled about its centre, placed so that its frame begins at the content origin.
  view->setTransform(AffineTransform::makeScale(scale, scale));
  view->setCenter(Point(anchor.x * size.width * scale, anchor.y * size.height * scale));
  m_contentSize = Size(size.width * scale, size.height * scale);
  layoutIndicators();
}

namespace {

// A point of rectangle from carried to the same place in rectangle to (an empty side of from: unscaled).
Point mapBetween(const Rect& from, const Rect& to, const Point& point) {
  const double sx = from.size.width > 0 ? to.size.width / from.size.width : 1.0;
  const double sy = from.size.height > 0 ? to.size.height / from.size.height : 1.0;
  return Point(to.minX() + (point.x - from.minX()) * sx, to.minY() + (point.y - from.minY()) * sy);
}

// Where a point of the zooming view lies in the scroll view's content, and back. A view that is not (yet)
// in the scroll view is taken as one of its subviews.
Point contentPointOf(const View& view, const Point& point, const View& scrollView) {
  if (view.isDescendantOf(&scrollView)) return view.convertPoint(point, &scrollView);
  return mapBetween(view.bounds(), view.frame(), point);
}

Point viewPointOf(const View& view, const Point& content, const View& scrollView) {
  if (view.isDescendantOf(&scrollView)) return view.convertPointFrom(content, &scrollView);
  return mapBetween(view.frame(), view.bounds(), content);
}

}  // namespace

void ScrollView::zoomAbout(double scale, const Point& contentPoint, const Point& visiblePoint, bool keepInRange) {
  View* view = zoomingView();
  if (view == nullptr) return;
  applyZoom(scale, view);
  Point offset = contentPointOf(*view, contentPoint, *this) - visiblePoint;
  if (keepInRange) offset = clampedOffset(offset);
  moveOffset(offset);
  if (m_delegate) m_delegate->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
  if (!std::isfinite(scale) || scale <= 0.0) {
    CLog::Line("ScrollView: a zoom scale must be positive");
    return;
  }
  const double target = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
  View* view = zoomingView();
  if (view == nullptr) {
    m_zoomScale = target;
    return;
  }
  if (target == m_zoomScale && view->transform() == AffineTransform::makeScale(target, target)) return;
  // About the centre of the visible part.
  const Size visible = bounds().size;
  const Point middle(visible.width / 2.0, visible.height / 2.0);
  const Point centre = viewPointOf(*view, contentOffset() + middle, *this);
  if (!animated) {
    stopMotion();
    zoomAbout(target, centre, middle, true);
    return;
  }
  const Rect own = view->bounds();
  const Point at((centre.x - own.minX()) * target, (centre.y - own.minY()) * target);
  animateZoom(target, at - middle);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
  View* view = zoomingView();
  if (view == nullptr) return;
  const Rect r = rect.standardized();
  if (r.isNull() || r.width() <= 0.0 || r.height() <= 0.0) {
    CLog::Line("ScrollView: cannot zoom to an empty rectangle");
    return;
  }
  const Size visible = bounds().size;
  const double scale = std::clamp(std::min(visible.width / r.width(), visible.height / r.height()),
                                  m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
  const Rect own = view->bounds();
  const Point centre((r.midX() - own.minX()) * scale, (r.midY() - own.minY()) * scale);
  const Point offset = centre - Point(visible.width / 2.0, visible.height / 2.0);
  if (animated) {
    animateZoom(scale, offset);
    return;
  }
  stopMotion();
  applyZoom(scale, view);
  moveOffset(clampedOffset(offset));
  if (m_delegate) m_delegate->scrollViewDidZoom(*this);
}

void ScrollView::animateZoom(double scale, const Point& offset) {
  View* view = zoomingView();
  if (view == nullptr) return;
  // The offset the animation ends at lies within the range of the content at the new scale.
  const Size content(view->bounds().size.width * scale, view->bounds().size.height * scale);
  const Size saved = m_contentSize;
  m_contentSize = content;
  const Point end = clampedOffset(offset);
  m_contentSize = saved;
  // Nothing to animate: a zoom by code that changes nothing ends at once, without a word.
  if (!m_zooming && scale == m_zoomScale && end == contentOffset() &&
      view->transform() == AffineTransform::makeScale(scale, scale))
    return;
  const bool zooming = m_zooming;
  stopMotion();
  m_zooming = zooming;
  m_zoomFrom = m_zoomScale;
  m_zoomTo = scale;
  m_animationFrom = contentOffset();
  m_animationTo = end;
  startMotion(Motion::ZoomAnimation);
}

void ScrollView::handlePinch() {
  using State = GestureRecognizer::State;
  View* view = zoomingView();
  switch (m_pinch->state()) {
    case State::Began: {
      if (view == nullptr) return;
      stopMotion();
      m_zooming = true;
      m_pinchStartScale = m_zoomScale;
      m_pinchContentPoint = viewPointOf(*view, m_pinch->locationInView(this), *this);
      if (m_delegate) m_delegate->scrollViewWillBeginZooming(*this, view);
      [[fallthrough]];
    }
    case State::Changed: {
      if (view == nullptr || !m_zooming) return;
      const double wanted = m_pinchStartScale * m_pinch->scale();
      const double low = m_minimumZoomScale, high = std::max(m_minimumZoomScale, m_maximumZoomScale);
      double scale = std::clamp(wanted, low, high);
      // Past the limits the zoom gives way, less and less.
      if (m_bouncesZoom && wanted > high) scale = high * std::sqrt(wanted / high);
      if (m_bouncesZoom && wanted < low) scale = low * std::sqrt(wanted / low);
      const Point visiblePoint = m_pinch->locationInView(this) - contentOffset();
      zoomAbout(scale, m_pinchContentPoint, visiblePoint, !m_bounces);
      return;
    }
    case State::Ended:
    case State::Cancelled: finishPinch(); return;
    default: return;
  }
}

void ScrollView::finishPinch() {
  if (!m_zooming) return;
  View* view = zoomingView();
  const double low = m_minimumZoomScale, high = std::max(m_minimumZoomScale, m_maximumZoomScale);
  const double scale = std::clamp(m_zoomScale, low, high);
  if (view != nullptr) {
    // Back within the limits about the point the pinch ended on, and within the range.
    const Point visiblePoint = m_pinch->locationInView(this) - contentOffset();
    const Rect own = view->bounds();
    const Point offset((m_pinchContentPoint.x - own.minX()) * scale - visiblePoint.x,
                       (m_pinchContentPoint.y - own.minY()) * scale - visiblePoint.y);
    const Size saved = m_contentSize;
    m_contentSize = Size(own.width() * scale, own.height() * scale);
    const Point end = scale == m_zoomScale ? clampedOffset(contentOffset()) : clampedOffset(offset);
    m_contentSize = saved;
    if (scale != m_zoomScale || end != contentOffset()) {
      animateZoom(scale, end);
      return;
    }
  }
  m_zooming = false;
  if (m_delegate) m_delegate->scrollViewDidEndZooming(*this, view, m_zoomScale);
}

// --- Wheel ---

void ScrollView::scrollWheel(const Event& event) {
  Point delta = event.scrollDelta();
  const unsigned flags = event.modifierFlags();
  // Control with the wheel is a zoom gesture, not scrolling.
  if (!m_scrollEnabled || (flags & KeyModifierFlags::Control)) {
    View::scrollWheel(event);
    return;
  }
  // A plain wheel turned with Shift scrolls sideways.
  if ((flags & KeyModifierFlags::Shift) && delta.x == 0.0) delta = Point(delta.y, 0.0);
  const Point current = contentOffset(), low = minimumContentOffset(), high = maximumContentOffset();
  Point target = current;
  if (scrollsHorizontally() && delta.x != 0.0) target.x = std::clamp(current.x - delta.x, low.x, high.x);
  if (scrollsVertically() && delta.y != 0.0) target.y = std::clamp(current.y - delta.y, low.y, high.y);
  if (target == current) {
    View::scrollWheel(event);
    return;
  }
  if (m_motion == Motion::Glide || m_motion == Motion::ScrollAnimation) stopMotion();
  moveOffset(target);
  scheduleIndicatorFade();
}

// --- View ---

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer == m_pan.get()) return m_scrollEnabled;
  if (m_pinch && &recognizer == m_pinch.get())
    return m_maximumZoomScale > m_minimumZoomScale && zoomingView() != nullptr;
  return View::gestureRecognizerShouldBegin(recognizer);
}

void ScrollView::layoutSubviews() {
  View::layoutSubviews();
  updatePinch();
  contentGeometryDidChange();
}

void ScrollView::contentGeometryDidChange() {
  adjustOffsetIntoRange();
  layoutIndicators();
}

void ScrollView::didAddSubview(View* subview) {
  View::didAddSubview(subview);
  updatePinch();
}

// --- Indicators ---

void ScrollView::setShowsHorizontalScrollIndicator(bool value) {
  if (assignChanged(m_showsHorizontalIndicator, value)) layoutIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool value) {
  if (assignChanged(m_showsVerticalIndicator, value)) layoutIndicators();
}

void ScrollView::showIndicators() {
  const bool horizontal = m_showsHorizontalIndicator && scrollsHorizontally();
  const bool vertical = m_showsVerticalIndicator && scrollsVertically();
  if (!horizontal && !vertical) return;
  Transaction::begin();
  Transaction::setDisableActions(true);
  auto show = [&](std::shared_ptr<Layer>& indicator, bool wanted) {
    if (!wanted) return;
    if (!indicator) {
      indicator = Layer::make();
      indicator->setName("ScrollView.indicator");
      indicator->setBackgroundColor(Color::white(0.0, 0.35));
      indicator->setBorderColor(Color::white(1.0, 0.4));
      indicator->setBorderWidth(0.5);
      indicator->setCornerRadius(kIndicatorThickness / 2.0);
    }
    // Above the content, also above subviews added since.
    layer().addSublayer(indicator);
    indicator->removeAllAnimations();
    indicator->setOpacity(1.0);
  };
  show(m_horizontalIndicator, horizontal);
  show(m_verticalIndicator, vertical);
  Transaction::commit();
  layoutIndicators();
  scheduleIndicatorFade();
}

void ScrollView::scheduleIndicatorFade() {
  if (!m_horizontalIndicator && !m_verticalIndicator) return;
  if (m_indicatorFade != 0) MainQueue::cancel(m_indicatorFade);
  std::weak_ptr<Object> weak = weak_from_this();
  m_indicatorFade = MainQueue::after(
      kIndicatorFadeDelay,
      [this, weak] {
        if (weak.expired()) return;
        m_indicatorFade = 0;
        // Still moving: the end of the drag or motion schedules the fade again.
        if (m_dragging || m_motion != Motion::None) return;
        Transaction::begin();
        Transaction::setAnimationDuration(kIndicatorFadeDuration);
        for (const auto& indicator : {m_horizontalIndicator, m_verticalIndicator})
          if (indicator) indicator->setOpacity(0.0);
        Transaction::commit();
      },
      this);
}

void ScrollView::layoutIndicators() {
  if (!m_horizontalIndicator && !m_verticalIndicator) return;
  const Rect visible = bounds();
  const Point offset = visible.origin, low = minimumContentOffset(), high = maximumContentOffset();
  const EdgeInsets& inset = m_contentInset;
  Transaction::begin();
  Transaction::setDisableActions(true);
  const bool horizontal = m_showsHorizontalIndicator && scrollsHorizontally();
  const bool vertical = m_showsVerticalIndicator && scrollsVertically();
  // With both showing, each track leaves the corner to the other.
  const double corner = horizontal && vertical ? kIndicatorThickness + kIndicatorMargin : 0.0;
  // Along one axis: the indicator's start and length on its track, which runs along the visible length
  // inside the margins, short of the corner.
  auto place = [corner](double visibleStart, double visibleLength, double contentLength, double position,
                        double lowest, double highest) {
    const double trackStart = visibleStart + kIndicatorMargin;
    const double trackLength = visibleLength - 2 * kIndicatorMargin - corner;
    double length = trackLength * visibleLength / std::max(contentLength, visibleLength);
    length = std::min(trackLength, std::max(kIndicatorMinimumLength, length));
    const double over = position < lowest ? lowest - position : position > highest ? position - highest : 0.0;
    length = std::max(kIndicatorSqueezedLength, length - over);
    const double fraction = highest > lowest ? std::clamp((position - lowest) / (highest - lowest), 0.0, 1.0) : 0.0;
    return std::pair<double, double>(trackStart + fraction * (trackLength - length), length);
  };
  if (m_horizontalIndicator) {
    m_horizontalIndicator->setHidden(!horizontal);
    const auto [start, length] = place(visible.minX(), visible.size.width, m_contentSize.width + inset.left + inset.right,
                                       offset.x, low.x, high.x);
    m_horizontalIndicator->setFrame(
        Rect(start, visible.maxY() - kIndicatorMargin - kIndicatorThickness, length, kIndicatorThickness));
  }
  if (m_verticalIndicator) {
    m_verticalIndicator->setHidden(!vertical);
    const auto [start, length] = place(visible.minY(), visible.size.height, m_contentSize.height + inset.top + inset.bottom,
                                       offset.y, low.y, high.y);
    m_verticalIndicator->setFrame(
        Rect(visible.maxX() - kIndicatorMargin - kIndicatorThickness, start, kIndicatorThickness, length));
  }
  Transaction::commit();
}

}  // namespace tk
