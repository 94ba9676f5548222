// The what's-new sheet: when it is due (the build's version against the stored one), what Continue and
// Return store, the rows and their fallback picture, the rows' layout and scaling, and the two-line
// adjustment of a row.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <string>

#include "app/help/WhatsNewItemViewController.h"
#include "app/help/WhatsNewSheet.h"
#include "app/help/WhatsNewViewController.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "app/shell/PigmoraAppSettings.h"
#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"

namespace {

class WhatsNewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    tk::Image::addResourceDirectory(BundleImageResourceLoader::IconDirectory(DABWORK_TEST_RESOURCE_DIR));
    ASSERT_TRUE(m_folder.isValid());
    m_previousVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.3.0"));
  }
  void TearDown() override {
    QCoreApplication::setApplicationVersion(m_previousVersion);
    ToolkitTest::TearDown();
  }

  QTemporaryDir m_folder;
  PigmoraAppSettings m_settings{m_folder.filePath("settings.ini")};
  QString m_previousVersion;
};

TEST(WhatsNewVersionTest, ShorteningDropsOnlyTrailingZeroParts) {
  const struct {
    const char* version;
    const char* shortened;
  } cases[] = {{"4.3.0", "4.3"}, {"4.0.0", "4"}, {"1.0", "1"}, {"4.10", "4.10"}, {"4.3.1", "4.3.1"}, {"10.0", "10"},
               {"", ""}, {".0", ""}};
  for (const auto& each : cases)
    EXPECT_EQ(WhatsNewViewController::shortenedVersionNumberString(each.version), each.shortened) << each.version;
}

TEST(WhatsNewVersionTest, DueOnlyWhenTheRunningVersionOrdersAfterTheStoredOne) {
  const struct {
    const char* stored;
    bool due;
  } cases[] = {{"1.0", true}, {"4.2.9", true}, {"4.2", true}, {"4.3", false}, {"4.3.0", false},
               {"4.3.2", false}, {"4.10", false}, {"10.0", false}};
  for (const auto& each : cases)
    EXPECT_EQ(WhatsNewViewController::shouldShowWhatsNew("4.3.0", each.stored), each.due) << each.stored;
  // Runs of digits compare as numbers, not as text.
  EXPECT_TRUE(WhatsNewViewController::shouldShowWhatsNew("4.10", "4.9"));
  EXPECT_FALSE(WhatsNewViewController::shouldShowWhatsNew("4.9", "4.10"));
  // A program that does not know its version shows nothing.
  EXPECT_FALSE(WhatsNewViewController::shouldShowWhatsNew("", "1.0"));
}

TEST_F(WhatsNewTest, DueOncePerVersionOfTheBuild) {
  WhatsNewSheet source(&m_settings);
  EXPECT_EQ(m_settings.whatsNewVersion(), "1.0");
  EXPECT_TRUE(source.shouldShowWhatsNew());
  // Continue stores the running version: the sheet is no longer due, for the stored settings as well.
  bool continued = false;
  tk::ViewControllerPtr sheet = source.makeWhatsNewSheet([&] { continued = true; });
  static_cast<WhatsNewViewController&>(*sheet).continueButton()->sendActionsForControlEvents(
      tk::ControlEvents::TouchUpInside);
  EXPECT_TRUE(continued);
  EXPECT_EQ(m_settings.whatsNewVersion(), "4.3.0");
  EXPECT_FALSE(source.shouldShowWhatsNew());
  PigmoraAppSettings reread(m_folder.filePath("settings.ini"));
  reread.loadSettings();
  EXPECT_EQ(reread.whatsNewVersion(), "4.3.0");
  // A later build is due again, once.
  QCoreApplication::setApplicationVersion(QStringLiteral("4.4.0"));
  EXPECT_TRUE(source.shouldShowWhatsNew());
  source.didShowWhatsNew();
  EXPECT_FALSE(source.shouldShowWhatsNew());
}

TEST_F(WhatsNewTest, ReturnContinuesLikeTheButton) {
  WhatsNewViewControllerPtr sheet = WhatsNewViewController::whatsNewViewController(&m_settings);
  int continued = 0;
  sheet->setContinueBlock([&] { ++continued; });
  const std::vector<tk::KeyCommandPtr> keys = sheet->keyCommands();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.front()->input(), "\r");
  EXPECT_EQ(keys.front()->modifierFlags(), 0u);
  keys.front()->perform();
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(m_settings.whatsNewVersion(), "4.3.0");
}

TEST_F(WhatsNewTest, TheSheetReadsOnItsOwnGround) {
  WhatsNewViewControllerPtr sheet = WhatsNewViewController::whatsNewViewController(&m_settings);
  EXPECT_EQ(sheet->headerLabel()->text(), "What's New in Dabwork Pro");
  EXPECT_EQ(sheet->continueButton()->titleForState(tk::ControlState::Normal).value_or(""), "Continue");
  EXPECT_DOUBLE_EQ(sheet->view()->layer().cornerRadius(), WhatsNewViewController::kCornerRadius);
  double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0;
  ASSERT_TRUE(sheet->view()->backgroundColor().has_value());
  sheet->view()->backgroundColor()->getRed(&red, &green, &blue, &alpha);
  EXPECT_EQ(alpha, 1.0);
}

TEST_F(WhatsNewTest, FourRowsWithOurSymbolsAndTheFallbackForAnUnknownName) {
  const auto rows = WhatsNewViewController::whatsNewFeatures();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]->titleLabel()->text(), "Optimized for Linux");
  EXPECT_EQ(rows[1]->titleLabel()->text(), "New Adjustments");
  EXPECT_EQ(rows[2]->titleLabel()->text(), "Improved Signatures");
  EXPECT_EQ(rows[3]->titleLabel()->text(), "And More!");
  EXPECT_EQ(rows[3]->descriptionLabel()->text(), "Visual quality improvements, bug fixes, and more.");
  for (const auto& row : rows) {
    ASSERT_NE(row->symbolImageView()->image(), nullptr) << row->titleLabel()->text();
    EXPECT_EQ(row->symbolImageView()->image()->renderingMode(), tk::Image::RenderingMode::AlwaysTemplate);
  }
  const auto unknown = WhatsNewItemViewController::whatsNewItem("T", "S", std::string("no.such.symbol"));
  ASSERT_NE(unknown->symbolImageView()->image(), nullptr);
  EXPECT_EQ(unknown->symbolImageView()->image()->renderingMode(), tk::Image::RenderingMode::AlwaysTemplate);
  EXPECT_EQ(unknown->symbolImageView()->image()->pixels(),
            tk::Image::named(WhatsNewItemViewController::kFallbackSymbolName)->pixels());
}

TEST_F(WhatsNewTest, RowsThatOverflowAreScaledFromTheTopCentreAndRowsThatFitAreNot) {
  WhatsNewViewControllerPtr sheet = WhatsNewViewController::whatsNewViewController(&m_settings);
  tk::View& area = *sheet->itemBackgroundView();
  const double row = WhatsNewItemViewController::kRowHeight;
  const double spacing = WhatsNewViewController::kRowSpacing;
  const double needed = 4.0 * row + 3.0 * spacing;
  // Fits: no scale; rows 10 points apart, centred.
  area.setFrame(tk::Rect(0.0, 80.0, 520.0, needed + 20.0));
  sheet->layoutItemViewControllers();
  ASSERT_EQ(area.subviews().size(), 4u);
  EXPECT_EQ(area.transform(), tk::AffineTransform::identity());
  EXPECT_DOUBLE_EQ(area.subviews()[1]->frame().origin.y, row + spacing);
  EXPECT_DOUBLE_EQ(area.subviews()[1]->frame().midX(), 260.0);
  // Too low: scaled to fit, anchored at the top centre.
  area.setFrame(tk::Rect(0.0, 80.0, 520.0, needed / 2.0));
  sheet->layoutItemViewControllers();
  EXPECT_DOUBLE_EQ(area.transform().a, 0.5);
  EXPECT_DOUBLE_EQ(area.frame().minY(), 80.0);
  EXPECT_DOUBLE_EQ(area.frame().midX(), 260.0);
}

TEST_F(WhatsNewTest, ARelayoutFollowsASizeChangeOnly) {
  WhatsNewViewControllerPtr sheet = WhatsNewViewController::whatsNewViewController(&m_settings);
  sheet->viewWillLayoutSubviews();
  const int first = sheet->layoutCount();
  EXPECT_EQ(first, 1);
  sheet->viewWillLayoutSubviews();
  EXPECT_EQ(sheet->layoutCount(), first);
  sheet->view()->setFrame(tk::Rect(0.0, 0.0, 500.0, 460.0));
  sheet->viewWillLayoutSubviews();
  EXPECT_EQ(sheet->layoutCount(), first + 1);
}

TEST_F(WhatsNewTest, OnlyATwoLineSentenceMovesTheLabels) {
  const struct {
    std::string sentence;
    int lines;
  } cases[] = {{"Short.", 1},
               {"Fine-tune your art with the new Realism, Texture, Sheen, and Vignette adjustments.", 2},
               {std::string(60, 'w') + " " + std::string(60, 'w') + " " + std::string(60, 'w'), 3}};
  for (const auto& each : cases) {
    auto item = WhatsNewItemViewController::whatsNewItem("Title", each.sentence, tk::ImagePtr());
    const tk::Rect title = item->titleLabel()->frame();
    const tk::Rect description = item->descriptionLabel()->frame();
    ASSERT_EQ(item->descriptionLineCount() == 2, each.lines == 2) << each.sentence;
    item->viewWillAppear(false);
    item->viewWillAppear(false);  // once only
    EXPECT_TRUE(item->labelsAdjusted());
    const double titleShift = each.lines == 2 ? WhatsNewItemViewController::kTwoLineTitleShift : 0.0;
    const double descriptionShift = each.lines == 2 ? -WhatsNewItemViewController::kTwoLineDescriptionShift : 0.0;
    EXPECT_DOUBLE_EQ(item->titleLabel()->frame().origin.y, title.origin.y + titleShift);
    EXPECT_DOUBLE_EQ(item->descriptionLabel()->frame().origin.y, description.origin.y + descriptionShift);
  }
}

}  // namespace
