#include "app/controls/ZoomableScrollView.h"

#include <cmath>

ZoomableScrollView::ZoomableScrollView(const tk::Rect& frame, tk::ViewPtr childView) : tk::ScrollView(frame) {
  if (childView) setChildView(std::move(childView));
}

ZoomableScrollViewPtr ZoomableScrollView::make(const tk::Rect& frame, tk::ViewPtr childView) {
  return std::make_shared<ZoomableScrollView>(frame, std::move(childView));
}

void ZoomableScrollView::setChildView(tk::ViewPtr view) {
  if (view == m_childView) return;
  if (m_childView) m_childView->removeFromSuperview();
  m_childView = std::move(view);
  if (m_childView) addSubview(m_childView);
  setContentOffset(tk::Point());
}

tk::Rect ZoomableScrollView::zoomRectForScale(const tk::Size& boundsSize, float scale, const tk::Point& center) {
  const double s = scale > 0.0f ? static_cast<double>(scale) : 1.0;
  const double width = boundsSize.width / s;
  const double height = boundsSize.height / s;
  return tk::Rect(center.x - width / 2.0, center.y - height / 2.0, width, height);
}

bool ZoomableScrollView::isZoomed() const {
  return std::fabs(zoomScale() - minimumZoomScale()) > kZoomedTolerance;
}

void ZoomableScrollView::zoomRectWithCenter(const tk::Point& center) {
  const double scale = isZoomed() ? minimumZoomScale() : maximumZoomScale();
  zoomToRect(zoomRectForScale(static_cast<float>(scale), center), true);
}
