#pragma once

// The share screen's view of the editing screen and the settings: the painting made for sharing behind
// the content controller's processing cover, the picture's full size, whether it is a movie, the
// full-size and motion settings, New, which goes back to the navigation's root, and the ship help, which
// the help presenter shows once over the share screen. Main thread; the
// editing screen outlives it.

#include <memory>

#include "app/sharing/ShareScreenHost.h"
#include "app/sharing/ShareViewController.h"

class PigmoraEditViewController;

class EditingShareHost final : public ShareScreenHost {
public:
  explicit EditingShareHost(PigmoraEditViewController& screen) : m_screen(screen) {}

  // The share screen this host serves (New pops its navigation).
  void setShareScreen(const ShareViewControllerPtr& share) { m_share = share; }

  void processImageForSharing(bool fullSize, const std::string& completionString,
                              std::function<void(tk::ImagePtr)> completion) override;
  tk::Size fullSizedImageSize() const override;
  bool holdsMovie() const override;
  bool saveHighResolution() const override;
  void startNewPicture() override;
  void presentShipHelp(tk::View* view, std::function<void()> gone) override;
  void dismissShipHelp(tk::View* view) override;

private:
  PigmoraEditViewController& m_screen;
  std::weak_ptr<ShareViewController> m_share;
};
