#pragma once

// A view controller whose view holds a top view and, below it, a panel (the bottom view) that the user
// slides between an expanded and a collapsed position by dragging vertically on a chosen view (the
// panning view), or toggles with a tap. The editing screen keeps its tool panel in one, the photo
// preview its panel. Main thread.
//
// Positions: expanded, collapsed and default, each stored as a distance from the top edge (code 0) or
// from the bottom edge (code 1) of the controller's view, so a position kept from the bottom stays that
// far from the bottom when the view grows. layoutViews puts the panel at its default position; a layout
// pass of the view outside a drag or an animation keeps a panel that rests expanded or collapsed there
// (a panel that changes size on the way lays the view out) and puts any other at the default. The top view either keeps its height and moves with the panel, or
// (topViewAdjustsSize) always fills the space above it; the panel keeps its height or
// (bottomViewAdjustsSize) reaches the bottom of the view.
//
// Dragging moves the panel with the touch, step by step; a step that would take it past either rest
// position is dropped whole. A drag begins only when it is at least as vertical as horizontal. On
// release, a fling faster than kFlingVelocity goes the way it flings; a slower release snaps to the
// closest rest position (exactly half way expands; within kRestTolerance of a rest position it stays),
// or with autoSnapViewToOppositeEdge to the position opposite the one the drag started from (unless it
// ended within kOppositeEdgeMargin of either, which snaps to the closest). A tap on the panning view
// toggles the panel, except within kTapDeadZone of the panning view's left edge.
//
// Expanding and collapsing animate over animationDuration between the two notifications below; a panel
// that grows takes its new size before it moves and one that shrinks after, so no gap opens under it.
// Nothing happens (no notification, no completion) when the panel already rests at the target or the
// controller's view is in no superview. The delegate hears of every frame change.
//
// The drag and the tap wait for the application's previewing press to fail (AppConstants::
// previewingContext), when there is one: a press held still to preview moves no panel.

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/views/View.h"

namespace tk {
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace tk

class PanningViewController;
using PanningViewControllerPtr = std::shared_ptr<PanningViewController>;

class PanningViewControllerDelegate {
public:
  virtual ~PanningViewControllerDelegate() = default;
  // animated: the change was made inside an animation block.
  virtual void panningViewControllerViewFrameChanged(PanningViewController& controller, bool animated) = 0;
};

// Where a released panel goes.
enum class PanningPanelMove { Stay, Expand, Collapse };

class PanningViewController : public tk::ViewController, public tk::GestureRecognizerDelegate {
public:
  using Completion = std::function<void(bool finished)>;

  static constexpr const char* kAnimationWillBeginNotification = "kPanningViewControllerAnimationWillBeginNotification";
  static constexpr const char* kAnimationDidFinishNotification = "kPanningViewControllerAnimationDidFinishNotification";
  static constexpr double kDefaultAnimationDuration = 0.15;
  // Points per second; a release faster than this flings.
  static constexpr double kFlingVelocity = 300.0;
  static constexpr double kOppositeEdgeMargin = 8.0;
  static constexpr double kRestTolerance = 1.0;
  static constexpr double kTapDeadZone = 100.0;
  // Edge codes of the stored positions.
  static constexpr int kTopEdge = 0;
  static constexpr int kBottomEdge = 1;

  // --- The rules (no views) ---
  // y: the panel's y at release; expandedY ≤ collapsedY; velocityY in points per second (negative: up).
  static PanningPanelMove releaseMove(double velocityY, double y, double expandedY, double collapsedY,
                                      bool snapToOppositeEdge, bool expandedAtStart);
  static PanningPanelMove closestEdgeMove(double y, double expandedY, double collapsedY);
  static PanningPanelMove oppositeEdgeMove(double y, double expandedY, double collapsedY, bool expandedAtStart);

  PanningViewController();
  ~PanningViewController() override;
  static PanningViewControllerPtr make();

  // --- Properties ---
  PanningViewControllerDelegate* delegate() const { return m_delegate; }
  void setDelegate(PanningViewControllerDelegate* delegate) { m_delegate = delegate; }
  const tk::ViewPtr& bottomView() const { return m_bottomView; }
  const tk::ViewPtr& topView() const { return m_topView; }
  double animationDuration() const { return m_animationDuration; }
  void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
  bool topViewAdjustsSize() const { return m_topViewAdjustsSize; }
  void setTopViewAdjustsSize(bool adjusts) { m_topViewAdjustsSize = adjusts; }
  bool bottomViewAdjustsSize() const { return m_bottomViewAdjustsSize; }
  void setBottomViewAdjustsSize(bool adjusts) { m_bottomViewAdjustsSize = adjusts; }
  bool autoSnapViewToOppositeEdge() const { return m_autoSnapViewToOppositeEdge; }
  void setAutoSnapViewToOppositeEdge(bool snap) { m_autoSnapViewToOppositeEdge = snap; }
  // Set before enablePanning.
  bool tapToExpandCollapse() const { return m_tapToExpandCollapse; }
  void setTapToExpandCollapse(bool tap) { m_tapToExpandCollapse = tap; }
  tk::PanGestureRecognizer* panRecognizer() const { return m_pan.get(); }
  tk::TapGestureRecognizer* tapRecognizer() const { return m_tap.get(); }
  const tk::ViewPtr& panningView() const { return m_panningView; }
  // The panel's frame is exactly the expanded one.
  bool bottomViewExpanded() const;
  bool isExpandingCollapsing() const { return m_expandingCollapsing; }

  const tk::Rect& bottomViewExpandedFrame() const { return m_bottomViewExpandedFrame; }
  const tk::Rect& bottomViewCollapsedFrame() const { return m_bottomViewCollapsedFrame; }
  // Seen from the top view: its frame while the panel is collapsed, and while it is expanded.
  const tk::Rect& topViewExpandedFrame() const { return m_topViewExpandedFrame; }
  const tk::Rect& topViewCollapsedFrame() const { return m_topViewCollapsedFrame; }

  // --- Set-up ---
  void enablePanning(tk::ViewPtr view);
  void disablePanning();
  // 1 (bottom) when y lies below half the view's height, else 0.
  int closestOrigin(double y) const;
  // A y into a distance from the edge and back (its own inverse).
  double convertFromOrigin(double value, int edge) const;
  // Expanded at the panel's current y, collapsed range points lower, default expanded.
  void setBottomView(tk::ViewPtr bottomView, tk::ViewPtr topView, double bottomViewRange);
  void setBottomView(tk::ViewPtr bottomView, tk::ViewPtr topView, double expandedY, double collapsedY, double defaultY);
  void setBottomView(tk::ViewPtr bottomView, tk::ViewPtr topView, double expandedY, int expandedOrigin, double collapsedY,
                int collapsedOrigin, double defaultY, int defaultOrigin);
  void layoutViews();

  // --- Moving the panel ---
  void expandBottomView();
  void collapseBottomView();
  void showBottomView(bool expand, bool animated, Completion completion = {});
  void snapBottomViewToOppositeEdge();
  void snapBottomViewToClosestEdge();

  // --- Following a drag ---
  // The panel's own drag, in three steps that an owner may also call with a pan of another view (the
  // photo preview's lists pulled onto their bar): began remembers where the touch is, each change moves
  // the panel with it, and the end settles the panel (by the recogniser's velocity when it is a pan).
  void handleGestureBegan(tk::GestureRecognizer& recognizer);
  void handleGestureChanged(tk::GestureRecognizer& recognizer);
  void handleGestureEnded(tk::GestureRecognizer& recognizer);

  // --- View controller and recognisers ---
  void viewWillLayoutSubviews() override;
  bool gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) override;
  bool shouldRequireFailureOf(tk::GestureRecognizer& recognizer, tk::GestureRecognizer& other) override;

private:
  enum class Position { Default, Expanded, Collapsed };
  void layoutViewsAt(Position position);
  double expandedY() const { return convertFromOrigin(m_expandedFromOrigin, m_expandedOrigin); }
  double collapsedY() const { return convertFromOrigin(m_collapsedFromOrigin, m_collapsedOrigin); }
  double defaultY() const { return convertFromOrigin(m_defaultFromOrigin, m_defaultOrigin); }
  void apply(PanningPanelMove move);
  void tellDelegate(bool animated);
  void didRecognizePan(tk::GestureRecognizer& recognizer);
  void didRecognizeTap();

  PanningViewControllerDelegate* m_delegate = nullptr;
  tk::ViewPtr m_bottomView;
  tk::ViewPtr m_topView;
  double m_animationDuration = kDefaultAnimationDuration;
  bool m_topViewAdjustsSize = false;
  bool m_bottomViewAdjustsSize = false;
  bool m_autoSnapViewToOppositeEdge = false;
  bool m_tapToExpandCollapse = false;
  std::shared_ptr<tk::PanGestureRecognizer> m_pan;
  std::shared_ptr<tk::TapGestureRecognizer> m_tap;
  tk::ViewPtr m_panningView;

  bool m_expandingCollapsing = false;
  tk::Point m_initialTouchLocation;
  tk::Point m_previousTouchLocation;
  bool m_bottomViewWasExpandedAtStartOfGesture = false;
  int m_expandedOrigin = kTopEdge;
  int m_collapsedOrigin = kTopEdge;
  int m_defaultOrigin = kTopEdge;
  double m_expandedFromOrigin = 0.0;
  double m_collapsedFromOrigin = 0.0;
  double m_defaultFromOrigin = 0.0;
  tk::Rect m_bottomViewExpandedFrame;
  tk::Rect m_bottomViewCollapsedFrame;
  tk::Rect m_topViewExpandedFrame;
  tk::Rect m_topViewCollapsedFrame;
  // Expires with the controller, so that an animation's completion can tell.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
