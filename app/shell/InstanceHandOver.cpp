#include "app/shell/InstanceHandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

#include "app/shell/LaunchMessage.h"
#include "foundation/CLog.h"

namespace {

constexpr const char* kBufferProperty = "dabworkLaunchBuffer";

}  // namespace

QString InstanceHandOver::defaultSocketPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) return {};
  const QFileInfo folder(runtime);
  if (!folder.isDir() || folder.ownerId() != ::getuid()) return {};
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (folder.permissions() & others) return {};
  return QDir(runtime).filePath(QString::fromLatin1(kSocketName));
}

InstanceHandOver::InstanceHandOver(QString socketPath) : m_socketPath(std::move(socketPath)) {}

InstanceHandOver::~InstanceHandOver() {
  if (m_server != nullptr) m_server->close();
}

bool InstanceHandOver::listening() const { return m_server != nullptr && m_server->isListening(); }

bool InstanceHandOver::listen(Handler handler) {
  if (m_socketPath.isEmpty() || listening()) return false;
  // Somebody answering there is a running program. (Qt's listen puts a socket made for the user alone in
  // place by renaming it over the path, so it would not notice one on its own.)
  {
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(500)) {
      probe.abort();
      return false;
    }
  }
  // A socket nobody answers on is left over from a program that ended without tidying up.
  QLocalServer::removeServer(m_socketPath);
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(m_socketPath)) {
    CLog::Format("InstanceHandOver: cannot listen on %s: %s", qUtf8Printable(m_socketPath),
                 qUtf8Printable(server->errorString()));
    delete server;
    return false;
  }
  m_server = server;
  m_handler = std::move(handler);
  connect(m_server, &QLocalServer::newConnection, this, &InstanceHandOver::accept);
  return true;
}

void InstanceHandOver::accept() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    socket->setProperty(kBufferProperty, QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A sender that says nothing, or too little, is cut off.
    QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
    if (socket->bytesAvailable() > 0) read(socket);
  }
}

void InstanceHandOver::read(QLocalSocket* socket) {
  QByteArray received = socket->property(kBufferProperty).toByteArray();
  received += socket->read(LaunchMessage::kMaximumSize + 1 - received.size());
  socket->setProperty(kBufferProperty, received);
  if (!LaunchMessage::complete(received)) return;
  socket->disconnect(this);
  const std::optional<LaunchOptions> options = LaunchMessage::decode(received);
  QString why;
  const bool taken = options && m_handler && m_handler(*options, why);
  // A message that is not one gets the bare refusal: its sender is no start of this program.
  if (!options) CLog::Format("InstanceHandOver: refused a message of %lld bytes", static_cast<long long>(received.size()));
  socket->write(taken ? QByteArray(LaunchMessage::kTakenReply) : LaunchMessage::refusedReply(why));
  socket->flush();
  socket->disconnectFromServer();
}

InstanceHandOver::Result InstanceHandOver::handOver(const QString& socketPath, const LaunchOptions& options,
                                                    int timeoutMs, QString* why) {
  const auto refused = [why](const QString& reason) {
    if (why != nullptr) *why = reason;
    return Result::Refused;
  };
  if (socketPath.isEmpty()) return Result::NoneRunning;
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(timeoutMs)) return Result::NoneRunning;
  const std::optional<QByteArray> message = LaunchMessage::encode(options);
  if (!message) return refused(QStringLiteral("the request cannot be handed over: an argument is empty, too long or holds a control character"));
  socket.write(*message);
  if (!socket.waitForBytesWritten(timeoutMs)) return refused(QStringLiteral("the running Dabwork does not read the request"));
  QByteArray reply;
  while (!reply.contains('\n') && reply.size() < LaunchMessage::kMaximumReplySize) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs)) break;
    reply += socket.read(LaunchMessage::kMaximumReplySize - reply.size());
  }
  if (reply == LaunchMessage::kTakenReply) return Result::Taken;
  if (reply.isEmpty()) return refused(QStringLiteral("the running Dabwork did not answer"));
  const QString reason = LaunchMessage::refusalReason(reply);
  return refused(reason.isEmpty() ? QStringLiteral("the running Dabwork did not take the request") : reason);
}
