// The share screen's ship panel against the fake print store: the print size, the price title, the
// pickers and their placeholders, changing the product, cancelling, the checkout's Done, store failures,
// and one order from the preview upload to the store's page.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>

#include <QImage>

#include <vector>

#include "app/sharing/PrintStoreSettings.h"
#include "app/sharing/ShareViewController.h"
#include "app/sharing/testsupport/FakePrintStore.h"
#include "app/utilities/ErrorUtility.h"
#include "app/utilities/NetworkUtility.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace share_ship_panel_testing {
namespace {

constexpr const char* kKey = "ship-panel-key";

tk::ImagePtr picture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(qRgba(200, 90, 40, 255));
  return tk::Image::make(image);
}

class Host : public ShareScreenHost {
public:
  void processImageForSharing(bool, const std::string&, std::function<void(tk::ImagePtr)> completion) override {
    ++processed;
    tk::MainQueue::async([completion] { completion(picture(1600, 1200)); });
  }
  tk::Size fullSizedImageSize() const override { return tk::Size(1600, 1200); }
  bool holdsMovie() const override { return false; }
  bool saveHighResolution() const override { return true; }
  void startNewPicture() override {}
  void presentShipHelp(tk::View* view, std::function<void()> gone) override {
    shipHelp.push_back(view);
    shipHelpGone = std::move(gone);
  }
  int processed = 0;
  std::vector<tk::View*> shipHelp;
  std::function<void()> shipHelpGone;
};

class ShipPanelTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    NetworkUtility::setReachabilityForTesting(NetworkUtility::Reachability::Online);
    m_alerts = tk::testing::RecordingAlertPresenter::install(&m_previousAlerts);
    ErrorUtility::sharedInstance().resetForTesting();
    ASSERT_TRUE(m_store.start());
    m_store.expectKey(kKey);
    // The fake store speaks plain http on the loopback.
    PrintStoreSettings::allowLoopbackHttpForTesting(true);
    PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>(m_store.origin(), kKey));
    CanvasShareUtility::sharedInstance().setProductInfo(QJsonValue());
    CanvasShareUtility::sharedInstance().clearProductInfo();
    CanvasShareUtility::sharedInstance().setProductType(0);
    m_screen = ShareViewController::make(m_host);
    // In a key window, where alerts are shown.
    m_window = tk::Window::make(tk::Rect(0, 0, 1024, 768));
    m_window->setRootViewController(m_screen);
    m_window->makeKeyAndVisible();
    m_screen->setImage(picture(400, 300), {});
    m_screen->createBackgroundCanvasPreviewViewController();
  }
  void TearDown() override {
    m_window.reset();
    m_screen.reset();
    tk::MainQueue::drain();
    PrintStoreSettings::install(nullptr);
    PrintStoreSettings::allowLoopbackHttpForTesting(false);
    NetworkUtility::setReachabilityForTesting(std::nullopt);
    ErrorUtility::sharedInstance().resetForTesting();
    tk::AlertPresenter::setShared(m_previousAlerts);
    ToolkitTest::TearDown();
  }
  bool waitFor(const std::function<bool()>& done) { return tk::MainQueue::spinUntil(done, std::chrono::seconds(30)); }
  // Opens the panel and waits for the store's catalogue.
  void openLoaded() {
    m_screen->toggleShip();
    ASSERT_TRUE(waitFor([] { return CanvasShareUtility::sharedInstance().productInfoLoaded(); }));
  }
  std::string leftTitle() {
    tk::BarButtonItemPtr left = m_screen->navigationItem().leftBarButtonItem();
    return left ? left->title() : std::string();
  }

  Host m_host;
  FakePrintStore m_store;
  ShareViewControllerPtr m_screen;
  std::shared_ptr<tk::Window> m_window;
  std::shared_ptr<tk::testing::RecordingAlertPresenter> m_alerts;
  std::shared_ptr<tk::AlertPresenter> m_previousAlerts;
};

TEST_F(ShipPanelTest, ThePrintSizeFitsASmallPaintingUpAndALargeOneDown) {
  const struct {
    tk::Size processed;
    double contentPreview;
    tk::Size expected;
  } rows[] = {{{800, 600}, 1280, {1280, 960}},
              {{4000, 3000}, 1280, {1700, 1275}},
              {{4000, 3000}, 2560, {2560, 1920}},
              {{1500, 1400}, 1280, {1500, 1400}},
              {{1300, 900}, 1280, {1280, 886}}};
  for (const auto& row : rows)
    EXPECT_EQ(ShareViewController::printImageSize(row.processed, row.contentPreview, 1280), row.expected)
        << row.processed.width << "x" << row.processed.height;
}

TEST_F(ShipPanelTest, OpeningThePanelAsksForTheShipHelpOverTheScreenHalfASecondLater) {
  m_screen->toggleShip();
  advance(ShareViewController::kShipHelpDelay - 0.1);
  EXPECT_TRUE(m_host.shipHelp.empty());
  advance(0.1);
  EXPECT_EQ(m_host.shipHelp, std::vector<tk::View*>{m_screen->view().get()});
  // A screen gone before the delay asks for nothing.
  m_screen->toggleShip();
  m_screen->toggleShip();
  m_window.reset();
  m_screen.reset();
  advance(ShareViewController::kShipHelpDelay);
  EXPECT_EQ(m_host.shipHelp.size(), 1u);
}

TEST_F(ShipPanelTest, ThePriceReadsCalculatingUntilTheStoreAnswersThenThePriceOfTheChoice) {
  m_screen->toggleShip();
  EXPECT_TRUE(m_screen->shipShowing());
  EXPECT_EQ(m_screen->shipTitleText(), ShareViewController::kCalculatingTitle);
  EXPECT_EQ(leftTitle(), ShareViewController::kCancelTitle);
  m_screen->toggleShipSizePicker();
  EXPECT_EQ(m_screen->shipSizePicker()->selectedItem(), ShareViewController::kLoadingItem);
  ASSERT_TRUE(waitFor([] { return CanvasShareUtility::sharedInstance().productInfoLoaded(); }));
  ASSERT_EQ(m_store.lookups(), 1);
  // The canvas in a black frame at 16 x 20: 49.95 + 30.
  m_screen->setCanvasTypeAndCanvasSize(0, tk::Size(16, 20));
  m_screen->setTitleViewWithShipPrice();
  EXPECT_EQ(m_screen->shipTitleText(), "$79.95");
  // The size picker lists the product's sizes and follows the choice; choosing sets the size.
  m_screen->refreshShipSizePicker();
  EXPECT_EQ(m_screen->shipSizePicker()->selectedItem(), CanvasShareUtility::displayNameForSize(tk::Size(16, 20)));
  const std::string larger = CanvasShareUtility::displayNameForSize(tk::Size(24, 36));
  m_screen->shipSizePicker()->setSelected(m_screen->shipSizePicker()->itemToButton().at(larger).get(), true);
  EXPECT_EQ(m_screen->canvasSize(), tk::Size(24, 36));
  EXPECT_EQ(m_screen->shipTitleText(), "$144.95");
  // Done closes the picker.
  m_screen->doneButtonTouched();
  EXPECT_EQ(m_screen->openPicker(), nullptr);
}

TEST_F(ShipPanelTest, AProductWithoutFramesLaysOutTwoButtonsAndKeepsOrMovesTheSize) {
  openLoaded();
  m_screen->setCanvasTypeAndCanvasSize(0, tk::Size(24, 36));
  // The poster has no frames and one size: the size moves to it.
  m_screen->setProductTypeAndUpdateCanvasTypeAndSize(2);
  EXPECT_EQ(m_screen->shipViews().size(), 2u);
  EXPECT_TRUE(m_screen->shipFrame()->isHidden());
  EXPECT_EQ(m_screen->canvasSize(), tk::Size(18, 24));
  EXPECT_EQ(m_screen->canvasType(), 12);
  // Back to the canvas: three buttons, and 18 x 24 is not a canvas size.
  m_screen->setProductTypeAndUpdateCanvasTypeAndSize(0);
  EXPECT_EQ(m_screen->shipViews().size(), 3u);
  EXPECT_FALSE(m_screen->shipFrame()->isHidden());
  EXPECT_TRUE(m_screen->canvasSize() == tk::Size(16, 20) || m_screen->canvasSize() == tk::Size(24, 36));
}

TEST_F(ShipPanelTest, ThreeProductsListTheFirstInTheMiddleAndPlaceholdersAreNotChosen) {
  openLoaded();
  m_screen->toggleShipProductPicker();
  const PickerViewControllerPtr& picker = m_screen->shipProductPicker();
  ASSERT_EQ(picker->itemToButton().size(), 3u);
  std::vector<std::string> order;
  for (const tk::ViewPtr& item : picker->scrollView()->subviews()) {
    auto* button = dynamic_cast<tk::Button*>(item.get());
    for (const auto& [text, candidate] : picker->itemToButton())
      if (candidate.get() == button) order.push_back(text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Framed Print", "Canvas", "Poster"}));
  // Without sizes the pickers hold their placeholder, which does nothing when chosen.
  CanvasShareUtility::sharedInstance().setProductInfo(QJsonObject{{"products", QJsonArray{}}});
  m_screen->refreshShipProductPicker();
  EXPECT_EQ(picker->selectedItem(), ShareViewController::kNoProductsItem);
  m_screen->setTitleViewWithShipPrice();
  EXPECT_EQ(m_screen->shipTitleText(), ShareViewController::kUnavailableTitle);
}

TEST_F(ShipPanelTest, CancelRunsTheCancelBlockAtOnceAndClosesThePanelLater) {
  int cancelled = 0;
  m_screen->setCancelBlock([&] { ++cancelled; });
  m_screen->toggleShip();
  m_screen->cancelShipButtonTouched();
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(m_screen->shipShowing());
  advance(ShareViewController::kCancelShipDelay);
  tk::MainQueue::drain();
  EXPECT_FALSE(m_screen->shipShowing());
  EXPECT_EQ(m_screen->currentViews(), m_screen->mainViews());
}

TEST_F(ShipPanelTest, ACheckoutTurnsCancelIntoDoneUntilThePanelCloses) {
  m_screen->toggleShip();
  m_screen->canvasShareViewControllerDidCheckout(m_screen->canvasShareViewController(), true);
  m_screen->setNavigationControllerAppearance();
  EXPECT_EQ(leftTitle(), ShareViewController::kDoneTitle);
  m_screen->toggleShip();
  m_screen->toggleShip();
  EXPECT_EQ(leftTitle(), ShareViewController::kCancelTitle);
}

TEST_F(ShipPanelTest, AnOrderUploadsOnePrintAndLaysTheStorePageOverTheScreen) {
  openLoaded();
  m_screen->shareToCanvas();
  ASSERT_TRUE(waitFor([&] { return m_store.printUploads() == 1; }));
  EXPECT_EQ(m_store.previewUploads(), 1);
  EXPECT_EQ(m_host.processed, 1);
  EXPECT_NE(m_screen->canvasShareViewController().view()->superview(), nullptr);
  m_screen->canvasShareViewControllerDidTapDismiss(m_screen->canvasShareViewController(), true);
  for (int step = 0; step < 20; ++step) {
    advance(0.1);
    tk::MainQueue::drain();
  }
  EXPECT_EQ(m_screen->canvasShareViewController().view()->superview(), nullptr);
}

TEST_F(ShipPanelTest, AStoreThatFailsSaysShippingIsNotAvailableAndOrdersNothing) {
  openLoaded();
  m_store.setFailure(FakePrintStore::Endpoint::PreviewUpload, FakePrintStore::Failure::ServerError);
  m_screen->shareToCanvas();
  ASSERT_TRUE(waitFor([&] { return m_alerts->current() != nullptr; }));
  EXPECT_EQ(m_alerts->current()->title(), CanvasShareViewControllerWebkit::kShippingNotAvailableTitle);
  EXPECT_EQ(m_store.printUploads(), 0);
  EXPECT_TRUE(m_screen->shipShowing()) << "the panel stays open";
}

TEST_F(ShipPanelTest, DetailsShowsTheProductPageOfTheChoiceAndItsOrderButtonOrders) {
  openLoaded();
  m_screen->setCanvasTypeAndCanvasSize(0, tk::Size(16, 20));
  m_screen->productInfoButtonTouched();
  for (int step = 0; step < 10; ++step) {
    advance(0.1);
    tk::MainQueue::drain();
  }
  ASSERT_NE(m_screen->productPage(), nullptr);
  EXPECT_EQ(m_screen->presentedViewController(), m_screen->productPage().get());
  auto* page = dynamic_cast<CanvasProductViewController*>(m_screen->productPage()->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->canvasType(), 0);
  EXPECT_EQ(page->canvasSize(), tk::Size(16, 20));
  page->orderButtonTouched();
  // The page goes (its animation on the manual clock), then the order starts.
  for (int step = 0; step < 10; ++step) {
    advance(0.1);
    tk::MainQueue::drain();
  }
  ASSERT_TRUE(waitFor([&] { return m_store.previewUploads() == 1; }));
  EXPECT_EQ(m_screen->productPage(), nullptr);
}

tk::BarButtonItemPtr orderItem(ShareViewController& screen) {
  for (const tk::BarButtonItemPtr& item : screen.navigationItem().rightBarButtonItems())
    if (item->title() == ShareViewController::kOrderTitle) return item;
  return nullptr;
}

// Without a store nothing can be ordered: Order is disabled and the ship help (not an alert laid over it)
// says how to name one; naming one enables Order.
TEST_F(ShipPanelTest, WithoutAPrintStoreOrderIsDisabledAndTheHelpSaysHowToNameOne) {
  PrintStoreSettings::install(nullptr);
  m_screen->toggleShip();
  ASSERT_TRUE(waitFor([] { return CanvasShareUtility::sharedInstance().productInfoLoaded(); }));
  advance(ShareViewController::kShipHelpDelay);
  tk::MainQueue::drain();
  EXPECT_EQ(m_host.shipHelp, std::vector<tk::View*>{m_screen->view().get()});
  EXPECT_EQ(m_alerts->current(), nullptr) << "no alert over the help";
  EXPECT_EQ(m_screen->shipTitleText(), ShareViewController::kUnavailableTitle);
  ASSERT_NE(orderItem(*m_screen), nullptr);
  EXPECT_FALSE(orderItem(*m_screen)->isEnabled());
  EXPECT_TRUE(m_store.requests().empty());

  m_screen->toggleShip();
  PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>(m_store.origin(), kKey));
  m_screen->toggleShip();
  ASSERT_NE(orderItem(*m_screen), nullptr);
  EXPECT_TRUE(orderItem(*m_screen)->isEnabled());
}

// A store that does not answer with its products says why: the status of its error page, a connection
// that failed with the network's own reason, or no answer in time; not only "Unavailable".
TEST_F(ShipPanelTest, AStoreWhoseProductsDoNotComeSaysWhy) {
  // A port where nothing listens.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const QString closed = QString("https://127.0.0.1:%1").arg(probe.serverPort());
  probe.close();
  QString secureToPlain = m_store.origin();
  secureToPlain.replace("http://", "https://");
  const struct {
    QString origin;
    const char* says;
    const char* reason;  // a word of the network's own reason that follows, if any
  } cases[] = {{m_store.origin(), "Server returned status code 500", nullptr},
               {closed, "Could not connect to the print store.", "refused"},
               // A secure connection to a store that answers none: no answer in time.
               {secureToPlain, "The request timed out.", nullptr}};
  for (const auto& c : cases) {
    ErrorUtility::sharedInstance().resetForTesting();
    m_store.setFailure(FakePrintStore::Endpoint::ProductLookup, FakePrintStore::Failure::ServerError);
    PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>(c.origin, kKey));
    CanvasShareUtility::sharedInstance().clearProductInfo();
    m_screen->canvasShareViewController().setRequestTimeout(1.0);
    m_screen->toggleShip();
    ASSERT_TRUE(waitFor([&] { return m_alerts->current() != nullptr; })) << c.says;
    EXPECT_EQ(m_alerts->current()->title(), CanvasShareViewControllerWebkit::kShippingNotAvailableTitle);
    const std::string message = m_alerts->current()->message();
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    if (c.reason != nullptr) {
      EXPECT_NE(QString::fromStdString(message).indexOf(c.reason, 0, Qt::CaseInsensitive), -1) << message;
    }
    EXPECT_EQ(m_screen->shipTitleText(), ShareViewController::kUnavailableTitle);
    // The alert stands alone: the help card is not laid over it.
    advance(ShareViewController::kShipHelpDelay);
    tk::MainQueue::drain();
    EXPECT_TRUE(m_host.shipHelp.empty());
    m_alerts->tap("OK");
    tk::MainQueue::drain();
    m_screen->toggleShip();
  }
}

// A failure that comes while the ship help shows waits for the card to go.
TEST_F(ShipPanelTest, AFailureWhileTheHelpShowsIsToldOnceTheHelpHasGone) {
  m_store.setFailure(FakePrintStore::Endpoint::ProductLookup, FakePrintStore::Failure::ServerError);
  m_screen->toggleShip();
  advance(ShareViewController::kShipHelpDelay);
  tk::MainQueue::drain();
  ASSERT_EQ(m_host.shipHelp.size(), 1u);
  ASSERT_TRUE(waitFor([] { return CanvasShareUtility::sharedInstance().productInfoLoaded(); }));
  tk::MainQueue::drain();
  EXPECT_EQ(m_alerts->current(), nullptr);
  ASSERT_TRUE(m_host.shipHelpGone);
  m_host.shipHelpGone();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), CanvasShareViewControllerWebkit::kShippingNotAvailableTitle);
}

}  // namespace
}  // namespace share_ship_panel_testing
