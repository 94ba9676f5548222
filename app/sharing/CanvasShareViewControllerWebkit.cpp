#include "app/sharing/CanvasShareViewControllerWebkit.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QVariant>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <array>

#include "app/media/ImageUtility.h"
#include "app/media/ImageWriter.h"
#include "app/sharing/PrintStorePageBridge.h"
#include "app/sharing/PrintStoreProtocol.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/GlobalQueue.h"
#include "app/utilities/NetworkUtility.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/WindowHost.h"

using QV::Foundation::CLog;

namespace {

// The forwarder of the page's window messages, in the application's script world of the main frame: it
// passes each message on with the origin the browser gives it and whether the main frame itself posted
// it. Messages that come before the channel is ready wait for it.
constexpr const char* kMessageForwarderScript = R"(
(function() {
  var waiting = [];
  var bridge = null;
  window.addEventListener('message', function(event) {
    var message = [String(event.origin), event.source === window, typeof event.data === 'string' ? event.data : ''];
    if (bridge) bridge.postMessage(message[0], message[1], message[2]); else waiting.push(message);
  }, true);
  new QWebChannel(qt.webChannelTransport, function(channel) {
    bridge = channel.objects.getMessage;
    waiting.forEach(function(message) { bridge.postMessage(message[0], message[1], message[2]); });
    waiting = [];
  });
})();
)";

// Every select element loses the focus as soon as its value changes.
constexpr const char* kSelectBlurScript =
    "document.querySelectorAll('select').forEach(function(select) { select.addEventListener('change', "
    "function() { select.blur(); }); });";

constexpr const char* kWebChannelScriptResource = ":/qtwebchannel/qwebchannel.js";

// The preview is shrunk to fit a box of this side when its area in points exceeds the maximum.
constexpr double kStorePreviewBoxSide = 100.0;
constexpr double kStorePreviewMaximumArea = 10000.0;
constexpr double kStorePreviewJpegQuality = 0.1;
// The print is sent as it is.
constexpr double kStorePrintJpegQuality = 0.9;
// Height of the bar with the dismiss button above the page.
constexpr double kStoreBarHeight = 44.0;

QWebEngineScript makeStoreScript(const QString& name, const QString& source, QWebEngineScript::InjectionPoint point) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setInjectionPoint(point);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(false);
  return script;
}

}  // namespace

// A page held to one origin: navigations elsewhere are refused, and it opens no windows.
class CanvasShareStorePage : public QWebEnginePage {
public:
  CanvasShareStorePage(QWebEngineProfile* profile, std::function<bool(const QUrl&)> allowed)
      : QWebEnginePage(profile), m_allowed(std::move(allowed)) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/, bool isMainFrame) override {
    if (m_allowed && m_allowed(url)) return true;
    CLog::Format("CanvasShareViewControllerWebkit: refused a navigation of the %s to %s",
                 isMainFrame ? "page" : "page's frame", url.toDisplayString(QUrl::RemoveQuery).toUtf8().constData());
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType /*type*/) override { return nullptr; }

private:
  std::function<bool(const QUrl&)> m_allowed;
};

// The web engine's objects: an off-the-record profile (nothing kept on disk, no cookies beyond the
// page's life), the page, its view, and the channel with the bridge.
// The view becomes a child of the window's host widget when shown, so the host may delete it first.
struct CanvasShareViewControllerWebkit::Page {
  QWebEngineProfile profile;
  CanvasShareStorePage page;
  QPointer<QWebEngineView> view;
  QWebChannel channel;
  PrintStorePageBridge bridge;

  Page(std::function<bool(const QUrl&)> allowed, PrintStorePageBridge::Receiver receiver)
      : page(&profile, std::move(allowed)), view(new QWebEngineView), bridge(std::move(receiver)) {}
  ~Page() {
    if (!view) return;
    view->setPage(nullptr);
    delete view.data();
  }
  void hideView() {
    if (view) view->hide();
  }
};

CanvasShareViewControllerWebkit::CanvasShareViewControllerWebkit(CanvasShareUtility& catalogue)
    : m_catalogue(catalogue) {}

CanvasShareViewControllerWebkit::~CanvasShareViewControllerWebkit() {
  *m_alive = false;
  for (const Flight& flight : m_flights) {
    QObject::disconnect(flight.reply, nullptr, nullptr, nullptr);
    flight.reply->abort();
    flight.reply->deleteLater();
  }
  m_flights.clear();
}

std::shared_ptr<CanvasShareViewControllerWebkit> CanvasShareViewControllerWebkit::make(CanvasShareUtility& catalogue) {
  return std::make_shared<CanvasShareViewControllerWebkit>(catalogue);
}

// --- Settings and requests ---

std::shared_ptr<const PrintStoreSettings> CanvasShareViewControllerWebkit::settings() const {
  return m_settings ? m_settings : PrintStoreSettings::installed();
}

bool CanvasShareViewControllerWebkit::readStore() {
  const std::shared_ptr<const PrintStoreSettings> reader = settings();
  const QUrl origin = reader ? PrintStoreSettings::storeOrigin(reader->printStoreAddress()) : QUrl();
  if (!origin.isValid()) return false;
  m_origin = origin;
  m_key = reader->printStoreKey();
  return true;
}

QNetworkAccessManager& CanvasShareViewControllerWebkit::manager() {
  if (!m_manager) m_manager = std::make_unique<QNetworkAccessManager>();
  return *m_manager;
}

void CanvasShareViewControllerWebkit::startRequest(Request request, QNetworkRequest& networkRequest,
                                                   const QByteArray* body, const QString& key) {
  if (!key.isEmpty()) networkRequest.setRawHeader(PrintStoreProtocol::kApiKeyHeader, key.toUtf8());
  // A redirect answers with its own status, which fails the request: the key never follows it elsewhere.
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  networkRequest.setTransferTimeout(int(m_requestTimeout * 1000.0));
  QNetworkReply* reply = body ? manager().post(networkRequest, *body) : manager().get(networkRequest);
  m_flights.push_back({reply, request});
  const auto take = [this](QNetworkReply* done) {
    const auto found = std::find_if(m_flights.begin(), m_flights.end(), [done](const Flight& f) { return f.reply == done; });
    if (found == m_flights.end()) return false;
    m_flights.erase(found);
    return true;
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply, request, take] {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() == 200 || !take(reply)) return;
    // The body is not read: the reply is dropped once this signal has returned.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    requestFailed(request, PrintStoreProtocol::statusError(status.toInt()));
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, request, take] {
    reply->deleteLater();
    if (take(reply)) requestFinished(request, reply);
  });
}

void CanvasShareViewControllerWebkit::requestFinished(Request request, QNetworkReply* reply) {
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() != 200) {
    requestFailed(request, PrintStoreProtocol::statusError(status.toInt()));
    return;
  }
  switch (reply->error()) {
    case QNetworkReply::NoError:
      break;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
      requestFailed(request, PrintStoreProtocol::timedOutError());
      return;
    default:
      CLog::Format("CanvasShareViewControllerWebkit: a request to the print store failed: %s",
                   reply->errorString().toUtf8().constData());
      requestFailed(request, PrintStoreProtocol::connectionError(reply->errorString().toStdString()));
      return;
  }
  const QByteArray answer = reply->readAll();
  switch (request) {
    case Request::ProductLookup: {
      // An answer that is not JSON fills the catalogue from nothing, as a failed lookup does.
      const QJsonDocument document = QJsonDocument::fromJson(answer);
      m_catalogue.setProductInfo(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
      if (m_delegate) m_delegate->canvasShareViewControllerDidLoadProductInfo(*this, m_catalogue);
      break;
    }
    case Request::PreviewUpload: {
      const QString token = PrintStoreProtocol::imageTokenOfAnswer(answer);
      if (token.isEmpty()) {
        reportError(PrintStoreProtocol::badResponseError("The preview upload was answered without an image token."));
        return;
      }
      previewUploaded(token);
      break;
    }
    case Request::PrintUpload:
      m_storeReady = true;
      break;
  }
}

void CanvasShareViewControllerWebkit::requestFailed(Request request, const AppError& error) {
  if (request != Request::ProductLookup) {
    reportError(error);
    return;
  }
  // A failed lookup completes with no information: an empty, loaded catalogue.
  m_error = error;
  m_catalogue.setProductInfo(QJsonValue());
  if (m_delegate) m_delegate->canvasShareViewControllerDidLoadProductInfo(*this, m_catalogue);
}

void CanvasShareViewControllerWebkit::reportError(const AppError& error) {
  CLog::Format("CanvasShareViewControllerWebkit: the order failed (%s %d): %s", error.domain.c_str(), error.code,
               error.localizedDescription.c_str());
  m_error = error;
  ++m_order;
  abortOrderRequests();
  m_pageLoading = false;
  if (m_page) {
    m_page->page.triggerAction(QWebEnginePage::Stop);
    m_page->hideView();
  }
  m_storeReady = false;
  m_previewImageUploaded = false;
  m_printImage = nullptr;
  m_storeLoaded = false;
  m_state = kStateNone;
  if (m_delegate) m_delegate->canvasShareViewControllerDidFailWithError(*this, error);
}

void CanvasShareViewControllerWebkit::abortOrderRequests() {
  std::vector<QNetworkReply*> uploads;
  for (auto flight = m_flights.begin(); flight != m_flights.end();) {
    if (flight->request == Request::ProductLookup) {
      ++flight;
      continue;
    }
    uploads.push_back(flight->reply);
    flight = m_flights.erase(flight);
  }
  for (QNetworkReply* reply : uploads) reply->abort();
}

// --- Product lookup and orders ---

void CanvasShareViewControllerWebkit::productInfoForPrintImageSize(const tk::Size& printImageSize) {
  m_printImageSize = printImageSize;
  m_state = kStateProductLookup;
  const std::shared_ptr<const PrintStoreSettings> reader = settings();
  const QUrl origin = reader ? PrintStoreSettings::storeOrigin(reader->printStoreAddress()) : QUrl();
  if (!origin.isValid()) {
    requestFailed(Request::ProductLookup, PrintStoreProtocol::notSetUpError());
    return;
  }
  QNetworkRequest request(PrintStoreProtocol::productLookupUrl(origin, printImageSize));
  startRequest(Request::ProductLookup, request, nullptr, reader->printStoreKey());
}

void CanvasShareViewControllerWebkit::setCanvasTypeAndSize(std::int32_t canvasType, const tk::Size& canvasSize) {
  m_selectedCanvasType = canvasType;
  m_selectedCanvasSize = canvasSize;
  m_selectedProductType = CanvasShareUtility::productTypeForCanvasType(canvasType);
}

void CanvasShareViewControllerWebkit::sharePreviewImageForPrintImageSize(const tk::ImagePtr& image,
                                                                         const tk::Size& printImageSize) {
  if (!NetworkUtility::hasNetworkConnectivity()) {
    reportError(PrintStoreProtocol::offlineError());
    return;
  }
  if (m_storeReady) return;
  if (!readStore()) {
    reportError(PrintStoreProtocol::notSetUpError());
    return;
  }
  ++m_order;
  abortOrderRequests();
  m_previewImageUploaded = false;
  m_printImage = nullptr;
  m_printImageSize = printImageSize;
  m_storeLoaded = false;
  m_imageToken.clear();
  m_state = kStatePreviewUpload;

  QByteArray jpeg;
  if (image) {
    tk::ImagePtr preview = image;
    const tk::Size points = image->size();
    if (points.width * points.height > kStorePreviewMaximumArea)
      preview = ImageUtility::resizedImageWithContentMode(image, tk::ContentMode::ScaleAspectFit,
                                                          tk::Size(kStorePreviewBoxSide, kStorePreviewBoxSide),
                                                          ImageUtility::InterpolationQuality::Low);
    if (preview) preview = ImageUtility::normalize(preview);
    if (preview) jpeg = ImageWriter::jpegRepresentation(*preview, kStorePreviewJpegQuality, QVariantMap());
  }
  uploadImage(Request::PreviewUpload, jpeg);
}

void CanvasShareViewControllerWebkit::sharePrintImage(const tk::ImagePtr& image) {
  if (m_storeReady) return;
  m_printImage = image;
  startPrintUploadIfReady();
}

void CanvasShareViewControllerWebkit::uploadImage(Request request, const QByteArray& jpeg) {
  const QByteArray body = request == Request::PrintUpload ? PrintStoreProtocol::printUploadBody(m_imageToken, jpeg)
                                                           : PrintStoreProtocol::previewUploadBody(jpeg);
  QNetworkRequest networkRequest(request == Request::PrintUpload ? PrintStoreProtocol::printUploadUrl(m_origin)
                                                                 : PrintStoreProtocol::previewUploadUrl(m_origin));
  networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  networkRequest.setRawHeader(PrintStoreProtocol::kAuthorizationHeader, PrintStoreProtocol::kAuthorizationValue);
  networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, PrintStoreProtocol::multipartContentType());
  startRequest(request, networkRequest, &body, m_key);
}

void CanvasShareViewControllerWebkit::previewUploaded(const QString& token) {
  m_imageToken = token;
  m_previewImageUploaded = true;
  loadStore();
  startPrintUploadIfReady();
}

void CanvasShareViewControllerWebkit::startPrintUploadIfReady() {
  if (!m_previewImageUploaded || !m_printImage) return;
  m_storeReady = true;
  m_state = kStatePrintUpload;
  // The full-size picture is encoded on a worker thread; its upload starts back on the main thread,
  // unless the order has ended meanwhile.
  const tk::ImagePtr image = m_printImage;
  const std::uint64_t order = m_order;
  const std::weak_ptr<bool> alive = m_alive;
  GlobalQueue::async([this, image, order, alive] {
    QByteArray jpeg = ImageWriter::jpegRepresentation(*image, kStorePrintJpegQuality, QVariantMap());
    tk::MainQueue::async([this, order, alive, jpeg = std::move(jpeg)] {
      if (alive.expired() || !*alive.lock() || order != m_order) return;
      if (jpeg.isEmpty()) {
        reportError(PrintStoreProtocol::imageNotEncodedError());
        return;
      }
      uploadImage(Request::PrintUpload, jpeg);
    });
  });
}

// --- The page ---

QWidget* CanvasShareViewControllerWebkit::webView() const { return m_page ? m_page->view.data() : nullptr; }

void CanvasShareViewControllerWebkit::viewDidLoad() {
  tk::ViewController::viewDidLoad();
  const std::weak_ptr<bool> alive = m_alive;
  m_page = std::make_unique<Page>(
      [this, alive](const QUrl& url) {
        return !alive.expired() && *alive.lock() && PrintStoreProtocol::isSameOrigin(url, m_origin);
      },
      [this, alive](const QString& origin, bool mainFrame, const QString& body) {
        if (!alive.expired() && *alive.lock()) receivePageMessage(origin, mainFrame, body);
      });
  m_page->channel.registerObject("getMessage", &m_page->bridge);
  m_page->page.setWebChannel(&m_page->channel, QWebEngineScript::ApplicationWorld);
  QFile channelScript(kWebChannelScriptResource);
  if (channelScript.open(QIODevice::ReadOnly)) {
    m_page->page.scripts().insert(makeStoreScript("qwebchannel", QString::fromUtf8(channelScript.readAll()),
                                             QWebEngineScript::DocumentCreation));
  } else {
    CLog::Format("CanvasShareViewControllerWebkit: the web channel script %s is missing", kWebChannelScriptResource);
  }
  m_page->page.scripts().insert(
      makeStoreScript("getMessage", kMessageForwarderScript, QWebEngineScript::DocumentCreation));
  m_page->page.scripts().insert(makeStoreScript("selectBlur", kSelectBlurScript, QWebEngineScript::DocumentReady));
  m_page->page.setBackgroundColor(Qt::white);
  m_page->page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  m_page->page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  m_page->view->setPage(&m_page->page);
  m_page->view->hide();
  QObject::connect(&m_page->page, &QWebEnginePage::loadingChanged, &m_page->page,
                   [this](const QWebEngineLoadingInfo& info) {
                     if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) pageLoadFinished(true, {});
                     if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                         info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
                       pageLoadFinished(false, info.errorString().toStdString() + " (" +
                                                   std::to_string(info.errorCode()) + ")");
                   });

  view()->setBackgroundColor(tk::Color::whiteColor());
  m_loadingView = tk::View::make(view()->bounds());
  m_loadingView->setBackgroundColor(AppAppearance::defaultLightBackgroundColor());
  const tk::LabelPtr label = tk::Label::make();
  label->setText("Loading");
  label->setFont(AppAppearance::defaultFont());
  label->setTextColor(tk::Color::black());
  label->setTextAlignment(tk::TextAlignment::Center);
  m_loadingLabel = label;
  m_loadingView->addSubview(label);
  m_loadingActivityView = PigmoraHorizontalActivityView::activityView();
  m_loadingView->addSubview(m_loadingActivityView);
  view()->addSubview(m_loadingView);
  const tk::ButtonPtr dismiss = tk::Button::make(tk::ButtonType::Custom, tk::Rect(0, 0, kStoreBarHeight, kStoreBarHeight));
  dismiss->setTitle(std::string("Close"), tk::ControlState::Normal);
  dismiss->setTitleColor(tk::Color::black(), tk::ControlState::Normal);
  dismiss->addAction(tk::ControlEvents::TouchUpInside, [this, alive](tk::Control&, const tk::Event*) {
    if (!alive.expired() && *alive.lock()) dismissTouched();
  });
  m_dismissButton = dismiss;
  view()->addSubview(dismiss);
}

void CanvasShareViewControllerWebkit::viewDidLayoutSubviews() {
  const tk::Rect bounds = view()->bounds();
  if (m_loadingView) m_loadingView->setFrame(tk::Rect(0, kStoreBarHeight, bounds.size.width, bounds.size.height - kStoreBarHeight));
  if (m_loadingLabel) m_loadingLabel->setFrame(tk::Rect(0, 0, bounds.size.width, bounds.size.height - kStoreBarHeight));
  if (m_loadingActivityView) {
    // Below the label, in the middle.
    const double width = PigmoraHorizontalActivityView::kDefaultWidth, height = PigmoraHorizontalActivityView::kDefaultHeight;
    m_loadingActivityView->setFrame(tk::Rect((bounds.size.width - width) / 2,
                                             (bounds.size.height - kStoreBarHeight) / 2 + 20, width, height));
  }
  if (m_dismissButton) m_dismissButton->setFrame(tk::Rect(bounds.size.width - 2 * kStoreBarHeight, 0, 2 * kStoreBarHeight, kStoreBarHeight));
  placeWebView();
}

void CanvasShareViewControllerWebkit::placeWebView() {
  if (!m_page || !m_page->view || !isViewLoaded()) return;
  QWidget& web = *m_page->view;
  tk::Window* window = view()->window();
  tk::WindowHost* host = window ? tk::WindowHost::hostOf(window) : nullptr;
  if (!host) return;
  if (web.parentWidget() != host) web.setParent(host);
  const tk::Rect bounds = view()->bounds();
  const tk::Rect area = view()->convertRect(
      tk::Rect(0, kStoreBarHeight, bounds.size.width, std::max(0.0, bounds.size.height - kStoreBarHeight)), nullptr);
  web.setGeometry(QRectF(area.origin.x, area.origin.y, area.size.width, area.size.height).toAlignedRect());
  web.setVisible(m_storeLoaded && !view()->isHidden());
  if (web.isVisible()) web.raise();
}

void CanvasShareViewControllerWebkit::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  if (const tk::View* superview = view()->superview()) view()->setFrame(superview->bounds());
  const std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(0.1, [this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    if (!m_storeLoaded) {
      showLoadingCover();
    } else {
      applySelectedCanvasTypeAndSize();
    }
    placeWebView();
  });
}

void CanvasShareViewControllerWebkit::viewWillDisappear(bool animated) {
  tk::ViewController::viewWillDisappear(animated);
  if (m_page) m_page->hideView();
  if (m_userSelectedProduct) loadStore();
}

void CanvasShareViewControllerWebkit::dismissTouched() {
  if (m_delegate) m_delegate->canvasShareViewControllerDidTapDismiss(*this, true);
}

void CanvasShareViewControllerWebkit::loadStore() {
  m_userSelectedProduct = false;
  m_storeLoaded = false;
  loadViewIfNeeded();
  if (!m_page || m_imageToken.isEmpty()) return;
  m_pageLoading = true;
  m_page->hideView();
  showLoadingCover();
  m_page->page.load(PrintStoreProtocol::orderPageUrl(m_origin, m_imageToken, m_printImageSize));
  // A page that does not finish loading in the requests' time fails as a request would.
  const std::uint64_t load = ++m_pageLoad;
  const std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::after(m_requestTimeout, [this, alive, load] {
    if (alive.expired() || !*alive.lock() || !m_pageLoading || load != m_pageLoad) return;
    m_pageLoading = false;
    reportError(PrintStoreProtocol::timedOutError());
  });
}

void CanvasShareViewControllerWebkit::pageLoadFinished(bool ok, const std::string& reason) {
  if (!m_pageLoading) return;
  m_pageLoading = false;
  if (!ok) {
    reportError(PrintStoreProtocol::pageFailedError(reason));
    return;
  }
  m_storeLoaded = true;
  if (!m_userSelectedProduct) applySelectedCanvasTypeAndSize();
  if (m_loadingView) {
    // The cover fades out; the indicator stops when it has.
    const tk::ViewPtr cover = m_loadingView;
    const PigmoraHorizontalActivityViewPtr activity = m_loadingActivityView;
    tk::View::animate(0.2, [cover] { cover->setAlpha(0.0); }, [activity](bool) {
      if (activity) activity->stopAnimating();
    });
  }
  placeWebView();
}

void CanvasShareViewControllerWebkit::showLoadingCover() {
  if (m_loadingView) m_loadingView->setAlpha(1.0);
  if (m_loadingActivityView) m_loadingActivityView->startAnimating();
}

void CanvasShareViewControllerWebkit::runScript(const QString& script, std::function<void(const QVariant&)> result) {
  if (!m_page) return;
  const std::weak_ptr<bool> alive = m_alive;
  m_page->page.runJavaScript(script, QWebEngineScript::ApplicationWorld, [alive, result](const QVariant& value) {
    if (!alive.expired() && *alive.lock() && result) result(value);
  });
}

void CanvasShareViewControllerWebkit::checkoutContinue() { runScript(PrintStoreProtocol::checkoutContinueScript()); }

void CanvasShareViewControllerWebkit::applySelectedCanvasTypeAndSize() {
  if (!m_storeLoaded) return;
  runScript(PrintStoreProtocol::valueScript("product"), [this](const QVariant& value) {
    if (!m_storeLoaded) return;
    const QString product =
        QString::fromStdString(CanvasShareUtility::productWebstoreIDForProductType(m_selectedProductType));
    if (value.toString() != product) {
      // The page reloads its attributes for the product and says so (cartAttributesLoaded); the size,
      // frame and edge follow then.
      m_shouldSetCanvasTypeAndSizeAttributes = true;
      runScript(PrintStoreProtocol::setValueScript("product", product));
      runScript(PrintStoreProtocol::changeEventScript("product"));
    } else {
      applySelectedCanvasTypeAndSizeAttributes();
    }
  });
}

void CanvasShareViewControllerWebkit::applySelectedCanvasTypeAndSizeAttributes() {
  if (!m_storeLoaded) return;
  runScript(PrintStoreProtocol::setValueScript(
      "size", QString::fromStdString(CanvasShareUtility::sizeWebstoreIDForSize(m_selectedCanvasSize))));
  runScript(PrintStoreProtocol::setValueScript(
      "frame", QString::fromStdString(CanvasShareUtility::frameWebstoreIDForCanvasType(m_selectedCanvasType))));
  runScript(PrintStoreProtocol::setValueScript(
      "edge", QString::fromStdString(CanvasShareUtility::edgeWebstoreIDForCanvasType(m_selectedCanvasType))));
  for (const char* element : {"size", "frame", "edge"}) runScript(PrintStoreProtocol::changeEventScript(element));
}

void CanvasShareViewControllerWebkit::updateSelectedCanvasTypeAndSize() {
  const QString script = "[" + PrintStoreProtocol::valueScript("size") + ", " + PrintStoreProtocol::valueScript("frame") +
                         ", " + PrintStoreProtocol::valueScript("edge") + "]";
  runScript(script, [this](const QVariant& value) {
    const QVariantList values = value.toList();
    if (values.size() != 3) return;
    m_edgeUniqueId = CanvasShareUtility::uniqueIDForWebstoreId(values[2].toString().toStdString());
    m_frameUniqueId = CanvasShareUtility::uniqueIDForWebstoreId(values[1].toString().toStdString());
    const QStringList size = values[0].toString().split('|');
    m_selectedCanvasSize = tk::Size(double(float(CanvasShareUtility::numberValue(QJsonValue(size.first())))),
                                    double(float(CanvasShareUtility::numberValue(QJsonValue(size.last())))));
    if (m_delegate) m_delegate->canvasShareViewControllerDidUpdateCanvasSize(*this, m_selectedCanvasSize);
    canvasTypeChanged();
  });
}

void CanvasShareViewControllerWebkit::productChanged() {
  if (m_productUniqueId.empty()) return;
  m_selectedProductType = CanvasShareUtility::productTypeForUniqueID(m_productUniqueId);
  if (m_selectedProductType == CanvasShareUtility::kProductTypePoster) {
    m_edgeUniqueId.clear();
    m_frameUniqueId.clear();
  }
  if (m_delegate) m_delegate->canvasShareViewControllerDidUpdateProductType(*this, m_selectedProductType);
}

void CanvasShareViewControllerWebkit::canvasTypeChanged() {
  if (m_frameUniqueId.empty() || m_edgeUniqueId.empty()) return;
  std::string uniqueId = m_frameUniqueId;
  if (CanvasShareUtility::frameUniqueIdHasEdge(m_frameUniqueId, m_selectedProductType)) uniqueId += m_edgeUniqueId;
  m_selectedCanvasType = CanvasShareUtility::canvasTypeForUniqueID(uniqueId);
  if (m_delegate) m_delegate->canvasShareViewControllerDidUpdateCanvasType(*this, m_selectedCanvasType);
}

void CanvasShareViewControllerWebkit::cartAttributesLoaded() {
  // After the message has been handled, on a later turn of the main queue.
  const std::weak_ptr<bool> alive = m_alive;
  tk::MainQueue::async([this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    if (m_shouldSetCanvasTypeAndSizeAttributes) {
      m_shouldSetCanvasTypeAndSizeAttributes = false;
      applySelectedCanvasTypeAndSizeAttributes();
    } else {
      updateSelectedCanvasTypeAndSize();
    }
  });
}

void CanvasShareViewControllerWebkit::receivePageMessage(const QString& origin, bool mainFrame, const QString& body) {
  if (!mainFrame || !PrintStoreProtocol::isSameOrigin(QUrl(origin), m_origin)) {
    CLog::Format("CanvasShareViewControllerWebkit: refused a page message from %s (%s)", origin.toUtf8().constData(),
                 mainFrame ? "mainFrame" : "otherFrame");
    reportError(PrintStoreProtocol::refusedMessageError());
    return;
  }
  const std::optional<PrintStoreProtocol::PageMessage> message = PrintStoreProtocol::parsePageMessage(body);
  if (!message) {
    CLog::Format("CanvasShareViewControllerWebkit: ignored a page message that is not an event");
    return;
  }
  struct Callback {
    const char* name;
    bool takesArguments;
  };
  static constexpr std::array<Callback, 8> kCallbacks{{
      {"userCancelStore", false},
      {"appOrderComplete", false},
      {"userChangedProduct:", true},
      {"userChangedFrame:", true},
      {"userChangedEdge:", true},
      {"userChangedSize:", true},
      {"cartAttributesLoaded", false},
      {"userClickedCartContinue", false},
  }};
  for (const Callback& callback : kCallbacks) {
    if (message->event == callback.name || message->event + ":" == callback.name)
      CLog::Format("%s - getMessage - mainFrame", callback.name);
    if (message->event == callback.name) {
      dispatchPageCallback(callback.name, QJsonObject(), false);
      return;
    }
    if (message->event + ":" == callback.name) {
      dispatchPageCallback(callback.name, message->args, true);
      return;
    }
  }
  CLog::Format("CanvasShareViewControllerWebkit: ignored a page message with an unknown event");
}

void CanvasShareViewControllerWebkit::dispatchPageCallback(const std::string& name, const QJsonObject& args,
                                                           bool withArguments) {
  const auto slug = [&args] { return args.value("slug").toString().toStdString(); };
  if (name == "userCancelStore") {
    if (m_delegate) m_delegate->canvasShareViewControllerDidTapDismiss(*this, true);
  } else if (name == "appOrderComplete") {
    if (m_delegate) m_delegate->canvasShareViewControllerDidCheckout(*this, true);
  } else if (name == "userChangedProduct:") {
    m_productUniqueId = slug();
    productChanged();
  } else if (name == "userChangedFrame:") {
    m_frameUniqueId = slug();
    canvasTypeChanged();
  } else if (name == "userChangedEdge:") {
    m_edgeUniqueId = slug();
    canvasTypeChanged();
  } else if (name == "userChangedSize:") {
    if (!withArguments || !args.contains("width") || !args.contains("height")) return;
    m_selectedCanvasSize = tk::Size(double(float(CanvasShareUtility::numberValue(args.value("width")))),
                                    double(float(CanvasShareUtility::numberValue(args.value("height")))));
    if (m_delegate) m_delegate->canvasShareViewControllerDidUpdateCanvasSize(*this, m_selectedCanvasSize);
  } else if (name == "cartAttributesLoaded") {
    cartAttributesLoaded();
  } else if (name == "userClickedCartContinue") {
    m_userSelectedProduct = true;
  }
}
