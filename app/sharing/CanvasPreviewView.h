#pragma once

// The framed canvas of the canvas preview: the painting in an image view, surrounded by the four edge
// pictures of its canvas type (a frame, a mat, the canvas's wrapped sides or a poster's paper edge, each
// with its shadow on the wall). It is a view controller, as the preview loads it, and its view is drawn
// at 32 points per inch of canvas: the preview scales it down onto its wall. Main thread.
//
// The view's layout: the top and bottom edge views span the whole width over the border's depth, the left
// and right ones the whole height, so that the corners of the edge pictures (their caps) meet around the
// painting's corners; the image view lies under them, reaching kPaintingUnderEdges points under the edges'
// inner rims.
//
// Edge pictures per canvas type: the stem of stringForCanvasType followed by "Left", "Right", "Top" and
// "Bottom". A canvas type outside 0 to 12 has no stem and no edge pictures.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"

class CanvasPreviewView;
using CanvasPreviewViewPtr = std::shared_ptr<CanvasPreviewView>;

class CanvasPreviewView : public tk::ViewController {
public:
  // The scale the framed canvas is drawn at (pixelsToInches): points per inch of canvas.
  static constexpr double kPixelsToInches = 32.0;
  // The depth of the edges around the painting on every side, and the caps that keep the ends of an edge
  // picture unstretched (the generated edge pictures are made to these measures); how far the painting
  // reaches under the edges; the painting's side as laid out before any canvas is set.
  static constexpr double kEdgeBorder = 128.0, kEdgeCapInset = 180.0, kPaintingUnderEdges = 2.0;
  static constexpr double kInitialImageSide = 400.0;

  static CanvasPreviewViewPtr make();

  // --- Canvas types ---
  // The stem of the canvas type's edge pictures; empty for a type outside 0 to 12.
  static std::string stringForCanvasType(std::int32_t canvasType);
  // 0.83 in single precision for the matted frames 9, 10 and 11; 1 for every other type.
  static double zoomFactorForCanvasType(std::int32_t canvasType);

  // --- Setting the canvas ---
  // Resets the view's transform; the view becomes (0, 0, width × 32 + border, height × 32 + border), the
  // border being imageViewBorderToEdgesSize; size takes the new bounds size; the edge pictures of the type
  // are loaded.
  void setCanvasSize(const tk::Size& inches, std::int32_t canvasType);
  // The four edge pictures of the type, resizable with caps of 180 points at their ends, into the edge
  // views (nothing for a type without a stem).
  void setImagesForCanvasType(std::int32_t canvasType);
  // setCanvasSize, then the image view shows the image (null: nothing).
  void setImage(const tk::ImagePtr& image, const tk::Size& inches, std::int32_t canvasType);
  // The canvas size is the image's size divided by 32.
  void setImage(const tk::ImagePtr& image, std::int32_t canvasType);
  // The controller's own view is still set with the toolkit's setView(view).
  using tk::ViewController::setView;
  // setCanvasSize, then view is added to the image view.
  void setView(const tk::ViewPtr& view, const tk::Size& inches, std::int32_t canvasType);
  // The canvas size is the view's bounds size divided by 32.
  void setView(const tk::ViewPtr& view, std::int32_t canvasType);
  void clearImage();
  // The view's bounds size divided by 32.
  tk::Size sizeInInches();

  // --- Parts ---
  const tk::ImageViewPtr& imageView() const { return m_imageView; }
  const tk::ImageViewPtr& leftView() const { return m_leftView; }
  const tk::ImageViewPtr& rightView() const { return m_rightView; }
  const tk::ImageViewPtr& topView() const { return m_topView; }
  const tk::ImageViewPtr& bottomView() const { return m_bottomView; }
  // The view's bounds size after the last layout by setCanvasSize (or at load).
  const tk::Size& size() const { return m_size; }
  // How much wider the view is than the image view (both borders), measured at load.
  double imageViewBorderToEdgesSize() const { return m_imageViewBorderToEdgesSize; }

  void loadView() override;
  void viewDidLoad() override;

private:
  tk::ImageViewPtr m_imageView;
  tk::ImageViewPtr m_leftView;
  tk::ImageViewPtr m_rightView;
  tk::ImageViewPtr m_topView;
  tk::ImageViewPtr m_bottomView;
  tk::Size m_size;
  double m_imageViewBorderToEdgesSize = 0.0;
};
