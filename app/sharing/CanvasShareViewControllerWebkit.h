#pragma once

// The print store's web flow: the screen and protocol client through which a canvas print is ordered.
// It asks the store for the products and prices that fit a print of a given pixel size (filling the
// catalogue, CanvasShareUtility), uploads a small preview of the painting and receives an image token,
// opens the store's order page for that token in a web view, uploads the full-resolution print image in
// the background, keeps the page's product, size, frame and edge in step with the share screen's canvas
// preview in both directions, and reports every choice, the checkout, the dismissal and every failure to
// its delegate (the share screen). Main thread.
//
// The store: its origin and key come from PrintStoreSettings (the installed reader, or the one given to
// setSettings). With none set up, nothing is sent: a product lookup completes empty and an order fails
// with PrintStoreProtocol::notSetUpError; the share screen shows every failure under
// kShippingNotAvailableTitle.
//
// Requests go through Qt's network access manager, one reply object per request, never waited for on
// the main thread. Each failure is routed by the kind of request that failed:
// - a product lookup that fails (connection, time-out, a status other than 200, or an answer that is not
//   JSON) fills the catalogue from nothing (empty and loaded) and reports didLoadProductInfo, with the
//   error kept in error();
// - a failed upload, an order page that does not load (or not within the requests' time), or a page
//   message that is refused sets error(), reports didFailWithError once, stops the order's other requests
//   and the page, and resets the order (storeReady, storeLoaded and previewImageUploaded false, no print
//   image), so that the next sharePreviewImage starts a new one. Answers of the stopped order that still arrive are dropped; the
//   page is never reported loaded after a failure.
// An order lives from sharePreviewImage to its next failure: while storeReady is true, new preview and
// print images are ignored and the token and page stay in use. Exactly one print upload is made per
// order, as soon as both the token and the print image are there; the print image is encoded on a worker
// thread.
//
// The order page runs in a web view (made when the view loads; webView() is its widget, shown over the
// controller's view in the window that holds it). Its navigation is held to the store's origin and it
// opens no windows. The page's window messages reach the controller through a web channel published only
// to the application's own script world: a message is taken only from the store's origin and the page's
// main frame (anything else is refused as a failure, see above), and only the callbacks of the fixed
// table below are dispatched ("event" names the callback, "args" its argument; any other event is
// ignored). Scripts that the controller runs in the page get their values JSON-encoded and answer
// asynchronously.
//
// Callbacks: userCancelStore → didTapDismiss; appOrderComplete → didCheckout; userChangedProduct {slug},
// userChangedFrame {slug}, userChangedEdge {slug}, userChangedSize {width, height}; cartAttributesLoaded
// (then the selection is pushed into the page, or read from it); userClickedCartContinue.

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sharing/CanvasShareUtility.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/utilities/AppError.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

class QVariant;
class QWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class CanvasShareViewControllerWebkit;

// What the flow tells the share screen.
class CanvasShareViewControllerDelegate {
public:
  virtual ~CanvasShareViewControllerDelegate() = default;
  // A product lookup finished, successfully or not.
  virtual void canvasShareViewControllerDidLoadProductInfo(CanvasShareViewControllerWebkit& controller,
                                                           CanvasShareUtility& catalogue) = 0;
  virtual void canvasShareViewControllerDidUpdateProductType(CanvasShareViewControllerWebkit& controller,
                                                             std::int32_t productType) = 0;
  virtual void canvasShareViewControllerDidUpdateCanvasType(CanvasShareViewControllerWebkit& controller,
                                                            std::int32_t canvasType) = 0;
  // The size in inches.
  virtual void canvasShareViewControllerDidUpdateCanvasSize(CanvasShareViewControllerWebkit& controller,
                                                            const tk::Size& canvasSize) = 0;
  // The user closed the flow (always true).
  virtual void canvasShareViewControllerDidTapDismiss(CanvasShareViewControllerWebkit& controller, bool dismiss) = 0;
  // The page reported the order complete (always true).
  virtual void canvasShareViewControllerDidCheckout(CanvasShareViewControllerWebkit& controller, bool checkout) = 0;
  virtual void canvasShareViewControllerDidFailWithError(CanvasShareViewControllerWebkit& controller,
                                                         const AppError& error) = 0;
};

class CanvasShareViewControllerWebkit : public tk::ViewController {
public:
  // The alert title under which the share screen shows the flow's failures.
  static constexpr const char* kShippingNotAvailableTitle = "Shipping Not Available";
  // Seconds a request may take before it fails as timed out.
  static constexpr double kDefaultRequestTimeout = 30.0;

  // The request last started (it is not reset when a request completes).
  enum State : std::int32_t { kStateNone = 0, kStatePreviewUpload = 1, kStatePrintUpload = 2, kStateProductLookup = 3 };

  explicit CanvasShareViewControllerWebkit(CanvasShareUtility& catalogue = CanvasShareUtility::sharedInstance());
  ~CanvasShareViewControllerWebkit() override;
  static std::shared_ptr<CanvasShareViewControllerWebkit> make(
      CanvasShareUtility& catalogue = CanvasShareUtility::sharedInstance());

  // Not owned: the delegate outlives the flow or is cleared first.
  void setDelegate(CanvasShareViewControllerDelegate* delegate) { m_delegate = delegate; }
  CanvasShareViewControllerDelegate* delegate() const { return m_delegate; }
  // The settings read at each request (null: PrintStoreSettings::installed()).
  void setSettings(std::shared_ptr<const PrintStoreSettings> settings) { m_settings = std::move(settings); }
  void setRequestTimeout(double seconds) { m_requestTimeout = seconds; }

  // --- What the share screen calls ---
  // Records the print image's pixel size and asks the store for its products.
  void productInfoForPrintImageSize(const tk::Size& printImageSize);
  // The selection to push into the page; the product type follows the canvas type.
  void setCanvasTypeAndSize(std::int32_t canvasType, const tk::Size& canvasSize);
  // Starts an order: offline, the failure is reported at once (error() is set before this returns);
  // while an order runs (storeReady), nothing happens; else the preview upload starts.
  void sharePreviewImageForPrintImageSize(const tk::ImagePtr& image, const tk::Size& printImageSize);
  // The full-resolution print image, uploaded once the preview's token is there. Ignored while storeReady.
  void sharePrintImage(const tk::ImagePtr& image);
  void resetErrors() { m_error.reset(); }
  // Presses the page's cart continue button.
  void checkoutContinue();
  // The dismiss button.
  void dismissTouched();

  const std::optional<AppError>& error() const { return m_error; }
  bool storeLoaded() const { return m_storeLoaded; }
  bool storeReady() const { return m_storeReady; }
  void setStoreReady(bool ready) { m_storeReady = ready; }
  const QString& imageToken() const { return m_imageToken; }
  std::int32_t state() const { return m_state; }
  bool previewImageUploaded() const { return m_previewImageUploaded; }
  bool hasPrintImage() const { return m_printImage != nullptr; }
  const tk::Size& printImageSize() const { return m_printImageSize; }
  bool userSelectedProduct() const { return m_userSelectedProduct; }
  std::int32_t selectedCanvasType() const { return m_selectedCanvasType; }
  std::int32_t selectedProductType() const { return m_selectedProductType; }
  const tk::Size& selectedCanvasSize() const { return m_selectedCanvasSize; }
  const std::string& productUniqueId() const { return m_productUniqueId; }
  const std::string& frameUniqueId() const { return m_frameUniqueId; }
  const std::string& edgeUniqueId() const { return m_edgeUniqueId; }
  // The store origin of the running order or lookup (invalid before the first request).
  const QUrl& storeOrigin() const { return m_origin; }

  // --- The page ---
  // The web view's widget (null until the view has loaded).
  QWidget* webView() const;
  // A window message of the page, with the origin and frame the browser reported: what the bridge calls.
  void receivePageMessage(const QString& origin, bool mainFrame, const QString& body);
  // The loading cover over the page, its label and the dismiss button (null until the view has loaded).
  const tk::ViewPtr& loadingView() const { return m_loadingView; }
  const tk::ViewPtr& dismissButton() const { return m_dismissButton; }
  // The indicator on the loading cover: it runs while the order page loads.
  const PigmoraHorizontalActivityViewPtr& loadingActivityView() const { return m_loadingActivityView; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

private:
  struct Page;
  enum class Request { ProductLookup, PreviewUpload, PrintUpload };

  std::shared_ptr<const PrintStoreSettings> settings() const;
  // The store origin and key of the settings; false (and nothing changed) when no store is set up.
  bool readStore();
  QNetworkAccessManager& manager();
  void startRequest(Request request, QNetworkRequest& networkRequest, const QByteArray* body, const QString& key);
  void requestFinished(Request request, QNetworkReply* reply);
  void requestFailed(Request request, const AppError& error);
  void uploadImage(Request request, const QByteArray& jpeg);
  void previewUploaded(const QString& token);
  void startPrintUploadIfReady();
  void reportError(const AppError& error);
  void abortOrderRequests();

  void loadStore();
  void pageLoadFinished(bool ok, const std::string& reason);
  void dispatchPageCallback(const std::string& name, const QJsonObject& args, bool withArguments);
  void runScript(const QString& script, std::function<void(const QVariant&)> result = nullptr);
  void applySelectedCanvasTypeAndSize();
  void applySelectedCanvasTypeAndSizeAttributes();
  void updateSelectedCanvasTypeAndSize();
  void productChanged();
  void canvasTypeChanged();
  void cartAttributesLoaded();
  void placeWebView();
  void showLoadingCover();

  CanvasShareUtility& m_catalogue;
  CanvasShareViewControllerDelegate* m_delegate = nullptr;
  std::shared_ptr<const PrintStoreSettings> m_settings;
  double m_requestTimeout = kDefaultRequestTimeout;
  QUrl m_origin;
  QString m_key;

  std::int32_t m_state = kStateNone;
  bool m_previewImageUploaded = false;
  tk::ImagePtr m_printImage;
  tk::Size m_printImageSize;
  bool m_userSelectedProduct = false;
  bool m_shouldSetCanvasTypeAndSizeAttributes = false;
  std::int32_t m_selectedCanvasType = 0;
  std::int32_t m_selectedProductType = 0;
  tk::Size m_selectedCanvasSize;
  bool m_storeLoaded = false;
  bool m_storeReady = false;
  bool m_pageLoading = false;
  std::uint64_t m_pageLoad = 0;  // counts the order page's loads
  std::uint64_t m_order = 0;     // counts the orders started and ended
  QString m_imageToken;
  std::optional<AppError> m_error;
  std::string m_productUniqueId;
  std::string m_frameUniqueId;
  std::string m_edgeUniqueId;

  std::unique_ptr<QNetworkAccessManager> m_manager;
  // The replies in flight, each with the kind of request it answers.
  struct Flight {
    QNetworkReply* reply;
    Request request;
  };
  std::vector<Flight> m_flights;

  std::unique_ptr<Page> m_page;
  tk::ViewPtr m_loadingView;
  tk::ViewPtr m_loadingLabel;
  tk::ViewPtr m_dismissButton;
  PigmoraHorizontalActivityViewPtr m_loadingActivityView;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
