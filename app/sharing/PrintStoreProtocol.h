#pragma once

// What the print store's flow says to the store, as plain functions: the addresses of the product
// lookup, the two uploads and the order page, the multipart body of an upload, the errors of a failed
// request, the messages the order page posts and the scripts the flow runs in it. Any thread.
//
// Requests (every path is appended to the store's origin):
// - product lookup: GET /api/store/products/<width>/<height>, the print image's pixel size truncated to
//   integers;
// - preview upload: POST /api/push/preview (the "image" part only); print upload: POST /api/push/print
//   (the "token" field, then the "image" part);
// - order page: GET /loader/<token>/<width>/<height>, loaded by the web view.
// The store's key travels in the "CP-ApiKey" header of every request the flow makes (never in an
// address, never in a log); uploads also carry "CP-Authorization: basic" and the multipart content type
// with the fixed boundary.
//
// Page messages: the page posts a text that, its percent escapes replaced (UTF-8), is a JSON object
// whose "event" names a callback and whose "args" is the callback's argument.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/utilities/AppError.h"
#include "platform/toolkit/values/Geometry.h"

class PrintStoreProtocol {
public:
  PrintStoreProtocol() = delete;

  static constexpr const char* kBoundary = "----------------------------424803ff66c6";
  static constexpr const char* kApiKeyHeader = "CP-ApiKey";
  static constexpr const char* kAuthorizationHeader = "CP-Authorization";
  static constexpr const char* kAuthorizationValue = "basic";

  // Error domains and codes of the failures the flow reports: a status other than 200, ...
  static constexpr const char* kStatusErrorDomain = "HTTP Property Status Code";
  // ... a request that could not be made or answered, ...
  static constexpr const char* kURLErrorDomain = "URLErrorDomain";
  enum URLErrorCode : int {
    kURLErrorTimedOut = -1001,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNotConnectedToInternet = -1009,
    kURLErrorBadServerResponse = -1011,
  };
  // ... and what the flow itself refuses or cannot do.
  static constexpr const char* kPrintStoreErrorDomain = "PrintStore";
  enum PrintStoreErrorCode : int {
    kPrintStoreNotSetUp = 1,
    kPrintStoreRefusedMessage = 2,
    kPrintStorePageFailed = 3,
    kPrintStoreImageNotEncoded = 4,
  };

  // --- Addresses (origin as PrintStoreSettings::storeOrigin gives it) ---
  static QUrl productLookupUrl(const QUrl& origin, const tk::Size& printImageSize);
  static QUrl previewUploadUrl(const QUrl& origin);
  static QUrl printUploadUrl(const QUrl& origin);
  // The token is one path segment: whatever it holds is percent-encoded.
  static QUrl orderPageUrl(const QUrl& origin, const QString& imageToken, const tk::Size& printImageSize);
  // Whether url has the origin's scheme, host and port.
  static bool isSameOrigin(const QUrl& url, const QUrl& origin);

  // --- Uploads ---
  // "multipart/form-data; boundary=" and the boundary.
  static QByteArray multipartContentType();
  // The text fields in order, then (when jpeg is not empty) the image part named "image" with the file
  // name "image.jpg" and the type "image/jpeg", then the closing line; every line ends in CR LF.
  static QByteArray multipartBody(const std::vector<std::pair<std::string, std::string>>& fields,
                                  const QByteArray& jpeg);
  // The preview upload's body: the picture only.
  static QByteArray previewUploadBody(const QByteArray& jpeg) { return multipartBody({}, jpeg); }
  // The print upload's body: the "token" field, then the picture.
  static QByteArray printUploadBody(const QString& imageToken, const QByteArray& jpeg);
  // The "image_token" of the preview upload's answer; empty when the answer has none.
  static QString imageTokenOfAnswer(const QByteArray& answer);

  // --- Errors ---
  // "Server returned status code <status>", the status as the code.
  static AppError statusError(int status);
  static AppError offlineError();
  static AppError timedOutError();
  // A connection that failed for another reason; reason is the network's own words (logged, shown as the
  // failure reason).
  static AppError connectionError(const std::string& reason);
  // An answer that does not say what the protocol needs (a preview upload without an image token).
  static AppError badResponseError(const std::string& reason);
  static AppError notSetUpError();
  static AppError refusedMessageError();
  static AppError pageFailedError(const std::string& reason);
  static AppError imageNotEncodedError();

  // --- Page messages ---
  struct PageMessage {
    std::string event;
    // The "args" value; an empty object when there is none or it is not an object.
    QJsonObject args;
  };
  // Empty for a body that is not percent-escaped JSON of an object with a text "event".
  static std::optional<PageMessage> parsePageMessage(const QString& body);

  // --- Scripts run in the page (every value JSON-encoded) ---
  // The value of the select element with that id ("product", "size", "frame", "edge") as a text, or
  // null when there is no such element.
  static QString valueScript(const QString& elementId);
  static QString setValueScript(const QString& elementId, const QString& value);
  // A non-bubbling, cancelable "change" event on the element.
  static QString changeEventScript(const QString& elementId);
  // Mouse over, down, click and up on the cart's continue button ("checkoutContinue").
  static QString checkoutContinueScript();
};
