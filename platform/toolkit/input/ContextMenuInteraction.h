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
// It is one of the view's interactions (Interaction.h); a view keeps one context-menu interaction
// (attach replaces an earlier one). The delegate is not owned. Main thread.

#include <memory>

#include "platform/toolkit/input/ContextMenuAnimator.h"
#include "platform/toolkit/input/ContextMenuConfiguration.h"
#include "platform/toolkit/input/Interaction.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/ContextMenuOverlayView.h"

namespace tk {

class View;
class Window;
class ContextMenuInteraction;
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
};

class ContextMenuInteraction : public Interaction {
public:
  explicit ContextMenuInteraction(ContextMenuInteractionDelegate* delegate);
  ~ContextMenuInteraction() override;
  static ContextMenuInteractionPtr make(ContextMenuInteractionDelegate* delegate);

  ContextMenuInteractionDelegate* delegate() const { return m_delegate; }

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

private:
  void ended();

  ContextMenuInteractionDelegate* m_delegate;
  ContextMenuConfigurationPtr m_configuration;
  ContextMenuOverlayViewPtr m_overlay;
  Point m_windowLocation;
  bool m_presenterShowing = false;
};

}  // namespace tk
