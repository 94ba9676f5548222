#pragma once

// What pinches and rotations share: a gesture of two touches, or of the touchpad's transform events
// (which Ctrl+wheel also makes), that adds up an amount step by step. The amount is what the two touches
// measure (the logarithm of their distance, or their angle) or what each touchpad step carries, counted
// from the start of the gesture; subclasses say how to measure and how the amount shows as a value.
// Continuous: Began when the amount passes the subclass's threshold (the touchpad at its first step),
// Changed, Ended when a touch lifts or the touchpad gesture ends, Cancelled when cancelled; Failed when it
// ends before it began or a third touch comes. The velocity is the value's change per second over the last
// step. Main thread.

#include "platform/toolkit/input/GestureRecognizer.h"

namespace tk {

class TransformGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;

  double velocity() const { return m_velocity; }

  Point locationInView(const View* view) const override;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  bool acceptsTransformEvents() const override { return true; }
  void transformChanged(const Event& event) override;
  void reset() override;

protected:
  double amount() const { return m_amount; }
  void setAmount(double amount) { m_amount = amount; }

  // The measure of two touches (window coordinates), and the amount a touchpad step carries.
  virtual double measureTouches(const Point& a, const Point& b) const = 0;
  virtual double amountOfStep(const Event& event) const = 0;
  // The difference between two measures (a turn goes the shorter way round).
  virtual double measureStep(double before, double after) const { return after - before; }
  // Whether touches have moved far enough to begin.
  virtual bool passesThreshold(double amount) const = 0;
  // The amount as the gesture's value (a scale, an angle).
  virtual double valueOf(double amount) const { return amount; }

private:
  double measure() const;
  void step(double amount, double time);

  double m_amount = 0.0;
  double m_velocity = 0.0;
  double m_lastMeasure = 0.0;
  double m_lastTime = 0.0;
  double m_pending = 0.0;     // before the gesture begins
  Point m_transformLocation;  // window coordinates of the touchpad gesture
  bool m_fromTransform = false;
};

}  // namespace tk
