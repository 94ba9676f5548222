#pragma once

// The post sheet for a social service account: the text to post with a count of the characters left, the
// painting as its preview, an "Account" item that opens a chooser of the user's accounts of the service
// (ComposeOptionTableViewController), Post and Cancel. Without an account it offers to open the
// application's settings, where accounts are set up. Main thread.
//
// The sheet's parts, as a post sheet has them: the text (contentText), the characters-left display (none
// once hidden), the configuration items (one "Account" item while an account type is set), a configuration
// view pushed over the sheet (the chooser), Post and Cancel. Post is enabled while the content is valid.
//
// Counting: the text's length in UTF-16 units. Loading the preview shows 93 minus it as the characters
// left; every validation shows 117 minus it. The content is valid when an account is chosen and either
// the count is hidden or the characters left are zero or more.
//
// Accounts: asking for the configuration items asks the account store for the accounts of the account
// type (ComposeAccountStore; the shared one reads the accounts the settings name). Its answer may come on
// any thread; it is taken on the main thread, at once when it came there. When access is granted the
// sheet keeps the accounts; the item shows the chosen account's description, or the first account's (which
// becomes the chosen one), or "No Accounts", descriptions shown without '@'. Tapping the item with accounts
// pushes the chooser (its size the sheet's preferred content size, one row per account description); a
// choice makes that account the chosen one, tells accountChangedHandler, reloads the items and pops the
// chooser. Without accounts the tap does nothing.
//
// Once the sheet has appeared it validates its content; without accounts it shows the prompt "No <title>
// Account" / "There are no <title> accounts configured. You can add or create a <title> account in
// <title> Settings" with "Settings" (preferred: opens the application's settings, then cancels the sheet)
// and "Cancel" (cancels the sheet).
//
// Ending: Post dismisses the sheet and calls completionHandler with 0, the account and the text; Cancel
// dismisses it and calls completionHandler with 1, no account and no text.
//
// The text is typed in the sheet's text view (tk::TextView), which takes the keyboard once the sheet has
// appeared; every change is counted and validated at once. setContentText replaces it (the initial text
// when the preview loads).

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sharing/SocialAccount.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Image.h"

namespace tk {
class Button;
class ImageView;
class Label;
class TextView;
}  // namespace tk

// Where the compose sheet finds the user's accounts of a type (a service's name). The answer may come on
// any thread.
class ComposeAccountStore {
public:
  using Answer = std::function<void(bool granted, std::vector<SocialAccount> accounts)>;

  virtual ~ComposeAccountStore();
  virtual void requestAccessToAccounts(const std::string& accountType, const QVariantMap& options, Answer answer) = 0;

  // The accounts the settings name (ShareServiceAccounts): access is granted, with the usable account of
  // the service when there is one.
  static ComposeAccountStore& shared();
  // Null brings back the settings' store. Returns the store replaced.
  static std::shared_ptr<ComposeAccountStore> setShared(std::shared_ptr<ComposeAccountStore> store);
};

class ComposeViewController;
using ComposeViewControllerPtr = std::shared_ptr<ComposeViewController>;

class ComposeViewController : public tk::ViewController {
public:
  // 0 after posting, 1 after cancelling.
  using CompletionHandler =
      std::function<void(int result, const std::optional<SocialAccount>& account, const std::string& text)>;
  using AccountChangedHandler = std::function<void(const SocialAccount& account)>;

  static constexpr int kResultPosted = 0;
  static constexpr int kResultCancelled = 1;
  static constexpr int kPreviewCharacterLimit = 93;
  static constexpr int kCharacterLimit = 117;

  struct ConfigurationItem {
    std::string title;
    std::string value;
    std::function<void()> tapHandler;
  };
  using ConfigurationItemPtr = std::shared_ptr<ConfigurationItem>;

  ComposeViewController();
  ~ComposeViewController() override;
  static ComposeViewControllerPtr make();

  // --- Fields ---
  const std::string& initialText() const { return m_initialText; }
  void setInitialText(std::string text) { m_initialText = std::move(text); }
  const tk::ImagePtr& image() const { return m_image; }
  void setImage(tk::ImagePtr image) { m_image = std::move(image); }
  const std::string& accountTypeIdentifier() const { return m_accountTypeIdentifier; }
  void setAccountTypeIdentifier(std::string identifier) { m_accountTypeIdentifier = std::move(identifier); }
  const QVariantMap& accountOptions() const { return m_accountOptions; }
  void setAccountOptions(QVariantMap options) { m_accountOptions = std::move(options); }
  // None until access was granted.
  const std::optional<std::vector<SocialAccount>>& accounts() const { return m_accounts; }
  const std::optional<SocialAccount>& account() const { return m_account; }
  void setAccount(std::optional<SocialAccount> account) { m_account = std::move(account); }
  bool hideCharacterCount() const { return m_hideCharacterCount; }
  void setHideCharacterCount(bool hide);
  void setCompletionHandler(CompletionHandler handler) { m_completionHandler = std::move(handler); }
  void setAccountChangedHandler(AccountChangedHandler handler) { m_accountChangedHandler = std::move(handler); }

  // --- The sheet ---
  const std::string& contentText() const { return m_contentText; }
  void setContentText(std::string text);
  // None once the count is hidden (or before anything was counted).
  std::optional<int> charactersRemaining() const { return m_charactersRemaining; }
  bool isContentValid();
  // Asks isContentValid and enables Post by the answer.
  void validateContent();
  std::vector<ConfigurationItemPtr> configurationItems();
  // The items shown now (made by the last configurationItems or reloadConfigurationItems).
  const std::vector<ConfigurationItemPtr>& shownConfigurationItems() const { return m_items; }
  void reloadConfigurationItems();
  void pushConfigurationViewController(tk::ViewControllerPtr controller);
  void popConfigurationViewController();
  // The configuration view shown over the sheet, or null.
  tk::ViewController* configurationViewController() const { return m_configuration.get(); }
  // The preview: an image view showing the image (also sets the text to the initial text and counts).
  std::shared_ptr<tk::ImageView> loadPreviewView();

  void didSelectPost();
  void didSelectCancel();
  // The sheet's own Cancel.
  void cancel();
  void showAccountsPrompt();
  // Opens where accounts are set up: the opener installed with setAccountSettingsOpener, else the folder
  // of the settings file the accounts are read from (ShareServiceAccounts::settingsFolder) in the
  // desktop's file manager; without either a log line.
  static void openAccountSettings();
  static void setAccountSettingsOpener(std::function<void()> opener);

  // The description shown for an account: its user name, else the service.
  static std::string accountDescription(const SocialAccount& account);

  // --- Controller ---
  // The sheet's title: the service's name, shown in its bar.
  void setTitle(const std::string& title) override;
  void loadView() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

  tk::Button* postButton() const { return m_postButton.get(); }
  tk::Label* countLabel() const { return m_countLabel.get(); }
  // Where the text is typed (null before the view loads).
  tk::TextView* textView() const { return m_textView.get(); }

private:
  void updateCountLabel();
  void showAccountItem();
  void accessAnswered(const ConfigurationItemPtr& item, bool granted, std::vector<SocialAccount> accounts);
  void finish(int result);

  std::string m_initialText;
  tk::ImagePtr m_image;
  std::string m_accountTypeIdentifier;
  QVariantMap m_accountOptions;
  std::optional<std::vector<SocialAccount>> m_accounts;
  std::optional<SocialAccount> m_account;
  bool m_hideCharacterCount = false;
  CompletionHandler m_completionHandler;
  AccountChangedHandler m_accountChangedHandler;

  std::string m_contentText;
  std::optional<int> m_charactersRemaining;
  std::vector<ConfigurationItemPtr> m_items;
  tk::ViewControllerPtr m_configuration;
  std::vector<std::string> m_accountNames;
  bool m_finished = false;

  std::shared_ptr<tk::TextView> m_textView;
  std::shared_ptr<tk::Label> m_countLabel;
  std::shared_ptr<tk::Label> m_titleLabel;
  std::shared_ptr<tk::Label> m_accountLabel;
  std::shared_ptr<tk::Label> m_accountValueLabel;
  std::shared_ptr<tk::View> m_separator;
  std::shared_ptr<tk::Button> m_accountButton;
  std::shared_ptr<tk::Button> m_postButton;
  std::shared_ptr<tk::Button> m_cancelButton;
  std::shared_ptr<tk::ImageView> m_preview;
};
