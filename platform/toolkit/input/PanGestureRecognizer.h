#pragma once

// Recognises a drag: between minimumNumberOfTouches and maximumNumberOfTouches touches moving together.
// Continuous: Began once their centre has moved kHysteresis points from where it went down, Changed as it
// moves, Ended when the touches lift (below the minimum), Cancelled when they are cancelled; Failed when
// they lift before moving far enough. The translation counts from where the touches went down, in the
// coordinates of a view (null: the window's); screens may reset it. The velocity is taken over the
// movement of the last kVelocityWindow seconds of the clock. Main thread.

#include <deque>

#include "platform/toolkit/input/GestureRecognizer.h"

namespace tk {

class PanGestureRecognizer;
using PanGestureRecognizerPtr = std::shared_ptr<PanGestureRecognizer>;

class PanGestureRecognizer : public GestureRecognizer {
public:
  static constexpr double kHysteresis = 10.0;
  static constexpr double kVelocityWindow = 0.1;

  using GestureRecognizer::GestureRecognizer;
  static PanGestureRecognizerPtr make(Action action = {});

  int minimumNumberOfTouches() const { return m_minimumTouches; }
  void setMinimumNumberOfTouches(int touches);
  int maximumNumberOfTouches() const { return m_maximumTouches; }
  void setMaximumNumberOfTouches(int touches);

  // The movement since the start (or since the last setTranslation), in view's coordinates.
  Point translationInView(const View* view) const;
  void setTranslation(const Point& translation, const View* view);
  // Points per second in view's coordinates; zero when the touches have rested longer than the window.
  Point velocityInView(const View* view) const;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void reset() override;

protected:
  // The centre of the tracked touches, window coordinates.
  Point centroid() const;
  // Whether the gesture may begin now that it has moved far enough (swipes of the scroll view refine it).
  virtual bool shouldBeginAfterMoving(const Point& windowTranslation) const;

private:
  struct Sample {
    double time;
    Point location;  // window coordinates
  };
  void addSample(const Point& location);
  void rebase();
  Point windowTranslation() const;

  int m_minimumTouches = 1;
  int m_maximumTouches = 1 << 30;
  Point m_origin;        // window coordinates where the translation counts from
  Point m_offset;        // the translation that was set, window coordinates
  Point m_lastCentroid;  // to keep the translation when a touch joins or leaves
  std::deque<Sample> m_samples;
};

}  // namespace tk
