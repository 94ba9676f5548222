#pragma once

// A view controller that shows one content view in a ZoomableScrollView filling its view: it fits the
// content (never enlarging it), keeps it centred on any axis where it is smaller than the view, zooms by
// pinch and double tap between the fit scale and the maximum, reports taps and zoom changes to its
// delegate, and turns the content with the device orientation. Main thread.
//
// Centring: normally by content insets that grow as the zoomed content shrinks below the view; when
// the minimum and maximum zoom are equal there is nothing to zoom, and the content view's centre is
// moved instead, until the next content is set.
//
// Taps (with userZoomEnabled): a double tap zooms in to the maximum about the tapped point, or back to
// the minimum when zoomed; a single tap waits for the double tap to fail and reports didTapContentView.
// Touches on sliders never reach either. The scroll view's own pan works only while zoomed.
//
// Rotation: the view turns about its centre by the angle of an orientation (1 → 0°, 2 → 180°, 3 → 90°,
// 4 → −90°; any other code keeps the angle remembered last, program-wide), refits and recentres. An
// animated rotation (0.25 s) makes further rotations of this controller do nothing until it completes.

#include <functional>
#include <memory>

#include "app/controls/ZoomableScrollView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/views/ScrollView.h"

namespace tk {
class TapGestureRecognizer;
}

class ZoomableContentViewController;
using ZoomableContentViewControllerPtr = std::shared_ptr<ZoomableContentViewController>;

// Both calls are made unasked: a delegate answers both.
class ZoomableContentViewControllerDelegate {
public:
  virtual ~ZoomableContentViewControllerDelegate() = default;
  virtual void zoomableContentViewControllerDidZoomContent(ZoomableContentViewController& controller, bool zoomed) = 0;
  virtual void zoomableContentViewControllerDidTapContentView(ZoomableContentViewController& controller) = 0;
};

class ZoomableContentViewController : public tk::ViewController,
                                      public tk::ScrollViewDelegate,
                                      public tk::GestureRecognizerDelegate {
public:
  using OffsetBlock = std::function<tk::Point()>;

  static constexpr double kRotationDuration = 0.25;
  static constexpr double kDegreesToRadians = 0.0174532925;
  // The largest zoom on a tablet-sized screen, and elsewhere.
  static constexpr double kTabletMaximumZoomScale = 2.0;
  static constexpr double kMaximumZoomScale = 1.0;

  ZoomableContentViewController();
  ~ZoomableContentViewController() override;
  static ZoomableContentViewControllerPtr make();

  // --- The arithmetic (no views) ---
  // The smaller of 1 and the scale that fits content into bounds; 1 for content without area.
  static double minimumZoomScaleFor(const tk::Size& bounds, const tk::Size& content);
  // The insets that centre content of size content, zoomed by scale, on each axis where it is smaller
  // than bounds: (ty, tx, −ty, −tx).
  static tk::EdgeInsets centredContentInset(const tk::Size& bounds, const tk::Size& content, double scale);
  // Where the content view's centre goes when centring without insets (content: the scroll view's
  // content size).
  static tk::Point centredContentCenter(const tk::Size& bounds, const tk::Size& content);
  // Degrees for an orientation code: 1 → 0, 2 → 180, 3 → 90, 4 → −90; any other code: the angle
  // remembered from the last valid code (0 at start), program-wide.
  static double angleForOrientation(int orientation);
  static void forgetRememberedOrientationForTesting();

  // --- Properties ---
  ZoomableContentViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(ZoomableContentViewControllerDelegate* delegate) { m_delegate = delegate; }
  // Made when the view loads.
  ZoomableScrollView* contentScrollView() const { return m_scrollView.get(); }
  // The scroll view's child view.
  tk::View* contentView() const;
  bool userZoomEnabled() const { return m_userZoomEnabled; }
  void setUserZoomEnabled(bool enabled);
  // The content's natural size, used to fit it; while none is set, the content view's own size.
  virtual tk::Size contentSize() const;
  void setContentSize(const tk::Size& size) { m_contentSize = size; }
  // The origin of the controller's view in its superview; setting it places the view there at the
  // superview's size.
  const tk::Point& contentOffset() const { return m_contentOffset; }
  void setContentOffset(const tk::Point& offset);
  bool animateSizeChanges() const { return m_animateSizeChanges; }
  void setAnimateSizeChanges(bool animate) { m_animateSizeChanges = animate; }
  bool useTwoTouchPanning() const { return m_useTwoTouchPanning; }
  void setUseTwoTouchPanning(bool twoTouches);
  bool disableDoubleTapToZoom() const { return m_disableDoubleTapToZoom; }
  void setDisableDoubleTapToZoom(bool disable) { m_disableDoubleTapToZoom = disable; }
  bool maintainingContentViewZoomAndPosition() const { return m_maintaining; }
  bool isZoomable() const;
  bool isZoomed() const;
  bool shouldUseCenteredContentInset() const { return m_shouldUseCenteredContentInset; }
  tk::TapGestureRecognizer* tapGestureRecognizer() const { return m_tap.get(); }
  tk::TapGestureRecognizer* doubleTapGestureRecognizer() const { return m_doubleTap.get(); }

  // --- Content and fitting ---
  // Resets the scroll view, makes view the child, fits it at the minimum zoom, centres it, and tells
  // the delegate didZoomContent false.
  void setContent(tk::ViewPtr view);
  void layoutViews();
  void setMinimumZoomForCurrentFrame();
  void setMaximumZoomForCurrentFrame();
  // The zoom follows the new minimum when it was exactly at the old one or lies below the new one.
  void setMinimumZoomForCurrentFrameAndAnimateIfNecessary(bool animated);
  // Centres the content (see the header comment).
  void setContentInset();
  void zoomToRelativeZoomScale(double relative, bool animated);
  // 0 when the minimum and maximum are equal.
  double relativeZoomScale() const;
  // Runs block and then shows the same part of the content, in proportion to its new size.
  void maintainContentViewZoomAndPositionWithBlock(const std::function<void()>& block);

  // --- Rotation (angles in degrees) ---
  void rotateToAngle(double angle, OffsetBlock offsetBlock, bool animated);
  void rotateToAngle(double angle, const tk::Point& offset, bool animated);
  void rotateToOrientation(int orientation, const tk::Point& offset, bool animated);
  bool isRotating() const { return m_rotating; }

  // --- View controller ---
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // --- Scroll view delegate ---
  tk::View* viewForZoomingInScrollView(tk::ScrollView& scrollView) override;
  void scrollViewDidZoom(tk::ScrollView& scrollView) override;
  void scrollViewDidEndZooming(tk::ScrollView& scrollView, tk::View* view, double scale) override;

  // --- Recogniser delegate ---
  bool shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) override;
  bool gestureRecognizerShouldBegin(tk::GestureRecognizer&) override { return true; }
  bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer&, tk::GestureRecognizer&) override { return true; }

protected:
  void handleTapGesture();
  void handleDoubleTapGesture(tk::GestureRecognizer& recognizer);
  // The superview's bounds size, or the view's own without a superview.
  tk::Size containerSize() const;

private:
  ZoomableScrollViewPtr m_scrollView;
  ZoomableContentViewControllerDelegate* m_delegate = nullptr;
  tk::Size m_contentSize;
  tk::Point m_contentOffset;
  bool m_userZoomEnabled = false;
  bool m_animateSizeChanges = false;
  bool m_useTwoTouchPanning = false;
  bool m_disableDoubleTapToZoom = false;
  bool m_maintaining = false;
  bool m_shouldUseCenteredContentInset = false;
  bool m_lastReportedZoomed = false;
  bool m_rotating = false;
  std::shared_ptr<tk::TapGestureRecognizer> m_tap;
  std::shared_ptr<tk::TapGestureRecognizer> m_doubleTap;
};
