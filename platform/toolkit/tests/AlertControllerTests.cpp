#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <string>
#include <vector>

#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/presentation/QtAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using testing::RecordingAlertPresenter;

class AlertControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    presenter = RecordingAlertPresenter::install(&previous);
    // Alerts are presented by a controller on screen.
    window = Window::make(Rect(0, 0, 400, 300));
    root = ViewController::make();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    AlertPresenter::setShared(previous);
    ToolkitTest::TearDown();
  }
  // "Reset Image" with OK (preferred) and Cancel, writing what runs into log.
  AlertControllerPtr resetAlert() {
    auto alert = AlertController::make("Reset Image", "Do you want to reset the current image?");
    auto ok = AlertAction::make("OK", AlertActionStyle::Default, [this](AlertAction& a) {
      presentedWhenHandled.push_back(root->presentedViewController());
      log.push_back(a.title());
    });
    alert->addAction(ok);
    alert->addAction(AlertAction::make("Cancel", AlertActionStyle::Cancel, [this](AlertAction& a) { log.push_back(a.title()); }));
    alert->setPreferredAction(ok);
    return alert;
  }

  WindowPtr window;
  ViewControllerPtr root;
  std::shared_ptr<RecordingAlertPresenter> presenter;
  std::shared_ptr<AlertPresenter> previous;
  std::vector<std::string> log;
  std::vector<ViewController*> presentedWhenHandled;
};

TEST_F(AlertControllerTest, ChosenActionRunsAfterTheAlertIsGone) {
  for (const std::string choice : {"OK", "Cancel"}) {
    log.clear();
    auto alert = resetAlert();
    root->present(alert, true, [this] { log.push_back("presented"); });
    ASSERT_EQ(presenter->current(), alert);
    EXPECT_TRUE(alert->isPresented());
    EXPECT_EQ(root->presentedViewController(), alert.get());
    EXPECT_EQ(alert->presentingViewController(), root.get());
    EXPECT_EQ(alert->title(), "Reset Image");
    EXPECT_EQ(alert->preferredAction()->title(), "OK");
    MainQueue::drain();
    ASSERT_TRUE(presenter->tap(choice));
    EXPECT_EQ(presenter->current(), nullptr);

    EXPECT_EQ(log, (std::vector<std::string>{"presented"}));
    MainQueue::drain();
    EXPECT_EQ(log, (std::vector<std::string>{"presented", choice}));
    EXPECT_FALSE(alert->isPresented());
    EXPECT_TRUE(presentedWhenHandled.empty() || presentedWhenHandled.back() == nullptr)
        << "the alert goes before its handler runs";
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }
}

TEST_F(AlertControllerTest, RefusesWhatTheToolkitRefuses) {
  auto alert = resetAlert();
  alert->addAction(AlertAction::make("Also Cancel", AlertActionStyle::Cancel));
  alert->addAction(alert->actions().front());
  alert->addAction(nullptr);
  EXPECT_EQ(alert->actions().size(), 2u);
  alert->setPreferredAction(AlertAction::make("Stranger"));
  EXPECT_EQ(alert->preferredAction()->title(), "OK");
  auto disabled = AlertAction::make("Later");
  disabled->setEnabled(false);
  alert->addAction(disabled);
  root->present(alert, true);
  // One presentation at a time: a second alert is refused while the first shows.
  root->present(resetAlert(), true);
  EXPECT_EQ(presenter->current(), alert);
  EXPECT_FALSE(presenter->tap("Later"));
  EXPECT_FALSE(presenter->tap("Nothing"));
  // Dismissed by code: no handler, the completion on the next turn.
  bool dismissed = false;
  root->dismiss(true, [&] { dismissed = true; });
  EXPECT_EQ(presenter->current(), nullptr);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  MainQueue::drain();
  EXPECT_TRUE(dismissed);
  EXPECT_TRUE(log.empty());
}

TEST_F(AlertControllerTest, QtAlertIsAMessageBoxWithThePreferredDefaultAndCancelOnEscape) {
  AlertPresenter::setShared(nullptr);
  auto& qt = dynamic_cast<QtAlertPresenter&>(AlertPresenter::shared());
  auto alert = resetAlert();
  root->present(alert, true);
  auto* box = dynamic_cast<QMessageBox*>(qt.widgetFor(*alert));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible()) << "open() does not block";
  EXPECT_EQ(box->text().toStdString(), "Reset Image");
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(box->defaultButton()->text().toStdString(), "OK");
  ASSERT_NE(box->escapeButton(), nullptr);
  EXPECT_EQ(dynamic_cast<QPushButton*>(box->escapeButton())->text().toStdString(), "Cancel");
  box->defaultButton()->click();
  EXPECT_TRUE(log.empty());
  MainQueue::drain();
  EXPECT_EQ(log, (std::vector<std::string>{"OK"}));
  // An action sheet is a menu without its cancel action; closing it chooses cancel.
  auto sheet = AlertController::make("", "", AlertControllerStyle::ActionSheet);
  sheet->addAction(AlertAction::make("Square", AlertActionStyle::Default, [this](AlertAction& a) { log.push_back(a.title()); }));
  sheet->addAction(AlertAction::make("Cancel", AlertActionStyle::Cancel, [this](AlertAction& a) { log.push_back(a.title()); }));
  MainQueue::drain();
  root->present(sheet, true);
  QWidget* menu = qt.widgetFor(*sheet);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), 1);
  menu->close();
  MainQueue::drain();
  EXPECT_EQ(log.back(), "Cancel");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// File names in messages wrap at their separators, and what has none is shortened in its middle.
TEST_F(AlertControllerTest, LongWordsWrapAtTheirSeparatorsOrAreShortenedInTheMiddle) {
  const QString zws(QChar(0x200B));
  struct {
    std::string message;
    QString shown;
  } const cases[] = {
      {"Painting Harbour.jpg at full size.", "Painting Harbour.jpg at full size."},
      {"Painting \u201Charbour_at_dawn-from-the-pier.jpg\u201D",
       "Painting \u201Charbour_" + zws + "at_" + zws + "dawn-" + zws + "from-" + zws + "the-" + zws + "pier." + zws +
           "jpg\u201D"},
      {"cannot open /home/ana/Pictures/Holidays/x.jpg",
       "cannot open /" + zws + "home/" + zws + "ana/" + zws + "Pictures/" + zws + "Holidays/" + zws + "x." + zws + "jpg"},
      {std::string(30, 'a') + std::string(30, 'b'), QString(19, 'a') + QChar(0x2026) + QString(19, 'b')},
  };
  for (const auto& c : cases) EXPECT_EQ(QtAlertPresenter::wrappableText(c.message), c.shown) << c.message;
}

}  // namespace
}  // namespace tk
