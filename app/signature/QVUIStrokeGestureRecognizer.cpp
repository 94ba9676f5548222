#include "app/signature/QVUIStrokeGestureRecognizer.h"

#include <array>
#include <utility>

#include "geometry/CLineSegment.h"
#include "platform/toolkit/views/View.h"

using Segment = QV::ComputationalGeometry::CLineSegment2<double>;
using Vec2d = QV::Math::CVector2<double>;

QVUIStrokeGestureRecognizer::QVUIStrokeGestureRecognizer() { m_samples.Resize(2); }

QVUIStrokeGestureRecognizer::QVUIStrokeGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {
  m_samples.Resize(2);
}

QVUIStrokeGestureRecognizerPtr QVUIStrokeGestureRecognizer::make(Action action) {
  return std::make_shared<QVUIStrokeGestureRecognizer>(std::move(action));
}

tk::Point QVUIStrokeGestureRecognizer::locationInView(const tk::View* view) const {
  if (view == nullptr || view != this->view() || m_samples.Empty()) return tk::Point();
  return m_samples[0].location;
}

tk::Point QVUIStrokeGestureRecognizer::velocityInView(const tk::View* view) const {
  if (view == nullptr || view != this->view() || m_samples.Empty()) return tk::Point();
  return m_samples[0].velocity;
}

void QVUIStrokeGestureRecognizer::forgetStroke() {
  m_samples.Clear();
  m_firstLocation = tk::Point(-1.0, -1.0);
  m_tap = true;
}

void QVUIStrokeGestureRecognizer::reset() {
  GestureRecognizer::reset();
  forgetStroke();
}

void QVUIStrokeGestureRecognizer::touchesBegan(const tk::TouchSet& touches, const tk::Event&) {
  if (state() != State::Possible) {
    // A second finger on a running stroke takes no part in it.
    for (const tk::TouchPtr& touch : touches) ignoreTouch(*touch);
    return;
  }
  if (trackedTouches().size() != 1 || touches.size() != 1) {
    const tk::TouchSet tracked = trackedTouches();
    for (const tk::TouchPtr& touch : tracked) ignoreTouch(*touch);
    setState(State::Failed);
    return;
  }
  forgetStroke();
  const tk::Touch& touch = *touches.front();
  m_firstLocation = touch.locationIn(view());
  m_samples.Push({m_firstLocation, tk::Point(), touch.timestamp()});
  setState(State::Began);
}

void QVUIStrokeGestureRecognizer::touchesMoved(const tk::TouchSet& touches, const tk::Event&) {
  if (touches.empty() || (state() != State::Began && state() != State::Changed)) return;
  const tk::Touch& touch = *touches.front();
  const tk::Point p = touch.locationIn(view());
  if (m_tap) {
    const double dx = p.x - m_firstLocation.x, dy = p.y - m_firstLocation.y;
    m_tap = dx * dx + dy * dy < kTapRadius * kTapRadius;
  }
  if (m_tap) {
    // Still a tap: the newest sample follows the touch, and nothing is reported.
    if (m_samples.Empty())
      m_samples.Push({p, tk::Point(), touch.timestamp()});
    else
      m_samples[0] = {p, tk::Point(), touch.timestamp()};
    return;
  }
  m_samples.Push({p, tk::Point(), touch.timestamp()});
  Sample& newest = m_samples[0];
  if (m_samples.Size() > 1) {
    const Sample& previous = m_samples[1];
    const double dt = newest.timestamp - previous.timestamp;
    if (dt > 0.0) newest.velocity = (newest.location - previous.location) * (1.0 / dt);
  }
  const tk::Size size = view() != nullptr ? view()->bounds().size : tk::Size();
  const double w = size.width, h = size.height;
  if (p.x >= 0.0 && p.x < w && p.y >= 0.0 && p.y < h) {
    setState(State::Changed);
    return;
  }
  // The stroke left the view: its last point goes onto the edge it crossed (left, right, bottom of the
  // view's coordinates, top), and the stroke ends there.
  if (m_samples.Size() > 1) {
    const tk::Point from = m_samples[1].location;
    const Segment stroke(Vec2d(from.x, from.y), Vec2d(p.x, p.y));
    const std::array<Segment, 4> edges = {Segment(Vec2d(0, 0), Vec2d(0, h)), Segment(Vec2d(w, 0), Vec2d(w, h)),
                                          Segment(Vec2d(0, h), Vec2d(w, h)), Segment(Vec2d(0, 0), Vec2d(w, 0))};
    for (const Segment& edge : edges) {
      Vec2d crossing;
      double t = 0.0;
      if (stroke.Intersection(edge, crossing, t)) {
        newest.location = tk::Point(crossing.x, crossing.y);
        break;
      }
    }
  }
  setState(State::Cancelled);
}

void QVUIStrokeGestureRecognizer::touchesEnded(const tk::TouchSet&, const tk::Event&) {
  if (state() == State::Began || state() == State::Changed) setState(State::Ended);
}

void QVUIStrokeGestureRecognizer::touchesCancelled(const tk::TouchSet&, const tk::Event&) {
  if (state() == State::Began || state() == State::Changed) setState(State::Cancelled);
}
