#pragma once

// Where the application controller gets the what's-new sheet from at start-up: the help screens above the
// shell make it, the program hands it to the controller (PigmoraMacAppController::setWhatsNewSheetSource).
// Main thread.

#include <functional>

#include "platform/toolkit/controllers/ViewController.h"

class WhatsNewSheetSource {
public:
  virtual ~WhatsNewSheetSource() = default;
  // Whether this version of the program has not yet shown its sheet.
  virtual bool shouldShowWhatsNew() const = 0;
  // Records that this version's news need not be shown (a first start greets with the welcome screen).
  virtual void didShowWhatsNew() = 0;
  // A new sheet whose Continue (after recording this version as shown) runs continueBlock.
  virtual tk::ViewControllerPtr makeWhatsNewSheet(std::function<void()> continueBlock) = 0;
};
