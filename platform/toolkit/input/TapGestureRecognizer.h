#pragma once

// Recognises taps: numberOfTouchesRequired touches that go down and up together without moving further
// than kAllowableMovement, numberOfTapsRequired times, each tap beginning within kMultipleTapInterval of
// the last one's end. Discrete: Recognized at the end of the last tap, Failed otherwise (a touch that moves
// too far, too many touches, or a next tap that does not come in time). Main thread.

#include "platform/toolkit/input/GestureRecognizer.h"

namespace tk {

class TapGestureRecognizer;
using TapGestureRecognizerPtr = std::shared_ptr<TapGestureRecognizer>;

class TapGestureRecognizer : public GestureRecognizer {
public:
  // How far a touch may move from where it went down and still tap, in points.
  static constexpr double kAllowableMovement = 10.0;

  using GestureRecognizer::GestureRecognizer;
  static TapGestureRecognizerPtr make(Action action = {});

  int numberOfTapsRequired() const { return m_tapsRequired; }
  void setNumberOfTapsRequired(int taps);
  int numberOfTouchesRequired() const { return m_touchesRequired; }
  void setNumberOfTouchesRequired(int touches);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

private:
  void fail();

  int m_tapsRequired = 1;
  int m_touchesRequired = 1;
  int m_tapsDone = 0;
  int m_touchesSeen = 0;  // in the current tap
  Point m_tapStart;       // window coordinates of the first touch of the gesture
  Clock::EventId m_timeout = 0;
};

}  // namespace tk
