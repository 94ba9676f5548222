#pragma once

// What the application controller needs of the desktop window: the editing screen it shows, its two side
// columns, the load-photo view over the editing screen, the File menu's commands with the rule that
// enables them, and the close request. MainWindow implements it; the controller sees nothing else of the
// window, so that its reactions can be tried on a window of the tests' own. Main thread.

#include <functional>
#include <string>

#include "app/shell/EditingScreen.h"
#include "app/shell/MenuBarTable.h"
#include "app/shell/MenuCommand.h"
#include "app/shell/ShellScreens.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Geometry.h"

class PigmoraHorizontalActivityView;
class SelectionListStepping;
class WindowToolbar;

class AppWindow {
public:
  // The File menu's commands other than Open Photo and Quit (their rows in the command table say which
  // menu command each is); their keys are the key table's (KeyTable).
  using FileCommand = ::FileCommand;
  static constexpr int kFileCommandCount = ::kFileCommandCount;

  // Whether a command may run now (it runs only when it also has a handler).
  using CommandValidator = std::function<bool(FileCommand command)>;

  virtual ~AppWindow() = default;

  virtual EditingScreen& editingScreen() const = 0;

  // The selection column on the left and the side-bar column on the right show and hide together.
  virtual bool sideColumnsVisible() const = 0;
  virtual void setSideColumnsVisible(bool visible) = 0;

  // The load-photo view over the editing screen; hiding it fades it out.
  virtual bool loadPhotoViewShowing() const = 0;
  virtual void setLoadPhotoViewShowing(bool showing) = 0;
  // Hides it without the fade: a picture is about to be handed over, and the painting cover must not
  // come over the empty screen's text.
  virtual void hideLoadPhotoViewAtOnce() { setLoadPhotoViewShowing(false); }

  // The rule the File menu's entries are enabled by (none: every entry with a handler is enabled), and
  // the call that applies the rule and the Edit menu's own again.
  virtual void setCommandValidator(CommandValidator validator) = 0;
  virtual void revalidateMenus() = 0;

  // Asked when the window is about to close (the close button, Quit): true closes now; false keeps the
  // window, and the handler calls closeWithoutAsking() later when the window may go.
  virtual void setCloseRequestHandler(std::function<bool()> handler) = 0;
  virtual void closeWithoutAsking() = 0;
  // Whether the window is off the screen (not shown, or closed).
  virtual bool windowHidden() const = 0;

  // --- Commands (a window without a menu bar, toolbar or columns of its own keeps the defaults) ---
  // Whether the menu command of the identifier may run now, and the call that runs a menu command.
  using MenuValidator = std::function<bool(const std::string& identifier)>;
  using MenuPerformer = std::function<void(MenuCommand command)>;
  virtual void setMenuHandlers(MenuValidator validator, MenuPerformer performer) {
    (void)validator;
    (void)performer;
  }
  // Whether anything carries out the command of the identifier (MenuIdentifiers) in this build, whatever
  // the state: a command without one is disabled wherever it shows and says that it is not available yet.
  // None: every command is carried out.
  using AvailabilityRule = std::function<bool(const std::string& identifier)>;
  virtual void setAvailabilityRule(AvailabilityRule rule) { (void)rule; }
  // Builds the menu bar again for the shape when it differs from the one built last.
  virtual void rebuildMenus(const MenuBarShape& shape) { (void)shape; }
  virtual WindowToolbar* toolbar() const { return nullptr; }
  // Hears the window's own keys (KeyTable's plain keys, by identifier): pressed true when the key goes
  // down, false when it comes up (repeats are not passed on); answers whether it took the key.
  using KeyHandler = std::function<bool(const std::string& key, bool pressed)>;
  virtual void setKeyHandler(KeyHandler handler) { (void)handler; }
  // What the context menu over the editing column offers at a point of the column (points).
  enum class ContextMenu { None, Zoom, Import };
  using ContextMenuRule = std::function<ContextMenu(const tk::Point& point)>;
  // The rule, and the handler that hears the identifier of an entry chosen (MenuIdentifiers) that neither
  // the menu bar nor the toolbar carries out (MainWindow's entries are the commands' own actions).
  virtual void setContextMenuHandlers(ContextMenuRule rule, std::function<void(const std::string&)> chosen) {
    (void)rule;
    (void)chosen;
  }
  // Hears the window title change (the project's name).
  virtual void setTitleChangedHandler(std::function<void()> handler) { (void)handler; }

  // The screen that presents the window's modal sheets (the welcome screen, the what's-new sheet), or null.
  virtual tk::ViewController* sheetPresenter() const { return nullptr; }

  // --- The columns one by one ---
  virtual bool selectionColumnVisible() const { return sideColumnsVisible(); }
  virtual void setSelectionColumnVisible(bool visible) { (void)visible; }
  virtual bool rightColumnVisible() const { return sideColumnsVisible(); }
  virtual void setRightColumnVisible(bool visible) { (void)visible; }
  virtual ShellScreens::RightSideBar currentRightSideBar() const { return ShellScreens::RightSideBar::Adjustments; }
  virtual void showRightSideBar(ShellScreens::RightSideBar sideBar) { (void)sideBar; }
  // The selection list of the current edit type, when it can be stepped through.
  virtual SelectionListStepping* currentSelectionList() const { return nullptr; }

  // --- The compare button over the painting: held down, it asks for the original ---
  virtual bool compareButtonShowing() const { return false; }
  virtual void setCompareButtonShowing(bool showing) { (void)showing; }
  virtual void setCompareHandler(std::function<void(bool pressed)> handler) { (void)handler; }
  // The button doubles as the render-activity indicator: made with the button's first showing; while it
  // shows, the button's face gives way to the pulsing discs and the button takes no clicks.
  virtual PigmoraHorizontalActivityView* compareActivityView() const { return nullptr; }
  virtual bool compareActivityShowing() const { return false; }
  virtual void setCompareActivityShowing(bool showing) { (void)showing; }
};
