#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/help/HelpCardViews.h"
#include "app/help/HelpViewController.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/utilities/TransitionUtility.h"
#include "app/utilities/ViewUtility.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace HelpViewControllerTests {

using tk::Point;
using tk::Rect;

class HelpViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    PigmoraAppSettings::useFileForTesting(m_folder.filePath("settings.ini"));
    // The card of ordering is the one of a program that has a print store.
    PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>("https://store.example", "key"));
    ViewUtility::resetForTesting();
    TransitionUtility::resetForTesting();
    m_window = tk::Window::make(Rect(0, 0, 800, 600));
    m_window->makeKeyAndVisible();
    m_holder = tk::View::make(Rect(100, 50, 600, 500));
    m_window->addSubview(m_holder);
    m_asking = tk::View::make(Rect(40, 60, 200, 100));
    m_holder->addSubview(m_asking);
  }
  void TearDown() override {
    // The shared presenter ends every test without a card.
    tapUntilGone();
    PrintStoreSettings::install(nullptr);
    ViewUtility::resetForTesting();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  static HelpViewController& presenter() { return HelpViewController::sharedInstance(); }
  void tap() {
    const Point at(10, 10);
    m_window->sendTouch(tk::TouchPhase::Began, at);
    m_window->sendTouch(tk::TouchPhase::Ended, at);
    tk::MainQueue::drain();
  }
  void tapUntilGone() {
    for (int i = 0; i < 10 && (presenter().isShowingHelp() || ViewUtility::fullScreenView()); ++i) {
      if (presenter().isShowingHelp()) presenter().dismissHelpView();
      advance(1.0);
    }
  }
  bool storedShipFlag() {
    QSettings stored(m_folder.filePath("settings.ini"), QSettings::IniFormat);
    const QStringList groups = stored.childGroups();
    for (const QString& group : groups) {
      stored.beginGroup(group);
      if (stored.contains("helpShownShip")) {
        const bool value = stored.value("helpShownShip").toBool();
        stored.endGroup();
        return value;
      }
      stored.endGroup();
    }
    return stored.value("helpShownShip").toBool();
  }

  QTemporaryDir m_folder;
  tk::WindowPtr m_window;
  tk::ViewPtr m_holder;
  tk::ViewPtr m_asking;
};

TEST_F(HelpViewControllerTest, OnlyTheShipHelpIsStillDueAndOnlyUntilItWasShown) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  for (int type : {0, 1, 2, 4, 5, 6, 7, 8, 9, -1, 100}) EXPECT_TRUE(presenter().helpTypeHasShown(type)) << type;
  EXPECT_FALSE(presenter().helpTypeHasShown(HelpType::Ship));
  settings.setHelpShownShip(true);
  EXPECT_TRUE(presenter().helpTypeHasShown(HelpType::Ship));
  settings.setHelpShownShip(false);
}

// Without a print store the ship help says how to name one, on every opening, and is not counted as the
// card of ordering, which still shows once a store is named.
TEST_F(HelpViewControllerTest, WithoutAPrintStoreTheShipHelpSaysHowToNameOneEveryTime) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  settings.setHelpShownShip(true);
  PrintStoreSettings::install(nullptr);
  EXPECT_FALSE(presenter().helpTypeHasShown(HelpType::Ship));
  for (int time = 0; time < 2; ++time) {
    presenter().presentHelpType(HelpType::Ship, m_asking.get());
    ASSERT_TRUE(presenter().isShowingHelp()) << time;
    auto* card = dynamic_cast<HelpShipView*>(presenter().helpView().get());
    ASSERT_NE(card, nullptr);
    const std::string text = card->label()->text();
    EXPECT_NE(text.find("No print store is named"), std::string::npos) << text;
    EXPECT_NE(text.find("[PrintStore]"), std::string::npos) << text;
    EXPECT_NE(text.find("address=https://"), std::string::npos) << text;
    EXPECT_EQ(text.find("Teloprint"), std::string::npos) << "no partner is named: " << text;
    tap();
    advance(1.0);
    EXPECT_FALSE(presenter().isShowingHelp());
  }
  settings.setHelpShownShip(false);
  presenter().presentHelpType(HelpType::Ship, m_asking.get());
  tapUntilGone();
  EXPECT_FALSE(settings.helpShownShip()) << "the card of ordering is still due once a store is named";
  PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>("https://store.example", "key"));
  presenter().presentHelpType(HelpType::Ship, m_asking.get());
  ASSERT_TRUE(presenter().isShowingHelp());
  EXPECT_EQ(dynamic_cast<HelpShipView*>(presenter().helpView().get())->label()->text(), HelpShipView::kText);
}

TEST_F(HelpViewControllerTest, TheNoStoreTextNamesTheSettingsFileFromTheHomeFolder) {
  const QString home = QDir::homePath();
  EXPECT_EQ(HelpShipView::text(false, home + "/.config/Dabwork/Dabwork.ini").toStdString(),
            "No print store is named yet, so prints cannot be ordered. To name one, add its address to "
            "~/.config/Dabwork/Dabwork.ini:\n[PrintStore]\naddress=https://store.example\nkey=what the store gave you");
  EXPECT_TRUE(HelpShipView::text(false, "/etc/dabwork.ini").contains("add its address to /etc/dabwork.ini:"));
  EXPECT_EQ(HelpShipView::text(true, "/etc/dabwork.ini").toStdString(), HelpShipView::kText);
}

TEST_F(HelpViewControllerTest, ATypeThatCountsAsShownCompletesAtOnceWithTrueAndShowsNothing) {
  std::vector<bool> heard;
  presenter().presentHelpType(HelpType::New, m_asking.get(), [&](bool finished) { heard.push_back(finished); });
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_FALSE(presenter().isShowingHelp());
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
}

TEST_F(HelpViewControllerTest, TheShipHelpShowsCentredOnTheDimmedWindowOnceAndATapTakesItAway) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  ASSERT_FALSE(settings.helpShownShip());
  std::vector<bool> heard;
  presenter().presentHelpType(HelpType::Ship, m_asking.get(), [&](bool finished) { heard.push_back(finished); });
  ASSERT_TRUE(presenter().isShowingHelp());
  EXPECT_NE(dynamic_cast<HelpShipView*>(presenter().helpView().get()), nullptr);
  EXPECT_EQ(presenter().presentingView(), m_asking.get());
  tk::ViewPtr dimming = ViewUtility::fullScreenView();
  ASSERT_NE(dimming, nullptr);
  EXPECT_EQ(dimming->superview(), m_window.get());
  EXPECT_NEAR(dimming->backgroundColor()->alpha(), 0.4, 1e-9);
  advance(1.0);
  // The container sits on the dimming, centred on the asking view (its centre in the window: 100 + 140,
  // 50 + 110), as large as the card, in the card's colour.
  const tk::ViewPtr& container = presenter().view();
  EXPECT_EQ(container->superview(), dimming.get());
  EXPECT_EQ(container->center(), Point(240, 160));
  EXPECT_EQ(container->bounds().size, tk::Size(HelpShipView::kShipCardWidth, HelpShipView::kShipCardHeight));
  EXPECT_EQ(container->backgroundColor(), presenter().helpView()->defaultBackgroundColor());
  EXPECT_DOUBLE_EQ(container->layer().cornerRadius(), HelpViewController::kCornerRadius);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(settings.helpShownShip());

  tap();
  advance(1.0);
  EXPECT_FALSE(presenter().isShowingHelp());
  EXPECT_EQ(container->superview(), nullptr);
  EXPECT_EQ(dimming->superview(), nullptr);
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
  EXPECT_EQ(heard, std::vector<bool>{true});
  // The flag is set and kept for the next start.
  EXPECT_TRUE(settings.helpShownShip());
  EXPECT_TRUE(storedShipFlag());

  // Asked again: at once, nothing shown.
  presenter().presentHelpType(HelpType::Ship, m_asking.get(), [&](bool finished) { heard.push_back(finished); });
  EXPECT_EQ(heard, (std::vector<bool>{true, true}));
  EXPECT_FALSE(presenter().isShowingHelp());
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
}

TEST_F(HelpViewControllerTest, TheShownCardPlaysItsLoop) {
  presenter().presentHelpType(HelpType::Ship, m_asking.get());
  auto* card = dynamic_cast<HelpShipView*>(presenter().helpView().get());
  ASSERT_NE(card, nullptr);
  const tk::View& ship = *card->shipImageView();
  double highest = 0.0;
  for (int step = 0; step < 35; ++step) {
    advance(0.1);
    highest = std::max(highest, ship.layer().presentation().opacity);
  }
  EXPECT_NEAR(highest, 1.0, 1e-6);
}

TEST_F(HelpViewControllerTest, TheEditingScreensChainsAndEmptyOrForeignTypesShowNothing) {
  const std::vector<std::vector<int>> chains{{5, 6, 7}, {5, 6, 7, 8}, {}, {9}, {-1}};
  for (const std::vector<int>& chain : chains) {
    presenter().presentHelpTypes(chain, m_asking.get());
    EXPECT_FALSE(presenter().isShowingHelp());
    EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
  }
  // Types 9 and -1 change no flag.
  const QStringList keys = PigmoraAppSettings::settingsKeys();
  presenter().setHelpTypeHasShown(9);
  presenter().setHelpTypeHasShown(-1);
  EXPECT_FALSE(PigmoraAppSettings::sharedInstance().helpShownShip());
  EXPECT_FALSE(PigmoraAppSettings::sharedInstance().helpShownEdit());
  EXPECT_FALSE(PigmoraAppSettings::sharedInstance().helpShownVideo());
}

TEST_F(HelpViewControllerTest, EachTypeSetsItsOwnFlag) {
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  const struct {
    int type;
    bool (PigmoraAppSettings::*flag)() const;
  } cases[] = {{0, &PigmoraAppSettings::helpShownEdit},          {1, &PigmoraAppSettings::helpShownSign},
               {2, &PigmoraAppSettings::helpShownIntro},         {3, &PigmoraAppSettings::helpShownShip},
               {4, &PigmoraAppSettings::helpShownNew3Point9Point3}, {5, &PigmoraAppSettings::helpShownEditAdjust},
               {6, &PigmoraAppSettings::helpShownPan},           {7, &PigmoraAppSettings::helpShownUndo},
               {8, &PigmoraAppSettings::helpShownVideo}};
  for (const auto& c : cases) {
    EXPECT_FALSE((settings.*c.flag)()) << c.type;
    presenter().setHelpTypeHasShown(c.type);
    EXPECT_TRUE((settings.*c.flag)()) << c.type;
  }
}

TEST_F(HelpViewControllerTest, TheHelpMenusChainShowsEveryCardInTurnOnOneDimming) {
  presenter().showHelpTypes({5, 6, 7}, m_asking.get());
  tk::ViewPtr dimming = ViewUtility::fullScreenView();
  ASSERT_NE(dimming, nullptr);
  const std::vector<int> expected{5, 6, 7};
  for (std::size_t index = 0; index < expected.size(); ++index) {
    ASSERT_TRUE(presenter().isShowingHelp()) << index;
    EXPECT_EQ(presenter().helpType(), expected[index]);
    EXPECT_EQ(presenter().nextHelpType(), index + 1 < expected.size() ? expected[index + 1] : HelpType::None);
    EXPECT_EQ(ViewUtility::fullScreenView(), dimming);
    advance(1.0);
    tap();
    advance(1.0);
  }
  EXPECT_FALSE(presenter().isShowingHelp());
  EXPECT_EQ(dimming->superview(), nullptr);
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
  EXPECT_TRUE(PigmoraAppSettings::sharedInstance().helpShownUndo());
}

// A chained card followed only by types that count as shown leaves nothing to show on the dimming: the
// dimming goes with it, and the window takes taps again.
TEST_F(HelpViewControllerTest, AChainEndingOnATypeAlreadyShownTakesItsDimmingAway) {
  std::vector<bool> heard;
  presenter().presentHelpType(HelpType::Ship, HelpType::Pan, m_asking.get(), [&](bool f) { heard.push_back(f); });
  tk::ViewPtr dimming = ViewUtility::fullScreenView();
  ASSERT_NE(dimming, nullptr);
  advance(1.0);
  tap();
  advance(1.0);
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_FALSE(presenter().isShowingHelp());
  EXPECT_EQ(dimming->superview(), nullptr);
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);

  // The same through a chain.
  PigmoraAppSettings::sharedInstance().setHelpShownShip(false);
  presenter().presentHelpTypes({HelpType::Ship, HelpType::Pan, HelpType::Undo}, m_asking.get());
  dimming = ViewUtility::fullScreenView();
  ASSERT_NE(dimming, nullptr);
  advance(1.0);
  tap();
  advance(1.0);
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
  EXPECT_EQ(dimming->superview(), nullptr);
}

TEST_F(HelpViewControllerTest, ARequestWhileACardShowsIsRefusedAndASecondTapDoesNotDismissTwice) {
  presenter().showHelpTypes({HelpType::Pan}, m_asking.get());
  ASSERT_TRUE(presenter().isShowingHelp());
  const HelpViewPtr first = presenter().helpView();
  std::optional<bool> refused;
  presenter().showHelpTypes({HelpType::Undo}, m_asking.get());
  presenter().presentHelpType(HelpType::Ship, m_asking.get(), [&](bool finished) { refused = finished; });
  EXPECT_EQ(presenter().helpView(), first);
  EXPECT_EQ(refused, std::optional<bool>(false));
  advance(1.0);
  presenter().dismissHelpView();
  presenter().dismissHelpView();
  advance(1.0);
  EXPECT_FALSE(presenter().isShowingHelp());
  EXPECT_EQ(ViewUtility::fullScreenView(), nullptr);
  EXPECT_FALSE(PigmoraAppSettings::sharedInstance().helpShownShip());
}

TEST_F(HelpViewControllerTest, EveryTypeHasItsCardAndOtherTypesNone) {
  EXPECT_NE(dynamic_cast<HelpSwipeView*>(HelpViewController::helpViewForType(0).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpSignView*>(HelpViewController::helpViewForType(1).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpIntroView*>(HelpViewController::helpViewForType(2).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpShipView*>(HelpViewController::helpViewForType(3).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpNewView*>(HelpViewController::helpViewForType(4).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpSwipeView*>(HelpViewController::helpViewForType(5).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpPanView*>(HelpViewController::helpViewForType(6).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpUndoView*>(HelpViewController::helpViewForType(7).get()), nullptr);
  EXPECT_NE(dynamic_cast<HelpVideoView*>(HelpViewController::helpViewForType(8).get()), nullptr);
  EXPECT_EQ(HelpViewController::helpViewForType(9), nullptr);
  EXPECT_EQ(HelpViewController::helpViewForType(-1), nullptr);
}

}  // namespace HelpViewControllerTests
