#include "app/editing/EditingHelp.h"

#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/help/HelpViewController.h"
#include "app/sharing/ShareViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraMacAppController.h"
#include "foundation/CLog.h"

void EditingHelpPresenters::presentHelpTypes(const std::vector<int>& helpTypes, tk::View* view) {
  HelpViewController::sharedInstance().presentHelpTypes(helpTypes, view);
}

void EditingHelpPresenters::presentShare(const tk::ImagePtr&, const QVariantMap&) {
  QV::Foundation::CLog::Line("EditingHelpPresenters: the window's Share command shares the painting");
}

void EditingHelpCommand::handOnTo(PigmoraMacAppController& controller) {
  controller.setMenuCommandHandler(MenuCommand::ShowHelp, [this] { showHelp(); });
  controller.setMenuCommandHandler(MenuCommand::OpenHelp, [this] { showHelp(); });
}

EditingHelpCommand::ScreenHelp EditingHelpCommand::helpForScreenInView() const {
  ScreenHelp help;
  auto* adapter = dynamic_cast<EditingScreenAdapter*>(&m_window.editingScreen());
  // The canvas-print sheet's ship panel, while it shows in the window.
  if (adapter != nullptr) {
    const std::shared_ptr<ShareViewController>& share = adapter->shareScreen();
    if (share != nullptr && share->isViewLoaded() && share->view()->window() != nullptr && share->shipShowing()) {
      help.types = {HelpType::Ship};
      help.view = share->view().get();
      return help;
    }
  }
  EditingColumnViewController& column = m_window.editingColumn();
  if (column.isLoadPhotoViewShowing() || adapter == nullptr) {
    help.types = {HelpType::Intro, HelpType::New};
    help.view = column.loadPhotoView() != nullptr ? column.loadPhotoView().get() : column.view().get();
    return help;
  }
  PigmoraEditViewController& screen = adapter->screen();
  GraphicsContentViewController* content = screen.graphicsContentViewController();
  if (content == nullptr || content->contentView() == nullptr) {
    help.types = {HelpType::Intro, HelpType::New};
    help.view = column.view().get();
    return help;
  }
  help.view = content->contentView();
  if (screen.editType() == EditType::Signature) {
    help.types = {HelpType::Sign};
  } else {
    help.types = {HelpType::EditAdjust, HelpType::Pan, HelpType::Undo};
    if (content->hasAssociatedVideoAsset()) help.types.push_back(HelpType::Video);
  }
  return help;
}

void EditingHelpCommand::showHelp() {
  HelpViewController& presenter = HelpViewController::sharedInstance();
  if (presenter.isShowingHelp()) return;
  const ScreenHelp help = helpForScreenInView();
  if (help.view == nullptr || help.types.empty()) {
    QV::Foundation::CLog::Line("EditingHelpCommand: no screen to show help for");
    return;
  }
  presenter.showHelpTypes(help.types, help.view);
}
