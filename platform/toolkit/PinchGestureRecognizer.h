#pragma once

// Recognises a pinch: two touches moving apart or together, or the touchpad's pinch (transform events,
// which also come from Ctrl+wheel). Continuous: Began when the scale moves out of kScaleThreshold of 1
// (for the touchpad at its first step), Changed, Ended when a touch lifts or the touchpad gesture ends.
// The scale multiplies up from 1 at the start; screens may reset it (setScale). The velocity is scale
// per second over the last step. Main thread.

#include "platform/toolkit/GestureRecognizer.h"

namespace tk {

class PinchGestureRecognizer;
using PinchGestureRecognizerPtr = std::shared_ptr<PinchGestureRecognizer>;

class PinchGestureRecognizer : public GestureRecognizer {
public:
  static constexpr double kScaleThreshold = 0.05;

  using GestureRecognizer::GestureRecognizer;
  static PinchGestureRecognizerPtr make(Action action = {});

  double scale() const { return m_scale; }
  void setScale(double scale);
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
  double touchDistance() const;
  void step(double factor, double time);

  double m_scale = 1.0;
  double m_velocity = 0.0;
  double m_lastDistance = 0.0;
  double m_lastTime = 0.0;
  double m_pendingFactor = 1.0;  // before the gesture begins
  Point m_transformLocation;     // window coordinates of the touchpad gesture
  bool m_fromTransform = false;
};

}  // namespace tk
