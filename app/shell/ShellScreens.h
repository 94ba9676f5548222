#pragma once

// The screens the desktop window shows but does not make: the editing screen, the three selection side
// bars (styles, colours, canvases), and the right-hand side bars (adjustments, crop, signature). The
// application controller asks one ShellScreens for them when it builds the window; the screens' own
// floors implement it. Until a screen exists, the default set (makeDefault) gives a stand-in editing
// screen and, for every side bar, a panel that says the feature is not available yet. Main thread.

#include <memory>
#include <string>

#include "app/controls/MacLoadPhotoViewController.h"
#include "app/shell/EditingScreen.h"
#include "platform/toolkit/controllers/ViewController.h"

class ShellScreens {
public:
  // The right-hand column's side bars.
  enum class RightSideBar { Adjustments = 0, Crop = 1, Signature = 2 };

  virtual ~ShellScreens() = default;

  virtual EditingScreenPtr makeEditingScreen() = 0;
  // A new selection side bar listing the edit type's items (0 style, 1 colour, 2 canvas) under the
  // header name.
  virtual tk::ViewControllerPtr makeSelectionSideBar(EditType editType, const std::string& name) = 0;
  virtual tk::ViewControllerPtr makeRightSideBar(RightSideBar sideBar) = 0;
  // The screen the editing column shows before a picture arrives, holding the open-file prompt given;
  // null leaves the prompt alone in its place.
  virtual tk::ViewControllerPtr makeHomeScreen(const MacLoadPhotoViewControllerPtr& prompt) {
    (void)prompt;
    return nullptr;
  }

  // The set that stands in until the screens are wired: the stand-in editing screen, and side bars that
  // say they are not available yet.
  static std::shared_ptr<ShellScreens> makeDefault();
};
