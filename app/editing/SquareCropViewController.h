#pragma once

// The "Move and Scale" screen: the picture lies in a zooming scroll view whose frame is the largest
// square that fits the screen's view; framing views with hairline borders cover the areas around the
// square, a grid fades in while the user drags or zooms (when showGrid is on), and Done or Cancel
// reports back through one completion callback. The host then reads the visible square as cropRect (in
// the picture's own points), or as images cropped from the shown picture or from another version of it
// (a larger one, say), optionally scaled into a square. Main thread.
//
// Zoom: every layout pass puts the square back in the middle of the view and returns the picture to
// its minimum zoom: by default the picture's width fits the square (constrainWidth); constrainHeight
// fits its height; both fit the whole picture; neither fills the square. A picture smaller than the
// square on an axis is kept in the middle of that axis by the content inset.
//
// SquareCropViewBackgroundView sits behind the square and hands every touch inside it to its first
// subview, the scroll view, so the picture can be dragged from anywhere on the screen.

#include <functional>
#include <memory>

#include "app/controls/GridView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/ScrollView.h"
#include "platform/toolkit/views/View.h"

class SquareCropViewBackgroundView : public tk::View {
public:
  explicit SquareCropViewBackgroundView(const tk::Rect& frame = tk::Rect());
  static std::shared_ptr<SquareCropViewBackgroundView> make(const tk::Rect& frame = tk::Rect());
  // A point inside answers the first subview (none without subviews); a point outside answers none.
  tk::View* hitTest(const tk::Point& point, const tk::Event* event) override;
};

class SquareCropViewController : public tk::ViewController, public tk::ScrollViewDelegate {
public:
  static constexpr double kGridAlpha = 0.4;
  static constexpr double kGridDuration = 0.2;
  static constexpr double kMaximumZoomScale = 4.0;
  static constexpr double kNavigationBarAlpha = 0.8;

  SquareCropViewController();
  ~SquareCropViewController() override;
  static std::shared_ptr<SquareCropViewController> make();

  // --- Geometry of the screen (pure) ---
  // The largest square centred in bounds.
  static tk::Rect squareInBounds(const tk::Rect& bounds);
  // The m by m square centred in a picture of that size, m its shorter side.
  static tk::Rect centredSquareForImageSize(const tk::Size& size);

  // --- The picture ---
  // Replaces the image view with a new one showing the image at its own size, and places it.
  void setImage(const tk::ImagePtr& image);
  // Drops the picture: the image view loses it and leaves its superview (imageView still refers to it).
  void clearImage();
  tk::ImagePtr image() const;
  void setScrollViewForImageView();
  void setZoomScales();

  // --- Results ---
  tk::Rect cropRect() const;
  tk::Rect scaleCropRectForImage(const tk::ImagePtr& image) const;
  bool isCropped() const;
  tk::ImagePtr croppedImageForImage(const tk::ImagePtr& image, const tk::Rect& rect) const;
  tk::ImagePtr croppedAndScaledImageForImage(const tk::ImagePtr& image, const tk::Rect& rect) const;
  tk::ImagePtr croppedImageForImage(const tk::ImagePtr& image) const;
  tk::ImagePtr croppedAndScaledImageForImage(const tk::ImagePtr& image) const;
  tk::ImagePtr croppedImage() const;
  tk::ImagePtr croppedAndScaledImage() const;

  // --- Done and Cancel ---
  void doneTouched();
  void cancelTouched();
  std::function<void(bool)> completionBlock;

  // --- The grid ---
  void showGridView(bool show);
  bool showGrid() const { return m_showGrid; }
  void setShowGrid(bool show) { m_showGrid = show; }
  bool gridViewShowing() const { return m_gridViewShowing; }

  // --- Settings ---
  bool constrainWidth() const { return m_constrainWidth; }
  void setConstrainWidth(bool constrain) { m_constrainWidth = constrain; }
  bool constrainHeight() const { return m_constrainHeight; }
  void setConstrainHeight(bool constrain) { m_constrainHeight = constrain; }
  bool cropToSquare() const { return m_cropToSquare; }
  void setCropToSquare(bool crop) { m_cropToSquare = crop; }

  // --- Views (made with the screen's view) ---
  const tk::ScrollViewPtr& scrollView() { return loadedView(m_scrollView); }
  const tk::ImageViewPtr& imageView() const { return m_imageView; }
  const std::shared_ptr<SquareCropViewBackgroundView>& scrollFrameView() { return loadedView(m_scrollFrameView); }
  const tk::ViewPtr& topFraming() { return loadedView(m_topFraming); }
  const tk::ViewPtr& bottomFraming() { return loadedView(m_bottomFraming); }
  const tk::ViewPtr& leftFraming() { return loadedView(m_leftFraming); }
  const tk::ViewPtr& rightFraming() { return loadedView(m_rightFraming); }
  const tk::ViewPtr& topFramingBorder() { return loadedView(m_topFramingBorder); }
  const tk::ViewPtr& bottomFramingBorder() { return loadedView(m_bottomFramingBorder); }
  const tk::ViewPtr& leftFramingBorder() { return loadedView(m_leftFramingBorder); }
  const tk::ViewPtr& rightFramingBorder() { return loadedView(m_rightFramingBorder); }
  // Null while the grid is not shown.
  const GridViewPtr& gridView() const { return m_gridView; }

  // --- View controller ---
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // --- Scroll-view delegate ---
  tk::View* viewForZoomingInScrollView(tk::ScrollView&) override { return m_imageView.get(); }
  void scrollViewDidZoom(tk::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(tk::ScrollView&) override { showGridView(true); }
  void scrollViewWillBeginZooming(tk::ScrollView&, tk::View*) override { showGridView(true); }
  void scrollViewDidEndDragging(tk::ScrollView&, bool) override { showGridView(false); }
  void scrollViewDidEndZooming(tk::ScrollView&, tk::View*, double) override { showGridView(false); }

private:
  template <typename Pointer>
  const Pointer& loadedView(const Pointer& pointer) {
    loadViewIfNeeded();
    return pointer;
  }
  void installBarItems();

  tk::ScrollViewPtr m_scrollView;
  tk::ImageViewPtr m_imageView;
  std::shared_ptr<SquareCropViewBackgroundView> m_scrollFrameView;
  tk::ViewPtr m_topFraming, m_bottomFraming, m_leftFraming, m_rightFraming;
  tk::ViewPtr m_topFramingBorder, m_bottomFramingBorder, m_leftFramingBorder, m_rightFramingBorder;
  GridViewPtr m_gridView;
  bool m_gridViewShowing = false;
  bool m_showGrid = false;
  bool m_constrainWidth = true;
  bool m_constrainHeight = false;
  bool m_cropToSquare = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
