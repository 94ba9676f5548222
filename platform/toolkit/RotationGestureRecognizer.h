#pragma once

// Recognises a turn: two touches turning about each other, or the touchpad's rotation (transform events,
// which also come from Ctrl+Shift+wheel). Continuous: Began when the angle moves beyond
// kRotationThreshold (for the touchpad at its first step), Changed, Ended when a touch lifts or the
// touchpad gesture ends. The rotation, in radians (positive: clockwise on the screen), adds up from 0 at
// the start; screens may reset it (setRotation). The velocity is radians per second over the last step.
// Main thread.

#include "platform/toolkit/GestureRecognizer.h"

namespace tk {

class RotationGestureRecognizer;
using RotationGestureRecognizerPtr = std::shared_ptr<RotationGestureRecognizer>;

class RotationGestureRecognizer : public GestureRecognizer {
public:
  static constexpr double kRotationThreshold = 0.05;

  using GestureRecognizer::GestureRecognizer;
  static RotationGestureRecognizerPtr make(Action action = {});

  double rotation() const { return m_rotation; }
  void setRotation(double radians);
  double velocity() const { return m_velocity; }

  Point locationInView(const View* view) const override;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  bool acceptsTransformEvents() const override { return true; }
  void transformChanged(const Event& event) override;
  void reset() override;

private:
  double touchAngle() const;
  void step(double radians, double time);

  double m_rotation = 0.0;
  double m_velocity = 0.0;
  double m_lastAngle = 0.0;
  double m_lastTime = 0.0;
  double m_pendingAngle = 0.0;  // before the gesture begins
  Point m_transformLocation;    // window coordinates of the touchpad gesture
  bool m_fromTransform = false;
};

}  // namespace tk
