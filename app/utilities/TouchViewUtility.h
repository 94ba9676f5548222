#pragma once

// A transparent layer over the whole key window that reports where the user touches: a pass-through
// layer (TouchPassthroughView) lets touches through to the screen below, an intercept layer
// (TouchInterceptView) swallows them. At most one layer exists; presenting another dismisses the
// first. One shared instance holds the layer (owned by the window), the touch block, the views the
// layer looks at and whether it waits for a manual dismissal. Main thread.
//
// Rules:
// - raiseTouchBlock calls the block with the point and then, unless manual dismissal is set, dismisses
//   the layer.
// - The toolkit may ask a layer's hit test more than once for one touch; the block is raised each time.
// - Without a key window nothing is presented (a log line).
//
// The video player will put a pass-through layer up while it plays and the painting view clear it when a
// movie stops; neither exists yet, so nothing here refers to them.

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/views/View.h"

class TouchViewUtility {
public:
  using TouchBlock = std::function<void(const tk::Point& point)>;
  using Views = std::vector<tk::ViewPtr>;

  static TouchViewUtility& sharedInstance();

  // --- Presenting ---
  static void presentTouchView(const tk::ViewPtr& view, const Views& views, TouchBlock touchBlock,
                               bool requireManualDismiss = false);
  // A new pass-through layer; its views are the ones whose touches are not passed on.
  static void presentTouchPassthroughView(TouchBlock touchBlock, const Views& cancellingViews = {});
  static void presentTouchPassthroughView(TouchBlock touchBlock, const tk::ViewPtr& cancellingView);
  // A new intercept layer; its views are the ones whose touches are reported (all touches without).
  static void presentTouchInterceptView(TouchBlock touchBlock, const Views& interceptViews = {},
                                        bool requireManualDismiss = false);
  static void presentTouchInterceptView(TouchBlock touchBlock, const tk::ViewPtr& interceptView);

  static void raiseTouchBlock(const tk::Point& point);
  // Removes the layer and forgets it, the block, the views and the manual flag.
  static void dismissTouchView();
  static void requireManualDismiss();
  static tk::ViewPtr touchView();

  // --- The shared instance's properties ---
  tk::ViewPtr fullScreenTouchView() const { return m_fullScreenTouchView.lock(); }
  const TouchBlock& touchBlock() const { return m_touchBlock; }
  const Views& views() const { return m_views; }
  bool requiresManualDismiss() const { return m_requiresManualDismiss; }

private:
  TouchViewUtility() = default;

  std::weak_ptr<tk::View> m_fullScreenTouchView;
  TouchBlock m_touchBlock;
  Views m_views;
  bool m_requiresManualDismiss = false;
};

// The touch layer that lets touches through: a touch inside one of the stored views is taken by the
// layer (so it does not reach that view) and reported on the next main-queue turn; any other touch is
// reported at once and goes through to what lies below.
class TouchPassthroughView : public tk::View {
public:
  using tk::View::View;
  static std::shared_ptr<TouchPassthroughView> make(const tk::Rect& frame = tk::Rect());
  bool pointInside(const tk::Point& point, const tk::Event* event) const override;
};

// The touch layer that swallows every touch; touches inside the stored views (every touch when there
// are none) are reported at once. The window asks hit tests for touches without an event, so a hit test
// without one counts as a touch; one for an event of another kind (scrolling, keys) reports nothing.
class TouchInterceptView : public tk::View {
public:
  using tk::View::View;
  static std::shared_ptr<TouchInterceptView> make(const tk::Rect& frame = tk::Rect());
  bool pointInside(const tk::Point& point, const tk::Event* event) const override;
};
