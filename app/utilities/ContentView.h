#pragma once

// A view that shows one content view (the painting view on the editing screen, an image in the image
// viewer): stretched over its bounds, or, with zooming on, inside a scroll view that zooms between the
// fit scale and the actual-size scale, pans with a drag and toggles fit and actual size with a double
// tap, keeping the visible part of the content when the content is laid out again. Main thread.
//
// Zoom limits: 0.05 to 2 of the actual-size scale, the maximum times the desktop's scale factor
// (DeskBridge), and never below the fit scale when the content is not scaled to fit. The actual-size
// scale is 1 / AppConstants::catalystContentViewScale (one image pixel per screen pixel). At rest the
// content lies on whole screen pixels: centred content starts on one, and a zoom ends with the offset on
// one, so that at actual size no picture pixel is spread over two.
//
// Recognisers (on the scroll view, in this order): a pan that drags the content while it is zoomed (or
// always, with disableScrollingConstraints), a hover that shows the arrow, a tap that waits for the
// double tap to fail and posts kTapNotification, a double tap that waits for the long press to fail and
// zooms, and a long press of 0.2 s that reports to longPressBlock. Touches on sliders are left to the
// sliders.
//
// Posts kZoomNotification (the scroll view as sender) after every zoom step, and kTapNotification (the
// tap recogniser as sender) on a single tap.

#include <functional>
#include <memory>

#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/views/ScrollView.h"
#include "platform/toolkit/views/View.h"

namespace tk {
class HoverGestureRecognizer;
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace tk

class ContentView;
using ContentViewPtr = std::shared_ptr<ContentView>;

class ContentView : public tk::View, public tk::ScrollViewDelegate, public tk::GestureRecognizerDelegate {
public:
  static constexpr const char* kZoomNotification = "kContentViewZoomNotification";
  static constexpr const char* kTapNotification = "kContentViewTapNotification";
  // How close two zoom scales must be to count as the same.
  static constexpr double kZoomTolerance = 0.005;
  static constexpr double kLongPressDuration = static_cast<double>(0.2f);
  static constexpr double kMinimumZoomScale = static_cast<double>(0.05f);
  static constexpr double kMaximumZoomScale = 2.0;
  static constexpr double kResetDuration = 0.2;

  using ContentChanged = std::function<void(ContentView& view)>;
  using LongPressBlock = std::function<void(bool began)>;
  using Completion = std::function<void(bool finished)>;

  explicit ContentView(const tk::Rect& frame = tk::Rect());
  ~ContentView() override;
  static ContentViewPtr make(const tk::Rect& frame = tk::Rect());

  // --- Content ---
  const tk::ViewPtr& contentView() const { return m_contentView; }
  // Takes the old content out, keeps the new one (its bounds size becomes contentViewSize), lays it out,
  // then calls contentChanged.
  void setContentView(tk::ViewPtr view);
  // Takes the content out of its superview with an identity transform and the frame (0, 0, size).
  void removeContentView();
  const tk::Size& contentViewSize() const { return m_contentViewSize; }
  void setContentChanged(ContentChanged block) { m_contentChanged = std::move(block); }
  void setLongPressBlock(LongPressBlock block) { m_longPressBlock = std::move(block); }

  // --- Switches ---
  bool zoomEnabled() const { return m_zoomEnabled; }
  void setZoomEnabled(bool enabled);
  bool scaleContentToFit() const { return m_scaleContentToFit; }
  void setScaleContentToFit(bool value) { m_scaleContentToFit = value; }
  bool disableDoubleTapToZoom() const { return m_disableDoubleTapToZoom; }
  void setDisableDoubleTapToZoom(bool value) { m_disableDoubleTapToZoom = value; }
  bool disableScrollingConstraints() const { return m_disableScrollingConstraints; }
  void setDisableScrollingConstraints(bool value) { m_disableScrollingConstraints = value; }
  bool maintainingContentViewZoomAndPosition() const { return m_maintaining; }
  // The class-wide switch: with it off, relative zooms happen at once, outside any animation.
  static void animateResetZoomScale(bool animate);

  // --- Parts ---
  tk::ScrollView* scrollView() const { return m_scrollView.get(); }
  tk::TapGestureRecognizer* tapGestureRecognizer() const { return m_tap.get(); }
  tk::TapGestureRecognizer* doubleTapGestureRecognizer() const { return m_doubleTap.get(); }
  tk::LongPressGestureRecognizer* longPressGestureRecognizer() const { return m_longPress.get(); }
  tk::PanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }
  tk::HoverGestureRecognizer* hoverGestureRecognizer() const { return m_hover.get(); }
  const tk::Rect& layoutBounds() const { return m_layoutBounds; }

  // --- Layout ---
  void layoutSubviews() override;
  void layoutContentView() { layoutContentView(false); }
  void layoutContentView(bool keepZoom);
  void setZoomScalesForContentView() { setZoomScalesForContentView(true, false); }
  void setZoomScalesForContentView(bool setZoom, bool maintainZoomToFit);
  void centerContentView();
  void constrainContentViewToBounds() { constrainContentViewToBounds(false); }
  void constrainContentViewToBounds(bool animated);
  // Runs the block and shows the same part of the content afterwards, in the content's new size.
  void maintainContentViewZoomAndPositionWithBlock(const std::function<void()>& block);

  // --- Zoom ---
  // Zooms without animation whatever the flag, then centres when the visible part overhangs the content.
  void zoomToRect(const tk::Rect& rect, bool animated);
  bool zoomed() const;
  bool zoomedToFit() const;
  double zoomToFitZoomScale() const { return m_zoomToFitZoomScale; }
  double zoomToActualSizeZoomScale() const;
  double absoluteZoomScale() const;
  void setAbsoluteZoomScale(double scale, bool animated);
  // Where the zoom stands between the scroll view's minimum (0) and maximum (1).
  double relativeZoomScale() const;
  void setRelativeZoomScale(double relative, bool animated) { setRelativeZoomScale(relative, animated, Completion()); }
  void setRelativeZoomScale(double relative, bool animated, Completion completion) {
    setRelativeZoomScale(relative, animated, kResetDuration, std::move(completion));
  }
  void setRelativeZoomScale(double relative, bool animated, double duration, Completion completion);
  void resetZoomScale() { setRelativeZoomScale(0.0, false); }
  void resetZoomScale(Completion completion) { resetZoomScale(kResetDuration, std::move(completion)); }
  void resetZoomScale(double duration, Completion completion);
  void resetZoomScaleAndContentOffset(bool reset, Completion completion);
  // Copies the other's limits, zoom scale and offset when both zoom and the other is zoomed in.
  void setZoomScaleWithContentView(const ContentView& other);
  // The scroll view's own pan needs two touches (true) or one.
  void setUseTwoTouchPanning(bool twoTouches);
  void setGesturesEnabled(bool enabled);

  // --- Scroll view delegate ---
  tk::View* viewForZoomingInScrollView(tk::ScrollView& scrollView) override;
  void scrollViewDidZoom(tk::ScrollView& scrollView) override;
  void scrollViewDidEndZooming(tk::ScrollView& scrollView, tk::View* view, double scale) override;

  // --- Recogniser delegate ---
  bool gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) override;
  bool shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) override;
  bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer& recognizer, tk::GestureRecognizer& other) override;

private:
  // Points rounded to the nearest whole pixel of the window's screen.
  double pixelAligned(double points) const;
  void handleTap();
  void handleDoubleTap();
  void handlePan();
  void handleHover();
  void handleLongPress();
  void dropGestures();

  tk::ViewPtr m_contentView;
  tk::ScrollViewPtr m_scrollView;
  bool m_zoomEnabled = false;
  bool m_scaleContentToFit = true;
  bool m_disableDoubleTapToZoom = false;
  bool m_disableScrollingConstraints = false;
  bool m_maintaining = false;
  double m_zoomToFitZoomScale = 1.0;
  tk::Size m_contentViewSize;
  tk::Rect m_layoutBounds;
  ContentChanged m_contentChanged;
  LongPressBlock m_longPressBlock;

  std::shared_ptr<tk::TapGestureRecognizer> m_tap;
  std::shared_ptr<tk::TapGestureRecognizer> m_doubleTap;
  std::shared_ptr<tk::LongPressGestureRecognizer> m_longPress;
  std::shared_ptr<tk::PanGestureRecognizer> m_pan;
  std::shared_ptr<tk::HoverGestureRecognizer> m_hover;
};
