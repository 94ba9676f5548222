#include "app/signature/QVDebugPanGestureRecognizer.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/toolkit/views/View.h"

using Entry = QV::Math::CVector3<double>;
using Velocity = QV::Math::CVector2<double>;

QVDebugPanGestureRecognizer::QVDebugPanGestureRecognizer(Action action)
    : PanGestureRecognizer(std::move(action)),
      m_velocityCB(kHistory, kSmoothingSigma, 0, kSmoothingMinimumCoefficient, true) {
  m_locationAndTimeCB.Resize(kHistory);
}

QVDebugPanGestureRecognizerPtr QVDebugPanGestureRecognizer::make(Action action) {
  return std::make_shared<QVDebugPanGestureRecognizer>(std::move(action));
}

void QVDebugPanGestureRecognizer::pushTouch(const tk::TouchSet& touches) {
  if (touches.empty()) return;
  const tk::Touch& touch = *touches.front();
  const tk::Point location = touch.locationIn(view());
  m_locationAndTimeCB.Push(Entry(location.x, location.y, touch.timestamp()));
}

void QVDebugPanGestureRecognizer::touchesBegan(const tk::TouchSet& touches, const tk::Event& event) {
  PanGestureRecognizer::touchesBegan(touches, event);
  m_locationAndTimeCB.Clear();
  pushTouch(touches);
  m_velocityCB.Clear();
  m_velocityCB.Push(Velocity(0.0, 0.0));
}

void QVDebugPanGestureRecognizer::touchesMoved(const tk::TouchSet& touches, const tk::Event& event) {
  PanGestureRecognizer::touchesMoved(touches, event);
  pushTouch(touches);
  const tk::Point velocity = backwardDifferenceVelocityInView(view());
  m_velocityCB.Push(Velocity(velocity.x, velocity.y));
}

tk::Point QVDebugPanGestureRecognizer::velocityFor(const Entry& a, const Entry& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double dt = b.z - a.z;
  return dt > 0.0 ? tk::Point(dx / dt, dy / dt) : tk::Point();
}

tk::Point QVDebugPanGestureRecognizer::forwardDifferenceVelocityInView(const tk::View* view) const {
  if (!ownView(view) || m_locationAndTimeCB.Size() < 2) return tk::Point();
  return velocityFor(m_locationAndTimeCB[1], m_locationAndTimeCB[0]);
}

tk::Point QVDebugPanGestureRecognizer::backwardDifferenceVelocityInView(const tk::View* view) const {
  if (!ownView(view)) return tk::Point();
  if (m_locationAndTimeCB.Size() == 2) return forwardDifferenceVelocityInView(view);
  if (m_locationAndTimeCB.Size() > 2) return velocityFor(m_locationAndTimeCB[2], m_locationAndTimeCB[1]);
  return tk::Point();
}

tk::Point QVDebugPanGestureRecognizer::centralDifferenceVelocityInView(const tk::View* view) const {
  if (!ownView(view) || m_locationAndTimeCB.Size() <= 2) return tk::Point();
  return velocityFor(m_locationAndTimeCB[2], m_locationAndTimeCB[0]);
}

tk::Point QVDebugPanGestureRecognizer::smoothedVelocityInView(const tk::View* view) const {
  if (!ownView(view) || m_velocityCB.Empty()) return tk::Point();
  const Velocity smoothed = m_velocityCB.Compute(0);
  return tk::Point(smoothed.x, smoothed.y);
}

std::string QVDebugPanGestureRecognizer::velocitiesTextInView(const tk::View* view) const {
  if (!ownView(view)) return {};
  const auto speed = [](const tk::Point& v) { return std::hypot(v.x, v.y); };
  const tk::Point toolkit = velocityInView(view);
  const tk::Point backward = backwardDifferenceVelocityInView(view);
  const tk::Point central = centralDifferenceVelocityInView(view);
  const tk::Point forward = forwardDifferenceVelocityInView(view);
  const tk::Point smoothed = smoothedVelocityInView(view);
  const double toolkitSpeed = speed(toolkit);

  std::string text = "\nlocationAndTimeCB(";
  char line[512];
  for (unsigned long i = 0; i < m_locationAndTimeCB.Size() && i < 3; ++i) {
    const Entry& entry = m_locationAndTimeCB[i];
    std::snprintf(line, sizeof line, "(%6.2f %6.2f %10.2f)", entry.x, entry.y, entry.z);
    text += line;
  }
  std::snprintf(line, sizeof line,
                ")\n                    velocity(%8.2f %8.2f) speed(%9.2f)\n"
                "backward difference velocity(%8.2f %8.2f) speed(%9.2f) speedDifference(%9.2f)\n",
                toolkit.x, toolkit.y, toolkitSpeed, backward.x, backward.y, speed(backward),
                speed(backward) - toolkitSpeed);
  text += line;
  std::snprintf(line, sizeof line,
                " central difference velocity(%8.2f %8.2f) speed(%9.2f) speedDifference(%9.2f)\n"
                " forward difference velocity(%8.2f %8.2f) speed(%9.2f) speedDifference(%9.2f)\n",
                central.x, central.y, speed(central), speed(central) - toolkitSpeed, forward.x, forward.y,
                speed(forward), speed(forward) - toolkitSpeed);
  text += line;
  std::snprintf(line, sizeof line,
                "    circular buffer velocity(%8.2f %8.2f) speed(%9.2f) speedDifference(%9.2f)\n", smoothed.x,
                smoothed.y, speed(smoothed), speed(smoothed) - toolkitSpeed);
  text += line;
  return text;
}

void QVDebugPanGestureRecognizer::printVelocitiesInView(const tk::View* view) const {
  const std::string text = velocitiesTextInView(view);
  if (text.empty()) return;
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}
