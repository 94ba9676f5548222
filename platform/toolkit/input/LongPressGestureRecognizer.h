#pragma once

// Recognises a press held still: numberOfTouchesRequired touches (after numberOfTapsRequired quick taps)
// held for minimumPressDuration without moving further than allowableMovement. Continuous: Began when
// the time is up (at once for a duration of 0), Changed as the touches move, Ended when they lift,
// Cancelled when they are cancelled; Failed when they move too far or lift before the time. Main thread.

#include "platform/toolkit/input/GestureRecognizer.h"

namespace tk {

class LongPressGestureRecognizer;
using LongPressGestureRecognizerPtr = std::shared_ptr<LongPressGestureRecognizer>;

class LongPressGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  static LongPressGestureRecognizerPtr make(Action action = {});

  // Seconds; negative values are taken as 0.
  double minimumPressDuration() const { return m_minimumPressDuration; }
  void setMinimumPressDuration(double seconds);
  // Points; infinity allows any movement.
  double allowableMovement() const { return m_allowableMovement; }
  void setAllowableMovement(double points);
  int numberOfTouchesRequired() const { return m_touchesRequired; }
  void setNumberOfTouchesRequired(int touches);
  int numberOfTapsRequired() const { return m_tapsRequired; }
  void setNumberOfTapsRequired(int taps);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

private:
  void pressed();

  double m_minimumPressDuration = 0.5;
  double m_allowableMovement = 10.0;
  int m_touchesRequired = 1;
  int m_tapsRequired = 0;
  int m_tapsDone = 0;
  Point m_start;  // window coordinates
  Clock::EventId m_timer = 0;
};

}  // namespace tk
