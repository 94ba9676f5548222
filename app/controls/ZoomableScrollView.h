#pragma once

// A scroll view with exactly one child view, the view that zooms, and the arithmetic of zooming by
// rectangle: a double tap zooms in to the maximum about the tapped point, or back out to the minimum
// when the view is zoomed. Main thread.

#include <memory>

#include "platform/toolkit/views/ScrollView.h"

class ZoomableScrollView;
using ZoomableScrollViewPtr = std::shared_ptr<ZoomableScrollView>;

class ZoomableScrollView : public tk::ScrollView {
public:
  // How far the zoom scale may lie from the minimum and still count as not zoomed.
  static constexpr double kZoomedTolerance = 0.001;

  explicit ZoomableScrollView(const tk::Rect& frame = tk::Rect(), tk::ViewPtr childView = nullptr);
  static ZoomableScrollViewPtr make(const tk::Rect& frame = tk::Rect(), tk::ViewPtr childView = nullptr);

  const tk::ViewPtr& childView() const { return m_childView; }
  // A different view replaces the child (the old one leaves its superview) and the offset goes to zero.
  void setChildView(tk::ViewPtr view);

  // The rectangle of the bounds' size divided by scale, centred on center (single precision scale, as
  // the zoom arithmetic takes it). A scale that is not positive answers the bounds' size.
  static tk::Rect zoomRectForScale(const tk::Size& boundsSize, float scale, const tk::Point& center);
  tk::Rect zoomRectForScale(float scale, const tk::Point& center) const {
    return zoomRectForScale(bounds().size, scale, center);
  }
  // Whether the zoom scale is away from the minimum.
  bool isZoomed() const;
  // Animated zoom to the maximum about center (child coordinates), or to the minimum when zoomed.
  void zoomRectWithCenter(const tk::Point& center);

private:
  tk::ViewPtr m_childView;
};
