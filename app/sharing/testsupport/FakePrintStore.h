#pragma once

// A print store of our own for tests and benchmarks: a small HTTP server on 127.0.0.1 (an ephemeral
// port) that speaks the store's protocol, started by the test and living on the main thread's event
// loop (the test turns it, e.g. tk::MainQueue::spinUntil).
//
// It serves:
// - GET /api/store/products/<width>/<height>: the catalogue (productInfo(), three products by default);
// - POST /api/push/preview: records the upload, answers {"image_token": imageToken()};
// - POST /api/push/print: records the upload (it must carry the token), answers {"status": "ok"};
// - GET /loader/<token>/<width>/<height>: the order page, with the select elements 'product', 'size',
//   'frame' and 'edge' and the button 'checkoutContinue'. Its script posts the store's messages to its
//   own window as percent-escaped JSON: a changed select posts userChangedProduct {slug} (then, after
//   loading the product's attributes, cartAttributesLoaded), userChangedSize {width, height},
//   userChangedFrame {slug} or userChangedEdge {slug}; the continue button posts userClickedCartContinue,
//   places the order (POST /api/order) and, once the store has taken it, posts appOrderComplete;
// - POST /api/order: records an order;
// - GET /frame: the little page of the hostile failures.
// Every request of the flow must carry the key (expectKey) in the "CP-ApiKey" header; one without it is
// answered 401.
//
// Failures on request, per endpoint: a status of 500 (or another), a time-out (the request is read and never answered),
// an answer that is not JSON, and for the order page a hostile message (a frame of the page posts
// appOrderComplete to it) or a message of the wrong origin (a sandboxed frame, whose origin is opaque,
// posts it), or a page that, once loaded, tries to go to another origin (the same server under the name
// "localhost", at "/elsewhere") and then posts userChangedSize {8, 10}.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakePrintStore {
public:
  enum class Endpoint { ProductLookup, PreviewUpload, PrintUpload, OrderPage };
  enum class Failure { None, ServerError, TimeOut, NotJson, HostileMessage, WrongOrigin, NavigatesAway };

  struct Request {
    QByteArray method;
    QByteArray path;
    std::map<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };

  FakePrintStore();
  ~FakePrintStore();
  FakePrintStore(const FakePrintStore&) = delete;
  FakePrintStore& operator=(const FakePrintStore&) = delete;

  // Starts listening on 127.0.0.1; false when no port could be had.
  bool start();
  // "http://127.0.0.1:<port>".
  QString origin() const;

  void expectKey(const QString& key) { m_key = key.toUtf8(); }
  void setFailure(Endpoint endpoint, Failure failure) { m_failures[endpoint] = failure; }
  // The status that Failure::ServerError answers with (500 unless set; any status, 201 and 404 too).
  void setErrorStatus(int status) { m_errorStatus = status; }
  void setProductInfo(const QJsonObject& info) { m_productInfo = info; }
  const QJsonObject& productInfo() const { return m_productInfo; }
  void setImageToken(const QString& token) { m_imageToken = token; }
  const QString& imageToken() const { return m_imageToken; }

  // Every request received, in order.
  const std::vector<Request>& requests() const { return m_requests; }
  // The requests to one path prefix ("/api/push/print").
  std::vector<Request> requestsTo(const QByteArray& pathPrefix) const;
  int lookups() const { return int(requestsTo("/api/store/products").size()); }
  int previewUploads() const { return int(requestsTo("/api/push/preview").size()); }
  int printUploads() const { return int(requestsTo("/api/push/print").size()); }
  int pageLoads() const { return int(requestsTo("/loader/").size()); }
  int orders() const { return m_orders; }

  // The catalogue served by default: a canvas, a framed print and a poster in US dollars.
  static QJsonObject defaultProductInfo();

private:
  void accept();
  void readFrom(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const Request& request);
  Failure failureOf(Endpoint endpoint) const;
  QByteArray orderPage(Failure failure) const;
  quint16 port() const;

  std::unique_ptr<QTcpServer> m_server;
  std::map<QTcpSocket*, QByteArray> m_pending;
  std::vector<QTcpSocket*> m_unanswered;
  std::map<Endpoint, Failure> m_failures;
  QByteArray m_key;
  QJsonObject m_productInfo;
  QString m_imageToken = "token-4f2a9c";
  std::vector<Request> m_requests;
  int m_orders = 0;
  int m_errorStatus = 500;
};
