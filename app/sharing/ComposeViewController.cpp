#include "app/sharing/ComposeViewController.h"

#include <QString>

#include <algorithm>

#include "app/sharing/ComposeOptionTableViewController.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/TextView.h"
#include "platform/toolkit/presentation/SharedPresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Label.h"

using QV::Foundation::CLog;

// --- The account store ---

ComposeAccountStore::~ComposeAccountStore() = default;

namespace {

class SettingsComposeAccountStore : public ComposeAccountStore {
public:
  void requestAccessToAccounts(const std::string& accountType, const QVariantMap&, Answer answer) override {
    std::vector<SocialAccount> accounts;
    if (std::optional<SocialAccount> account = ShareServiceAccounts::account(accountType))
      accounts.push_back(std::move(*account));
    answer(true, std::move(accounts));
  }
};

std::function<void()>& composeAccountSettingsOpener() {
  static std::function<void()> opener;
  return opener;
}

// The sheet's default size, and its parts' measures.
constexpr double kComposeSheetWidth = 540.0;
constexpr double kComposeSheetHeight = 320.0;
constexpr double kComposeMargin = 16.0;
constexpr double kComposeBarHeight = 48.0;
constexpr double kComposeRowHeight = 44.0;
constexpr double kComposePreviewSide = 104.0;

std::string withoutAtSigns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '@'), text.end());
  return text;
}

int textLength(const std::string& text) { return static_cast<int>(QString::fromStdString(text).size()); }

}  // namespace

ComposeAccountStore& ComposeAccountStore::shared() {
  return tk::SharedPresenter<ComposeAccountStore, SettingsComposeAccountStore>::get();
}

std::shared_ptr<ComposeAccountStore> ComposeAccountStore::setShared(std::shared_ptr<ComposeAccountStore> store) {
  return tk::SharedPresenter<ComposeAccountStore, SettingsComposeAccountStore>::set(std::move(store));
}

// --- The sheet ---

ComposeViewController::ComposeViewController() {
  setModalPresentationStyle(tk::ModalPresentationStyle::OverCurrentContext);
}

ComposeViewController::~ComposeViewController() = default;

ComposeViewControllerPtr ComposeViewController::make() { return std::make_shared<ComposeViewController>(); }

std::string ComposeViewController::accountDescription(const SocialAccount& account) {
  return account.username.empty() ? account.service : account.username;
}

void ComposeViewController::setHideCharacterCount(bool hide) {
  m_hideCharacterCount = hide;
  if (hide) m_charactersRemaining.reset();
  updateCountLabel();
}

void ComposeViewController::setContentText(std::string text) {
  m_contentText = std::move(text);
  // The text view tells of its change, which validates.
  if (m_textView && m_textView->text() != m_contentText)
    m_textView->setText(m_contentText);
  else
    validateContent();
}

bool ComposeViewController::isContentValid() {
  if (!m_hideCharacterCount) m_charactersRemaining = kCharacterLimit - textLength(m_contentText);
  updateCountLabel();
  return m_account.has_value() && (m_hideCharacterCount || m_charactersRemaining.value_or(0) >= 0);
}

void ComposeViewController::validateContent() {
  const bool valid = isContentValid();
  if (m_postButton) m_postButton->setEnabled(valid);
}

void ComposeViewController::updateCountLabel() {
  if (!m_countLabel) return;
  m_countLabel->setHidden(!m_charactersRemaining.has_value());
  m_countLabel->setText(m_charactersRemaining ? std::to_string(*m_charactersRemaining) : std::string());
}

std::vector<ComposeViewController::ConfigurationItemPtr> ComposeViewController::configurationItems() {
  if (m_accountTypeIdentifier.empty()) return {};
  auto item = std::make_shared<ConfigurationItem>();
  item->title = "Account";
  m_accountNames.clear();
  std::weak_ptr<ComposeViewController> weakSelf =
      std::static_pointer_cast<ComposeViewController>(shared_from_this());
  std::weak_ptr<ConfigurationItem> weakItem = item;
  ComposeAccountStore::shared().requestAccessToAccounts(
      m_accountTypeIdentifier, m_accountOptions, [weakSelf, weakItem](bool granted, std::vector<SocialAccount> accounts) {
        tk::MainQueue::sync([&] {
          const std::shared_ptr<ComposeViewController> self = weakSelf.lock();
          const ConfigurationItemPtr answered = weakItem.lock();
          if (self && answered) self->accessAnswered(answered, granted, std::move(accounts));
        });
      });
  item->tapHandler = [weakSelf] {
    const std::shared_ptr<ComposeViewController> self = weakSelf.lock();
    if (!self || !self->m_accounts || self->m_accounts->empty()) return;
    ComposeOptionTableViewControllerPtr chooser = ComposeOptionTableViewController::make();
    chooser->setSize(self->preferredContentSize());
    chooser->setOptionNames(self->m_accountNames);
    chooser->setSelectBlock([weakSelf](int index) {
      const std::shared_ptr<ComposeViewController> sheet = weakSelf.lock();
      if (!sheet || !sheet->m_accounts || index < 0 || index >= static_cast<int>(sheet->m_accounts->size())) return;
      sheet->m_account = (*sheet->m_accounts)[static_cast<std::size_t>(index)];
      if (AccountChangedHandler changed = sheet->m_accountChangedHandler) changed(*sheet->m_account);
      sheet->reloadConfigurationItems();
      sheet->popConfigurationViewController();
      sheet->validateContent();
    });
    self->pushConfigurationViewController(chooser);
  };
  return {item};
}

void ComposeViewController::accessAnswered(const ConfigurationItemPtr& item, bool granted,
                                           std::vector<SocialAccount> accounts) {
  if (!granted) return;
  m_accounts = std::move(accounts);
  if (m_account) {
    item->value = withoutAtSigns(accountDescription(*m_account));
  } else if (!m_accounts->empty()) {
    item->value = withoutAtSigns(accountDescription(m_accounts->front()));
    m_account = m_accounts->front();
  } else {
    item->value = "No Accounts";
  }
  for (const SocialAccount& account : *m_accounts) m_accountNames.push_back(accountDescription(account));
  showAccountItem();
}

// The account row shows the first item: its title on the left, its value on the right.
void ComposeViewController::showAccountItem() {
  if (!m_accountLabel) return;
  const bool shown = !m_items.empty();
  for (tk::View* part : {static_cast<tk::View*>(m_accountButton.get()), static_cast<tk::View*>(m_accountLabel.get()),
                         static_cast<tk::View*>(m_accountValueLabel.get()), m_separator.get()})
    part->setHidden(!shown);
  m_accountLabel->setText(shown ? m_items.front()->title : std::string());
  m_accountValueLabel->setText(shown ? m_items.front()->value : std::string());
}

void ComposeViewController::reloadConfigurationItems() {
  m_items = configurationItems();
  showAccountItem();
}

void ComposeViewController::pushConfigurationViewController(tk::ViewControllerPtr controller) {
  popConfigurationViewController();
  if (!controller) return;
  m_configuration = std::move(controller);
  addChildViewController(m_configuration);
  const std::shared_ptr<tk::View>& chooser = m_configuration->view();
  chooser->setFrame(tk::Rect(0, kComposeBarHeight, view()->bounds().width(),
                             std::max(0.0, view()->bounds().height() - kComposeBarHeight)));
  chooser->setBackgroundColor(tk::Color::white(1.0));
  view()->addSubview(chooser);
  m_configuration->didMoveToParentViewController(this);
}

void ComposeViewController::popConfigurationViewController() {
  if (!m_configuration) return;
  const tk::ViewControllerPtr leaving = std::move(m_configuration);
  m_configuration.reset();
  leaving->detachFromParent();
}

std::shared_ptr<tk::ImageView> ComposeViewController::loadPreviewView() {
  setContentText(m_initialText);
  if (!m_hideCharacterCount) m_charactersRemaining = kPreviewCharacterLimit - textLength(m_contentText);
  updateCountLabel();
  std::shared_ptr<tk::ImageView> preview = tk::ImageView::make(tk::Rect(0, 0, kComposePreviewSide, kComposePreviewSide));
  preview->setContentMode(tk::ContentMode::ScaleAspectFit);
  preview->setImage(m_image);
  return preview;
}

void ComposeViewController::setTitle(const std::string& title) {
  tk::ViewController::setTitle(title);
  if (m_titleLabel) m_titleLabel->setText(title);
}

void ComposeViewController::loadView() {
  const tk::Size preferred = preferredContentSize();
  const double width = preferred.width > 0.0 ? preferred.width : kComposeSheetWidth;
  const double height = preferred.height > 0.0 ? preferred.height : kComposeSheetHeight;
  auto root = tk::View::make(tk::Rect(0, 0, width, height));
  root->setBackgroundColor(tk::Color::white(0.97));
  setView(root);

  m_cancelButton = tk::Button::make(tk::ButtonType::System);
  m_cancelButton->setTitle(std::string("Cancel"), tk::ControlState::Normal);
  m_cancelButton->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { cancel(); });
  m_postButton = tk::Button::make(tk::ButtonType::System);
  m_postButton->setTitle(std::string("Post"), tk::ControlState::Normal);
  m_postButton->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) { didSelectPost(); });
  m_textView = tk::TextView::make();
  m_textView->setBackgroundColor(std::nullopt);
  m_textView->setTextDidChangeHandler([this] {
    m_contentText = m_textView->text();
    validateContent();
  });
  m_countLabel = tk::Label::make();
  m_countLabel->setTextColor(tk::Color::gray());
  m_accountButton = tk::Button::make(tk::ButtonType::Custom);
  m_accountButton->addAction(tk::ControlEvents::TouchUpInside, [this](tk::Control&, const tk::Event*) {
    if (!m_items.empty() && m_items.front()->tapHandler) m_items.front()->tapHandler();
  });
  m_titleLabel = tk::Label::make();
  m_titleLabel->setText(title());
  m_titleLabel->setFont(tk::Font::systemFont(17.0, tk::Font::kWeightSemibold));
  m_titleLabel->setTextAlignment(tk::TextAlignment::Center);
  m_accountLabel = tk::Label::make();
  m_accountValueLabel = tk::Label::make();
  m_accountValueLabel->setTextColor(tk::Color::gray());
  m_accountValueLabel->setTextAlignment(tk::TextAlignment::Right);
  m_separator = tk::View::make();
  m_separator->setBackgroundColor(tk::Color::white(0.8));
  for (const std::shared_ptr<tk::View>& part : std::initializer_list<std::shared_ptr<tk::View>>{
           m_cancelButton, m_postButton, m_titleLabel, m_textView, m_countLabel, m_separator, m_accountLabel,
           m_accountValueLabel, m_accountButton})
    root->addSubview(part);
  reloadConfigurationItems();
  m_preview = loadPreviewView();
  root->addSubview(m_preview);
}

void ComposeViewController::viewDidLayoutSubviews() {
  const tk::Rect bounds = view()->bounds();
  const double barCentre = kComposeBarHeight / 2.0;
  m_cancelButton->setFrame(tk::Rect(kComposeMargin, barCentre - 16.0, 80.0, 32.0));
  m_postButton->setFrame(tk::Rect(bounds.width() - kComposeMargin - 80.0, barCentre - 16.0, 80.0, 32.0));
  const double previewX = bounds.width() - kComposeMargin - kComposePreviewSide;
  m_preview->setFrame(tk::Rect(previewX, kComposeBarHeight, kComposePreviewSide, kComposePreviewSide));
  m_titleLabel->setFrame(tk::Rect(120.0, barCentre - 16.0, std::max(0.0, bounds.width() - 240.0), 32.0));
  // The text fills the room left of the preview, down to the count.
  const double textBottom = bounds.height() - kComposeRowHeight - 28.0;
  const double textWidth = std::max(0.0, previewX - 2.0 * kComposeMargin);
  const double textTop = kComposeBarHeight + 8.0;
  m_textView->setFrame(tk::Rect(kComposeMargin, textTop, textWidth, std::max(0.0, textBottom - textTop)));
  m_countLabel->setFrame(tk::Rect(kComposeMargin, textBottom, 80.0, 24.0));
  const tk::Rect row(0.0, bounds.height() - kComposeRowHeight, bounds.width(), kComposeRowHeight);
  m_separator->setFrame(tk::Rect(kComposeMargin, row.minY(), bounds.width() - kComposeMargin, 1.0));
  m_accountButton->setFrame(row);
  const double half = (bounds.width() - 2.0 * kComposeMargin) / 2.0;
  m_accountLabel->setFrame(tk::Rect(kComposeMargin, row.minY(), half, kComposeRowHeight));
  m_accountValueLabel->setFrame(tk::Rect(kComposeMargin + half, row.minY(), half, kComposeRowHeight));
}

void ComposeViewController::viewDidAppear(bool animated) {
  tk::ViewController::viewDidAppear(animated);
  // The keyboard goes to the text, the caret at its end.
  if (m_textView) m_textView->becomeFirstResponder();
  validateContent();
  if (!m_accounts || m_accounts->empty()) showAccountsPrompt();
}

void ComposeViewController::showAccountsPrompt() {
  const std::string& service = title();
  const tk::AlertControllerPtr alert = tk::AlertController::make(
      "No " + service + " Account", "There are no " + service + " accounts configured. You can add or create a " +
                                        service + " account in " + service + " Settings");
  std::weak_ptr<ComposeViewController> weakSelf = std::static_pointer_cast<ComposeViewController>(shared_from_this());
  const tk::AlertActionPtr settings =
      tk::AlertAction::make("Settings", tk::AlertActionStyle::Default, [weakSelf](tk::AlertAction&) {
        openAccountSettings();
        if (const std::shared_ptr<ComposeViewController> self = weakSelf.lock()) self->cancel();
      });
  alert->addAction(settings);
  alert->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel, [weakSelf](tk::AlertAction&) {
    if (const std::shared_ptr<ComposeViewController> self = weakSelf.lock()) self->cancel();
  }));
  alert->setPreferredAction(settings);
  present(alert, true);
}

void ComposeViewController::openAccountSettings() {
  if (const std::function<void()>& opener = composeAccountSettingsOpener()) {
    opener();
    return;
  }
  // The accounts are set up in the application's settings file: its folder is shown.
  const std::shared_ptr<const ShareServiceAccounts> accounts = ShareServiceAccounts::installed();
  const std::string folder = accounts ? accounts->settingsFolder() : std::string();
  if (folder.empty()) {
    CLog::Line("ComposeViewController: nothing opens the account settings");
    return;
  }
  tk::Application::shared().openFolder(folder);
}

void ComposeViewController::setAccountSettingsOpener(std::function<void()> opener) {
  composeAccountSettingsOpener() = std::move(opener);
}

void ComposeViewController::cancel() { didSelectCancel(); }

void ComposeViewController::didSelectPost() {
  if (!isContentValid()) return;
  finish(kResultPosted);
}

void ComposeViewController::didSelectCancel() { finish(kResultCancelled); }

// Ends the sheet once: it goes, then the handler hears how.
void ComposeViewController::finish(int result) {
  if (m_finished) return;
  m_finished = true;
  const CompletionHandler handler = m_completionHandler;
  const std::optional<SocialAccount> account = result == kResultPosted ? m_account : std::nullopt;
  const std::string text = result == kResultPosted ? m_contentText : std::string();
  if (presentingViewController() != nullptr) dismiss(true);
  if (handler) handler(result, account, text);
}
