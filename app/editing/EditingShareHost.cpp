#include "app/editing/EditingShareHost.h"

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/help/HelpViewController.h"
#include "app/media/VideoAsset.h"
#include "app/shell/PigmoraAppSettings.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/services/MainQueue.h"

void EditingShareHost::processImageForSharing(bool fullSize, const std::string& completionString,
                                              std::function<void(tk::ImagePtr)> completion) {
  GraphicsContentViewController* content = m_screen.graphicsContentViewController();
  if (content == nullptr) {
    if (completion) tk::MainQueue::async([completion] { completion(nullptr); });
    return;
  }
  if (fullSize) content->processedFullSizedImageWithTransition(std::move(completion), completionString);
  else content->processedPreviewSizedImageWithTransition(std::move(completion), completionString);
}

tk::Size EditingShareHost::fullSizedImageSize() const {
  GraphicsContentViewController* content = m_screen.graphicsContentViewController();
  return content != nullptr ? content->fullResolutionImageSize() : tk::Size();
}

bool EditingShareHost::holdsMovie() const {
  GraphicsContentViewController* content = m_screen.graphicsContentViewController();
  const tk::ImagePtr picture = content != nullptr ? content->fullResolutionImage() : nullptr;
  return picture != nullptr && VideoAsset::hasAssociatedVideoAsset(*picture);
}

bool EditingShareHost::saveHighResolution() const { return PigmoraAppSettings::sharedInstance().saveHighResolution(); }

void EditingShareHost::startNewPicture() {
  const ShareViewControllerPtr share = m_share.lock();
  if (share != nullptr && share->navigationController() != nullptr)
    share->navigationController()->popToRootViewController(true);
}

void EditingShareHost::presentShipHelp(tk::View* view, std::function<void()> gone) {
  HelpViewController::sharedInstance().presentHelpType(HelpType::Ship, view, [gone](bool) {
    if (gone) gone();
  });
}

void EditingShareHost::dismissShipHelp(tk::View* view) {
  HelpViewController& help = HelpViewController::sharedInstance();
  if (help.isShowingHelp() && help.helpType() == HelpType::Ship && help.presentingView() == view) help.dismissHelpView();
}
