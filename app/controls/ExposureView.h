#pragma once

// The slim vertical exposure scale carried beside the point-focus indicator of the camera screen: a
// marker that slides up and down with the exposure value, with a thin line above and below it.
//
// The value (0...1) is eased around a midpoint: with m the midpoint and v the value given,
// t = 0.5 + 0.5 (v − m) / (1 − m) above the midpoint, else 0.5 v / m (0 for a midpoint of 0), and the
// stored value is s = t² (3 − 2t). The marker's centre is (width / 2, (1 − s)(height − 2r) + r), r half the
// marker's height (s = 0 at the bottom, 1 at the top), and it is scaled (s − 0.5) × 0.3 + 1 (0.85 at the
// bottom, 1.15 at the top). The upper line runs from the top to 4 points above the marker's frame, the
// lower one from 4 points below it to the bottom; a line with no room is hidden. The marker frame the
// lines are placed by still carries the scale of the previous change. Changes are immediate (the animated
// flag of setValue has no effect). Main thread.

#include <memory>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class ExposureView;
using ExposureViewPtr = std::shared_ptr<ExposureView>;

class ExposureView : public tk::View {
public:
  static constexpr double kWidth = 25.0;
  static constexpr double kHeight = 144.0;
  static constexpr double kLineGap = 4.0;
  static constexpr double kLineFadeDuration = 0.2;
  // The marker drawn when the resources have no "exposure" image: a ring of this side.
  static constexpr double kMarkerSide = 19.0;

  // A new scale with the frame (0, 0, 25, 144).
  static ExposureViewPtr exposureView();
  // The colour of the lines: the application's default tint colour.
  static tk::Color exposureViewColor();

  explicit ExposureView(const tk::Rect& frame = tk::Rect());

  // The linear position t of a value about a midpoint, and the eased value s stored for it.
  static double positionForValue(double value, double midpoint);
  static double easedValueForValue(double value, double midpoint);

  double value() const { return m_value; }
  void setValue(double value) { setValue(value, false); }
  void setValue(double value, bool animated);
  double midpointValue() const { return m_midpointValue; }
  void setMidpointValue(double midpoint) { m_midpointValue = midpoint; }
  bool showValueLines() const { return m_showValueLines; }
  void setShowValueLines(bool show) { setShowValueLines(show, false); }
  void setShowValueLines(bool show, bool animated);

  const tk::ViewPtr& topView() const { return m_topView; }
  const tk::ViewPtr& bottomView() const { return m_bottomView; }
  const tk::ImageViewPtr& imageView() const { return m_imageView; }

private:
  void initialize();

  double m_value = 0.5;
  double m_midpointValue = 0.5;
  bool m_showValueLines = false;
  tk::ViewPtr m_topView;
  tk::ViewPtr m_bottomView;
  tk::ImageViewPtr m_imageView;
};
