#pragma once

// A context menu on a view: a secondary click (the right mouse button) on the view, or on a view inside
// it that has no interaction of its own, asks the delegate for a configuration for that location. The
// deepest view with an interaction decides alone: when its delegate answers null, no menu opens.
//
// A configuration with a preview opens the in-window overlay (ContextMenuOverlayView): choosing the
// preview tells the delegate willPerformPreviewAction with an animator, whose completions run on the turn
// after the overlay has gone. A configuration without a preview opens its menu through the shared menu
// presenter (MenuPresenter.h). A menu with no rows and no preview opens nothing. Either way the delegate
// hears willDisplay when it opens; on the turn after the menu closed, the chosen element is performed
// (and the animator's completions run), then the delegate hears willEnd. dismissMenu ends it at once. While the application ignores interaction, no menu opens.
//
// Where the interaction opens on a long press (setOpensOnLongPress), a press held still on the view for
// kLongPressDuration (a finger, or the mouse's main button) opens the same menu as a secondary click
// there; a press that moves further than the long press allows (a scroll) opens nothing. The press only
// begins when the delegate answers a menu for where it is, so it takes nothing from other gestures
// elsewhere. Where the view is also previewable, the long press waits for the previewing press to fail
// (ViewControllerPreviewing.h): a press held still previews, and the menu opens where nothing previews.
//
// Rising and returning: the delegate's highlighting preview names the view of the screen the menu
// rises from. While the menu shows, that view is lifted out of its place (hidden) and the in-window
// preview grows out of its frame; the preview's platter takes its background colour. When the menu
// closes the delegate's dismissing preview names where the preview goes back: the overlay shrinks into
// that view's frame while the dim fades, and the lifted view is back when the overlay has gone (at
// once without a dismissing preview, or for a menu shown by the presenter).
//
// It is one of the view's interactions (Interaction.h); a view keeps one context-menu interaction
// (attach replaces an earlier one). The delegate is not owned. Main thread.

#include <cstdint>
#include <memory>

#include "platform/toolkit/input/ContextMenuAnimator.h"
#include "platform/toolkit/input/ContextMenuConfiguration.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/input/Interaction.h"
#include "platform/toolkit/input/TargetedPreview.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/ContextMenuOverlayView.h"

namespace tk {

class View;
class Window;
class ContextMenuInteraction;
class LongPressGestureRecognizer;
using ContextMenuInteractionPtr = std::shared_ptr<ContextMenuInteraction>;

class ContextMenuInteractionDelegate {
public:
  virtual ~ContextMenuInteractionDelegate() = default;
  // location is in the interaction's view. Null: no menu here.
  virtual ContextMenuConfigurationPtr contextMenuConfigurationForLocation(ContextMenuInteraction& interaction,
                                                                          const Point& location) = 0;
  virtual void contextMenuWillDisplay(ContextMenuInteraction&, ContextMenuConfiguration&) {}
  virtual void contextMenuWillPerformPreviewAction(ContextMenuInteraction&, ContextMenuConfiguration&,
                                                   ContextMenuAnimator&) {}
  virtual void contextMenuWillEnd(ContextMenuInteraction&, ContextMenuConfiguration&) {}
  // The view the menu rises from as it opens, and the one it goes back into as it closes (see above).
  // Null: none.
  virtual TargetedPreviewPtr previewForHighlightingMenu(ContextMenuInteraction&, ContextMenuConfiguration&) {
    return nullptr;
  }
  virtual TargetedPreviewPtr previewForDismissingMenu(ContextMenuInteraction&, ContextMenuConfiguration&) {
    return nullptr;
  }
};

class ContextMenuInteraction : public Interaction, private GestureRecognizerDelegate {
public:
  explicit ContextMenuInteraction(ContextMenuInteractionDelegate* delegate);
  ~ContextMenuInteraction() override;
  static ContextMenuInteractionPtr make(ContextMenuInteractionDelegate* delegate);

  ContextMenuInteractionDelegate* delegate() const { return m_delegate; }

  // How long a press is held still before the menu opens, where the interaction opens on a long press
  // (off by default).
  static constexpr double kLongPressDuration = 0.5;
  bool opensOnLongPress() const { return m_press.recognizer != nullptr; }
  void setOpensOnLongPress(bool opens);
  // The view lifted out of its place while a menu shows or its preview returns, or null.
  View* liftedView() const { return m_lift.view.lock().get(); }

  // The view keeps the interaction until detach or another attach (Interaction::add and remove work too).
  static void attach(View& view, ContextMenuInteractionPtr interaction);
  static void detach(View& view);
  static ContextMenuInteraction* of(const View& view);

  // Asks the delegate for location (in the view) and opens what it answers; false when nothing opened.
  bool openMenu(const Point& location);
  bool isMenuShown() const { return m_configuration != nullptr; }
  // The configuration shown, or null.
  ContextMenuConfiguration* shownConfiguration() const { return m_configuration.get(); }
  // The overlay while a menu with a preview shows, else null.
  ContextMenuOverlayView* overlay() const { return m_overlay.get(); }
  // Closes the menu that shows without a choice.
  void dismissMenu();
  // Where the last menu was asked for, in view's coordinates (null: the window's).
  Point locationIn(const View* view) const;

  // The window's secondary click: the interaction of the deepest view under location (window
  // coordinates) that has one opens its menu.
  static bool openMenuAt(Window& window, const Point& location);

protected:
  void willMoveToView(View* newView) override;
  void didMoveToView(View* view) override;

private:
  // The configuration the delegate answers for location (in the view), or null.
  ContextMenuConfigurationPtr configurationAt(const Point& location);
  bool present(const ContextMenuConfigurationPtr& configuration, const Point& location);
  void ended();
  void lift(const TargetedPreviewPtr& highlight);
  void putBack(std::uint64_t lift);
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
  bool shouldRequireFailureOf(GestureRecognizer& recognizer, GestureRecognizer& other) override;
  void pressChanged(GestureRecognizer& recognizer);

  ContextMenuInteractionDelegate* m_delegate;
  ContextMenuConfigurationPtr m_configuration;
  ContextMenuOverlayViewPtr m_overlay;
  Point m_windowLocation;
  bool m_presenterShowing = false;
  // The long press, and what it asked the delegate for (and where) as it was about to begin.
  struct {
    std::shared_ptr<LongPressGestureRecognizer> recognizer;
    ContextMenuConfigurationPtr configuration;
    Point location;
  } m_press;
  // The view lifted out of its place and whether it was hidden before; the count of lifts, so that a late
  // put-back of an earlier one does nothing.
  struct {
    std::weak_ptr<View> view;
    bool wasHidden = false;
    std::uint64_t count = 0;
  } m_lift;
};

}  // namespace tk
