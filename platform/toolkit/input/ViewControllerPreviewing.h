#pragma once

// Previewing: a view controller registers a source view (ViewController::registerForPreviewing), and its
// delegate answers, for a place in that view, the view controller to show there as a preview. The
// desktop's gestures stand for the firm press (DesktopFacts): a press held still on the source view
// (kPreviewingPressDuration), or Space on the item that has the keyboard's focus (the delegate says where
// that is; without an answer Space previews nothing).
//
// The preview shows in the window itself, over the window dimmed further than under a menu: the previewed controller's view as
// large as its preferred content size (none: as much of the window as leaves room for the rows), on a
// platter of its own background colour, with the controller's previewActionItems as rows under it
// (ContextMenuOverlayView). It grows out of the context's source rectangle (when the delegate set one)
// and goes back into it when it goes.
//
// Shown by a held press, it stays while the press is held: letting go on a row the press moved onto runs
// that action (a row that came up under the pointer counts only once the pointer has left it), letting go
// anywhere else takes the preview away, and moving over the rows marks the one a letting go would run.
// Shown by Space, it stays until Space again, Escape or a click beside it takes it away; a click on the
// preview or Return commits (the delegate's previewingContextCommitViewController), a click on a row runs
// that action. Escape takes a held preview away too. A chosen action runs on the turn after the preview
// went; a commit is told at once, before the preview goes.
//
// The press is the context's previewingGestureRecognizerForFailureRelationship: recognisers that must not
// act on a press that previews wait for it to fail. A context menu's own long press waits for it
// (ContextMenuInteraction): where both are offered, a press held still previews, and a secondary click
// still opens the menu. The press begins only where the delegate answers a controller, so elsewhere it
// fails when its time is up and takes nothing from other gestures. Nothing previews while the
// application ignores interaction events, and one preview shows at a time.
//
// The window offers a key that goes down (one that no key command and no text input took) to the
// previewing of the source views in it before the responders (handleKey); the desktop window asks first
// with takesKey for the keys it would take itself. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class ContextMenuOverlayView;
class LongPressGestureRecognizer;
class View;
class ViewController;
class ViewControllerPreviewing;
class Window;
struct Key;
using ViewControllerPreviewingPtr = std::shared_ptr<ViewControllerPreviewing>;

class ViewControllerPreviewingDelegate {
public:
  virtual ~ViewControllerPreviewingDelegate() = default;
  // location is in the context's source view. Null: nothing to preview there.
  virtual std::shared_ptr<ViewController> previewingContextViewControllerForLocation(ViewControllerPreviewing& context,
                                                                                    const Point& location) = 0;
  // The user went into the preview (clicked it, or Return).
  virtual void previewingContextCommitViewController(ViewControllerPreviewing& context, ViewController& controller) = 0;
  // Where Space previews: the location (in the source view) of the item that has the keyboard's focus.
  // None: Space previews nothing now.
  virtual std::optional<Point> previewingContextLocationForKeyboard(ViewControllerPreviewing& /*context*/) {
    return std::nullopt;
  }
};

class ViewControllerPreviewing : public Object, private GestureRecognizerDelegate {
public:
  // Made by ViewController::registerForPreviewing: the press is added to the source view.
  ViewControllerPreviewing(ViewControllerPreviewingDelegate* delegate, const std::shared_ptr<View>& sourceView);
  ~ViewControllerPreviewing() override;
  static ViewControllerPreviewingPtr make(ViewControllerPreviewingDelegate* delegate,
                                          const std::shared_ptr<View>& sourceView);

  ViewControllerPreviewingDelegate* delegate() const { return m_delegate; }
  View* sourceView() const;
  // In the source view's coordinates; the preview grows out of it and goes back into it (empty: none).
  const Rect& sourceRect() const { return m_sourceRect; }
  void setSourceRect(const Rect& rect) { m_sourceRect = rect; }
  GestureRecognizer* previewingGestureRecognizerForFailureRelationship() const;
  // Whether recognizer is the press of some previewing context.
  static bool isPreviewingGestureRecognizer(const GestureRecognizer& recognizer);

  // --- The preview ---
  bool isPreviewShowing() const { return m_overlay != nullptr; }
  // Shown by a press that is still held.
  bool isPreviewHeld() const { return m_held; }
  // The previewed controller and the overlay while a preview shows, else null.
  ViewController* previewViewController() const { return m_controller.get(); }
  ContextMenuOverlayView* overlay() const { return m_overlay.get(); }
  // Asks the delegate for location (in the source view) and shows what it answers, as Space does; false
  // when nothing showed.
  bool showPreview(const Point& location);
  // What a click on the preview, or on the row with the title, does; false when no preview shows (or no
  // such row).
  bool commitPreview();
  bool choosePreviewAction(const std::string& title);
  void dismissPreview();

  // --- Keys of the window (see above) ---
  // Whether handleKey would take the key now (without acting).
  static bool takesKey(const Window& window, const Key& key);
  // Space, Escape and Return for a preview that shows from a source view in the window, else Space for
  // the focused item of one; true when taken.
  static bool handleKey(Window& window, const Key& key);

  // The press leaves the source view and a preview that shows goes at once; the context does nothing more
  // (ViewController::unregisterForPreviewing).
  void invalidate();

private:
  enum class KeyUse { None, Dismiss, Commit, Show };
  static KeyUse keyUse(const Key& key);
  bool inWindow(const Window& window) const;
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
  void pressChanged(GestureRecognizer& recognizer);
  bool present(const std::shared_ptr<ViewController>& controller, bool held);
  void ended(const ContextMenuOverlayView* overlay);
  Point locationInOverlay(const GestureRecognizer& recognizer) const;

  ViewControllerPreviewingDelegate* m_delegate;
  std::weak_ptr<View> m_sourceView;
  Rect m_sourceRect;
  std::shared_ptr<LongPressGestureRecognizer> m_press;
  // What the delegate answered as the press was about to begin.
  std::shared_ptr<ViewController> m_pending;
  std::shared_ptr<ViewController> m_controller;
  std::shared_ptr<ContextMenuOverlayView> m_overlay;
  bool m_held = false;
  // The row that came up under a held press, until the press leaves it (-1: none).
  int m_rowUnderPress = -1;
  bool m_valid = true;
};

}  // namespace tk
