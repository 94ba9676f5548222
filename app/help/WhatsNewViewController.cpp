#include "app/help/WhatsNewViewController.h"

#include <QCoreApplication>
#include <QString>

#include <cctype>

#include "app/controls/MacAppAppearance.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/FlexibleSize.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/Window.h"

namespace {

using QV::Foundation::CLog;

constexpr double kWhatsNewHeaderTop = 28.0;
constexpr double kWhatsNewHeaderHeight = 34.0;
constexpr double kWhatsNewHeaderSize = 24.0;
constexpr double kWhatsNewRowsTop = 84.0;
constexpr double kWhatsNewButtonWidth = 220.0;
constexpr double kWhatsNewButtonHeight = 44.0;
constexpr double kWhatsNewButtonBottom = 28.0;
constexpr double kWhatsNewButtonFontSize = 18.0;

struct WhatsNewFeature {
  const char* title;
  const char* sentence;
  const char* symbol;
};

// The release's features, in order. The first row speaks of the desktop the program runs on.
constexpr WhatsNewFeature kWhatsNewFeatures[] = {
    {"Optimized for Linux", "Optimized for the Linux desktop with improved performance.", "desktopcomputer"},
    {"New Adjustments", "Fine-tune your art with the new Realism, Texture, Sheen, and Vignette adjustments.",
     "slider.horizontal.3"},
    {"Improved Signatures", "Set your signature width and improve its look with smoothing.", "signature"},
    {"And More!", "Visual quality improvements, bug fixes, and more.", "sparkles"},
};

std::string whatsNewText(const char* english) {
  return QCoreApplication::translate("WhatsNew", english).toStdString();
}

PigmoraAppSettings& whatsNewSettings(PigmoraAppSettings* settings) {
  return settings ? *settings : PigmoraAppSettings::sharedInstance();
}

}  // namespace

// --- Whether the sheet is due ---

std::string WhatsNewViewController::shortenedVersionNumberString(const std::string& version) {
  std::string shortened = version;
  while (shortened.size() >= 2 && shortened.compare(shortened.size() - 2, 2, ".0") == 0)
    shortened.erase(shortened.size() - 2);
  return shortened;
}

int WhatsNewViewController::compareVersions(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // Numbers of any length: leading zeros aside, the longer run is the larger.
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      std::size_t endA = i;
      std::size_t endB = j;
      while (endA < a.size() && digit(a[endA])) ++endA;
      while (endB < b.size() && digit(b[endB])) ++endB;
      if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
      const int order = a.compare(i, endA - i, b, j, endB - j);
      if (order != 0) return order < 0 ? -1 : 1;
      i = endA;
      j = endB;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool WhatsNewViewController::shouldShowWhatsNew(const std::string& runningVersion, const std::string& storedVersion) {
  if (runningVersion.empty()) return false;
  return compareVersions(shortenedVersionNumberString(runningVersion), shortenedVersionNumberString(storedVersion)) > 0;
}

bool WhatsNewViewController::shouldShowWhatsNew(PigmoraAppSettings* settings) {
  return shouldShowWhatsNew(runningVersion(), whatsNewSettings(settings).whatsNewVersion().toStdString());
}

void WhatsNewViewController::didShowWhatsNew(PigmoraAppSettings* settings) {
  PigmoraAppSettings& store = whatsNewSettings(settings);
  store.setWhatsNewVersion(QString::fromStdString(runningVersion()));
  store.saveSettings();
}

std::string WhatsNewViewController::runningVersion() {
  return QCoreApplication::applicationVersion().toStdString();
}

// --- The sheet ---

WhatsNewViewController::WhatsNewViewController(PigmoraAppSettings* settings) : m_settings(settings) {}

WhatsNewViewControllerPtr WhatsNewViewController::whatsNewViewController(PigmoraAppSettings* settings) {
  auto sheet = std::make_shared<WhatsNewViewController>(settings);
  sheet->view();
  return sheet;
}

std::vector<WhatsNewItemViewControllerPtr> WhatsNewViewController::whatsNewFeatures() {
  std::vector<WhatsNewItemViewControllerPtr> items;
  for (const WhatsNewFeature& feature : kWhatsNewFeatures)
    items.push_back(WhatsNewItemViewController::whatsNewItem(whatsNewText(feature.title), whatsNewText(feature.sentence),
                                                             feature.symbol));
  return items;
}

std::string WhatsNewViewController::headerText() {
  const QString product = QStringLiteral("%1 %2").arg(QString::fromUtf8(kProductName), QString::fromUtf8(kProductEdition));
  return QCoreApplication::translate("WhatsNew", "What's New in %1").arg(product).toStdString();
}

void WhatsNewViewController::loadView() {
  auto root = tk::View::make(tk::Rect(0.0, 0.0, kSheetWidth, kSheetHeight));
  m_headerLabel = tk::Label::make(tk::Rect(0.0, kWhatsNewHeaderTop, kSheetWidth, kWhatsNewHeaderHeight));
  m_headerLabel->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth);
  root->addSubview(m_headerLabel);
  const double buttonTop = kSheetHeight - kWhatsNewButtonBottom - kWhatsNewButtonHeight;
  m_itemBackgroundView = tk::View::make(tk::Rect(0.0, kWhatsNewRowsTop, kSheetWidth, buttonTop - 20.0 - kWhatsNewRowsTop));
  m_itemBackgroundView->setAutoresizingMask(kFlexibleSize);
  root->addSubview(m_itemBackgroundView);
  m_continueButton = tk::Button::make(tk::ButtonType::Custom, tk::Rect((kSheetWidth - kWhatsNewButtonWidth) / 2.0, buttonTop,
                                                                    kWhatsNewButtonWidth, kWhatsNewButtonHeight));
  m_continueButton->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleRightMargin |
                                        tk::AutoresizingMask::FlexibleTopMargin);
  root->addSubview(m_continueButton);
  setView(root);
}

void WhatsNewViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setBackgroundColor(tk::Color::clear());
  m_itemBackgroundView->setBackgroundColor(tk::Color::clear());

  m_headerLabel->setText(headerText());
  m_headerLabel->setFont(tk::Font::systemFont(kWhatsNewHeaderSize, tk::Font::kWeightBold));
  m_headerLabel->setTextColor(tk::Color::label());
  m_headerLabel->setTextAlignment(tk::TextAlignment::Center);

  m_continueButton->setTitle(whatsNewText(kContinueTitle), tk::ControlState::Normal);
  m_continueButton->setBackgroundColor(AppAppearance::defaultTintColor());
  m_continueButton->setTitleColor(AppAppearance::defaultBackgroundColor(), tk::ControlState::Normal);
  m_continueButton->titleLabel()->setFont(AppAppearance::defaultButtonFont());
  m_continueButton->layer().setCornerRadius(kContinueCornerRadius);
  MacAppAppearance::setDefaultButtonAppearance(
      m_continueButton.get(), MacAppAppearance::defaultSystemTintColor(),
      AppAppearance::defaultFontOfSize(kWhatsNewButtonFontSize, tk::Font::kWeightMedium), true);
  std::weak_ptr<bool> alive = m_alive;
  m_continueButton->addAction(tk::ControlEvents::TouchUpInside, [this, alive](tk::Control&, const tk::Event*) {
    if (!alive.expired()) continueButtonTouched();
  });

  // The sheet's own ground, so that it reads the same over any window.
  root.setBackgroundColor(AppAppearance::defaultBackgroundColor());
  root.layer().setCornerRadius(kCornerRadius);
  root.setClipsToBounds(true);
}

void WhatsNewViewController::layoutItemViewControllers() { layoutItemViewControllers(whatsNewFeatures()); }

void WhatsNewViewController::layoutItemViewControllers(const std::vector<WhatsNewItemViewControllerPtr>& items) {
  if (!m_itemBackgroundView) return;
  ++m_layoutCount;
  const auto previous = m_itemBackgroundView->subviews();
  for (const tk::ViewPtr& subview : previous) subview->removeFromSuperview();
  // Laid out untransformed; the scale, if any, follows.
  m_itemBackgroundView->setTransform(tk::AffineTransform::identity());
  double y = 0.0;
  for (const WhatsNewItemViewControllerPtr& item : items) {
    const tk::ViewPtr& row = item->view();
    item->viewWillAppear(false);
    tk::Rect frame = row->bounds();
    frame.origin.y += y;
    row->setFrame(frame);
    m_itemBackgroundView->addSubview(row);
    PositioningUtility::positionViewAtCenterX(row.get());
    y += frame.size.height + kRowSpacing;
  }
  const double total = y - kRowSpacing;
  if (total <= 0.0) return;
  const double scale = m_itemBackgroundView->bounds().size.height / total;
  if (scale < 1.0) {
    const tk::Rect frame = m_itemBackgroundView->frame();
    m_itemBackgroundView->layer().setAnchorPoint(tk::Point(0.5, 0.0));
    m_itemBackgroundView->layer().setPosition(tk::Point(frame.midX(), frame.minY()));
    m_itemBackgroundView->setTransform(tk::AffineTransform::makeScale(scale, scale));
  }
}

void WhatsNewViewController::continueButtonTouched() {
  didShowWhatsNew(m_settings);
  // A copy: the block may let the sheet go.
  if (std::function<void()> block = m_continueBlock) block();
}

std::vector<tk::KeyCommandPtr> WhatsNewViewController::keyCommands() const {
  auto* self = const_cast<WhatsNewViewController*>(this);
  std::weak_ptr<bool> alive = m_alive;
  return {tk::KeyCommand::make("\r", 0, [self, alive](tk::KeyCommand&) {
    if (!alive.expired()) self->continueButtonTouched();
  })};
}

void WhatsNewViewController::viewWillLayoutSubviews() {
  const tk::Rect bounds = view()->bounds();
  if (bounds.size == m_lastLaidOutBounds.size) return;
  m_lastLaidOutBounds = bounds;
  layoutItemViewControllers();
}

void WhatsNewViewController::viewDidAppear(bool) {
  layoutItemViewControllers();
  if (tk::Window* window = view()->window()) window->makeFirstResponder(this);
}

void WhatsNewViewController::viewWillDisappear(bool) {
  tk::Window* window = view()->window();
  if (window != nullptr && window->firstResponder() == this) window->makeFirstResponder(nullptr);
}
