#pragma once

// What the application controller needs of the desktop window: the editing screen it shows, its two side
// columns, the load-photo view over the editing screen, the File menu's commands with the rule that
// enables them, and the close request. MainWindow implements it; the controller sees nothing else of the
// window, so that its reactions can be tried on a window of the tests' own. Main thread.

#include <functional>

#include "app/shell/EditingScreen.h"

class AppWindow {
public:
  // The File menu's commands other than Open Photo and Quit.
  enum class FileCommand {
    NewProject,     // Ctrl+N
    OpenProject,    // Ctrl+Shift+O
    Paste,          // Ctrl+V
    SaveProject,    // Ctrl+S
    SaveProjectAs,  // Ctrl+Shift+S
    RevertProject,
    ExportJPEG,     // Ctrl+E
    ExportPNG,
    ExportTIFF,
    CloseProject,   // Ctrl+W
  };
  static constexpr int kFileCommandCount = 10;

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
};
