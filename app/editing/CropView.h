#pragma once

// The interactive crop editor that fills the crop screen, and the operations that turn a crop into
// pixels. Main thread.
//
// The view shows the picture in a zooming scroll view whose frame is the crop rectangle: what the scroll
// view shows through its frame is what the crop keeps. Over it lie the crop rectangle with its handles and
// grid (CropRectView) and four translucent black overlays that darken everything outside the rectangle;
// nothing clips, so the picture stays visible under the overlays. The user pans and zooms the picture
// under the rectangle, drags the handles (each step is capped to the picture; at the end the rectangle is
// enlarged, aspect kept, to fill the editing area and the picture zoomed to match), turns the whole view
// by quarter turns, and turns the picture by up to a quarter of pi either way (the rotation offset).
//
// Coordinates: crop-view points (the scroll view's, rectangle's and overlays' frames); fitted-image points
// (the zooming view's own: at zoom 1 the picture fitted into insetRect, origin at its top left); image
// points (the image's size); relative units (fractions of the image's width and height). The fit scale k
// = fitted width / image width turns fitted-image points into image points.
//
// Rules:
// - A crop: a rectangle relative to the picture (the empty rectangle means the whole picture), a
//   quarter-turn angle (0, pi/2, pi, 3pi/2; pi/2 is a quarter turn clockwise on screen) and an offset
//   angle within -pi/4...+pi/4 (positive turns clockwise about the picture's centre).
// - zoomedCropRect is the crop in image points, relativeCroppedImageRect in relative units; neither
//   depends on the quarter turns or the offset.
// - isCropped: false only when the crop rectangle rounded outwards to whole points starts at (0, 0) and
//   each side is within 1 point of the picture's, with no offset transform and no quarter turn.
// - A layout with new bounds rebuilds the picture and restores the same relative crop, quarter turns and
//   offset. setImage shows the whole new picture at the next layout (the quarter turns stay).
// - setRotationAngle takes only angles within 0.001 of 0, pi/2, pi or 3pi/2; setRotationOffsetAngle
//   clamps to +-pi/4; a rotation-gesture step that would leave +-pi/4 is dropped whole.
// - The crop frame always lies on the picture: the minimum zoom is the smallest at which the picture,
//   turned by the rotation offset, covers the frame, and after a change of the offset, a pan, a zoom or
//   a new frame the picture is zoomed in and moved as little as it takes (keepCropInsidePicture). The
//   value operations below fit a stored crop the same way, so a turned crop is always filled.
// - cropChanged runs after every scroll or zoom of the scroll view, after every layout for the quarter
//   turns (every quarter turn and every zoom to a crop rectangle), after every rotation-gesture step and
//   0.3 seconds after an animated reset; setRotationOffsetAngle and an unanimated reset do not run it.
// - Without a picture (or before the first layout with one) every result is empty: zero rectangles, a
//   zero transform, no image.
//
// The class operations apply a crop given as values to any picture (image points; a new image each time;
// cut pictures are redrawn on opaque canvases): "cropped" cuts the rectangle, first fitted inside the
// turned picture (rectInsideTurnedPicture), out of the picture turned by the offset about its centre, so
// no corner of the cut lies outside the picture; "scaled" resizes
// the cut, aspect kept, to the largest whole-point size that fits the source picture's size, "rotated"
// turns it by the quarter turns. A rectangle wholly outside the picture gives no image.

#include <functional>
#include <memory>
#include <optional>

#include "app/editing/CropRectView.h"
#include "platform/toolkit/input/RotationGestureRecognizer.h"
#include "platform/toolkit/services/Cursor.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/ScrollView.h"

class CropView : public tk::View,
                 public tk::ScrollViewDelegate,
                 public tk::GestureRecognizerDelegate,
                 public CropRectViewDelegate {
public:
  static constexpr double kMaximumZoomScale = 20.0;
  static constexpr double kOverlayAlpha = static_cast<double>(0.6f);
  // How close an angle must be to a quarter turn to count as one.
  static constexpr double kAngleTolerance = 0.001;
  static constexpr double kMaximumRotationOffset = 0.78539816339744830962;
  // How far beyond a whole point a crop edge may lie and still count as on it (rounding of the
  // conversions between the scroll view and the picture).
  static constexpr double kPointRoundingSlack = 1e-6;

  explicit CropView(const tk::Rect& frame = tk::Rect());
  ~CropView() override;
  static std::shared_ptr<CropView> make(const tk::Rect& frame = tk::Rect());

  // --- State ---
  const tk::ImagePtr& image() const { return m_image; }
  // Nothing when it is the image already set; otherwise the picture view goes and the next layout builds
  // it again around the new picture.
  void setImage(const tk::ImagePtr& image);
  bool keepingCropAspectRatio() const { return m_keepingCropAspectRatio; }
  void setKeepingCropAspectRatio(bool keeping);
  int rotation() const { return m_rotation; }
  void setRotation(int rotation) { setRotation(rotation, true); }
  void setRotation(int rotation, bool animated);
  // 0, pi/2, pi, 3pi/2 for rotation 0...3 (any other count gives 0).
  double rotationAngle() const;
  void setRotationAngle(double angle) { setRotationAngle(angle, true); }
  void setRotationAngle(double angle, bool animated);
  double rotationOffsetAngle() const;
  void setRotationOffsetAngle(double angle);
  tk::AffineTransform rotationOffsetTransform() const;
  std::function<void()> cropChanged;

  const tk::Rect& insetRect() const { return m_insetRect; }
  const tk::Rect& editingRect() const { return m_editingRect; }
  bool resizing() const { return m_resizing; }

  // --- The crop ---
  // The scroll view's frame, in crop-view points.
  tk::Rect cropRect() const;
  // Zooms to the rectangle (crop-view points) without animation.
  void setCropRect(const tk::Rect& rect) { zoomToCropRect(rect, false); }
  // Width over height of the crop frame.
  double cropAspectRatio() const;
  void setCropAspectRatio(double ratio) { setCropAspectRatio(ratio, true); }
  void setCropAspectRatio(double ratio, bool center);
  // A crop in image points / relative units: the crop resets, then the rectangle (cut to the picture)
  // becomes the crop; an empty rectangle, or one that misses the picture, leaves the reset.
  void setImageCropRect(const tk::Rect& rect);
  void setRelativeImageCropRect(const tk::Rect& rect);
  void resetCropRect(bool animated);
  tk::Rect zoomedCropRect() const;
  tk::Rect relativeCroppedImageRect() const;
  bool isCropped() const;

  // --- Zoom ---
  double absoluteZoomScale() const;
  void setAbsoluteZoomScale(double scale, bool animated);
  // 0 is the smallest zoom at which the picture covers the crop frame, 1 the largest.
  double relativeZoomScale() const;
  void setRelativeZoomScale(double scale, bool animated, double duration = 0.2,
                            std::function<void(bool)> completion = {});
  void zoomToCropRect(const tk::Rect& rect, bool animated) { zoomToCropRect(rect, false, animated); }
  void zoomToCropRect(const tk::Rect& rect, bool center, bool animated);
  tk::Rect cappedCropRectInImageRectWithCropRectView(const CropRectView& view) const;
  void automaticZoomIfEdgeTouched(const tk::Rect& rect);
  // Keeps the content offset within the zoomed picture and, unless animated, the crop frame within the
  // turned picture (keepCropInsidePicture).
  void constrainContentViewToBounds(bool animated = false);
  // With a rotation offset the turned picture covers less of the frame than the upright one: the picture
  // is zoomed in about the frame's centre as far as the turned picture needs to cover a frame of its
  // size, then moved as little as it must, so the frame never shows what lies outside the picture.
  void keepCropInsidePicture();
  void layoutCropRectViewWithCropRect(const tk::Rect& rect);
  void layoutOverlayViewsWithCropRect(const tk::Rect& rect);
  void layoutForRotation();
  bool panGestureActive() const;
  bool rotationOrPinchGestureActive() const;
  static double distanceFrom(const tk::Point& a, const tk::Point& b);
  // The desktop's rotate cursor (made once).
  static tk::Cursor rotateCursor();

  // --- Views and recognisers ---
  tk::ScrollView& scrollView() const { return *m_scrollView; }
  tk::View* zoomingView() const { return m_zoomingView.get(); }
  tk::ImageView* imageView() const { return m_imageView.get(); }
  CropRectView& cropRectView() const { return *m_cropRectView; }
  tk::View& topOverlayView() const { return *m_topOverlay; }
  tk::View& leftOverlayView() const { return *m_leftOverlay; }
  tk::View& rightOverlayView() const { return *m_rightOverlay; }
  tk::View& bottomOverlayView() const { return *m_bottomOverlay; }
  const tk::RotationGestureRecognizerPtr& rotationOffsetGestureRecognizer() const { return m_rotationGesture; }
  const tk::PanGestureRecognizerPtr& panGestureRecognizer() const { return m_panGesture; }
  const tk::HoverGestureRecognizerPtr& hoverGestureRecognizer() const { return m_hoverGesture; }

  void handleRotationOffsetGesture(tk::GestureRecognizer& recognizer);
  void handlePanGesture(tk::GestureRecognizer& recognizer);
  void handleHoverGesture(tk::GestureRecognizer& recognizer);

  // --- Cropped images with the view's present crop ---
  tk::Rect croppedImageRectForImage(const tk::ImagePtr& image) const;
  tk::ImagePtr croppedImageForImage(const tk::ImagePtr& image) const;
  tk::ImagePtr croppedAndScaledImageForImage(const tk::ImagePtr& image) const;
  tk::ImagePtr croppedImage() const { return croppedImageForImage(m_image); }
  tk::ImagePtr croppedAndScaledImage() const { return croppedAndScaledImageForImage(m_image); }
  tk::ImagePtr croppedAndRotatedImage() const;
  tk::ImagePtr croppedAndScaledAndRotatedImage() const;
  tk::Size croppedAndScaledImageSizeForImage(const tk::ImagePtr& image) const;
  tk::Size croppedAndRotatedImageSizeForImage(const tk::ImagePtr& image) const;
  tk::Size croppedAndScaledAndRotatedImageSizeForImage(const tk::ImagePtr& image) const;

  // --- Cropped images with a crop given as values ---
  static tk::Rect croppedImageRectForImage(const tk::ImagePtr& image, const tk::Rect& relativeCropRect);
  static tk::ImagePtr rotatedImage(const tk::ImagePtr& image, const tk::AffineTransform& transform);
  static tk::ImagePtr rotatedImage(const tk::ImagePtr& image, const tk::AffineTransform& transform,
                                   const tk::Rect& croppedToRect);
  // The same image object when the angle is no quarter turn.
  static tk::ImagePtr rotatedImage(const tk::ImagePtr& image, double rotationAngle);
  static tk::ImagePtr croppedAndRotatedImageForImage(const tk::ImagePtr& image, const tk::Rect& relativeCropRect,
                                                     double rotation, double rotationOffset);
  static tk::ImagePtr croppedAndScaledAndRotatedImageForImage(const tk::ImagePtr& image,
                                                              const tk::Rect& relativeCropRect, double rotation,
                                                              double rotationOffset);
  static tk::ImagePtr croppedAndScaledImageForImage(const tk::ImagePtr& image, const tk::Rect& imageCropRect);
  // The quarter-turn count of an angle within kAngleTolerance of one, else nothing.
  static std::optional<int> quarterTurnsForAngle(double angle);
  // The rectangle r (in the coordinates of an upright picture of the given size, origin at its top
  // left) made to lie inside both the picture and the picture turned by angle about its centre: shrunk
  // about its centre, aspect kept, as far as a rectangle of its size needs to fit both, then moved as
  // little as it must. A rectangle inside both comes back as it is.
  static tk::Rect rectInsideTurnedPicture(const tk::Size& picture, const tk::Rect& r, double angle);
  // The smallest zoom at which a frame of frameSize (the scroll view's bounds) fits inside a picture of
  // pictureSize (the zooming view's bounds) turned by angle.
  static double minimumZoomScaleForFrame(const tk::Size& frameSize, const tk::Size& pictureSize, double angle);

  // --- tk::View ---
  void layoutSubviews() override;
  tk::View* hitTest(const tk::Point& point, const tk::Event* event) override;

  // --- Delegates ---
  tk::View* viewForZoomingInScrollView(tk::ScrollView&) override { return m_zoomingView.get(); }
  void scrollViewDidScroll(tk::ScrollView&) override;
  void scrollViewDidZoom(tk::ScrollView&) override;
  void scrollViewWillEndDragging(tk::ScrollView& view, const tk::Point& velocity, tk::Point& target) override;
  void scrollViewDidEndDragging(tk::ScrollView& view, bool willDecelerate) override;
  void scrollViewDidEndZooming(tk::ScrollView& view, tk::View* zoomed, double scale) override;
  bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer&, tk::GestureRecognizer&) override { return true; }
  void cropRectViewDidBeginEditing(CropRectView&) override;
  void cropRectViewEditingChanged(CropRectView& view) override;
  void cropRectViewDidEndEditing(CropRectView& view) override;

private:
  void setupImageView();
  void setMinimumZoomScale();
  void removeImageView();
  double fitScale() const;
  void runCropChanged();

  tk::ImagePtr m_image;
  bool m_keepingCropAspectRatio = false;
  int m_rotation = 0;
  tk::Rect m_insetRect;
  tk::Rect m_editingRect;
  bool m_resizing = false;
  long long m_interfaceOrientation = 0;
  tk::Rect m_layoutBounds;
  double m_lastRotationOffsetAngle = 0.0;
  bool m_useLastRotationOffsetAngle = false;
  tk::Point m_panStartOffset;

  tk::ScrollViewPtr m_scrollView;
  tk::ViewPtr m_zoomingView;
  tk::ImageViewPtr m_imageView;
  CropRectViewPtr m_cropRectView;
  tk::ViewPtr m_topOverlay, m_leftOverlay, m_rightOverlay, m_bottomOverlay;
  tk::RotationGestureRecognizerPtr m_rotationGesture;
  tk::PanGestureRecognizerPtr m_panGesture;
  tk::HoverGestureRecognizerPtr m_hoverGesture;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

using CropViewPtr = std::shared_ptr<CropView>;
