#include "app/shell/ShellScreens.h"

#include "app/shell/NotAvailableViewController.h"
#include "app/shell/StandInEditingScreen.h"

namespace {

class DefaultShellScreens : public ShellScreens {
public:
  EditingScreenPtr makeEditingScreen() override { return std::make_shared<StandInEditingScreen>(); }

  tk::ViewControllerPtr makeSelectionSideBar(EditType /*editType*/, const std::string& name) override {
    return NotAvailableViewController::make(name);
  }

  tk::ViewControllerPtr makeRightSideBar(RightSideBar sideBar) override {
    switch (sideBar) {
      case RightSideBar::Adjustments: return NotAvailableViewController::make("Adjustments");
      case RightSideBar::Crop: return NotAvailableViewController::make("Crop");
      case RightSideBar::Signature: return NotAvailableViewController::make("Signature");
    }
    return NotAvailableViewController::make("Side bar");
  }
};

}  // namespace

std::shared_ptr<ShellScreens> ShellScreens::makeDefault() { return std::make_shared<DefaultShellScreens>(); }
