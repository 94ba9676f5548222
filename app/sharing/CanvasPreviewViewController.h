#pragma once

// The canvas preview: the finished painting as a print hanging on a wall. A patterned wall with a soft
// shadow from above, the framed canvas (CanvasPreviewView) hung in the canvas area at its real size in
// proportion to a figure in the foreground, a gentle swing of the canvas when it changes, parallax
// between the wall and the figure, and a scroll view that zooms the whole scene on a double tap. The ship
// panel changes the canvas type and size through this controller, which reports every change to its
// delegate (the share screen). Main thread; the delayed steps (0.01 s, 0.2 s) go through the main queue
// on the toolkit's clock.
//
// Two scales: the framed canvas is drawn at 32 points per inch of canvas; the wall is laid out at 10.6
// points per inch (kPixelsToInches). A size in inches is a canvas size; the operations that speak of
// pixels take sizes in wall points. Laying out scales the canvas and the figure together by one factor
// (at most maximumScale), so the canvas keeps its true size next to the figure.
//
// The scene's layout: the wall and the shadow from above fill the back layer; the canvas area (where the
// canvas is centred) is its upper part; the figure stands on the bottom edge, never rising above the top
// of the foreground area.

#include <cstdint>
#include <memory>

#include "app/sharing/CanvasPreviewView.h"
#include "app/utilities/ParallaxView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/ScrollView.h"

class CanvasPreviewViewController;
using CanvasPreviewViewControllerPtr = std::shared_ptr<CanvasPreviewViewController>;

// What the share screen hears from the canvas preview.
class CanvasPreviewViewControllerDelegate {
public:
  virtual ~CanvasPreviewViewControllerDelegate() = default;
  virtual void canvasPreviewViewControllerDidChangeCanvasSize(CanvasPreviewViewController& controller,
                                                              const tk::Size& canvasSize) = 0;
  virtual void canvasPreviewViewControllerDidChangeCanvasType(CanvasPreviewViewController& controller,
                                                              std::int32_t canvasType) = 0;
  virtual void canvasPreviewViewControllerDidChangeProductType(CanvasPreviewViewController& controller,
                                                               std::int32_t productType) = 0;
  virtual void canvasPreviewViewControllerDidTap(CanvasPreviewViewController& controller, tk::View* view) = 0;
  // zoomIn: true when the scene zooms in, false when it returns to its smallest zoom.
  virtual void canvasPreviewViewControllerWillZoom(CanvasPreviewViewController& controller, bool zoomIn) = 0;
};

class CanvasPreviewViewController : public tk::ViewController, public tk::ScrollViewDelegate {
public:
  // Wall points per inch of canvas (pixelsToInches).
  static constexpr double kPixelsToInches = 10.6;
  // The scene's size before the share screen gives it one.
  static constexpr double kDefaultWidth = 1024.0, kDefaultHeight = 768.0;

  CanvasPreviewViewController();
  ~CanvasPreviewViewController() override;
  static CanvasPreviewViewControllerPtr make();

  // --- Setting the canvas ---
  // The central setter (see the .cpp): stores the image, the size rounded to whole inches and the type,
  // and lays the scene out, animated when not updating or when the product type or the size changes.
  void setImage(const tk::ImagePtr& image, const tk::Size& inches, std::int32_t canvasType, bool updating);
  void setImage(const tk::ImagePtr& image, const tk::Size& inches, std::int32_t canvasType);
  // The image's size fitted into maxInches (aspect fit, whole inches) is the canvas size.
  void setImageForCanvasMaxSize(const tk::ImagePtr& image, const tk::Size& maxInches, std::int32_t canvasType);
  // Sizes in wall points, divided by 10.6 into inches.
  void setImageForPixelSize(const tk::ImagePtr& image, const tk::Size& points, std::int32_t canvasType);
  void setImageForPixelMaxSize(const tk::ImagePtr& image, const tk::Size& maxPoints, std::int32_t canvasType);
  // The current size and type, updating.
  void setImage(const tk::ImagePtr& image);
  void setCanvasType(std::int32_t canvasType);
  // Tells the delegate of a change of product type (first) and of the canvas type (always).
  void setCanvasType(std::int32_t canvasType, const tk::Size& inches);
  // Tells the delegate of the stored (rounded) size.
  void setCanvasSize(const tk::Size& inches);
  // Tells the delegate of the canvas type.
  void toggleFrameWithCanvasType(std::int32_t canvasType);
  // Step through the current product's canvas types: left forwards (framed prints 6 to 11, canvases 0 to
  // 5, each cycle wrapping), right backwards. A poster does not change.
  void toggleFrameLeft();
  void toggleFrameRight();
  // Whether the product type of canvasType differs from that of the current canvas type.
  bool productTypeWillChange(std::int32_t canvasType) const;
  void clearImage();
  void setShowForegroundView(bool show);

  // --- Zoom ---
  bool isZoomed() const;
  // The scroll view's bounds size divided by scale (single precision), centred on center.
  tk::Rect zoomRectForScale(float scale, const tk::Point& center) const;
  // At the smallest zoom, zooms in (animated) to the largest around center, unless the two are equal;
  // otherwise back to the smallest.
  void zoomRectWithCenter(const tk::Point& center);

  // --- Swing ---
  // The canvas's transform becomes scaleTransform followed by a rotation by angle + π.
  void updateTiltTransform(double angle);
  void beginSwingAnimation();
  void beginSwingAnimationWithTilt(double tiltDegrees, double swingDuration);
  void nextSwingAnimation(double tiltDegrees, double swingDuration, int swingNumber, int numberOfSwings);

  // The view's bounds size divided by 10.6.
  tk::Size sizeInInches();

  // --- State ---
  const tk::ImagePtr& image() const { return m_image; }
  std::int32_t canvasType() const { return m_canvasType; }
  const tk::Size& canvasSize() const { return m_canvasSize; }
  double zoomFactorForCanvasType() const { return m_zoomFactorForCanvasType; }
  bool showForegroundView() const { return m_showForegroundView; }
  bool swingAnimation() const { return m_swingAnimation; }
  void setSwingAnimation(bool swing) { m_swingAnimation = swing; }
  const tk::AffineTransform& scaleTransform() const { return m_scaleTransform; }
  double maximumScale() const { return m_maximumScale; }
  double foregroundScaleableViewWidth() const { return m_foregroundScaleableViewWidth; }
  double foregroundScaleableViewHeight() const { return m_foregroundScaleableViewHeight; }
  // Not owned.
  CanvasPreviewViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(CanvasPreviewViewControllerDelegate* delegate) { m_delegate = delegate; }

  // --- Views ---
  const tk::ViewPtr& fullView() const { return m_fullView; }
  const tk::ViewPtr& backgroundView() const { return m_backgroundView; }
  const tk::ImageViewPtr& backgroundWallView() const { return m_backgroundWallView; }
  const tk::ViewPtr& backgroundCanvasAreaView() const { return m_backgroundCanvasAreaView; }
  const CanvasPreviewViewPtr& backgroundCanvasPreviewView() const { return m_backgroundCanvasPreviewView; }
  const tk::ImageViewPtr& backgroundShadowScaleableView() const { return m_backgroundShadowScaleableView; }
  const tk::ImageViewPtr& foregroundScaleableView() const { return m_foregroundScaleableView; }
  const tk::ViewPtr& foregroundScaleableAreaView() const { return m_foregroundScaleableAreaView; }
  const tk::ScrollViewPtr& scrollView() const { return m_scrollView; }
  const ParallaxViewPtr& parallaxView() const { return m_parallaxView; }
  const tk::TapGestureRecognizerPtr& singleTapRecognizer() const { return m_singleTap; }
  const tk::TapGestureRecognizerPtr& doubleTapRecognizer() const { return m_doubleTap; }

  // --- View controller ---
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  // Before the interface turns: back to the smallest zoom.
  void willRotate();

  // --- Scroll view ---
  tk::View* viewForZoomingInScrollView(tk::ScrollView& scrollView) override;
  void scrollViewDidZoom(tk::ScrollView& scrollView) override;

private:
  // Lets the single and the double tap recognise side by side.
  class TapsTogether final : public tk::GestureRecognizerDelegate {
  public:
    bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer&, tk::GestureRecognizer&) override { return true; }
  };

  void layoutViews(bool animated);
  void viewTapped(tk::GestureRecognizer& recognizer);
  void toggleZoom(tk::GestureRecognizer& recognizer);
  std::weak_ptr<CanvasPreviewViewController> weakSelf();
  tk::View& canvasView();

  tk::ViewPtr m_fullView;
  tk::ViewPtr m_backgroundView;
  tk::ImageViewPtr m_backgroundWallView;
  tk::ViewPtr m_backgroundCanvasAreaView;
  CanvasPreviewViewPtr m_backgroundCanvasPreviewView;
  tk::ImageViewPtr m_backgroundShadowScaleableView;
  tk::ImageViewPtr m_foregroundScaleableView;
  tk::ViewPtr m_foregroundScaleableAreaView;
  tk::ScrollViewPtr m_scrollView;
  ParallaxViewPtr m_parallaxView;
  tk::TapGestureRecognizerPtr m_singleTap;
  tk::TapGestureRecognizerPtr m_doubleTap;
  TapsTogether m_tapsTogether;

  tk::ImagePtr m_image;
  std::int32_t m_canvasType = 0;
  tk::Size m_canvasSize;
  double m_zoomFactorForCanvasType = 1.0;
  bool m_showForegroundView = true;
  CanvasPreviewViewControllerDelegate* m_delegate = nullptr;
  bool m_swingAnimation = false;
  tk::AffineTransform m_scaleTransform;
  double m_foregroundScaleableViewWidth = 0.0;
  double m_foregroundScaleableViewHeight = 0.0;
  double m_maximumScale = 2.0;
};
