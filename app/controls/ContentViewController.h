#pragma once

// A view controller that embeds a ZoomableContentViewController (made on first use, with user zoom on)
// and turns its content from the content's own orientation to the orientation the view is shown in.
// ImageViewController makes its child a ZoomableImageViewController. Main thread.
//
// Orientation codes: 1 portrait, 2 portrait upside down, 3 and 4 the two landscape orientations.

#include <memory>

#include "app/controls/ZoomableContentViewController.h"
#include "platform/toolkit/controllers/ViewController.h"

class ContentViewController;
using ContentViewControllerPtr = std::shared_ptr<ContentViewController>;

class ContentViewController : public tk::ViewController {
public:
  static constexpr double kAdjustFrameDuration = 0.2;

  ContentViewController() = default;
  static ContentViewControllerPtr make();

  // The turn in degrees that shows content of contentOrientation upright in a view of viewOrientation;
  // 0 for a view code outside 1 to 4 (content codes outside 2 to 4 count as portrait).
  static double rotationAngle(int contentOrientation, int viewOrientation);

  // Made on first use.
  const ZoomableContentViewControllerPtr& zoomableContentViewController();
  int contentOrientation() const { return m_contentOrientation; }
  void setContentOrientation(int orientation) { m_contentOrientation = orientation; }
  int viewOrientation() const { return m_viewOrientation; }
  double currentRotationAngle() const { return m_currentRotationAngle; }

  void setContentView(tk::ViewPtr view);
  void rotateToOrientation(int orientation) { rotateToOrientation(orientation, true); }
  void rotateToOrientation(int orientation, bool animated);
  // Whether a toolbar over the content may move aside: only while the content is not zoomed in, and
  // only when the content's shape suits the view's orientation (or is square).
  bool shouldShiftToolbar();
  // Animates the child's view to fill the own view.
  void adjustFrame();
  void restoreToDefaultOrientation();

  void viewDidLoad() override;

protected:
  // The child a subclass shows; a plain zoomable controller here.
  virtual ZoomableContentViewControllerPtr makeZoomableContentViewController();

private:
  ZoomableContentViewControllerPtr m_zoomable;
  int m_contentOrientation = 1;
  int m_viewOrientation = 1;
  double m_currentRotationAngle = 0.0;
};
