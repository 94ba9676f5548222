#include "app/sharing/CanvasShareViewControllerWebkit.h"
#include "app/sharing/PrintStoreProtocol.h"
#include "app/sharing/testsupport/FakePrintStore.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/utilities/GlobalQueue.h"
#include "app/utilities/NetworkUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace canvas_share_flow_testing {
namespace {

constexpr const char* kKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// What the share screen would be told.
struct RecordingDelegate : CanvasShareViewControllerDelegate {
  std::vector<std::string> calls;
  int productInfoLoads = 0;
  int checkouts = 0;
  int dismissals = 0;
  int failures = 0;
  std::optional<AppError> failure;
  std::optional<std::int32_t> productType;
  std::optional<std::int32_t> canvasType;
  std::optional<tk::Size> canvasSize;

  void canvasShareViewControllerDidLoadProductInfo(CanvasShareViewControllerWebkit&, CanvasShareUtility&) override {
    calls.push_back("didLoadProductInfo");
    ++productInfoLoads;
  }
  void canvasShareViewControllerDidUpdateProductType(CanvasShareViewControllerWebkit&, std::int32_t type) override {
    calls.push_back("didUpdateProductType");
    productType = type;
  }
  void canvasShareViewControllerDidUpdateCanvasType(CanvasShareViewControllerWebkit&, std::int32_t type) override {
    calls.push_back("didUpdateCanvasType");
    canvasType = type;
  }
  void canvasShareViewControllerDidUpdateCanvasSize(CanvasShareViewControllerWebkit&, const tk::Size& size) override {
    calls.push_back("didUpdateCanvasSize");
    canvasSize = size;
  }
  void canvasShareViewControllerDidTapDismiss(CanvasShareViewControllerWebkit&, bool) override {
    calls.push_back("didTapDismiss");
    ++dismissals;
  }
  void canvasShareViewControllerDidCheckout(CanvasShareViewControllerWebkit&, bool) override {
    calls.push_back("didCheckout");
    ++checkouts;
  }
  void canvasShareViewControllerDidFailWithError(CanvasShareViewControllerWebkit&, const AppError& error) override {
    calls.push_back("didFailWithError");
    ++failures;
    failure = error;
  }
};

tk::ImagePtr picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(200, 120, 40));
  return tk::Image::make(image);
}

// The picture of an upload's image part.
QImage uploadedPicture(const QByteArray& body) {
  const QByteArray head = "Content-Type: image/jpeg\r\n\r\n";
  const qsizetype start = body.indexOf(head);
  const qsizetype end = body.lastIndexOf("\r\n--" + QByteArray(PrintStoreProtocol::kBoundary) + "--\r\n");
  if (start < 0 || end < start) return QImage();
  return QImage::fromData(body.mid(start + head.size(), end - start - head.size()), "JPEG");
}

class CanvasShareFlowTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The web engine runs without its sandbox and GPU here (tests run as root, offscreen).
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    NetworkUtility::setReachabilityForTesting(NetworkUtility::Reachability::Online);
    ASSERT_TRUE(m_store.start());
    m_store.expectKey(kKey);
    // The fake store speaks plain http on the loopback.
    PrintStoreSettings::allowLoopbackHttpForTesting(true);
    m_flow = CanvasShareViewControllerWebkit::make(m_catalogue);
    m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>(m_store.origin(), kKey));
    m_flow->setDelegate(&m_delegate);
  }
  void TearDown() override {
    GlobalQueue::waitUntilIdle();
    m_flow.reset();
    PrintStoreSettings::allowLoopbackHttpForTesting(false);
    NetworkUtility::setReachabilityForTesting(std::nullopt);
    ToolkitTest::TearDown();
  }

  // Turns the main queue until done() holds (the awaited event itself), at most limit.
  static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return tk::MainQueue::spinUntil(done, limit);
  }

  void startOrder(const tk::ImagePtr& preview = picture(120, 90)) {
    m_flow->loadViewIfNeeded();
    m_flow->resetErrors();
    m_flow->sharePreviewImageForPrintImageSize(preview, tk::Size(1700.6, 1275.2));
  }

  CanvasShareUtility m_catalogue;
  FakePrintStore m_store;
  RecordingDelegate m_delegate;
  std::shared_ptr<CanvasShareViewControllerWebkit> m_flow;
};

TEST_F(CanvasShareFlowTest, WithoutAStoreNothingIsSentAndShippingIsNotAvailable) {
  m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>("", kKey));
  m_flow->productInfoForPrintImageSize(tk::Size(400, 300));
  EXPECT_EQ(m_delegate.productInfoLoads, 1);
  EXPECT_TRUE(m_catalogue.productInfoLoaded());
  EXPECT_TRUE(m_catalogue.products().empty());
  ASSERT_TRUE(m_flow->error().has_value());
  EXPECT_EQ(m_flow->error()->code, PrintStoreProtocol::kPrintStoreNotSetUp);

  startOrder();
  EXPECT_EQ(m_delegate.failures, 1);
  ASSERT_TRUE(m_delegate.failure.has_value());
  EXPECT_EQ(m_delegate.failure->domain, PrintStoreProtocol::kPrintStoreErrorDomain);
  EXPECT_FALSE(m_flow->storeReady());
  EXPECT_TRUE(m_store.requests().empty());
  EXPECT_EQ(std::string(CanvasShareViewControllerWebkit::kShippingNotAvailableTitle), "Shipping Not Available");
}

TEST_F(CanvasShareFlowTest, PlainHttpStoreIsRefusedUnlessTheTestsAllowItAndItsKeyIsNeverSent) {
  PrintStoreSettings::allowLoopbackHttpForTesting(false);
  const QString port = QString::number(QUrl(m_store.origin()).port());
  // The fake store itself (127.0.0.1), the loopback under its other names, and another host.
  for (const QString& address : {m_store.origin(), "http://localhost:" + port, "http://[::1]:" + port,
                                 QString("http://store.example")}) {
    m_delegate = RecordingDelegate();
    m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>(address, kKey));
    m_flow->productInfoForPrintImageSize(tk::Size(400, 300));
    EXPECT_EQ(m_delegate.productInfoLoads, 1) << address.toStdString();
    EXPECT_TRUE(m_catalogue.products().empty());
    ASSERT_TRUE(m_flow->error().has_value());
    EXPECT_EQ(m_flow->error()->code, PrintStoreProtocol::kPrintStoreNotSetUp) << address.toStdString();
    startOrder();
    m_flow->sharePrintImage(picture(64, 48));
    EXPECT_EQ(m_delegate.failures, 1) << address.toStdString();
    ASSERT_TRUE(m_delegate.failure.has_value());
    EXPECT_EQ(m_delegate.failure->code, PrintStoreProtocol::kPrintStoreNotSetUp);
    EXPECT_FALSE(m_flow->storeReady());
  }
  // Allowed, the same store answers a lookup: it is the first and only request the store ever saw, so
  // none of the refused ones reached it.
  PrintStoreSettings::allowLoopbackHttpForTesting(true);
  m_delegate = RecordingDelegate();
  m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>(m_store.origin(), kKey));
  m_flow->productInfoForPrintImageSize(tk::Size(400, 300));
  ASSERT_TRUE(waitFor([&] { return m_delegate.productInfoLoads == 1; }));
  EXPECT_EQ(m_catalogue.products().size(), 3u);
  ASSERT_EQ(m_store.requests().size(), 1u);
  EXPECT_EQ(m_store.lookups(), 1);
}

TEST_F(CanvasShareFlowTest, OfflineOrderFailsAtOnceAndSendsNothing) {
  NetworkUtility::setReachabilityForTesting(NetworkUtility::Reachability::Disconnected);
  startOrder();
  ASSERT_TRUE(m_flow->error().has_value());
  EXPECT_EQ(m_flow->error()->code, -1009);
  EXPECT_EQ(m_flow->error()->localizedDescription, "The Internet connection appears to be offline.");
  EXPECT_EQ(m_delegate.failures, 1);
  EXPECT_EQ(m_delegate.productInfoLoads, 0) << "an order's failure is not a lookup's";
  EXPECT_FALSE(m_flow->storeReady());
  EXPECT_TRUE(m_store.requests().empty());
}

TEST_F(CanvasShareFlowTest, OfflineOrderAfterALookupIsAnOrdersFailureAndKeepsTheCatalogue) {
  m_flow->productInfoForPrintImageSize(tk::Size(400, 300));
  ASSERT_TRUE(waitFor([&] { return m_delegate.productInfoLoads == 1; }));
  ASSERT_EQ(m_flow->state(), CanvasShareViewControllerWebkit::kStateProductLookup);
  NetworkUtility::setReachabilityForTesting(NetworkUtility::Reachability::Disconnected);
  startOrder();
  ASSERT_TRUE(m_flow->error().has_value());
  EXPECT_EQ(m_flow->error()->code, -1009);
  EXPECT_EQ(m_delegate.failures, 1);
  EXPECT_EQ(m_delegate.productInfoLoads, 1);
  EXPECT_EQ(m_catalogue.products().size(), 3u);
  EXPECT_EQ(m_store.requests().size(), 1u);
}

TEST_F(CanvasShareFlowTest, ProductLookupFillsTheCatalogueWithTheKeyInAHeaderOnly) {
  m_flow->productInfoForPrintImageSize(tk::Size(400.9, 300.2));
  ASSERT_TRUE(waitFor([&] { return m_delegate.productInfoLoads == 1; }));
  EXPECT_EQ(m_flow->state(), CanvasShareViewControllerWebkit::kStateProductLookup);
  EXPECT_FALSE(m_flow->error().has_value());
  EXPECT_TRUE(m_catalogue.productInfoLoaded());
  ASSERT_EQ(m_catalogue.products().size(), 3u);
  EXPECT_EQ(m_catalogue.productForProductType(0)->localeFormattedPrice(
                m_catalogue.productForProductType(0)->totalPriceForCanvasType(0, tk::Size(16, 20))),
            "$79.95");
  ASSERT_EQ(m_store.requests().size(), 1u);
  const FakePrintStore::Request& request = m_store.requests().front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/api/store/products/400/300");
  EXPECT_EQ(request.headers.at("cp-apikey"), kKey);
  EXPECT_FALSE(request.path.contains(kKey));
}

TEST_F(CanvasShareFlowTest, FailedLookupCompletesWithAnEmptyCatalogueNotAFailure) {
  struct Case {
    FakePrintStore::Failure failure;
    std::optional<int> code;
  };
  for (const Case& c : {Case{FakePrintStore::Failure::ServerError, 500}, Case{FakePrintStore::Failure::TimeOut, -1001},
                        Case{FakePrintStore::Failure::NotJson, std::nullopt}}) {
    m_store.setFailure(FakePrintStore::Endpoint::ProductLookup, c.failure);
    m_flow->setRequestTimeout(0.5);
    m_flow->resetErrors();
    m_delegate = RecordingDelegate();
    m_catalogue.setProductInfo(FakePrintStore::defaultProductInfo());
    m_flow->productInfoForPrintImageSize(tk::Size(400, 300));
    ASSERT_TRUE(waitFor([&] { return m_delegate.productInfoLoads == 1; })) << int(c.failure);
    EXPECT_EQ(m_delegate.failures, 0);
    EXPECT_TRUE(m_catalogue.productInfoLoaded());
    EXPECT_TRUE(m_catalogue.products().empty());
    EXPECT_EQ(m_flow->error().has_value(), c.code.has_value());
    if (c.code) {
      EXPECT_EQ(m_flow->error()->code, *c.code);
    }
  }
}

TEST_F(CanvasShareFlowTest, LookupWithTheWrongKeyIsRefusedByTheStore) {
  m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>(m_store.origin(), "wrong"));
  m_flow->productInfoForPrintImageSize(tk::Size(400, 300));
  ASSERT_TRUE(waitFor([&] { return m_delegate.productInfoLoads == 1; }));
  ASSERT_TRUE(m_flow->error().has_value());
  EXPECT_EQ(m_flow->error()->domain, PrintStoreProtocol::kStatusErrorDomain);
  EXPECT_EQ(m_flow->error()->code, 401);
  EXPECT_TRUE(m_catalogue.products().empty());
}

TEST_F(CanvasShareFlowTest, PrintImageBeforeTheTokenIsUploadedOnceRightAfterIt) {
  startOrder(picture(120, 90));
  m_flow->sharePrintImage(picture(340, 255));
  EXPECT_FALSE(m_flow->error().has_value());
  ASSERT_TRUE(waitFor([&] { return m_store.printUploads() == 1 && m_store.pageLoads() == 1; }));
  EXPECT_EQ(m_flow->imageToken(), m_store.imageToken());
  EXPECT_TRUE(m_flow->previewImageUploaded());
  EXPECT_TRUE(m_flow->storeReady());
  EXPECT_EQ(m_store.previewUploads(), 1);

  const FakePrintStore::Request preview = m_store.requestsTo("/api/push/preview").front();
  EXPECT_EQ(preview.headers.at("cp-apikey"), kKey);
  EXPECT_EQ(preview.headers.at("cp-authorization"), "basic");
  EXPECT_EQ(preview.headers.at("content-type"), PrintStoreProtocol::multipartContentType());
  EXPECT_FALSE(preview.body.contains("name=\"token\""));
  // 120 x 90 points (area 10800) fits 100 x 100 as 100 x 75.
  EXPECT_EQ(uploadedPicture(preview.body).size(), QSize(100, 75));

  const FakePrintStore::Request print = m_store.requestsTo("/api/push/print").front();
  EXPECT_LT(print.body.indexOf("name=\"token\""), print.body.indexOf("name=\"image\""));
  EXPECT_EQ(uploadedPicture(print.body).size(), QSize(340, 255));
  EXPECT_EQ(m_store.requestsTo("/loader/").front().path, "/loader/" + m_store.imageToken().toUtf8() + "/1700/1275");

  // While the order runs, new pictures are ignored.
  m_flow->sharePrintImage(picture(10, 10));
  startOrder(picture(10, 10));
  EXPECT_EQ(m_store.previewUploads(), 1);
  EXPECT_EQ(m_store.printUploads(), 1);
}

TEST_F(CanvasShareFlowTest, PrintImageAfterTheTokenIsUploadedAtOnce) {
  startOrder(picture(100, 100));
  ASSERT_TRUE(waitFor([&] { return m_flow->previewImageUploaded(); }));
  EXPECT_EQ(m_store.printUploads(), 0);
  EXPECT_FALSE(m_flow->storeReady());
  // 100 x 100 points (area exactly 10000) is sent as it is.
  EXPECT_EQ(uploadedPicture(m_store.requestsTo("/api/push/preview").front().body).size(), QSize(100, 100));
  m_flow->sharePrintImage(picture(64, 48));
  EXPECT_TRUE(m_flow->storeReady());
  EXPECT_EQ(m_flow->state(), CanvasShareViewControllerWebkit::kStatePrintUpload);
  ASSERT_TRUE(waitFor([&] { return m_store.printUploads() == 1; }));
  EXPECT_EQ(m_store.previewUploads(), 1);
}

TEST_F(CanvasShareFlowTest, FailedUploadIsReportedOnceAndResetsTheOrder) {
  struct Case {
    FakePrintStore::Endpoint endpoint;
    FakePrintStore::Failure failure;
    const char* domain;
    int code;
  };
  for (const Case& c : {Case{FakePrintStore::Endpoint::PreviewUpload, FakePrintStore::Failure::ServerError,
                             PrintStoreProtocol::kStatusErrorDomain, 500},
                        Case{FakePrintStore::Endpoint::PrintUpload, FakePrintStore::Failure::ServerError,
                             PrintStoreProtocol::kStatusErrorDomain, 500},
                        Case{FakePrintStore::Endpoint::PreviewUpload, FakePrintStore::Failure::TimeOut,
                             PrintStoreProtocol::kURLErrorDomain, -1001},
                        Case{FakePrintStore::Endpoint::PreviewUpload, FakePrintStore::Failure::NotJson,
                             PrintStoreProtocol::kURLErrorDomain, PrintStoreProtocol::kURLErrorBadServerResponse}}) {
    FakePrintStore store;
    ASSERT_TRUE(store.start());
    store.setFailure(c.endpoint, c.failure);
    m_delegate = RecordingDelegate();
    m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>(store.origin(), kKey));
    m_flow->setRequestTimeout(0.5);
    startOrder();
    m_flow->sharePrintImage(picture(64, 48));
    ASSERT_TRUE(waitFor([&] { return m_delegate.failures == 1; })) << c.code;
    EXPECT_EQ(m_delegate.failure->domain, c.domain);
    EXPECT_EQ(m_delegate.failure->code, c.code);
    ASSERT_TRUE(m_flow->error().has_value());
    EXPECT_EQ(m_flow->error()->code, c.code);
    EXPECT_FALSE(m_flow->storeReady());
    EXPECT_FALSE(m_flow->storeLoaded());
    EXPECT_FALSE(m_flow->previewImageUploaded());
    EXPECT_FALSE(m_flow->hasPrintImage());
    EXPECT_EQ(m_flow->state(), CanvasShareViewControllerWebkit::kStateNone);
    EXPECT_EQ(m_delegate.productInfoLoads, 0);
    EXPECT_EQ(m_delegate.checkouts, 0);
    EXPECT_EQ(store.orders(), 0);
    if (c.endpoint == FakePrintStore::Endpoint::PreviewUpload) {
      EXPECT_EQ(store.printUploads(), 0);
      EXPECT_EQ(store.pageLoads(), 0);
    }
  }
}

TEST_F(CanvasShareFlowTest, UploadAnsweredWithAnyStatusButTwoHundredFailsWithThatStatus) {
  for (const int status : {201, 404}) {
    for (const FakePrintStore::Endpoint endpoint :
         {FakePrintStore::Endpoint::PreviewUpload, FakePrintStore::Endpoint::PrintUpload}) {
      FakePrintStore store;
      ASSERT_TRUE(store.start());
      store.setFailure(endpoint, FakePrintStore::Failure::ServerError);
      store.setErrorStatus(status);
      m_delegate = RecordingDelegate();
      m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>(store.origin(), kKey));
      startOrder();
      m_flow->sharePrintImage(picture(64, 48));
      ASSERT_TRUE(waitFor([&] { return m_delegate.failures == 1; })) << status;
      EXPECT_EQ(m_delegate.failure->domain, "HTTP Property Status Code");
      EXPECT_EQ(m_delegate.failure->code, status);
      EXPECT_EQ(m_delegate.failure->localizedDescription, "Server returned status code " + std::to_string(status));
      EXPECT_FALSE(m_flow->storeReady());
      EXPECT_FALSE(m_flow->storeLoaded());
      EXPECT_FALSE(m_flow->previewImageUploaded());
    }
  }
}

// --- The page's messages, as the bridge hands them over ---

class CanvasShareMessageTest : public CanvasShareFlowTest {
protected:
  void SetUp() override {
    CanvasShareFlowTest::SetUp();
    // An order whose preview upload is still under way: the store's origin is the order's.
    m_store.setFailure(FakePrintStore::Endpoint::PreviewUpload, FakePrintStore::Failure::TimeOut);
    m_flow->resetErrors();
    m_flow->sharePreviewImageForPrintImageSize(picture(40, 30), tk::Size(400, 300));
    ASSERT_FALSE(m_flow->error().has_value());
  }
  void post(const QString& json, bool mainFrame = true) {
    m_flow->receivePageMessage(m_store.origin(), mainFrame, QString::fromUtf8(QUrl::toPercentEncoding(json)));
  }
};

TEST_F(CanvasShareMessageTest, SizeMessagesSetTheCanvasSizeFromNumbersOrTexts) {
  post(R"({"event":"userChangedSize","args":{"width":16,"height":20}})");
  ASSERT_TRUE(m_delegate.canvasSize.has_value());
  EXPECT_EQ(*m_delegate.canvasSize, tk::Size(16, 20));
  post(R"({"event":"userChangedSize","args":{"width":"24","height":"36"}})");
  EXPECT_EQ(*m_delegate.canvasSize, tk::Size(24, 36));
  EXPECT_EQ(m_flow->selectedCanvasSize(), tk::Size(24, 36));
}

TEST_F(CanvasShareMessageTest, CancelAndCompletionReachTheDelegate) {
  post(R"({"event":"userCancelStore"})");
  EXPECT_EQ(m_delegate.dismissals, 1);
  post(R"({"event":"appOrderComplete"})");
  EXPECT_EQ(m_delegate.checkouts, 1);
  post(R"({"event":"userClickedCartContinue"})");
  EXPECT_TRUE(m_flow->userSelectedProduct());
  m_flow->dismissTouched();
  EXPECT_EQ(m_delegate.dismissals, 2);
}

TEST_F(CanvasShareMessageTest, OnlyTheFixedCallbacksAreReachable) {
  for (const char* json : {R"({"event":"dealloc"})", R"({"event":"reportError:","args":{}})",
                           R"({"event":"userChangedSize:"})", R"({"event":"sharePrintImage:","args":{}})",
                           R"({"event":"viewDidLoad"})", R"({"args":{"slug":"PO"}})", "not json at all"})
    post(json);
  EXPECT_TRUE(m_delegate.calls.empty());
  EXPECT_FALSE(m_flow->error().has_value());
}

TEST_F(CanvasShareMessageTest, ProductFrameAndEdgeMessagesSetTheCanvasType) {
  post(R"({"event":"userChangedFrame","args":{"slug":"075DW"}})");
  EXPECT_FALSE(m_delegate.canvasType.has_value()) << "the edge is not known yet";
  post(R"({"event":"userChangedEdge","args":{"slug":"WB"}})");
  EXPECT_EQ(m_delegate.canvasType, 4);
  post(R"({"event":"userChangedFrame","args":{"slug":"BF"}})");
  EXPECT_EQ(m_delegate.canvasType, 0) << "a framed canvas has no edge";

  post(R"({"event":"userChangedProduct","args":{"slug":"FP"}})");
  EXPECT_EQ(m_delegate.productType, 1);
  post(R"({"event":"userChangedEdge","args":{"slug":"250MA"}})");
  EXPECT_EQ(m_delegate.canvasType, 9);

  // A poster clears the frame and edge: frame or edge alone changes nothing until both are set again.
  post(R"({"event":"userChangedProduct","args":{"slug":"PO"}})");
  EXPECT_EQ(m_delegate.productType, 2);
  EXPECT_TRUE(m_flow->frameUniqueId().empty());
  EXPECT_TRUE(m_flow->edgeUniqueId().empty());
  const std::size_t calls = m_delegate.calls.size();
  post(R"({"event":"userChangedFrame","args":{"slug":"WF"}})");
  EXPECT_EQ(m_delegate.calls.size(), calls);
  post(R"({"event":"userChangedProduct","args":{"slug":"S"}})");
  post(R"({"event":"userChangedEdge","args":{"slug":"BB"}})");
  EXPECT_EQ(m_delegate.canvasType, 1);
}

TEST_F(CanvasShareMessageTest, MessageFromAnotherOriginOrFrameIsRefusedAndEndsTheOrder) {
  struct Case {
    QString origin;
    bool mainFrame;
  };
  for (const Case& c : {Case{"http://localhost:1", true}, Case{"null", true}, Case{m_store.origin(), false},
                        Case{"https://store.example", true}}) {
    m_delegate = RecordingDelegate();
    m_flow->receivePageMessage(c.origin, c.mainFrame,
                               QUrl::toPercentEncoding(R"({"event":"appOrderComplete"})"));
    EXPECT_EQ(m_delegate.checkouts, 0) << c.origin.toStdString();
    EXPECT_EQ(m_delegate.failures, 1) << c.origin.toStdString();
    ASSERT_TRUE(m_flow->error().has_value());
    EXPECT_EQ(m_flow->error()->code, PrintStoreProtocol::kPrintStoreRefusedMessage);
    EXPECT_FALSE(m_flow->storeReady());
  }
}

// --- The order page in a web view ---

TEST_F(CanvasShareFlowTest, OrderPageRunsInTheWebViewWithItsBridge) {
  m_flow->setCanvasTypeAndSize(4, tk::Size(24, 36));
  startOrder();
  m_flow->sharePrintImage(picture(64, 48));
  ASSERT_NE(m_flow->webView(), nullptr);
  // Once loaded, the selection is pushed into the page, whose change events come back as messages.
  ASSERT_TRUE(waitFor([&] {
    return m_flow->storeLoaded() && m_delegate.canvasType == 4 && m_delegate.canvasSize == tk::Size(24, 36);
  }));
  EXPECT_EQ(m_flow->frameUniqueId(), "075DW");
  EXPECT_EQ(m_flow->edgeUniqueId(), "WB");
  EXPECT_EQ(m_delegate.failures, 0);
  // The loading cover fades out over 0.2 s and its indicator stops then.
  ASSERT_NE(m_flow->loadingActivityView(), nullptr);
  EXPECT_TRUE(m_flow->loadingActivityView()->isAnimating());
  advance(0.25);
  EXPECT_EQ(m_flow->loadingView()->alpha(), 0.0);
  EXPECT_FALSE(m_flow->loadingActivityView()->isAnimating());

  // Attributes loaded with nothing to push: the size, frame and edge are read back from the page.
  const auto sizeReports = [&] { return std::count(m_delegate.calls.begin(), m_delegate.calls.end(), "didUpdateCanvasSize"); };
  const auto before = sizeReports();
  m_delegate.canvasType.reset();
  m_flow->receivePageMessage(m_store.origin(), true, R"({"event":"cartAttributesLoaded"})");
  ASSERT_TRUE(waitFor([&] { return sizeReports() == before + 1 && m_delegate.canvasType.has_value(); }));
  EXPECT_EQ(m_delegate.canvasSize, tk::Size(24, 36));
  EXPECT_EQ(m_delegate.canvasType, 4);

  // The cart's continue button, pressed by script: the page places the order and reports it complete.
  m_flow->checkoutContinue();
  ASSERT_TRUE(waitFor([&] { return m_delegate.checkouts == 1; }));
  EXPECT_TRUE(m_flow->userSelectedProduct());
  EXPECT_EQ(m_store.orders(), 1);
  EXPECT_EQ(m_store.printUploads(), 1);
  EXPECT_EQ(m_store.previewUploads(), 1);
  EXPECT_EQ(m_delegate.failures, 0);
}

TEST_F(CanvasShareFlowTest, ProductPushedIntoThePageBringsItsAttributesAfterIt) {
  m_flow->setCanvasTypeAndSize(9, tk::Size(11, 14));
  EXPECT_EQ(m_flow->selectedProductType(), 1);
  startOrder();
  ASSERT_TRUE(waitFor([&] { return m_delegate.productType == 1 && m_delegate.canvasType == 9 &&
                                   m_delegate.canvasSize == tk::Size(11, 14); }));
  EXPECT_EQ(m_flow->productUniqueId(), "FP");
  EXPECT_EQ(m_flow->frameUniqueId(), "BF");
  EXPECT_EQ(m_flow->edgeUniqueId(), "250MA");
  EXPECT_EQ(m_delegate.failures, 0);
}

TEST_F(CanvasShareFlowTest, HostilePageMessagesEndTheOrderWithNothingOrdered) {
  for (const FakePrintStore::Failure failure : {FakePrintStore::Failure::HostileMessage, FakePrintStore::Failure::WrongOrigin}) {
    FakePrintStore store;
    ASSERT_TRUE(store.start());
    store.setFailure(FakePrintStore::Endpoint::OrderPage, failure);
    m_delegate = RecordingDelegate();
    m_flow->setSettings(std::make_shared<FixedPrintStoreSettings>(store.origin(), kKey));
    startOrder();
    ASSERT_TRUE(waitFor([&] { return m_delegate.failures == 1; })) << int(failure);
    EXPECT_EQ(m_delegate.failure->code, PrintStoreProtocol::kPrintStoreRefusedMessage);
    EXPECT_EQ(m_delegate.checkouts, 0);
    EXPECT_EQ(store.orders(), 0);
    EXPECT_FALSE(m_flow->storeReady());
    EXPECT_FALSE(m_flow->storeLoaded());
  }
}

TEST_F(CanvasShareFlowTest, OrderPageThatIsNotAnsweredTimesOut) {
  m_store.setFailure(FakePrintStore::Endpoint::OrderPage, FakePrintStore::Failure::TimeOut);
  m_flow->setRequestTimeout(5.0);
  startOrder();
  ASSERT_TRUE(waitFor([&] { return m_store.pageLoads() == 1; }));
  advance(4.9);
  EXPECT_EQ(m_delegate.failures, 0);
  advance(0.1);
  ASSERT_EQ(m_delegate.failures, 1);
  EXPECT_EQ(m_delegate.failure->code, PrintStoreProtocol::kURLErrorTimedOut);
  EXPECT_FALSE(m_flow->storeLoaded());
  EXPECT_FALSE(m_flow->storeReady());
}

TEST_F(CanvasShareFlowTest, OrderPageCannotLeaveTheStoresOrigin) {
  m_store.setFailure(FakePrintStore::Endpoint::OrderPage, FakePrintStore::Failure::NavigatesAway);
  startOrder();
  // The page tries to leave, stays, and goes on talking to the flow.
  ASSERT_TRUE(waitFor([&] { return m_delegate.canvasSize == tk::Size(8, 10); }));
  EXPECT_TRUE(m_store.requestsTo("/elsewhere").empty());
  EXPECT_TRUE(m_flow->storeLoaded());
  EXPECT_EQ(m_delegate.failures, 0);
}

TEST_F(CanvasShareFlowTest, OrderPageThatFailsIsReportedAndNeverLoaded) {
  m_store.setFailure(FakePrintStore::Endpoint::OrderPage, FakePrintStore::Failure::ServerError);
  startOrder();
  ASSERT_TRUE(waitFor([&] { return m_delegate.failures == 1; }));
  EXPECT_EQ(m_delegate.failure->domain, PrintStoreProtocol::kPrintStoreErrorDomain);
  EXPECT_EQ(m_delegate.failure->code, PrintStoreProtocol::kPrintStorePageFailed);
  EXPECT_FALSE(m_flow->storeLoaded());
  EXPECT_EQ(m_delegate.checkouts, 0);
}

}  // namespace
}  // namespace canvas_share_flow_testing
