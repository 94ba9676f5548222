#include "app/controls/ContentViewController.h"

#include "app/utilities/AppConstants.h"
#include "platform/toolkit/views/View.h"

ContentViewControllerPtr ContentViewController::make() { return std::make_shared<ContentViewController>(); }

double ContentViewController::rotationAngle(int contentOrientation, int viewOrientation) {
  if (viewOrientation < 1 || viewOrientation > 4) return 0.0;
  // Rows: content 2, 3, 4, then portrait; columns: view 1 to 4.
  static constexpr double kTable[4][4] = {
      {180.0, 0.0, -90.0, 90.0},
      {-90.0, 90.0, 0.0, 180.0},
      {90.0, -90.0, 180.0, 0.0},
      {0.0, 180.0, 90.0, -90.0},
  };
  const int row = contentOrientation >= 2 && contentOrientation <= 4 ? contentOrientation - 2 : 3;
  return kTable[row][viewOrientation - 1];
}

ZoomableContentViewControllerPtr ContentViewController::makeZoomableContentViewController() {
  return ZoomableContentViewController::make();
}

const ZoomableContentViewControllerPtr& ContentViewController::zoomableContentViewController() {
  if (!m_zoomable) m_zoomable = makeZoomableContentViewController();
  return m_zoomable;
}

void ContentViewController::viewDidLoad() {
  tk::View& own = *view();
  own.setBackgroundColor(tk::Color::black());
  const ZoomableContentViewControllerPtr& child = zoomableContentViewController();
  addChildViewController(child);
  own.insertSubview(child->view(), 0);
  child->didMoveToParentViewController(this);
  child->setUserZoomEnabled(true);
  const tk::Rect frame = AppConstants::nativeApplicationFrame();
  if (!frame.isEmpty()) own.setFrame(frame);
  child->view()->setFrame(own.frame());
  child->contentScrollView()->setFrame(own.frame());
}

void ContentViewController::setContentView(tk::ViewPtr content) {
  zoomableContentViewController()->setContent(std::move(content));
}

void ContentViewController::rotateToOrientation(int orientation, bool animated) {
  m_currentRotationAngle = rotationAngle(m_contentOrientation, orientation);
  m_viewOrientation = orientation;
  zoomableContentViewController()->rotateToAngle(m_currentRotationAngle, tk::Point(), animated);
}

bool ContentViewController::shouldShiftToolbar() {
  const ZoomableContentViewControllerPtr& child = zoomableContentViewController();
  const bool base = !child->userZoomEnabled() || (child->isZoomable() && !child->isZoomed());
  const tk::Size size = child->contentSize();
  const bool portraitView = m_viewOrientation == 1 || m_viewOrientation == 2;
  const bool landscapeView = m_viewOrientation == 3 || m_viewOrientation == 4;
  if (size.width > size.height && portraitView) return base;
  if (size.height > size.width && landscapeView) return base;
  if (size.width == size.height) return base;
  return false;
}

void ContentViewController::adjustFrame() {
  const ZoomableContentViewControllerPtr& child = zoomableContentViewController();
  const tk::Rect target(tk::Point(), view()->bounds().size);
  tk::View::animate(kAdjustFrameDuration, [child, target] { child->view()->setFrame(target); });
}

void ContentViewController::restoreToDefaultOrientation() {
  const ZoomableContentViewControllerPtr& child = zoomableContentViewController();
  child->rotateToAngle(0.0, tk::Point(), false);
  child->view()->setTransform(tk::AffineTransform());
  child->view()->setFrame(tk::Rect(tk::Point(), view()->bounds().size));
  m_currentRotationAngle = 0.0;
  m_viewOrientation = 1;
}
