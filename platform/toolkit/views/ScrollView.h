#pragma once

// A scroll view: shows a part of its content (its subviews, laid out in content coordinates) through its
// bounds, and moves that part with drags, the mouse wheel and code; optionally zooms one view of its
// content with pinches. Main thread.
//
// Geometry: the content offset is the bounds origin, so subviews keep their frames and the scroll view
// shows whatever lies under its bounds. The offset may rest between the lowest offset (-inset.left,
// -inset.top) and the highest (content size + inset.right/bottom - bounds size, never below the lowest);
// code may set any offset, but a change of content size, insets or bounds size pulls a resting offset back
// into that range (through the offset setter, which subclasses may override). The desktop has no safe
// area, so the adjusted inset is the content inset (DesktopFacts).
//
// Dragging: the scroll view's own pan recogniser moves the offset with the touches; past an edge the
// content follows at a growing resistance when bounces allow it, and stops at the edge otherwise. An axis
// scrolls when the content (with insets) is larger than the bounds, or always when bounces and the
// alwaysBounce flag of that axis are on; a drag that starts along an axis that does not scroll is left to
// others. Released with a velocity, the offset glides on the toolkit's clock: the velocity decays by the
// deceleration rate each millisecond, the glide ends at the edge (past it and back, when bouncing), and the
// delegate may move its end (willEndDragging). With paging on, a drag ends on a page of the bounds size:
// the next one in the direction of the velocity, or the nearest when there is none. A touch on a gliding
// or animating scroll view stops it where it is; lifted without dragging, it lets the offset settle back
// into range (or onto a page) as a glide. A drag that begins takes its touches from the content's views.
//
// Zooming: when the maximum zoom scale is above the minimum and the delegate gives a view for zooming, a
// pinch recogniser scales that view by a transform about its centre, placed so that its frame begins at
// the content origin, with the content size following its frame; the pinch zooms about its location.
// Past the limits it gives way with resistance when bouncesZoom is on and springs back when it ends.
// Zooming by code (setZoomScale, zoomToRect) keeps the offset within range.
//
// Animations by code (setContentOffset and setZoomScale with animated, zoomToRect, scrollRectToVisible)
// run frame by frame on the toolkit's clock, with the delegate told of every step. Changes made without
// animation inside a block animation (View::animate) animate with the block instead, as any bounds or
// transform change does.
//
// The mouse wheel scrolls by its delta within the range (no bounce; with Shift, a vertical turn scrolls
// sideways); a wheel the scroll view cannot follow at all (nothing to scroll that way, at the edge already,
// scrolling off, or held with Control, which means zoom) goes on up the responder chain.
//
// Scroll indicators (when shown for the axis and the content scrolls that way) appear while the user
// scrolls and fade kIndicatorFadeDelay after the offset comes to rest. They are layers, not subviews: the
// subviews are the content's alone.
//
// Delegate calls, in order: a drag: willBeginDragging, didScroll..., willEndDragging, didEndDragging, and
// when the offset moves on, willBeginDecelerating, didScroll..., didEndDecelerating. A pinch:
// willBeginZooming, didZoom (with didScroll when the offset moves)..., didEndZooming after any spring
// back. An animated scroll by code ends with didEndScrollingAnimation, an animated zoom by code with
// didEndZooming. A motion stopped by a touch or by setting the offset ends without its closing call.

#include <cmath>
#include <memory>

#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class Layer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;
using PanGestureRecognizerPtr = std::shared_ptr<PanGestureRecognizer>;
using PinchGestureRecognizerPtr = std::shared_ptr<PinchGestureRecognizer>;
using ScrollViewPtr = std::shared_ptr<ScrollView>;

// What a screen hears from a scroll view. The defaults are the answers of a delegate that does not answer.
class ScrollViewDelegate {
public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // velocity: of the offset, in points per millisecond; targetContentOffset: where the offset will come to
  // rest, which the delegate may change (it is kept within the range).
  virtual void scrollViewWillEndDragging(ScrollView&, const Point& /*velocity*/, Point& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  // The view that zooms (one of the content's views), or null: no zooming.
  virtual View* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
  virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
  virtual void scrollViewDidZoom(ScrollView&) {}
  virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

// The toolkit's values.
enum class ContentInsetAdjustmentBehavior { Automatic = 0, ScrollableAxes = 1, Never = 2, Always = 3 };

class ScrollView : public View {
public:
  // The velocity of a glide is multiplied by the rate once per millisecond.
  static constexpr double kDecelerationRateNormal = 0.998;
  static constexpr double kDecelerationRateFast = 0.99;
  // Animated scrolling and zooming by code.
  static constexpr double kAnimationDuration = 0.3;
  // How long the scroll indicators stay after the offset came to rest, and how long they take to fade.
  static constexpr double kIndicatorFadeDelay = 0.5;
  static constexpr double kIndicatorFadeDuration = 0.3;

  // --- Creation ---
  explicit ScrollView(const Rect& frame = Rect());
  ~ScrollView() override;
  static ScrollViewPtr make(const Rect& frame = Rect());

  // --- Content geometry ---
  const Size& contentSize() const { return m_contentSize; }
  void setContentSize(const Size& size);
  Point contentOffset() const { return bounds().origin; }
  // Moves the bounds origin and tells the delegate (didScroll). Stops a glide or an animation by code.
  virtual void setContentOffset(const Point& offset);
  // Animated: moves there over kAnimationDuration on the clock, then didEndScrollingAnimation.
  void setContentOffset(const Point& offset, bool animated);
  const EdgeInsets& contentInset() const { return m_contentInset; }
  void setContentInset(const EdgeInsets& inset);
  // The content inset plus the safe area, which is empty on the desktop.
  EdgeInsets adjustedContentInset() const { return m_contentInset; }
  ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return m_insetBehavior; }
  void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior) { m_insetBehavior = behavior; }
  // The lowest and highest offsets at rest (see above).
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls as little as needed to show rect (content coordinates), within the range.
  void scrollRectToVisible(const Rect& rect, bool animated);

  // --- Scrolling behaviour ---
  bool isScrollEnabled() const { return m_scrollEnabled; }
  void setScrollEnabled(bool enabled);
  bool bounces() const { return m_bounces; }
  void setBounces(bool bounces) { m_bounces = bounces; }
  bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
  void setAlwaysBounceVertical(bool value) { m_alwaysBounceVertical = value; }
  bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
  void setAlwaysBounceHorizontal(bool value) { m_alwaysBounceHorizontal = value; }
  bool isPagingEnabled() const { return m_pagingEnabled; }
  void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
  // Between 0 and 1 (exclusive); kDecelerationRateNormal by default.
  double decelerationRate() const { return m_decelerationRate; }
  void setDecelerationRate(double rate);
  // The desktop has no status bar to tap; the flag is kept for the screens that set it.
  bool scrollsToTop() const { return m_scrollsToTop; }
  void setScrollsToTop(bool value) { m_scrollsToTop = value; }

  // --- State ---
  // A touch is down on the scroll view (its pan recogniser tracks one).
  bool isTracking() const { return m_tracking; }
  // The user has begun to drag (until the touches lift).
  bool isDragging() const { return m_dragging; }
  bool isDecelerating() const { return m_motion == Motion::Glide; }
  // A pinch is zooming (until any spring back has ended).
  bool isZooming() const { return m_zooming; }

  // --- Zooming ---
  double zoomScale() const { return m_zoomScale; }
  // Clamped to the limits; zooms about the centre of the visible part.
  void setZoomScale(double scale, bool animated = false);
  // Changing the limits leaves the zoom scale as it is; a scale must be positive.
  double minimumZoomScale() const { return m_minimumZoomScale; }
  void setMinimumZoomScale(double scale);
  double maximumZoomScale() const { return m_maximumZoomScale; }
  void setMaximumZoomScale(double scale);
  bool bouncesZoom() const { return m_bouncesZoom; }
  void setBouncesZoom(bool value) { m_bouncesZoom = value; }
  // Zooms so that rect (in the zooming view's coordinates) fills the bounds as far as the limits allow,
  // centred, within the range.
  void zoomToRect(const Rect& rect, bool animated);
  // The delegate's view for zooming, or null.
  View* zoomingView();

  // --- Scroll indicators ---
  bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
  void setShowsHorizontalScrollIndicator(bool value);
  bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
  void setShowsVerticalScrollIndicator(bool value);

  // --- Delegate (not owned) ---
  ScrollViewDelegate* delegate() const { return m_delegate; }
  void setDelegate(ScrollViewDelegate* delegate);

  // --- Recognisers ---
  // The pan that drags the content; screens may enable it and set its numbers of touches.
  PanGestureRecognizerPtr panGestureRecognizer() const;
  // The pinch that zooms; null while zooming is not possible.
  PinchGestureRecognizerPtr pinchGestureRecognizer() const;

  // --- View ---
  void layoutSubviews() override;
  void didAddSubview(View* subview) override;
  void scrollWheel(const Event& event) override;
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
  // For subclasses that place content by the offset: called after every change of the offset, before
  // the delegate hears didScroll. Nothing by default.
  virtual void contentOffsetDidChange();
  // For subclasses that decide where a drag comes to rest: the target a released drag proposes (within
  // the range; velocity in points per millisecond), before the delegate sees it. Unchanged by default.
  virtual Point targetContentOffsetAfterDrag(const Point& proposed, const Point& velocity) const;

private:
  class DragRecognizer;
  class RecognizerDelegate;
  enum class Motion { None, Glide, ScrollAnimation, ZoomAnimation };
  // One axis of a glide, in milliseconds since it began: the offset approaches heading exponentially
  // (time constant tau) and, from springFrom on, a critically damped spring carries it to target. A glide
  // past an edge heads beyond it and springs back from the moment it crosses; a glide that starts past
  // an edge is a spring from the start.
  struct AxisGlide {
    double start = 0.0;
    double target = 0.0;
    double heading = 0.0;
    double tau = 1.0;
    double springFrom = HUGE_VAL;
    double springDisplacement = 0.0;  // from target, when the spring begins
    double springVelocity = 0.0;      // points per millisecond, when the spring begins
    double position(double t) const;
    bool finished(double t) const;
  };

  // Input.
  void handlePan();
  void handlePinch();
  void trackingBegan();
  void trackingEnded();
  bool canDragAlong(const Point& windowTranslation) const;

  // Offset arithmetic.
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  bool movesHorizontally() const;
  bool movesVertically() const;
  Point clampedOffset(const Point& offset) const;
  Point pageTarget(const Point& offset, const Point& velocity) const;
  void adjustOffsetIntoRange();
  // After the content geometry or the bounds changed: the offset into range, then the indicators.
  void contentGeometryDidChange();
  void moveOffset(const Point& offset);

  // Motions on the clock.
  void startMotion(Motion motion);
  void stopMotion();
  void onFrame();
  void beginGlide(const Point& velocity, const Point& target);
  AxisGlide makeGlide(double position, double velocity, double target, double low, double high, bool bounce) const;
  void settle();
  void finishPinch();

  // Zoom arithmetic.
  void applyZoom(double scale, View* view);
  void zoomAbout(double scale, const Point& contentPoint, const Point& visiblePoint, bool keepInRange);
  void animateZoom(double scale, const Point& offset);
  void updatePinch();
  // Sets the minimum or maximum zoom scale: a positive finite scale, else a log line and no change.
  void setZoomLimit(double& limit, double scale);

  // Indicators.
  void showIndicators();
  void scheduleIndicatorFade();
  void layoutIndicators();

  Size m_contentSize;
  EdgeInsets m_contentInset;
  ContentInsetAdjustmentBehavior m_insetBehavior = ContentInsetAdjustmentBehavior::Automatic;
  bool m_scrollEnabled = true;
  bool m_bounces = true;
  bool m_alwaysBounceVertical = false;
  bool m_alwaysBounceHorizontal = false;
  bool m_pagingEnabled = false;
  bool m_scrollsToTop = true;
  double m_decelerationRate = kDecelerationRateNormal;
  bool m_showsHorizontalIndicator = true;
  bool m_showsVerticalIndicator = true;

  double m_zoomScale = 1.0;
  double m_minimumZoomScale = 1.0;
  double m_maximumZoomScale = 1.0;
  bool m_bouncesZoom = true;

  ScrollViewDelegate* m_delegate = nullptr;
  std::unique_ptr<RecognizerDelegate> m_recognizerDelegate;
  std::shared_ptr<DragRecognizer> m_pan;
  PinchGestureRecognizerPtr m_pinch;

  bool m_tracking = false;
  bool m_dragging = false;
  bool m_zooming = false;
  bool m_movingOffset = false;  // the scroll view itself moves the offset: no motion stops
  Point m_dragStart;            // the offset a drag counts from, without the resistance past the edges
  double m_pinchStartScale = 1.0;
  Point m_pinchContentPoint;    // the point of the zooming view under the pinch

  Motion m_motion = Motion::None;
  DisplayLinkPtr m_link;
  double m_motionStart = 0.0;
  AxisGlide m_glide[2];
  Point m_animationFrom, m_animationTo;
  double m_zoomFrom = 1.0, m_zoomTo = 1.0;

  std::shared_ptr<Layer> m_horizontalIndicator;
  std::shared_ptr<Layer> m_verticalIndicator;
  Clock::EventId m_indicatorFade = 0;
};

}  // namespace tk
