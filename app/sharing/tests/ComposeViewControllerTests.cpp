#include "app/sharing/ComposeViewController.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/sharing/ComposeOptionTableViewController.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/controls/TextView.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/TableView.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace compose_sheet_testing {
namespace {

using tk::testing::RecordingAlertPresenter;

SocialAccount account(const std::string& username) {
  SocialAccount made;
  made.service = "Twitter";
  made.username = username;
  made.webAddress = QUrl("https://twitter.example.com");
  made.accessKey = "key of " + username;
  return made;
}

// Answers with the accounts it holds; on another thread when asked to, and not at all when denied.
class FakeAccountStore : public ComposeAccountStore {
public:
  void requestAccessToAccounts(const std::string& type, const QVariantMap& options, Answer answer) override {
    askedTypes.push_back(type);
    askedOptions = options;
    if (onAnotherThread) {
      threads.emplace_back([answer, granted = granted, accounts = accounts] { answer(granted, accounts); });
      return;
    }
    answer(granted, accounts);
  }
  ~FakeAccountStore() override {
    for (std::thread& thread : threads) thread.join();
  }
  std::vector<SocialAccount> accounts;
  bool granted = true;
  bool onAnotherThread = false;
  std::vector<std::string> askedTypes;
  QVariantMap askedOptions;
  std::vector<std::thread> threads;
};

struct Completion {
  int calls = 0;
  int result = -1;
  std::optional<SocialAccount> account;
  std::string text;
};

class ComposeViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    alerts = RecordingAlertPresenter::install(&previousAlerts);
    window = tk::Window::make(tk::Rect(0, 0, 800, 600));
    root = tk::ViewController::make();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    store = std::make_shared<FakeAccountStore>();
    previousStore = ComposeAccountStore::setShared(store);
    sheet = ComposeViewController::make();
    sheet->setTitle("Twitter");
    sheet->setAccountTypeIdentifier("Twitter");
    sheet->setCompletionHandler([this](int result, const std::optional<SocialAccount>& chosen, const std::string& text) {
      ++completion.calls;
      completion.result = result;
      completion.account = chosen;
      completion.text = text;
    });
  }
  void TearDown() override {
    ComposeViewController::setAccountSettingsOpener({});
    ComposeAccountStore::setShared(previousStore);
    tk::AlertPresenter::setShared(previousAlerts);
    ToolkitTest::TearDown();
  }

  // Presents the sheet over the root controller, as the share services do, and lets it appear.
  void presentSheet() {
    root->present(sheet, false);
    tk::MainQueue::drain();
  }

  std::shared_ptr<RecordingAlertPresenter> alerts;
  std::shared_ptr<tk::AlertPresenter> previousAlerts;
  std::shared_ptr<tk::Window> window;
  tk::ViewControllerPtr root;
  std::shared_ptr<FakeAccountStore> store;
  std::shared_ptr<ComposeAccountStore> previousStore;
  ComposeViewControllerPtr sheet;
  Completion completion;
};

// --- The chooser ---

TEST_F(ComposeViewControllerTest, TheChooserHasOnePlainRowPerNameAndReportsTheChosenIndex) {
  const ComposeOptionTableViewControllerPtr chooser = ComposeOptionTableViewController::make();
  chooser->setOptionNames({"@painter", "@sketcher"});
  chooser->setSize(tk::Size(540, 320));
  std::vector<int> chosen;
  chooser->setSelectBlock([&chosen](int index) { chosen.push_back(index); });
  tk::TableView& table = chooser->tableView();
  EXPECT_EQ(chooser->numberOfSections(table), 1);
  EXPECT_EQ(chooser->numberOfRowsInSection(table, 0), 2);
  const tk::TableViewCellPtr cell = chooser->cellForRow(table, tk::IndexPath::forRow(1, 0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->textLabel().text(), "@sketcher");
  EXPECT_EQ(cell->reuseIdentifier(), "kComposeOptionTableViewControllerCell");
  EXPECT_EQ(cell->style(), tk::TableViewCellStyle::Default);
  chooser->didSelectRow(table, tk::IndexPath::forRow(1, 0));
  EXPECT_EQ(chosen, (std::vector<int>{1}));
  EXPECT_EQ(chooser->size(), tk::Size(540, 320));
}

// --- Counting and validity ---

TEST_F(ComposeViewControllerTest, APreviewOfAHundredCharactersShowsMinusSevenThenSeventeen) {
  store->accounts = {account("@painter")};
  sheet->setInitialText(std::string(100, 'a'));
  sheet->loadViewIfNeeded();
  EXPECT_EQ(sheet->contentText(), std::string(100, 'a'));
  EXPECT_EQ(sheet->charactersRemaining(), -7);
  EXPECT_EQ(sheet->countLabel()->text(), "-7");
  presentSheet();
  EXPECT_EQ(sheet->charactersRemaining(), 17) << "the first validation";
  EXPECT_TRUE(sheet->isContentValid()) << "an account is chosen";
  EXPECT_TRUE(sheet->postButton()->isEnabled());
}

TEST_F(ComposeViewControllerTest, TooLongATextIsNotValid) {
  store->accounts = {account("@painter")};
  sheet->setInitialText(std::string(118, 'a'));
  presentSheet();
  EXPECT_EQ(sheet->charactersRemaining(), -1);
  EXPECT_FALSE(sheet->isContentValid());
  EXPECT_FALSE(sheet->postButton()->isEnabled());
  sheet->didSelectPost();
  EXPECT_EQ(completion.calls, 0) << "an invalid text is not posted";
}

TEST_F(ComposeViewControllerTest, WithTheCountHiddenAnyLengthIsValidOnceAnAccountIsChosen) {
  sheet->setHideCharacterCount(true);
  sheet->setContentText(std::string(500, 'a'));
  EXPECT_FALSE(sheet->isContentValid()) << "no account yet";
  EXPECT_FALSE(sheet->charactersRemaining().has_value());
  sheet->setAccount(account("@painter"));
  EXPECT_TRUE(sheet->isContentValid());
  EXPECT_FALSE(sheet->charactersRemaining().has_value());
}

TEST_F(ComposeViewControllerTest, TextIsCountedInUtf16Units) {
  sheet->setContentText("caf\xC3\xA9 \xF0\x9F\x8E\xA8");  // "café" and a palette emoji (two units)
  sheet->isContentValid();
  EXPECT_EQ(sheet->charactersRemaining(), 117 - 7);
}

TEST_F(ComposeViewControllerTest, WithoutAnAccountTypeThereIsNoAccountItemAndNothingIsValid) {
  sheet->setAccountTypeIdentifier("");
  EXPECT_TRUE(sheet->configurationItems().empty());
  EXPECT_TRUE(store->askedTypes.empty());
  sheet->setContentText("short");
  EXPECT_FALSE(sheet->isContentValid());
}

// --- Accounts ---

TEST_F(ComposeViewControllerTest, TheFirstAccountIsChosenAndShownWithoutAtSigns) {
  store->accounts = {account("@painter"), account("@sketcher")};
  QVariantMap options{{"audience", "everyone"}};
  sheet->setAccountOptions(options);
  const std::vector<ComposeViewController::ConfigurationItemPtr> items = sheet->configurationItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->title, "Account");
  EXPECT_EQ(items[0]->value, "painter");
  ASSERT_TRUE(sheet->account().has_value());
  EXPECT_EQ(sheet->account()->username, "@painter");
  ASSERT_TRUE(sheet->accounts().has_value());
  EXPECT_EQ(sheet->accounts()->size(), 2u);
  EXPECT_EQ(store->askedTypes, (std::vector<std::string>{"Twitter"}));
  EXPECT_EQ(store->askedOptions, options);
}

TEST_F(ComposeViewControllerTest, WithoutAccountsTheItemSaysSo) {
  const auto items = sheet->configurationItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->value, "No Accounts");
  EXPECT_FALSE(sheet->account().has_value());
  items[0]->tapHandler();
  EXPECT_EQ(sheet->configurationViewController(), nullptr) << "a tap without accounts does nothing";
}

TEST_F(ComposeViewControllerTest, DeniedAccessChangesNothing) {
  store->accounts = {account("@painter")};
  store->granted = false;
  const auto items = sheet->configurationItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->value, "");
  EXPECT_FALSE(sheet->accounts().has_value());
  EXPECT_FALSE(sheet->account().has_value());
}

TEST_F(ComposeViewControllerTest, AnAnswerFromAnotherThreadIsTakenOnTheMainThread) {
  store->accounts = {account("@painter")};
  store->onAnotherThread = true;
  const auto items = sheet->configurationItems();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return sheet->accounts().has_value(); }, std::chrono::milliseconds(5000)));
  EXPECT_EQ(items[0]->value, "painter");
  EXPECT_EQ(sheet->account()->username, "@painter");
}

TEST_F(ComposeViewControllerTest, ChoosingAnotherAccountInTheChooser) {
  store->accounts = {account("@painter"), account("@sketcher")};
  std::vector<std::string> changes;
  sheet->setAccountChangedHandler([&changes](const SocialAccount& chosen) { changes.push_back(chosen.username); });
  sheet->setPreferredContentSize(tk::Size(540, 320));
  presentSheet();
  ASSERT_EQ(sheet->shownConfigurationItems().size(), 1u);
  sheet->shownConfigurationItems().front()->tapHandler();
  auto* chooser = dynamic_cast<ComposeOptionTableViewController*>(sheet->configurationViewController());
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->optionNames(), (std::vector<std::string>{"@painter", "@sketcher"}));
  EXPECT_EQ(chooser->size(), tk::Size(540, 320));
  chooser->didSelectRow(chooser->tableView(), tk::IndexPath::forRow(1, 0));
  EXPECT_EQ(changes, (std::vector<std::string>{"@sketcher"}));
  EXPECT_EQ(sheet->account()->username, "@sketcher");
  EXPECT_EQ(sheet->configurationViewController(), nullptr) << "the chooser went back";
  ASSERT_EQ(sheet->shownConfigurationItems().size(), 1u);
  EXPECT_EQ(sheet->shownConfigurationItems().front()->value, "sketcher");
}

// --- The no-account prompt ---

TEST_F(ComposeViewControllerTest, WithoutAccountsTheSheetOffersTheSettings) {
  int opened = 0;
  ComposeViewController::setAccountSettingsOpener([&opened] { ++opened; });
  presentSheet();
  const tk::AlertControllerPtr prompt = alerts->current();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->title(), "No Twitter Account");
  EXPECT_EQ(prompt->message(),
            "There are no Twitter accounts configured. You can add or create a Twitter account in Twitter Settings");
  ASSERT_NE(prompt->preferredAction(), nullptr);
  EXPECT_EQ(prompt->preferredAction()->title(), "Settings");
  ASSERT_TRUE(alerts->tap("Settings"));
  tk::MainQueue::drain();
  advance(1.0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(completion.calls, 1);
  EXPECT_EQ(completion.result, ComposeViewController::kResultCancelled);
  EXPECT_EQ(root->presentedViewController(), nullptr) << "the sheet went";
}

// Names no account, and the folder where accounts are set up.
class FolderAccounts : public ShareServiceAccounts {
public:
  explicit FolderAccounts(std::string folder) : m_folder(std::move(folder)) {}
  std::optional<SocialAccount> accountForService(const std::string&) const override { return std::nullopt; }
  std::string settingsFolder() const override { return m_folder; }

private:
  std::string m_folder;
};

TEST_F(ComposeViewControllerTest, SettingsShowsTheFolderOfTheSettingsFileTheAccountsAreReadFrom) {
  QTemporaryDir settings;
  ShareServiceAccounts::install(std::make_shared<FolderAccounts>(settings.path().toStdString()));
  std::vector<QUrl> opened;
  tk::Application::shared().setURLOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  presentSheet();
  ASSERT_TRUE(alerts->tap("Settings"));
  tk::MainQueue::drain();
  advance(1.0);
  tk::Application::shared().setURLOpener({});
  ShareServiceAccounts::install(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(settings.path()));
  EXPECT_EQ(completion.result, ComposeViewController::kResultCancelled);
}

TEST_F(ComposeViewControllerTest, CancellingThePromptCancelsTheSheet) {
  presentSheet();
  ASSERT_TRUE(alerts->tap("Cancel"));
  tk::MainQueue::drain();
  EXPECT_EQ(completion.calls, 1);
  EXPECT_EQ(completion.result, 1);
  EXPECT_FALSE(completion.account.has_value());
}

// --- Typing ---

TEST_F(ComposeViewControllerTest, TypedTextIsCountedAndPostedAsTyped) {
  store->accounts = {account("@painter")};
  sheet->setInitialText("Hi");
  presentSheet();
  tk::TextView* text = sheet->textView();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isFirstResponder());
  EXPECT_EQ(text->text(), "Hi");
  EXPECT_EQ(text->selectedRange(), (tk::TextView::Range{2, 0})) << "the caret after the initial text";
  const auto press = [this](int qtKey, const QString& typed) {
    const tk::Key key = tk::WindowHost::keyFromQt(qtKey, Qt::NoModifier, typed);
    window->sendKey(tk::PressPhase::Began, key);
    window->sendKey(tk::PressPhase::Ended, key);
  };
  press(Qt::Key_Space, " ");
  for (const QChar c : QStringLiteral("there")) press(c.toUpper().unicode(), QString(c));
  EXPECT_EQ(sheet->contentText(), "Hi there");
  EXPECT_EQ(sheet->charactersRemaining(), 117 - 8);
  EXPECT_EQ(sheet->countLabel()->text(), "109");
  press(Qt::Key_Backspace, QString());
  EXPECT_EQ(sheet->contentText(), "Hi ther");
  EXPECT_EQ(sheet->charactersRemaining(), 110);
  EXPECT_TRUE(sheet->postButton()->isEnabled());
  // Past the limit Post is off until the text is short enough again.
  text->setSelectedRange({7, 0});
  text->insertText(std::string(111, 'x'));
  EXPECT_EQ(sheet->charactersRemaining(), -1);
  EXPECT_FALSE(sheet->postButton()->isEnabled());
  press(Qt::Key_Backspace, QString());
  EXPECT_TRUE(sheet->postButton()->isEnabled());
  sheet->didSelectPost();
  EXPECT_EQ(completion.result, ComposeViewController::kResultPosted);
  EXPECT_EQ(completion.text, "Hi ther" + std::string(110, 'x'));
}

TEST_F(ComposeViewControllerTest, SettingTheContentTextShowsItInTheTextView) {
  store->accounts = {account("@painter")};
  presentSheet();
  sheet->setContentText("Morning");
  EXPECT_EQ(sheet->textView()->text(), "Morning");
  EXPECT_EQ(sheet->charactersRemaining(), 117 - 7);
}

// --- Ending ---

TEST_F(ComposeViewControllerTest, PostingHandsOverTheAccountAndTheText) {
  store->accounts = {account("@painter")};
  sheet->setInitialText("Created with Dabwork");
  presentSheet();
  EXPECT_EQ(alerts->current(), nullptr) << "no prompt with an account";
  sheet->setContentText("My lake");
  sheet->didSelectPost();
  tk::MainQueue::drain();
  advance(1.0);
  EXPECT_EQ(completion.calls, 1);
  EXPECT_EQ(completion.result, ComposeViewController::kResultPosted);
  ASSERT_TRUE(completion.account.has_value());
  EXPECT_EQ(completion.account->username, "@painter");
  EXPECT_EQ(completion.text, "My lake");
  EXPECT_EQ(root->presentedViewController(), nullptr);
  sheet->didSelectCancel();
  EXPECT_EQ(completion.calls, 1) << "a sheet ends once";
}

TEST_F(ComposeViewControllerTest, CancellingHandsOverNothing) {
  store->accounts = {account("@painter")};
  presentSheet();
  sheet->cancel();
  EXPECT_EQ(completion.calls, 1);
  EXPECT_EQ(completion.result, 1);
  EXPECT_FALSE(completion.account.has_value());
  EXPECT_EQ(completion.text, "");
}

TEST_F(ComposeViewControllerTest, ThePreviewShowsThePainting) {
  QImage pixels(30, 20, QImage::Format_RGB32);
  pixels.fill(Qt::blue);
  const tk::ImagePtr painting = tk::Image::make(pixels);
  sheet->setImage(painting);
  EXPECT_EQ(sheet->loadPreviewView()->image(), painting);
  EXPECT_EQ(sheet->modalPresentationStyle(), tk::ModalPresentationStyle::OverCurrentContext);
}

}  // namespace
}  // namespace compose_sheet_testing
