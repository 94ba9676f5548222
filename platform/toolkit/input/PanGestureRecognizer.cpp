#include "platform/toolkit/input/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/views/View.h"

namespace tk {

namespace {

// A vector of window coordinates in view's coordinates (null: unchanged).
Point vectorInView(const Point& vector, const View* view) {
  if (view == nullptr) return vector;
  return view->convertPointFrom(vector, nullptr) - view->convertPointFrom(Point(), nullptr);
}

Point vectorFromView(const Point& vector, const View* view) {
  if (view == nullptr) return vector;
  return view->convertPoint(vector, nullptr) - view->convertPoint(Point(), nullptr);
}

}  // namespace

PanGestureRecognizerPtr PanGestureRecognizer::make(Action action) {
  return std::make_shared<PanGestureRecognizer>(std::move(action));
}

void PanGestureRecognizer::setMinimumNumberOfTouches(int touches) { m_minimumTouches = std::max(1, touches); }

void PanGestureRecognizer::setMaximumNumberOfTouches(int touches) { m_maximumTouches = std::max(1, touches); }

Point PanGestureRecognizer::centroid() const {
  if (trackedTouches().empty()) return m_lastCentroid;
  Point sum;
  for (const TouchPtr& touch : trackedTouches()) sum = sum + touch->locationIn(nullptr);
  return sum * (1.0 / static_cast<double>(trackedTouches().size()));
}

Point PanGestureRecognizer::windowTranslation() const { return m_offset + (m_lastCentroid - m_origin); }

Point PanGestureRecognizer::translationInView(const View* view) const {
  return vectorInView(windowTranslation(), view);
}

void PanGestureRecognizer::setTranslation(const Point& translation, const View* view) {
  m_offset = vectorFromView(translation, view);
  m_origin = m_lastCentroid;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  if (m_samples.size() < 2) return Point();
  const Sample& first = m_samples.front();
  const Sample& last = m_samples.back();
  const double span = last.time - first.time;
  if (span <= 0 || Clock::shared().now() - last.time > kVelocityWindow) return Point();
  return vectorInView((last.location - first.location) * (1.0 / span), view);
}

void PanGestureRecognizer::addSample(const Point& location) {
  const double now = Clock::shared().now();
  m_samples.push_back({now, location});
  // Keep the newest sample older than the window as the start of the measured stretch.
  while (m_samples.size() > 2 && now - m_samples[1].time >= kVelocityWindow) m_samples.pop_front();
}

void PanGestureRecognizer::rebase() {
  // A touch joined or left: the centre jumps, the translation must not. Before the pan begins it counts
  // afresh from the touches that are down now.
  m_offset = state() == State::Possible ? Point() : windowTranslation();
  m_lastCentroid = centroid();
  m_origin = m_lastCentroid;
  m_samples.clear();
  addSample(m_lastCentroid);
}

bool PanGestureRecognizer::shouldBeginAfterMoving(const Point&) const { return true; }

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  for (const TouchPtr& touch : touches)
    if (static_cast<int>(trackedTouches().size()) > m_maximumTouches) ignoreTouch(*touch);
  if (state() == State::Possible && trackedTouches().size() == touches.size()) {
    // The first touches of the gesture: everything counts from here.
    m_offset = Point();
    m_lastCentroid = centroid();
    m_origin = m_lastCentroid;
    m_samples.clear();
    addSample(m_lastCentroid);
    return;
  }
  rebase();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  m_lastCentroid = centroid();
  addSample(m_lastCentroid);
  if (state() == State::Possible) {
    const Point moved = windowTranslation();
    if (static_cast<int>(trackedTouches().size()) >= m_minimumTouches &&
        std::hypot(moved.x, moved.y) >= kHysteresis && shouldBeginAfterMoving(moved))
      setState(State::Began);
    return;
  }
  if (state() == State::Began || state() == State::Changed) setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  m_lastCentroid = centroid();
  addSample(m_lastCentroid);
  const int remaining = static_cast<int>(trackedTouches().size()) - static_cast<int>(touches.size());
  const bool active = state() == State::Began || state() == State::Changed;
  if (active && remaining < m_minimumTouches) {
    setState(State::Ended);
    return;
  }
  if (state() == State::Possible && remaining <= 0) {
    setState(State::Failed);
    return;
  }
  // The gesture goes on with the touches that are left.
  for (const TouchPtr& touch : touches) ignoreTouch(*touch);
  rebase();
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  m_offset = m_origin = m_lastCentroid = Point();
  m_samples.clear();
}

}  // namespace tk
