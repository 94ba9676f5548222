#pragma once

// A diagnostic pan recogniser for tuning stroke velocities: beside the toolkit's own velocity it keeps the
// newest touches with their timestamps and compares three difference velocities (forward: the two newest
// samples; backward: the two before the newest; central: across the newest three) and a Gaussian-smoothed
// history of the backward differences, and prints them. Nothing in the program uses it; it is added to a
// view while investigating. Velocities are in points per second of the touches' timestamps, in the
// recogniser's own view; for any other view the zero point. Main thread.

#include <memory>
#include <string>

#include "foundation/CCircularBuffer.h"
#include "foundation/CGaussianBlurCircularBuffer.h"
#include "math/CVector.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"

class QVDebugPanGestureRecognizer;
using QVDebugPanGestureRecognizerPtr = std::shared_ptr<QVDebugPanGestureRecognizer>;

class QVDebugPanGestureRecognizer : public tk::PanGestureRecognizer {
public:
  static constexpr unsigned long kHistory = 32;
  static constexpr double kSmoothingSigma = 0.4;
  static constexpr double kSmoothingMinimumCoefficient = 0.01;

  explicit QVDebugPanGestureRecognizer(Action action = {});
  static QVDebugPanGestureRecognizerPtr make(Action action = {});

  void touchesBegan(const tk::TouchSet& touches, const tk::Event& event) override;
  void touchesMoved(const tk::TouchSet& touches, const tk::Event& event) override;

  // (b − a) / Δt of two (x, y, t) entries; zero unless Δt > 0.
  static tk::Point velocityFor(const QV::Math::CVector3<double>& a, const QV::Math::CVector3<double>& b);
  // From the previous entry to the newest (two entries at least).
  tk::Point forwardDifferenceVelocityInView(const tk::View* view) const;
  // From entry 2 to entry 1; the forward difference while there are only two.
  tk::Point backwardDifferenceVelocityInView(const tk::View* view) const;
  // From entry 2 to the newest (three entries at least).
  tk::Point centralDifferenceVelocityInView(const tk::View* view) const;
  // The smoothed backward differences at the newest one.
  tk::Point smoothedVelocityInView(const tk::View* view) const;

  // The report printVelocitiesInView prints: up to three newest entries, then each estimate with its speed
  // and its speed's difference from the toolkit's. Empty for any other view than the recogniser's own.
  std::string velocitiesTextInView(const tk::View* view) const;
  void printVelocitiesInView(const tk::View* view) const;

  // (x, y, timestamp) of the newest touches, newest first.
  const QV::Foundation::CCircularBuffer<QV::Math::CVector3<double>>& locationAndTime() const {
    return m_locationAndTimeCB;
  }
  const QV::Foundation::CGaussianBlurCircularBuffer<QV::Math::CVector2<double>, double>& velocities() const {
    return m_velocityCB;
  }

private:
  bool ownView(const tk::View* view) const { return view != nullptr && view == this->view(); }
  void pushTouch(const tk::TouchSet& touches);

  QV::Foundation::CCircularBuffer<QV::Math::CVector3<double>> m_locationAndTimeCB;
  QV::Foundation::CGaussianBlurCircularBuffer<QV::Math::CVector2<double>, double> m_velocityCB;
};
