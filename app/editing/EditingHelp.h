#pragma once

// The help of the editing screens:
// - EditingHelpPresenters: what the editing screen asks of its presenters. Its help chains go to the help
//   presenter, which shows each card once (HelpViewController); its share button has no share screen of
//   its own in the desktop window (the window's Share command shares), so a request is logged.
// - EditingHelpCommand: Help > Dabwork Help (and the help key): the help of the screen in view, shown
//   whether or not it was shown before. The ship panel of the canvas-print sheet: the ship help over the
//   share screen; the load-photo prompt: the intro and welcome cards over it; the editing screen: the
//   signature card while signing, else the swipe, zoom and undo cards (and the video card for a movie)
//   over the painting. Main thread; the window must outlive it.

#include <memory>
#include <vector>

#include "app/editing/PigmoraEditViewControllerServices.h"

class MainWindow;
class PigmoraMacAppController;

class EditingHelpPresenters final : public PigmoraEditPresenters {
public:
  void presentHelpTypes(const std::vector<int>& helpTypes, tk::View* view) override;
  void presentShare(const tk::ImagePtr& image, const QVariantMap& metadata) override;
};

class EditingHelpCommand {
public:
  explicit EditingHelpCommand(MainWindow& window) : m_window(window) {}

  // The controller runs Dabwork Help from the Help menu and its key.
  void handOnTo(PigmoraMacAppController& controller);

  // The help of the screen in view: its types in order, and the view they are shown over (null: none).
  struct ScreenHelp {
    std::vector<int> types;
    tk::View* view = nullptr;
  };
  ScreenHelp helpForScreenInView() const;
  // Shows it; nothing while a help card is up.
  void showHelp();

private:
  MainWindow& m_window;
};
