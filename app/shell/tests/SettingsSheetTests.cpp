// The settings sheet: its six rows against the settings (the lossless switch over the save type), the
// changed flag handed to the dismiss block, the close button's place, the presenter that saves and lets
// the sheet go, and the sheet in the real window driven with synthesised mouse events.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>

#include <any>
#include <string>

#include <memory>
#include <optional>
#include <vector>

#include "app/shell/MainWindow.h"
#include "app/shell/MenuIdentifiers.h"
#include "app/shell/PigmoraAppDelegate.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/SettingsSheetPresenter.h"
#include "app/shell/SettingsViewController.h"
#include "app/shell/tests/ShellTest.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/Window.h"

namespace {

using Row = SettingsViewController::Row;

class SettingsSheetTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 800, 600));
    m_window->makeKeyAndVisible();
  }

  void TearDown() override {
    m_sheet.reset();
    m_presenter.reset();
    m_host.reset();
    m_window.reset();
    ShellTest::TearDown();
  }

  PigmoraAppSettings& settings() { return PigmoraAppSettings::sharedInstance(); }

  // A loaded sheet filling the test window.
  SettingsViewController& loadSheet() {
    m_sheet = SettingsViewController::make();
    m_sheet->view()->setFrame(m_window->bounds());
    m_window->addSubview(m_sheet->view());
    m_window->layoutIfNeeded();
    return *m_sheet;
  }

  void click(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
  }
  // The middle of a view, in the window.
  static tk::Point middleOf(const tk::View& view) {
    const tk::Rect bounds = view.bounds();
    return view.convertPoint(tk::Point(bounds.size.width / 2.0, bounds.size.height / 2.0), nullptr);
  }
  void clickSwitch(Row row) { click(middleOf(*m_sheet->switchView(row))); }

  // What the settings file holds for a key now (invalid when nothing was saved).
  QVariant storedValue(const char* key) {
    QSettings file(settings().filePath(), QSettings::IniFormat);
    return file.value(QString(PigmoraAppSettings::kGroup) + "/" + key);
  }

  tk::WindowPtr m_window;
  std::shared_ptr<SettingsViewController> m_sheet;
  std::shared_ptr<tk::ViewController> m_host;
  std::unique_ptr<SettingsSheetPresenter> m_presenter;
};

// --- The rows as a table ---

TEST_F(SettingsSheetTest, EachRowReadsAndWritesItsOwnValue) {
  struct Case {
    Row row;
    const char* text;
    const char* key;
  };
  const std::vector<Case> cases{
      {Row::SaveHighResolution, "Save High Resolution", "saveHighResolution"},
      {Row::SaveOriginal, "Save Original", "saveOriginal"},
      {Row::Geotagging, "Geotagging", "useGeotagging"},
      {Row::DisableMotion, "Disable Motion", "disableMotion"},
      {Row::ResetOnNewImage, "Reset on New Image", "resetOnNewImage"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(SettingsViewController::rowText(c.row), c.text);
    EXPECT_STREQ(SettingsViewController::rowKey(c.row), c.key);
    for (const bool on : {true, false}) {
      SettingsViewController::applySwitchChange(c.row, on, settings());
      EXPECT_EQ(settings().valueForKey(c.key).toBool(), on) << c.key;
      EXPECT_EQ(SettingsViewController::switchStateForRow(c.row, settings()), on) << c.key;
      // No other row moved with it.
      for (const Case& other : cases) {
        if (other.row == c.row) continue;
        EXPECT_EQ(SettingsViewController::switchStateForRow(other.row, settings()),
                  settings().valueForKey(other.key).toBool())
            << other.key;
      }
    }
  }
}

TEST_F(SettingsSheetTest, TheLosslessSwitchShowsTiffAndWritesTiffOrJpeg) {
  EXPECT_STREQ(SettingsViewController::rowKey(Row::LosslessTiff), "saveType");
  struct Case {
    int saveType;
    bool shownOn;
    int afterOn;
    int afterOff;
  };
  // PNG (1) shows off; turning on and off again leaves JPEG, never PNG.
  const std::vector<Case> cases{{0, false, 2, 0}, {1, false, 2, 0}, {2, true, 2, 0}};
  for (const Case& c : cases) {
    settings().setSaveType(c.saveType);
    EXPECT_EQ(SettingsViewController::switchStateForRow(Row::LosslessTiff, settings()), c.shownOn) << c.saveType;
    SettingsViewController::applySwitchChange(Row::LosslessTiff, true, settings());
    EXPECT_EQ(settings().saveType(), c.afterOn) << c.saveType;
    SettingsViewController::applySwitchChange(Row::LosslessTiff, false, settings());
    EXPECT_EQ(settings().saveType(), c.afterOff) << c.saveType;
  }
}

TEST_F(SettingsSheetTest, ARowOutOfRangeIsLoggedAndChangesNothing) {
  const auto beyond = static_cast<Row>(SettingsViewController::kRowCount);
  EXPECT_STREQ(SettingsViewController::rowText(beyond), "");
  EXPECT_FALSE(SettingsViewController::switchStateForRow(beyond, settings()));
  settings().setSaveType(1);
  settings().setSaveHighResolution(false);
  SettingsViewController::applySwitchChange(beyond, true, settings());
  SettingsViewController::applySwitchChange(static_cast<Row>(-1), true, settings());
  EXPECT_EQ(settings().saveType(), 1);
  EXPECT_FALSE(settings().saveHighResolution());
}

TEST_F(SettingsSheetTest, TheCloseButtonMovesOnlyForASafeAreaInset) {
  const tk::Rect laidOut(300, 17, 32, 32);
  EXPECT_EQ(SettingsViewController::dismissButtonFrame(laidOut, 0.0), laidOut);
  EXPECT_EQ(SettingsViewController::dismissButtonFrame(laidOut, 20.0), tk::Rect(288, 49, 32, 32));
}

// --- The loaded sheet ---

TEST_F(SettingsSheetTest, TheSheetShowsTheCurrentValuesWithDimmedLabelsAndControls) {
  settings().setSaveHighResolution(true);
  settings().setSaveOriginal(false);
  settings().setUseGeotagging(true);
  settings().setDisableMotion(false);
  settings().setResetOnNewImage(true);
  settings().setSaveType(2);
  SettingsViewController& sheet = loadSheet();

  const std::vector<bool> shown{true, false, true, false, true, true};
  for (int index = 0; index < SettingsViewController::kRowCount; ++index) {
    const auto row = static_cast<Row>(index);
    EXPECT_EQ(sheet.switchView(row)->isOn(), shown[std::size_t(index)]) << index;
    EXPECT_EQ(sheet.rowLabel(row)->text(), SettingsViewController::rowText(row));
    EXPECT_DOUBLE_EQ(sheet.switchView(row)->alpha(), SettingsViewController::kControlAlpha);
  }
  ASSERT_EQ(sheet.labels().size(), 7u);
  for (const tk::LabelPtr& label : sheet.labels()) {
    EXPECT_DOUBLE_EQ(label->alpha(), SettingsViewController::kControlAlpha);
    EXPECT_EQ(label->font().fontName(), AppAppearance::defaultFont().fontName());
    EXPECT_EQ(label->font().pointSize(), 17.0);
  }
  EXPECT_DOUBLE_EQ(sheet.dismissButton()->alpha(), SettingsViewController::kControlAlpha);
  // The desktop has no safe-area inset: the close button keeps its place in the panel's corner.
  EXPECT_EQ(sheet.dismissButton()->frame().origin.y, 17.0);
  // The panel is centred, in front of the background button.
  EXPECT_EQ(sheet.scrollView()->center(), tk::Point(400, 300));
  EXPECT_EQ(sheet.scrollView()->contentSize(), sheet.settingsView()->bounds().size);
  EXPECT_EQ(sheet.view()->subviews().front(), sheet.backgroundButton());
  EXPECT_EQ(sheet.view()->subviews().back(), sheet.scrollView());
  EXPECT_FALSE(sheet.settingsChanged());
}

TEST_F(SettingsSheetTest, ClosingWithoutTouchingASwitchSaysNothingChanged) {
  SettingsViewController& sheet = loadSheet();
  std::vector<bool> told;
  sheet.setDismissBlock([&](bool changed) { told.push_back(changed); });
  click(middleOf(*sheet.dismissButton()));
  EXPECT_EQ(told, std::vector<bool>{false});
}

TEST_F(SettingsSheetTest, ASwitchTurnedOnAndOffAgainStillCountsAsAChange) {
  SettingsViewController& sheet = loadSheet();
  std::vector<bool> told;
  sheet.setDismissBlock([&](bool changed) { told.push_back(changed); });
  const bool before = settings().disableMotion();
  clickSwitch(Row::DisableMotion);
  EXPECT_EQ(settings().disableMotion(), !before);
  clickSwitch(Row::DisableMotion);
  EXPECT_EQ(settings().disableMotion(), before);
  EXPECT_TRUE(sheet.settingsChanged());
  // A press outside the panel closes the sheet.
  click(tk::Point(10, 10));
  EXPECT_EQ(told, std::vector<bool>{true});
}

TEST_F(SettingsSheetTest, TheSheetChangesMemoryOnlyAndAPressOnThePanelDoesNotClose) {
  settings().setSaveType(1);
  SettingsViewController& sheet = loadSheet();
  int closes = 0;
  sheet.setDismissBlock([&](bool) { ++closes; });
  EXPECT_FALSE(sheet.switchView(Row::LosslessTiff)->isOn());
  clickSwitch(Row::LosslessTiff);
  EXPECT_EQ(settings().saveType(), 2);
  clickSwitch(Row::LosslessTiff);
  EXPECT_EQ(settings().saveType(), 0);
  EXPECT_FALSE(storedValue("saveType").isValid());
  // Between the rows, on the panel itself.
  const tk::Rect panel = sheet.settingsView()->convertRect(sheet.settingsView()->bounds(), nullptr);
  click(tk::Point(panel.origin.x + 4.0, panel.origin.y + 4.0));
  EXPECT_EQ(closes, 0);
}

TEST_F(SettingsSheetTest, WithoutADismissBlockAPressOutsideDoesNothing) {
  SettingsViewController& sheet = loadSheet();
  click(tk::Point(10, 10));
  click(middleOf(*sheet.dismissButton()));
  EXPECT_TRUE(sheet.view()->superview() != nullptr);
}

// --- The presenter ---

TEST_F(SettingsSheetTest, ThePresenterSavesOnlyAChangedSheetAndLetsItGoOnceFaded) {
  m_host = tk::ViewController::make();
  m_host->view()->setFrame(m_window->bounds());
  m_window->addSubview(m_host->view());
  m_presenter = std::make_unique<SettingsSheetPresenter>();
  std::vector<bool> saved;
  m_presenter->setDismissedHandler([&](bool didSave) { saved.push_back(didSave); });

  // Unchanged: nothing is written.
  ASSERT_TRUE(m_presenter->present(*m_host));
  EXPECT_FALSE(m_presenter->present(*m_host));
  EXPECT_EQ(m_host->children().size(), 1u);
  advance(SettingsSheetPresenter::kFadeDuration);
  EXPECT_DOUBLE_EQ(m_presenter->coverView()->alpha(), 1.0);
  m_presenter->sheet()->dismissTouched();
  EXPECT_TRUE(m_presenter->isPresenting());  // fading out
  advance(SettingsSheetPresenter::kFadeDuration);
  EXPECT_FALSE(m_presenter->isPresenting());
  EXPECT_TRUE(m_host->children().empty());
  EXPECT_TRUE(m_host->view()->subviews().empty());
  EXPECT_EQ(saved, std::vector<bool>{false});
  EXPECT_FALSE(storedValue("useGeotagging").isValid());

  // Changed: the settings reach the file and the change is announced.
  std::vector<std::string> announced;
  auto token = tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraAppSettings::kChangedNotification, nullptr, [&](const tk::Notification& notification) {
        const auto found = notification.userInfo.find(PigmoraAppSettings::kChangedKeyInfo);
        if (found == notification.userInfo.end()) return;
        if (const auto* key = std::any_cast<std::string>(&found->second)) announced.push_back(*key);
      });
  ASSERT_TRUE(m_presenter->present(*m_host));
  m_host->view()->layoutIfNeeded();
  m_sheet = m_presenter->sheet();
  advance(SettingsSheetPresenter::kFadeDuration);
  const bool geotagging = settings().useGeotagging();
  clickSwitch(Row::Geotagging);
  click(tk::Point(5, 595));
  advance(SettingsSheetPresenter::kFadeDuration);
  tk::NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(saved, (std::vector<bool>{false, true}));
  EXPECT_EQ(storedValue("useGeotagging").toString(), geotagging ? "false" : "true");
  EXPECT_EQ(announced, std::vector<std::string>{"useGeotagging"});
  EXPECT_FALSE(m_presenter->isPresenting());
}

TEST_F(SettingsSheetTest, TheWindowsCleanUpClosesAChangedSheetWithoutSaving) {
  m_host = tk::ViewController::make();
  m_host->view()->setFrame(m_window->bounds());
  m_window->addSubview(m_host->view());
  m_presenter = std::make_unique<SettingsSheetPresenter>();
  std::vector<bool> saved;
  m_presenter->setDismissedHandler([&](bool didSave) { saved.push_back(didSave); });
  m_presenter->dismissWithoutSaving();  // none shows: nothing happens
  EXPECT_TRUE(saved.empty());

  ASSERT_TRUE(m_presenter->present(*m_host));
  m_host->view()->layoutIfNeeded();
  m_sheet = m_presenter->sheet();
  advance(SettingsSheetPresenter::kFadeDuration);
  clickSwitch(Row::Geotagging);
  m_presenter->dismissWithoutSaving();
  advance(SettingsSheetPresenter::kFadeDuration);
  EXPECT_FALSE(m_presenter->isPresenting());
  EXPECT_EQ(saved, std::vector<bool>{false});
  EXPECT_FALSE(storedValue("useGeotagging").isValid());
}

// --- In the window ---

class SettingsSheetWindowTest : public dabwork::testing::ShellTest {
protected:
  void TearDown() override {
    m_delegate.reset();
    ShellTest::TearDown();
  }

  std::unique_ptr<PigmoraAppDelegate> m_delegate;
};

TEST_F(SettingsSheetWindowTest, TheSheetsSwitchesChangeTheSettingsFile) {
  m_delegate = std::make_unique<PigmoraAppDelegate>(nullptr);
  m_delegate->didFinishLaunching();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow& window = *m_delegate->window();
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setSaveType(1);
  settings.setSaveOriginal(false);
  ASSERT_TRUE(settings.saveSettings());

  QAction* open = window.menuAction(MenuIdentifiers::kSettings);
  ASSERT_NE(open, nullptr);
  window.revalidateMenus();
  EXPECT_TRUE(open->isEnabled());
  open->trigger();
  ASSERT_TRUE(window.settingsSheet().isPresenting());
  const std::shared_ptr<SettingsViewController> sheet = window.settingsSheet().sheet();
  QWidget* host = window.editingHost();
  host->window()->resize(1200, 800);
  QApplication::processEvents();
  window.editingHost()->window().layoutIfNeeded();
  advance(SettingsSheetPresenter::kFadeDuration);

  const auto middle = [&](Row row) {
    const tk::View& view = *sheet->switchView(row);
    return view.convertPoint(tk::Point(view.bounds().size.width / 2.0, view.bounds().size.height / 2.0), nullptr);
  };
  clickAt(host, middle(Row::LosslessTiff));
  clickAt(host, middle(Row::SaveOriginal));
  EXPECT_EQ(settings.saveType(), 2);
  EXPECT_TRUE(settings.saveOriginal());
  // Still only in memory until the sheet closes.
  {
    PigmoraAppSettings stored(settings.filePath());
    stored.loadSettings();
    EXPECT_EQ(stored.saveType(), 1);
  }
  clickAt(host, tk::Point(4, 4));
  advance(SettingsSheetPresenter::kFadeDuration);
  EXPECT_FALSE(window.settingsSheet().isPresenting());
  PigmoraAppSettings stored(settings.filePath());
  stored.loadSettings();
  EXPECT_EQ(stored.saveType(), 2);
  EXPECT_TRUE(stored.saveOriginal());
}

// Escape closes the sheet as its close button does: a change made in it is kept.
TEST_F(SettingsSheetWindowTest, EscapeClosesTheSheetAndKeepsItsChanges) {
  m_delegate = std::make_unique<PigmoraAppDelegate>(nullptr);
  m_delegate->didFinishLaunching();
  ASSERT_TRUE(m_delegate->connectScene(1000.0));
  MainWindow& window = *m_delegate->window();
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setSaveOriginal(false);
  ASSERT_TRUE(settings.saveSettings());
  QWidget* host = window.editingHost();
  const auto escape = [&] {
    host->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : host, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : host, &release);
  };
  window.showSettingsSheet();
  ASSERT_TRUE(window.settingsSheet().isPresenting());
  const std::shared_ptr<SettingsViewController> sheet = window.settingsSheet().sheet();
  host->window()->resize(1200, 800);
  QApplication::processEvents();
  window.editingHost()->window().layoutIfNeeded();
  advance(SettingsSheetPresenter::kFadeDuration);
  const tk::View& row = *sheet->switchView(Row::SaveOriginal);
  clickAt(host, row.convertPoint(tk::Point(row.bounds().size.width / 2.0, row.bounds().size.height / 2.0), nullptr));
  ASSERT_TRUE(settings.saveOriginal());

  escape();
  advance(SettingsSheetPresenter::kFadeDuration);
  EXPECT_FALSE(window.settingsSheet().isPresenting());
  PigmoraAppSettings stored(settings.filePath());
  stored.loadSettings();
  EXPECT_TRUE(stored.saveOriginal());
}

}  // namespace
