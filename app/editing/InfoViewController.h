#pragma once

// The about sheet that the home screen's information button opens: a panel with the product's name and
// link buttons that leave the program (the maker's web site, a mail to support, the maker's photo-sharing
// page, the product's microblog and social pages, and the maker's other apps). A link opens its address
// through the platform (ApplicationUtility::openURL) and leaves the sheet open. Touching the close button,
// or any part of the sheet that no other view takes, calls the dismiss closure, which the home screen
// installs. Main thread.
//
// The sheet covers the key window (home_sheet::sheetBounds), the desktop's counterpart of the screen.
// The panel (loadView) is ours: a rounded dark panel with the name, a line of text, a row of five link
// buttons and the more-apps button beneath them.

#include <functional>
#include <memory>
#include <vector>

#include <QUrl>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"

class InfoViewController;
using InfoViewControllerPtr = std::shared_ptr<InfoViewController>;

class InfoViewController : public tk::ViewController {
public:
  // The addresses the link actions open.
  static QUrl appAddress();
  static QUrl mailAddress();
  static QUrl instagramAddress();
  static QUrl twitterAddress();
  static QUrl facebookAddress();
  static QUrl moreAppsAddress();

  static constexpr double kPanelWidth = 420.0;
  static constexpr double kPanelHeight = 300.0;

  InfoViewController();
  ~InfoViewController() override;
  static InfoViewControllerPtr make() { return std::make_shared<InfoViewController>(); }

  void loadView() override;
  void viewDidLoad() override;

  // Calls the dismiss closure when one is set.
  void dismissTouched();
  // Each opens its address; none closes the sheet.
  void appTouched();
  void mailTouched();
  void instagramTouched();
  void twitterTouched();
  void facebookTouched();
  void moreAppsTouched();

  const std::function<void()>& dismissBlock() const { return m_dismissBlock; }
  void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }
  const tk::ButtonPtr& dismissButton() const { return m_dismissButton; }
  void setDismissButton(tk::ButtonPtr button) { m_dismissButton = std::move(button); }
  const tk::ButtonPtr& moreAppsButton() const { return m_moreAppsButton; }
  void setMoreAppsButton(tk::ButtonPtr button) { m_moreAppsButton = std::move(button); }
  const tk::ViewPtr& infoBackgroundView() const { return m_infoBackgroundView; }
  void setInfoBackgroundView(tk::ViewPtr view) { m_infoBackgroundView = std::move(view); }
  // The link buttons drawn dimmed.
  const std::vector<tk::ButtonPtr>& buttons() const { return m_buttons; }
  void setButtons(std::vector<tk::ButtonPtr> buttons) { m_buttons = std::move(buttons); }
  // The clear button beneath everything that dismisses the sheet (made when the view loads).
  const tk::ButtonPtr& backgroundDismissButton() const { return m_backgroundButton; }

  // Step 5 of loading with a given top inset (viewDidLoad passes the device's).
  void applyTopSafeAreaInset(double topInset);

private:
  tk::ButtonPtr makeLinkButton(const char* title, void (InfoViewController::*action)());

  std::function<void()> m_dismissBlock;
  tk::ButtonPtr m_dismissButton;
  tk::ButtonPtr m_moreAppsButton;
  tk::ViewPtr m_infoBackgroundView;
  std::vector<tk::ButtonPtr> m_buttons;
  tk::ButtonPtr m_backgroundButton;
};
