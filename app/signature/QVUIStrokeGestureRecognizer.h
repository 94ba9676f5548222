#pragma once

// Follows one finger, pen or mouse as a pen stroke on the signature pad: it tells a tap from a drawn
// stroke, keeps the two newest timestamped samples to report the current location and velocity, and ends
// the stroke, its last point moved onto the view's edge, as soon as the touch leaves the view.
//
// States: Began when a single touch goes down; Changed for each move once the touch has left the tap
// radius (kTapRadius points from where it began) while it stays inside the view; Cancelled when it leaves
// the view (last point clipped to the edge it crossed) or when the touch is cancelled; Ended when it
// lifts. A gesture that starts with more than one touch fails and ignores them; a touch that joins a
// running stroke is ignored.
//
// While the touch stays within the tap radius, moves replace the newest sample and report no Changed;
// isTap() stays true until the touch first reaches the radius, and then stays false until the next
// gesture. Velocities are in points per second of the touches' timestamps (the toolkit's clock), taken
// from the two newest samples. Main thread.

#include <memory>

#include "foundation/CCircularBuffer.h"
#include "platform/toolkit/input/GestureRecognizer.h"

class QVUIStrokeGestureRecognizer;
using QVUIStrokeGestureRecognizerPtr = std::shared_ptr<QVUIStrokeGestureRecognizer>;

class QVUIStrokeGestureRecognizer : public tk::GestureRecognizer {
public:
  static constexpr double kTapRadius = 15.0;

  QVUIStrokeGestureRecognizer();
  explicit QVUIStrokeGestureRecognizer(Action action);
  static QVUIStrokeGestureRecognizerPtr make(Action action = {});

  // The newest sample's location and velocity when view is the recogniser's own view; the zero point for
  // any other view and before any touch. No conversion between views is made.
  tk::Point locationInView(const tk::View* view) const override;
  tk::Point velocityInView(const tk::View* view) const;

  // The touch has stayed strictly within kTapRadius of where it began.
  bool isTap() const { return m_tap; }
  void setTap(bool tap) { m_tap = tap; }
  // Where the stroke began, in the view's coordinates; (-1, -1) between gestures.
  tk::Point firstLocation() const { return m_firstLocation; }

  void touchesBegan(const tk::TouchSet& touches, const tk::Event& event) override;
  void touchesMoved(const tk::TouchSet& touches, const tk::Event& event) override;
  void touchesEnded(const tk::TouchSet& touches, const tk::Event& event) override;
  void touchesCancelled(const tk::TouchSet& touches, const tk::Event& event) override;
  void reset() override;

private:
  struct Sample {
    tk::Point location;
    tk::Point velocity;
    double timestamp = 0.0;
  };

  void forgetStroke();

  // Newest sample at age 0, the previous one at age 1.
  QV::Foundation::CCircularBuffer<Sample> m_samples;
  tk::Point m_firstLocation{-1.0, -1.0};
  bool m_tap = true;
};
