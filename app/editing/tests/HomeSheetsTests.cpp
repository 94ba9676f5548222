// The home screen's sheets and the wall chooser: the gesture reference's captions, order and idiom texts,
// its layout and the close button with and without a top inset; the about panel's links, dimmed buttons
// and layout; the dismissal by the close button and by a touch on the empty sheet, and nothing without a
// closure; the wall chooser's answers, fonts and colours.

#include <gtest/gtest.h>

#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "app/editing/HomeSheet.h"
#include "app/editing/InfoViewController.h"
#include "app/editing/ReferenceViewController.h"
#include "app/editing/WallSelectionViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"

namespace home_sheets_testing {
namespace {

using editing_testing::EditingTest;

class HomeSheetsTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The monitor is larger than the window: the sheets cover the window.
    AppConstants::setNativeScreenBoundsForTesting(tk::Rect(0, 0, 1600, 1000));
    MakeWindow(1024, 768);
    tk::Application::shared().setURLOpener([this](const QUrl& url) {
      m_opened.push_back(url.toString().toStdString());
      return true;
    });
  }
  void TearDown() override {
    tk::Application::shared().setURLOpener({});
    DeviceUtility::setUserInterfaceIdiomForTesting(std::nullopt);
    AppConstants::resetForTesting();
    EditingTest::TearDown();
  }

  // Fonts are compared by name and size.
  static void ExpectSameFont(const tk::Font& actual, const tk::Font& expected) {
    EXPECT_EQ(actual.fontName(), expected.fontName());
    EXPECT_DOUBLE_EQ(actual.pointSize(), expected.pointSize());
  }
  // A touch going down and lifting at point of the window.
  void Tap(const tk::Point& point) {
    m_window->sendTouch(tk::TouchPhase::Began, point);
    m_window->sendTouch(tk::TouchPhase::Ended, point);
    tk::MainQueue::drain();
  }
  // The centre of view in window coordinates.
  tk::Point CenterInWindow(const tk::View& view) const {
    return view.convertPoint(view.bounds().center(), m_window.get());
  }

  std::vector<std::string> m_opened;
};

// --- The gesture reference ---

TEST_F(HomeSheetsTest, ReferenceCaptionsCarryTheirTextsInOrder) {
  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
  auto sheet = ReferenceViewController::make();
  sheet->loadViewIfNeeded();
  const std::vector<std::string> expected = {
      "Dabwork turns your photos", "Image", "Load from Album", "Click to Crop", "Load from Camera", "Painting",
      "Painting Style", "Drag to adjust detail", "Color Palette", "Drag to adjust strength", "3D Canvas",
      "Drag to adjust strength", "Adjustments", "Drag to adjust", "Signature", "Drag and scroll to move",
      "Shake to Undo", "Shake to undo, redo, reset", "Drag to", "Sharing", "Save Your Painting",
      "Load later to ship/share", "Share Your Painting", "Ship Your Painting", "Click for details"};
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(ReferenceViewController::CaptionCount));
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const auto& label = sheet->caption(static_cast<ReferenceViewController::Caption>(index));
    ASSERT_NE(label, nullptr) << index;
    EXPECT_EQ(label->text(), expected[index]) << index;
  }
  EXPECT_EQ(sheet->loadFromCameraLable()->text(), "Load from Camera");
  // Captions 10 and 12 say the same.
  EXPECT_EQ(sheet->swipeToAdjustStrength0Label()->text(), sheet->swipeToAdjustStrength1Label()->text());
}

TEST_F(HomeSheetsTest, ReferenceOnTheTabletIdiomChangesThreeCaptions) {
  // The desktop answers the tablet idiom.
  ASSERT_TRUE(DeviceUtility::isIPad());
  auto sheet = ReferenceViewController::make();
  sheet->loadViewIfNeeded();
  EXPECT_EQ(sheet->shakeToUndoLabel()->text(), "Undo, Redo, Reset");
  EXPECT_EQ(sheet->shakeToUndoRedoResetLabel()->text(), "Click and hold undo");
  EXPECT_EQ(sheet->oneFingerSwipeToLabel()->text(), "While painting, drag");
  EXPECT_EQ(sheet->signatureLabel()->text(), "Signature");
  EXPECT_EQ(sheet->sharingLabel()->text(), "Sharing");
}

TEST_F(HomeSheetsTest, ReferenceSpeaksOfClicksDragsAndScrolls) {
  // The desktop's tablet idiom and the other one: no caption names a touch gesture.
  for (const bool tablet : {true, false}) {
    DeviceUtility::setUserInterfaceIdiomForTesting(tablet ? DeviceUtility::kUserInterfaceIdiomTablet
                                                          : DeviceUtility::kUserInterfaceIdiomPhone);
    auto sheet = ReferenceViewController::make();
    sheet->loadViewIfNeeded();
    for (std::size_t index = 0; index < ReferenceViewController::CaptionCount; ++index) {
      const tk::Label& label = *sheet->caption(static_cast<ReferenceViewController::Caption>(index));
      EXPECT_FALSE(tk::testing::speaksOfTouch(label.text())) << tablet << " " << label.text();
      // The heading and every caption whole in their places.
      EXPECT_TRUE(tk::testing::showsWholeText(label)) << tablet;
    }
  }
}

TEST_F(HomeSheetsTest, SheetsCoverTheKeyWindow) {
  EXPECT_EQ(home_sheet::sheetBounds(), tk::Rect(0, 0, 1024, 768));
}

TEST_F(HomeSheetsTest, ReferenceLaysItselfOutOverTheWindow) {
  auto sheet = ReferenceViewController::make();
  sheet->loadViewIfNeeded();
  EXPECT_EQ(sheet->view()->frame(), tk::Rect(0, 0, 1024, 768));
  EXPECT_EQ(sheet->scrollView()->center(), tk::Point(512, 384));
  EXPECT_FALSE(sheet->view()->backgroundColor().has_value() && sheet->view()->backgroundColor()->alpha() > 0.0);
  EXPECT_EQ(sheet->scrollView()->contentSize(), sheet->referenceView()->bounds().size);
  EXPECT_EQ(sheet->referenceView()->superview(), sheet->scrollView().get());
  EXPECT_DOUBLE_EQ(sheet->dismissButton()->alpha(), 0.6);
  // The clear button lies beneath everything and covers the sheet.
  ASSERT_FALSE(sheet->view()->subviews().empty());
  EXPECT_EQ(sheet->view()->subviews().front(), sheet->backgroundDismissButton());
  EXPECT_EQ(sheet->backgroundDismissButton()->frame(), sheet->view()->bounds());
  // No top inset on the desktop: the close button keeps its place, the scroll view has no inset.
  EXPECT_EQ(sheet->dismissButton()->frame(), tk::Rect(home_sheet::kCloseButtonMargin, home_sheet::kCloseButtonMargin,
                                                      home_sheet::kCloseButtonSide, home_sheet::kCloseButtonSide));
  EXPECT_EQ(sheet->scrollView()->contentInset(), tk::EdgeInsets());
  EXPECT_EQ(sheet->scrollView()->contentOffset(), tk::Point(0, 0));
}

TEST_F(HomeSheetsTest, ReferenceMovesBelowATopInset) {
  auto sheet = ReferenceViewController::make();
  sheet->loadViewIfNeeded();
  const tk::Rect before = sheet->dismissButton()->frame();
  sheet->applyTopSafeAreaInset(44.0);
  const tk::Rect after = sheet->dismissButton()->frame();
  EXPECT_DOUBLE_EQ(after.origin.x, before.origin.x - 12.0);
  EXPECT_DOUBLE_EQ(after.origin.y, before.origin.y + 12.0 + 44.0);
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(sheet->scrollView()->contentInset(), tk::EdgeInsets(18, 0, 0, 0));
  EXPECT_EQ(sheet->scrollView()->contentOffset(), tk::Point(0, -18));
}

TEST_F(HomeSheetsTest, ReferenceDismissesFromTheCloseButtonAndTheEmptySheet) {
  auto sheet = ReferenceViewController::make();
  m_window->addSubview(sheet->view());
  int dismissed = 0;
  sheet->setDismissBlock([&dismissed] { ++dismissed; });
  Tap(CenterInWindow(*sheet->dismissButton()));
  EXPECT_EQ(dismissed, 1);
  // Far right of the drawing, where nothing but the clear button lies.
  Tap(tk::Point(1000, 700));
  EXPECT_EQ(dismissed, 2);
  // A touch on a caption of the drawing is the scroll view's, not a dismissal.
  Tap(CenterInWindow(*sheet->paintingStyleLabel()));
  EXPECT_EQ(dismissed, 2);
}

TEST_F(HomeSheetsTest, ReferenceWithoutAClosureDoesNothing) {
  auto sheet = ReferenceViewController::make();
  m_window->addSubview(sheet->view());
  Tap(tk::Point(1000, 700));
  Tap(CenterInWindow(*sheet->dismissButton()));
  sheet->dismissTouched();
  EXPECT_TRUE(sheet->view()->superview() != nullptr);
}

// --- The about panel ---

TEST_F(HomeSheetsTest, InfoLaysItselfOut) {
  auto sheet = InfoViewController::make();
  sheet->loadViewIfNeeded();
  EXPECT_EQ(sheet->view()->frame(), tk::Rect(0, 0, 1024, 768));
  EXPECT_EQ(sheet->infoBackgroundView()->center(), tk::Point(512, 384));
  EXPECT_EQ(sheet->moreAppsButton()->titleForState(tk::ControlState::Normal), "More Apps by Quorvane");
  ExpectSameFont(sheet->moreAppsButton()->titleLabel()->font(), AppAppearance::defaultFont());
  ASSERT_EQ(sheet->buttons().size(), 5u);
  for (const auto& button : sheet->buttons()) EXPECT_DOUBLE_EQ(button->alpha(), 0.6);
  EXPECT_DOUBLE_EQ(sheet->dismissButton()->alpha(), 0.6);
  EXPECT_EQ(sheet->view()->subviews().front(), sheet->backgroundDismissButton());
  EXPECT_EQ(sheet->backgroundDismissButton()->frame(), sheet->view()->bounds());
  EXPECT_EQ(sheet->dismissButton()->frame(), tk::Rect(home_sheet::kCloseButtonMargin, home_sheet::kCloseButtonMargin,
                                                      home_sheet::kCloseButtonSide, home_sheet::kCloseButtonSide));
}

TEST_F(HomeSheetsTest, InfoMovesItsCloseButtonBelowATopInset) {
  auto sheet = InfoViewController::make();
  sheet->loadViewIfNeeded();
  sheet->applyTopSafeAreaInset(0.0);
  EXPECT_EQ(sheet->dismissButton()->frame().origin, tk::Point(20, 20));
  sheet->applyTopSafeAreaInset(30.0);
  EXPECT_EQ(sheet->dismissButton()->frame().origin, tk::Point(8, 62));
}

TEST_F(HomeSheetsTest, InfoLinksOpenTheirAddressesAndLeaveTheSheetOpen) {
  auto sheet = InfoViewController::make();
  m_window->addSubview(sheet->view());
  int dismissed = 0;
  sheet->setDismissBlock([&dismissed] { ++dismissed; });
  for (const auto& button : sheet->buttons()) Tap(CenterInWindow(*button));
  Tap(CenterInWindow(*sheet->moreAppsButton()));
  tk::MainQueue::drain();
  const std::vector<std::string> expected = {
      InfoViewController::appAddress().toString().toStdString(),
      InfoViewController::mailAddress().toString().toStdString(),
      InfoViewController::instagramAddress().toString().toStdString(),
      InfoViewController::twitterAddress().toString().toStdString(),
      InfoViewController::facebookAddress().toString().toStdString(),
      InfoViewController::moreAppsAddress().toString().toStdString()};
  EXPECT_EQ(m_opened, expected);
  EXPECT_EQ(dismissed, 0);
  EXPECT_EQ(InfoViewController::mailAddress().scheme(), "mailto");
  for (const QUrl& url : {InfoViewController::appAddress(), InfoViewController::instagramAddress(),
                          InfoViewController::twitterAddress(), InfoViewController::facebookAddress(),
                          InfoViewController::moreAppsAddress()})
    EXPECT_EQ(url.scheme(), "https");
}

TEST_F(HomeSheetsTest, InfoDismissesFromTheCloseButtonAndTheEmptySheet) {
  auto sheet = InfoViewController::make();
  m_window->addSubview(sheet->view());
  int dismissed = 0;
  sheet->setDismissBlock([&dismissed] { ++dismissed; });
  Tap(CenterInWindow(*sheet->dismissButton()));
  EXPECT_EQ(dismissed, 1);
  Tap(tk::Point(900, 100));
  EXPECT_EQ(dismissed, 2);
  // The panel itself is not the empty sheet.
  Tap(CenterInWindow(*sheet->infoBackgroundView()));
  EXPECT_EQ(dismissed, 2);
}

TEST_F(HomeSheetsTest, InfoWithoutAClosureDoesNothing) {
  auto sheet = InfoViewController::make();
  m_window->addSubview(sheet->view());
  Tap(tk::Point(900, 100));
  sheet->dismissTouched();
  EXPECT_TRUE(m_opened.empty());
}

// --- The wall chooser ---

TEST_F(HomeSheetsTest, WallChooserAnswersThroughItsClosure) {
  auto chooser = WallSelectionViewController::make();
  m_window->addSubview(chooser->view());
  std::vector<bool> answers;
  chooser->setWallSelectionBlock([&answers](bool emptyWall) { answers.push_back(emptyWall); });
  Tap(CenterInWindow(*chooser->emptyWallButton()));
  Tap(CenterInWindow(*chooser->wallWithItemsButton()));
  chooser->cancelTouched();
  chooser->resetTouched();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  // A choice leaves the chooser where it is.
  EXPECT_EQ(chooser->view()->superview(), m_window.get());
}

TEST_F(HomeSheetsTest, WallChooserWithoutAClosureDoesNothing) {
  auto chooser = WallSelectionViewController::make();
  m_window->addSubview(chooser->view());
  Tap(CenterInWindow(*chooser->emptyWallButton()));
  Tap(CenterInWindow(*chooser->wallWithItemsButton()));
  chooser->emptyWallButtonTouched();
  chooser->wallWithItemsButtonTouched();
  EXPECT_FALSE(chooser->wallSelectionBlock());
}

TEST_F(HomeSheetsTest, WallChooserUsesTheTitleFontAndTheHighlightColour) {
  auto chooser = WallSelectionViewController::make();
  chooser->loadViewIfNeeded();
  const tk::Font font = AppAppearance::defaultTitleFont();
  ExpectSameFont(chooser->wallLabel()->font(), font);
  for (const auto& button : {chooser->emptyWallButton(), chooser->wallWithItemsButton()}) {
    ExpectSameFont(button->titleLabel()->font(), font);
    EXPECT_EQ(button->titleColorForState(tk::ControlState::Normal), AppAppearance::defaultHighlightColor());
  }
  ASSERT_NE(chooser->wallImageView()->image(), nullptr);
  EXPECT_NE(chooser->backgroundView(), nullptr);
}

}  // namespace
}  // namespace home_sheets_testing
