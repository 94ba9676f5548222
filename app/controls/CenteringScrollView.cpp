#include "app/controls/CenteringScrollView.h"

CenteringScrollViewPtr CenteringScrollView::make(const tk::Rect& frame) {
  return std::make_shared<CenteringScrollView>(frame);
}

double CenteringScrollView::centredOffsetX(double offsetX, double contentWidth, double boundsWidth) {
  if (contentWidth != 0.0 && contentWidth < boundsWidth) return -(boundsWidth - contentWidth) * 0.5;
  return offsetX;
}

void CenteringScrollView::setContentOffset(const tk::Point& offset) {
  tk::ScrollView::setContentOffset(
      tk::Point(centredOffsetX(offset.x, contentSize().width, bounds().size.width), offset.y));
}
