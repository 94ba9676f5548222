// The canvas-print sheet through the desktop window around the real editing screen: its size from the
// editing column, one sheet for two quick requests, the share screen arriving with its ship panel open
// and the painting on the wall, and Cancel taking the sheet away. The print store is a fake of our own.

#include <gtest/gtest.h>

#include "app/editing/EditingShellScreens.h"
#include "app/editing/tests/WindowCommandsTest.h"
#include "app/help/HelpViewController.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/sharing/ShareViewController.h"
#include "app/sharing/testsupport/FakePrintStore.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/WindowShareCommands.h"
#include "app/utilities/NetworkUtility.h"
#include "platform/toolkit/controllers/NavigationController.h"

namespace window_ship_testing {
namespace {

using editing_testing::WindowCommandsTest;

class WindowShipTest : public WindowCommandsTest {
protected:
  WindowShipTest() : WindowCommandsTest(1600, 1000) {}

  void BeforeWindow() override {
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    NetworkUtility::setReachabilityForTesting(NetworkUtility::Reachability::Online);
    ASSERT_TRUE(m_store.start());
    m_store.expectKey("window-ship-key");
    // The fake store speaks plain http on the loopback.
    PrintStoreSettings::allowLoopbackHttpForTesting(true);
    PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>(m_store.origin(), "window-ship-key"));
    CanvasShareUtility::sharedInstance().clearProductInfo();
  }
  void AfterWindow() override {
    PrintStoreSettings::install(nullptr);
    PrintStoreSettings::allowLoopbackHttpForTesting(false);
    NetworkUtility::setReachabilityForTesting(std::nullopt);
  }

  WindowShareCommands& ship() { return m_commands->shareCommands(); }
  FakePrintStore m_store;
};

TEST_F(WindowShipTest, TheSheetIsThreeQuartersOfTheColumnsSmallerSideWithinItsBounds) {
  const struct {
    tk::Size column;
    double side;
  } rows[] = {{{1600, 1000}, 750}, {{800, 600}, 680.58}, {{3000, 2400}, 1592}, {{1000, 1600}, 750}};
  for (const auto& row : rows)
    EXPECT_EQ(WindowShareCommands::shipSheetSize(row.column), tk::Size(row.side, row.side)) << row.column.width;
}

TEST_F(WindowShipTest, ShipOpensOneSheetWithTheShipPanelAndCancelTakesItAway) {
  EXPECT_FALSE(ship().presentShipWithImage(nullptr)) << "nothing to ship without a picture";
  ShowProjectPicture(640, 480);
  ASSERT_TRUE(ship().presentShipWithImage(nullptr));
  EXPECT_FALSE(ship().presentShipWithImage(nullptr)) << "a second request while the first opens is dropped";
  ASSERT_TRUE(RunUntil([&] { return ship().shipSheet() && !ship().shipPresenting(); }));
  auto* share = dynamic_cast<ShareViewController*>(ship().shipSheet()->topViewController());
  ASSERT_NE(share, nullptr);
  EXPECT_TRUE(share->shipShowing()) << "arriving in its navigation opens the ship panel";
  EXPECT_EQ(share->currentViews(), share->shipViews());
  EXPECT_EQ(ship().shipSheet()->view()->bounds().size.width, ship().shipSheet()->view()->bounds().size.height)
      << "a square sheet";
  // The painting hangs on the preview's wall, at most 24 inches on its longer side, keeping its shape.
  ASSERT_NE(share->backgroundCanvasPreviewViewController(), nullptr);
  EXPECT_NE(share->backgroundCanvasPreviewViewController()->image(), nullptr);
  const tk::Size inches = share->backgroundCanvasPreviewViewController()->canvasSize();
  EXPECT_DOUBLE_EQ(inches.width, 24.0);
  EXPECT_DOUBLE_EQ(inches.height, 18.0);
  // The store answers with its products.
  ASSERT_TRUE(RunUntil([] { return CanvasShareUtility::sharedInstance().productInfoLoaded(); }));
  EXPECT_GE(m_store.lookups(), 1);

  share->cancelShipButtonTouched();
  EXPECT_EQ(ship().shipSheet(), nullptr);
  EXPECT_FALSE(ship().shipPresenting());
  // And it opens again.
  ASSERT_TRUE(ship().presentShipWithImage(nullptr));
  ASSERT_TRUE(RunUntil([&] { return ship().shipSheet() && !ship().shipPresenting(); }));
  ship().dismissShipSheet();
}

// A new picture (here as a file handed over by a second start arrives once read) closes the canvas-print
// sheet of the old painting with the product page it opened, also when the sheet was still on its way,
// and the window's commands come back; the sheet opens again on the new painting.
TEST_F(WindowShipTest, ANewPictureClosesTheSheetOfTheOldPaintingWithThePagesItOpened) {
  PigmoraMacAppController controller;
  controller.initializeWithWindow(*m_window);
  controller.setProjectController(&m_commands->projects());
  m_commands->handOnTo(controller);
  tk::ViewController& column = m_window->editingColumn();
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "sheet shown" : "sheet on its way");
    ShowProjectPicture(640, 480);
    const tk::ImagePtr old = m_adapter->sourcePicture();
    ASSERT_TRUE(ship().presentShipWithImage(nullptr));
    if (shown) {
      ASSERT_TRUE(RunUntil([&] { return ship().shipSheet() && !ship().shipPresenting(); }));
      auto* share = dynamic_cast<ShareViewController*>(ship().shipSheet()->topViewController());
      ASSERT_NE(share, nullptr);
      // The ship help comes over the sheet, and the product page over that.
      advance(ShareViewController::kShipHelpDelay + 0.1);
      ASSERT_TRUE(RunUntil([] { return HelpViewController::sharedInstance().isShowingHelp(); })) << "the ship help";
      share->productInfoButtonTouched();
      ASSERT_TRUE(RunUntil([&] { return column.presentedViewController() != nullptr; })) << "the product page";
      Settle();
      m_window->revalidateMenus();
      EXPECT_FALSE(m_window->fileCommandAction(Command::OpenProject)->isEnabled()) << "the sheet holds the window";
    }

    bool taken = false;
    m_commands->projects().takePicture(editing_testing::QuadrantImage(300, 300), "Handed over", [&](bool ok) { taken = ok; });
    ASSERT_TRUE(RunUntil([&] { return taken && m_adapter->sourcePicture() != old; }));
    Settle();
    advance(1.0);
    Settle();
    EXPECT_EQ(ship().shipSheet(), nullptr) << "the sheet of the old painting is still open";
    EXPECT_FALSE(ship().shipPresenting());
    EXPECT_EQ(column.presentedViewController(), nullptr) << "the product page of the old painting is still open";
    advance(ShareViewController::kShipHelpDelay + 1.0);
    Settle();
    EXPECT_FALSE(HelpViewController::sharedInstance().isShowingHelp()) << "the ship help of the old painting shows";
    m_window->revalidateMenus();
    EXPECT_TRUE(m_window->fileCommandAction(Command::OpenProject)->isEnabled());

    // The sheet opens again, on the new (square) painting, with its ship panel.
    ASSERT_TRUE(ship().presentShipWithImage(nullptr));
    ASSERT_TRUE(RunUntil([&] { return ship().shipSheet() && !ship().shipPresenting(); }));
    auto* again = dynamic_cast<ShareViewController*>(ship().shipSheet()->topViewController());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->shipShowing());
    EXPECT_EQ(again->productPage(), nullptr);
    ASSERT_NE(again->image(), nullptr);
    EXPECT_NEAR(again->image()->size().width / again->image()->size().height, 1.0, 0.01);
    ship().dismissShipSheet();
    Settle();
  }
}

}  // namespace
}  // namespace window_ship_testing
