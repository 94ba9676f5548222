#include "app/sharing/PrintStoreProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

constexpr const char* kStoreProductsPath = "/api/store/products";
constexpr const char* kStorePreviewPath = "/api/push/preview";
constexpr const char* kStorePrintPath = "/api/push/print";
constexpr const char* kStoreLoaderPath = "/loader";
constexpr const char* kStoreImageFieldName = "image";

int storePixels(double value) {
  if (!std::isfinite(value) || value <= 0.0) return 0;
  return value >= 2147483647.0 ? 2147483647 : int(value);
}

QUrl storeUrlWithPath(const QUrl& origin, const QString& path) {
  QUrl url = origin;
  url.setPath(path, QUrl::StrictMode);
  return url;
}

QString storeSizePath(const tk::Size& size) {
  return QString("/%1/%2").arg(storePixels(size.width)).arg(storePixels(size.height));
}

QString jsonText(const QString& text) {
  // A JSON array of one text, its brackets taken off: the text as a JSON (and so JavaScript) string.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString storeElementExpression(const QString& elementId) {
  return "document.getElementById(" + jsonText(elementId) + ")";
}

AppError storeError(const char* domain, int code, std::string description, std::string reason = std::string()) {
  AppError error;
  error.domain = domain;
  error.code = code;
  error.localizedDescription = std::move(description);
  error.localizedFailureReason = std::move(reason);
  return error;
}

}  // namespace

QUrl PrintStoreProtocol::productLookupUrl(const QUrl& origin, const tk::Size& printImageSize) {
  return storeUrlWithPath(origin, QString(kStoreProductsPath) + storeSizePath(printImageSize));
}

QUrl PrintStoreProtocol::previewUploadUrl(const QUrl& origin) { return storeUrlWithPath(origin, kStorePreviewPath); }

QUrl PrintStoreProtocol::printUploadUrl(const QUrl& origin) { return storeUrlWithPath(origin, kStorePrintPath); }

QUrl PrintStoreProtocol::orderPageUrl(const QUrl& origin, const QString& imageToken, const tk::Size& printImageSize) {
  QUrl url = origin;
  const QByteArray token = QUrl::toPercentEncoding(imageToken);
  url.setPath(QString(kStoreLoaderPath) + "/" + QString::fromLatin1(token) + storeSizePath(printImageSize), QUrl::TolerantMode);
  return url;
}

bool PrintStoreProtocol::isSameOrigin(const QUrl& url, const QUrl& origin) {
  return url.isValid() && origin.isValid() && url.scheme().compare(origin.scheme(), Qt::CaseInsensitive) == 0 &&
         url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
         url.port(url.scheme() == "https" ? 443 : 80) == origin.port(origin.scheme() == "https" ? 443 : 80);
}

QByteArray PrintStoreProtocol::multipartContentType() {
  return QByteArray("multipart/form-data; boundary=") + kBoundary;
}

QByteArray PrintStoreProtocol::multipartBody(const std::vector<std::pair<std::string, std::string>>& fields,
                                             const QByteArray& jpeg) {
  const QByteArray boundary(kBoundary);
  QByteArray body;
  for (const auto& [name, value] : fields) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + QByteArray::fromStdString(name) + "\"\r\n\r\n";
    body += QByteArray::fromStdString(value) + "\r\n";
  }
  if (!jpeg.isEmpty()) {
    body += "--" + boundary + "\r\n";
    body += QByteArray("Content-Disposition: form-data; name=\"") + kStoreImageFieldName + "\"; filename=\"image.jpg\"\r\n";
    body += "Content-Type: image/jpeg\r\n\r\n";
    body += jpeg;
    body += "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

QByteArray PrintStoreProtocol::printUploadBody(const QString& imageToken, const QByteArray& jpeg) {
  return multipartBody({{"token", imageToken.toStdString()}}, jpeg);
}

QString PrintStoreProtocol::imageTokenOfAnswer(const QByteArray& answer) {
  return QJsonDocument::fromJson(answer).object().value("image_token").toString();
}

AppError PrintStoreProtocol::statusError(int status) {
  return storeError(kStatusErrorDomain, status, "Server returned status code " + std::to_string(status));
}

AppError PrintStoreProtocol::offlineError() {
  return storeError(kURLErrorDomain, kURLErrorNotConnectedToInternet, "The Internet connection appears to be offline.");
}

AppError PrintStoreProtocol::timedOutError() {
  return storeError(kURLErrorDomain, kURLErrorTimedOut, "The request timed out.");
}

AppError PrintStoreProtocol::connectionError(const std::string& reason) {
  return storeError(kURLErrorDomain, kURLErrorCannotConnectToHost, "Could not connect to the print store.", reason);
}

AppError PrintStoreProtocol::badResponseError(const std::string& reason) {
  return storeError(kURLErrorDomain, kURLErrorBadServerResponse, "The print store's answer could not be read.", reason);
}

AppError PrintStoreProtocol::notSetUpError() {
  return storeError(kPrintStoreErrorDomain, kPrintStoreNotSetUp, "No print store is set up.");
}

AppError PrintStoreProtocol::refusedMessageError() {
  return storeError(kPrintStoreErrorDomain, kPrintStoreRefusedMessage,
                   "The print store's page sent a message that was refused. Nothing was ordered.");
}

AppError PrintStoreProtocol::pageFailedError(const std::string& reason) {
  return storeError(kPrintStoreErrorDomain, kPrintStorePageFailed, "The print store's page could not be loaded.",
                   reason);
}

AppError PrintStoreProtocol::imageNotEncodedError() {
  return storeError(kPrintStoreErrorDomain, kPrintStoreImageNotEncoded, "The picture could not be prepared for printing.");
}

std::optional<PrintStoreProtocol::PageMessage> PrintStoreProtocol::parsePageMessage(const QString& body) {
  const QByteArray text = QByteArray::fromPercentEncoding(body.toUtf8());
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue event = object.value("event");
  if (!event.isString()) return std::nullopt;
  return PageMessage{event.toString().toStdString(), object.value("args").toObject()};
}

QString PrintStoreProtocol::valueScript(const QString& elementId) {
  return "(function() { var element = " + storeElementExpression(elementId) +
         "; return element ? String(element.value) : null; })()";
}

QString PrintStoreProtocol::setValueScript(const QString& elementId, const QString& value) {
  return "(function() { var element = " + storeElementExpression(elementId) + "; if (element) element.value = " +
         jsonText(value) + "; })()";
}

QString PrintStoreProtocol::changeEventScript(const QString& elementId) {
  return "(function() { var element = " + storeElementExpression(elementId) +
         "; if (!element) return;\n"
         "var evt = new Event(\"change\", {bubbles: false, cancelable: true});\n"
         "element.dispatchEvent(evt);\n})()";
}

QString PrintStoreProtocol::checkoutContinueScript() {
  return "(function() { var element = " + storeElementExpression("checkoutContinue") +
         "; if (!element) return;\n"
         "['mouseover', 'mousedown', 'click', 'mouseup'].forEach(function(type) {\n"
         "element.dispatchEvent(new MouseEvent(type, {bubbles: true, cancelable: true, view: window}));\n"
         "});\n})()";
}
