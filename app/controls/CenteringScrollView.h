#pragma once

// A scroll view that keeps content narrower than itself centred across: any offset it is given takes
// the x that puts the content in the middle. Content at least as wide as the view, or of no width,
// scrolls as usual. Main thread.

#include <memory>

#include "platform/toolkit/views/ScrollView.h"

class CenteringScrollView;
using CenteringScrollViewPtr = std::shared_ptr<CenteringScrollView>;

class CenteringScrollView : public tk::ScrollView {
public:
  using tk::ScrollView::ScrollView;
  static CenteringScrollViewPtr make(const tk::Rect& frame = tk::Rect());

  // The offset x that centres content of contentWidth in boundsWidth, or offsetX when none is needed.
  static double centredOffsetX(double offsetX, double contentWidth, double boundsWidth);

  using tk::ScrollView::setContentOffset;
  void setContentOffset(const tk::Point& offset) override;
};
