#include "app/editing/InfoViewController.h"

#include <string>

#include "app/editing/HomeSheet.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"

namespace {

constexpr double kPanelCornerRadius = 16.0;
constexpr double kLinkButtonWidth = 76.0;
constexpr double kLinkButtonHeight = 36.0;
constexpr double kLinkButtonGap = 4.0;

}  // namespace

QUrl InfoViewController::appAddress() { return QUrl(QStringLiteral("https://www.quorvane.com/dabwork")); }
QUrl InfoViewController::mailAddress() { return QUrl(QStringLiteral("mailto:support@quorvane.com?subject=Dabwork")); }
QUrl InfoViewController::instagramAddress() { return QUrl(QStringLiteral("https://www.instagram.com/quorvane")); }
QUrl InfoViewController::twitterAddress() { return QUrl(QStringLiteral("https://twitter.com/dabworkapp")); }
QUrl InfoViewController::facebookAddress() { return QUrl(QStringLiteral("https://www.facebook.com/dabworkapp")); }
QUrl InfoViewController::moreAppsAddress() { return QUrl(QStringLiteral("https://www.quorvane.com/apps")); }

InfoViewController::InfoViewController() = default;
InfoViewController::~InfoViewController() = default;

tk::ButtonPtr InfoViewController::makeLinkButton(const char* title, void (InfoViewController::*action)()) {
  auto button = tk::Button::make(tk::ButtonType::Custom);
  button->setTitle(home_sheet::localizedText(title), tk::ControlState::Normal);
  button->titleLabel()->setFont(AppAppearance::defaultSmallFont());
  button->setTitleColor(AppAppearance::defaultForegroundColor(), tk::ControlState::Normal);
  button->addAction(tk::ControlEvents::TouchUpInside, [this, action](tk::Control&, const tk::Event*) { (this->*action)(); });
  return button;
}

void InfoViewController::loadView() {
  setView(tk::View::make(home_sheet::sheetBounds()));

  m_infoBackgroundView = tk::View::make(tk::Rect(0.0, 0.0, kPanelWidth, kPanelHeight));
  m_infoBackgroundView->setBackgroundColor(tk::Color::white(0.0, 0.75));
  m_infoBackgroundView->layer().setCornerRadius(kPanelCornerRadius);

  auto name = tk::Label::make(tk::Rect(0.0, 36.0, kPanelWidth, 40.0));
  name->setText(home_sheet::localizedText("Dabwork"));
  name->setFont(AppAppearance::defaultFontOfSize(30.0));
  name->setTextColor(AppAppearance::defaultForegroundColor());
  name->setTextAlignment(tk::TextAlignment::Center);
  m_infoBackgroundView->addSubview(name);
  auto line = tk::Label::make(tk::Rect(20.0, 84.0, kPanelWidth - 40.0, 48.0));
  line->setText(home_sheet::localizedText("Turns your photos into paintings.\nMade by Quorvane."));
  line->setNumberOfLines(2);
  line->setFont(AppAppearance::defaultSmallFont());
  line->setTextColor(AppAppearance::defaultSecondaryTintColor());
  line->setTextAlignment(tk::TextAlignment::Center);
  m_infoBackgroundView->addSubview(line);

  m_buttons = {
      makeLinkButton("Web", &InfoViewController::appTouched),
      makeLinkButton("Mail", &InfoViewController::mailTouched),
      makeLinkButton("Instagram", &InfoViewController::instagramTouched),
      makeLinkButton("Twitter", &InfoViewController::twitterTouched),
      makeLinkButton("Facebook", &InfoViewController::facebookTouched),
  };
  const double rowWidth = static_cast<double>(m_buttons.size()) * (kLinkButtonWidth + kLinkButtonGap) - kLinkButtonGap;
  double x = (kPanelWidth - rowWidth) / 2.0;
  for (const auto& button : m_buttons) {
    button->setFrame(tk::Rect(x, 160.0, kLinkButtonWidth, kLinkButtonHeight));
    m_infoBackgroundView->addSubview(button);
    x += kLinkButtonWidth + kLinkButtonGap;
  }
  m_moreAppsButton = makeLinkButton("More Apps", &InfoViewController::moreAppsTouched);
  m_moreAppsButton->setFrame(tk::Rect(40.0, 226.0, kPanelWidth - 80.0, 40.0));
  m_infoBackgroundView->addSubview(m_moreAppsButton);
  view()->addSubview(m_infoBackgroundView);

  m_dismissButton = home_sheet::makeCloseButton([this] { dismissTouched(); });
  view()->addSubview(m_dismissButton);
}

void InfoViewController::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  const auto& sheet = view();
  home_sheet::spreadSheet(*sheet, m_infoBackgroundView.get());

  if (m_moreAppsButton) {
    m_moreAppsButton->titleLabel()->setFont(AppAppearance::defaultFont());
    m_moreAppsButton->setTitle(home_sheet::localizedText("More Apps by Quorvane"), tk::ControlState::Normal);
  }
  for (const auto& button : m_buttons)
    if (button) button->setAlpha(home_sheet::kDimmedButtonAlpha);
  if (m_dismissButton) m_dismissButton->setAlpha(home_sheet::kDimmedButtonAlpha);

  m_backgroundButton = home_sheet::installBackgroundDismissButton(*sheet, [this] { dismissTouched(); });
  applyTopSafeAreaInset(DeviceUtility::safeAreaInsets().top);
}

void InfoViewController::applyTopSafeAreaInset(double topInset) {
  if (m_dismissButton) home_sheet::moveCloseButtonBelowTopInset(*m_dismissButton, topInset);
}

void InfoViewController::dismissTouched() {
  if (m_dismissBlock) m_dismissBlock();
}

void InfoViewController::appTouched() { ApplicationUtility::openURL(appAddress()); }
void InfoViewController::mailTouched() { ApplicationUtility::openURL(mailAddress()); }
void InfoViewController::instagramTouched() { ApplicationUtility::openURL(instagramAddress()); }
void InfoViewController::twitterTouched() { ApplicationUtility::openURL(twitterAddress()); }
void InfoViewController::facebookTouched() { ApplicationUtility::openURL(facebookAddress()); }
void InfoViewController::moreAppsTouched() { ApplicationUtility::openURL(moreAppsAddress()); }
