#pragma once

// A social service of our own on 127.0.0.1 for the sharing tests: it reads each HTTP request whole,
// writes it down, and answers with what the test's responder says for it (nothing at all: the request
// hangs until the client gives up). Every answer closes its connection. Main thread; the answers go out
// while the test spins the main queue (tk::MainQueue::spinUntil runs Qt's events). While it lives, keys
// may go to it over plain http (KeyTransport's switch for tests), as to no other server.

#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sharing/KeyTransport.h"

namespace social_server_testing {

struct ReceivedRequest {
  QByteArray method;
  QByteArray path;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;

  // The value of a multipart/form-data field (the bytes between the part's headers and its boundary);
  // empty when there is no such field.
  QByteArray multipartField(const QByteArray& name) const {
    const QByteArray marker = "name=\"" + name + "\"";
    const qsizetype at = body.indexOf(marker);
    if (at < 0) return {};
    const qsizetype start = body.indexOf("\r\n\r\n", at);
    if (start < 0) return {};
    const qsizetype end = body.indexOf("\r\n--", start + 4);
    return end < 0 ? QByteArray() : body.mid(start + 4, end - start - 4);
  }
  // The headers of the multipart part of that name (its lines before the blank line).
  QByteArray multipartHeaders(const QByteArray& name) const {
    const qsizetype at = body.indexOf("name=\"" + name + "\"");
    if (at < 0) return {};
    const qsizetype begin = body.lastIndexOf("\r\n--", at);
    const qsizetype end = body.indexOf("\r\n\r\n", at);
    return body.mid(begin < 0 ? 0 : begin, end - (begin < 0 ? 0 : begin));
  }
};

inline QByteArray httpResponse(int status, const QByteArray& body = {}) {
  return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class FakeSocialServer {
public:
  using Responder = std::function<std::optional<QByteArray>(const ReceivedRequest& request, int index)>;

  explicit FakeSocialServer(Responder responder)
      : m_responder(std::move(responder)), m_loopbackHttpWasAllowed(KeyTransport::loopbackHttpAllowedForTesting()) {
    KeyTransport::allowLoopbackHttpForTesting(true);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          *buffer += socket->readAll();
          read(*socket, *buffer);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
          delete buffer;
          socket->deleteLater();
        });
      }
    });
    m_server.listen(QHostAddress::LocalHost);
  }

  ~FakeSocialServer() { KeyTransport::allowLoopbackHttpForTesting(m_loopbackHttpWasAllowed); }
  FakeSocialServer(const FakeSocialServer&) = delete;
  FakeSocialServer& operator=(const FakeSocialServer&) = delete;

  bool listening() const { return m_server.isListening(); }
  QUrl url(const QString& path) const {
    return QUrl(QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
  }
  void close() { m_server.close(); }
  const std::vector<ReceivedRequest>& requests() const { return m_requests; }

private:
  void read(QTcpSocket& socket, QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length) return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    m_requests.push_back(request);
    const std::optional<QByteArray> answer = m_responder(request, int(m_requests.size()) - 1);
    if (!answer) return;
    socket.write(*answer);
    socket.disconnectFromHost();
  }

  QTcpServer m_server;
  Responder m_responder;
  bool m_loopbackHttpWasAllowed = false;
  std::vector<ReceivedRequest> m_requests;
};

}  // namespace social_server_testing
