#include "app/sharing/testsupport/FakePrintStore.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

namespace {

// The order page; %FRAME% becomes the frame of a hostile failure (or nothing).
constexpr const char* kOrderPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Order your print</title>
<style>body { font-family: sans-serif; margin: 24px; } label { display: block; margin: 8px 0; }</style>
</head><body>
<h1>Order your print</h1>
<label>Product <select id="product">
  <option value="140">Canvas</option><option value="534">Framed Print</option><option value="1045">Poster</option>
</select></label>
<label>Size <select id="size">
  <option value="16|20">20" x 16"</option><option value="24|36">36" x 24"</option>
  <option value="11|14">14" x 11"</option><option value="18|24">24" x 18"</option>
</select></label>
<label>Frame <select id="frame">
  <option value="1682">Black</option><option value="1715">White</option><option value="1">Gallery 0.75"</option>
  <option value="2">Gallery 1.5"</option><option value="1691">Wood</option>
</select></label>
<label>Edge <select id="edge">
  <option value="1681">Black</option><option value="1714">White</option><option value="1817">No mat</option>
  <option value="1816">Mat</option>
</select></label>
<button id="checkoutContinue">Continue</button>
<p id="status"></p>
%FRAME%
<script>
var slugs = {'1': '075DW', '2': '150DW', '1682': 'BF', '1715': 'WF', '1714': 'WB', '1681': 'BB', '1691': 'EF',
             '1817': 'NOMA', '1816': '250MA', '140': 'S', '534': 'FP', '1045': 'PO'};
function post(event, args) {
  window.postMessage(encodeURIComponent(JSON.stringify({event: event, args: args})), '*');
}
document.getElementById('product').addEventListener('change', function(e) {
  post('userChangedProduct', {slug: slugs[e.target.value]});
  setTimeout(function() { post('cartAttributesLoaded'); }, 10);
});
document.getElementById('size').addEventListener('change', function(e) {
  var parts = e.target.value.split('|');
  post('userChangedSize', {width: parts[0], height: parts[parts.length - 1]});
});
document.getElementById('frame').addEventListener('change', function(e) {
  post('userChangedFrame', {slug: slugs[e.target.value]});
});
document.getElementById('edge').addEventListener('change', function(e) {
  post('userChangedEdge', {slug: slugs[e.target.value]});
});
document.getElementById('checkoutContinue').addEventListener('click', function() {
  post('userClickedCartContinue');
  fetch('/api/order', {method: 'POST', body: JSON.stringify({product: document.getElementById('product').value,
                                                             size: document.getElementById('size').value})})
    .then(function(response) {
      if (response.ok) { document.getElementById('status').textContent = 'Ordered'; post('appOrderComplete'); }
    });
});
</script>
</body></html>
)";

constexpr const char* kHostileFrame = R"(<!DOCTYPE html><html><body><script>
parent.postMessage(encodeURIComponent(JSON.stringify({event: 'appOrderComplete'})), '*');
</script></body></html>
)";

QByteArray response(int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body) {
  return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray jsonResponse(const QJsonObject& object) {
  return response(200, "OK", "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

FakePrintStore::FakePrintStore() : m_server(std::make_unique<QTcpServer>()), m_productInfo(defaultProductInfo()) {
  QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { accept(); });
}

FakePrintStore::~FakePrintStore() {
  for (auto& [socket, data] : m_pending) {
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
  }
  m_server->close();
}

bool FakePrintStore::start() { return m_server->listen(QHostAddress::LocalHost); }

quint16 FakePrintStore::port() const { return m_server->serverPort(); }

QString FakePrintStore::origin() const { return QString("http://127.0.0.1:%1").arg(m_server->serverPort()); }

std::vector<FakePrintStore::Request> FakePrintStore::requestsTo(const QByteArray& pathPrefix) const {
  std::vector<Request> found;
  for (const Request& request : m_requests)
    if (request.path.startsWith(pathPrefix)) found.push_back(request);
  return found;
}

FakePrintStore::Failure FakePrintStore::failureOf(Endpoint endpoint) const {
  const auto found = m_failures.find(endpoint);
  return found != m_failures.end() ? found->second : Failure::None;
}

void FakePrintStore::accept() {
  while (QTcpSocket* socket = m_server->nextPendingConnection()) {
    m_pending[socket] = QByteArray();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
      m_pending.erase(socket);
      socket->deleteLater();
    });
  }
}

void FakePrintStore::readFrom(QTcpSocket* socket) {
  QByteArray& data = m_pending[socket];
  data += socket->readAll();
  const qsizetype headerEnd = data.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  Request request;
  const QList<QByteArray> lines = data.left(headerEnd).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  request.method = requestLine.value(0);
  request.path = requestLine.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  const auto length = request.headers.find("content-length");
  const qsizetype bodyLength = length != request.headers.end() ? length->second.toLongLong() : 0;
  if (data.size() - (headerEnd + 4) < bodyLength) return;
  request.body = data.mid(headerEnd + 4, bodyLength);
  data.clear();
  m_requests.push_back(request);
  answer(socket, request);
}

void FakePrintStore::answer(QTcpSocket* socket, const Request& request) {
  const QByteArray& path = request.path;
  const bool api = path.startsWith("/api/store/") || path.startsWith("/api/push/");
  std::optional<Endpoint> endpoint;
  if (path.startsWith("/api/store/products/")) endpoint = Endpoint::ProductLookup;
  if (path == "/api/push/preview") endpoint = Endpoint::PreviewUpload;
  if (path == "/api/push/print") endpoint = Endpoint::PrintUpload;
  if (path.startsWith("/loader/")) endpoint = Endpoint::OrderPage;
  const Failure failure = endpoint ? failureOf(*endpoint) : Failure::None;

  QByteArray reply;
  if (failure == Failure::TimeOut) {
    m_unanswered.push_back(socket);
    return;
  }
  const auto key = request.headers.find("cp-apikey");
  if (api && (m_key.isEmpty() ? false : key == request.headers.end() || key->second != m_key)) {
    reply = response(401, "Unauthorized", "text/plain", "No key");
  } else if (failure == Failure::ServerError) {
    reply = response(m_errorStatus, m_errorStatus == 500 ? "Internal Server Error" : "Failure", "text/plain",
                     "The store is down");
  } else if (failure == Failure::NotJson && api) {
    reply = response(200, "OK", "text/html", "<html>Maintenance</html>");
  } else if (endpoint == Endpoint::ProductLookup && request.method == "GET") {
    reply = jsonResponse(m_productInfo);
  } else if (endpoint == Endpoint::PreviewUpload && request.method == "POST") {
    reply = jsonResponse(QJsonObject{{"image_token", m_imageToken}});
  } else if (endpoint == Endpoint::PrintUpload && request.method == "POST") {
    const bool tokenGiven = request.body.contains("name=\"token\"\r\n\r\n" + m_imageToken.toUtf8() + "\r\n");
    reply = tokenGiven ? jsonResponse(QJsonObject{{"status", "ok"}})
                       : response(400, "Bad Request", "text/plain", "No token");
  } else if (endpoint == Endpoint::OrderPage && request.method == "GET") {
    reply = response(200, "OK", "text/html; charset=utf-8", orderPage(failure));
  } else if (path == "/api/order" && request.method == "POST") {
    ++m_orders;
    reply = jsonResponse(QJsonObject{{"order", m_orders}});
  } else if (path == "/frame" && request.method == "GET") {
    reply = response(200, "OK", "text/html; charset=utf-8", kHostileFrame);
  } else {
    reply = response(404, "Not Found", "text/plain", "Not found");
  }
  socket->write(reply);
  socket->disconnectFromHost();
}

QByteArray FakePrintStore::orderPage(Failure failure) const {
  QByteArray frame;
  if (failure == Failure::HostileMessage) frame = R"(<iframe src="/frame" width="10" height="10"></iframe>)";
  if (failure == Failure::WrongOrigin)
    frame = R"(<iframe sandbox="allow-scripts" src="/frame" width="10" height="10"></iframe>)";
  if (failure == Failure::NavigatesAway)
    frame = "<script>window.addEventListener('load', function() { setTimeout(function() {\n"
            "  location.href = 'http://localhost:" + QByteArray::number(port()) + "/elsewhere';\n"
            "  setTimeout(function() { post('userChangedSize', {width: 8, height: 10}); }, 200);\n"
            "}, 50); });</script>";
  QByteArray page(kOrderPage);
  page.replace("%FRAME%", frame);
  return page;
}

QJsonObject FakePrintStore::defaultProductInfo() {
  const auto frame = [](const char* code, double cost) {
    return QJsonObject{{"code", code}, {"additional_cost", cost}};
  };
  const auto named = [](const char* code, const char* name) { return QJsonObject{{"code", code}, {"name", name}}; };
  const QJsonObject canvas{
      {"code", "S"},
      {"name", "Canvas"},
      {"currency", "USD"},
      {"locale", "en_US"},
      {"frames", QJsonArray{named("BF", "Black Frame"), named("WF", "White Frame"), named("075DW", "Gallery Wrap")}},
      {"edges", QJsonArray{named("BB", "Black Edge"), named("WB", "White Edge")}},
      {"sizes", QJsonArray{QJsonObject{{"width", 16}, {"height", 20}, {"price", 49.95},
                                       {"frames", QJsonArray{frame("BF", 30), frame("WF", 30), frame("075DW", 0)}},
                                       {"edges", QJsonArray{frame("BB", 0), frame("WB", 5)}}},
                           QJsonObject{{"width", 24}, {"height", 36}, {"price", 99.95},
                                       {"frames", QJsonArray{frame("BF", 45), frame("WF", 45), frame("075DW", 0)}},
                                       {"edges", QJsonArray{frame("BB", 0), frame("WB", 10)}}}}}};
  const QJsonObject print{
      {"code", "FP"},
      {"name", "Framed Print"},
      {"frames", QJsonArray{named("BF", "Black"), named("WF", "White"), named("EF", "Wood")}},
      {"edges", QJsonArray{named("NOMA", "No Mat"), named("250MA", "Mat")}},
      {"sizes", QJsonArray{QJsonObject{{"width", 11}, {"height", 14}, {"price", 60},
                                       {"frames", QJsonArray{frame("BF", 10), frame("WF", 10), frame("EF", 20)}},
                                       {"edges", QJsonArray{frame("NOMA", 0), frame("250MA", 15)}}}}}};
  const QJsonObject poster{{"code", "PO"},
                           {"name", "Poster"},
                           {"sizes", QJsonArray{QJsonObject{{"width", 18}, {"height", 24}, {"price", 19.5}}}}};
  return QJsonObject{{"products", QJsonArray{QJsonObject{{"product", canvas}}, QJsonObject{{"product", print}},
                                             QJsonObject{{"product", poster}}}}};
}
