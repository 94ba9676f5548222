#pragma once

// One program per user and desktop session: the first start listens on a local socket in the user's
// runtime folder ($XDG_RUNTIME_DIR, which the session keeps private to the user); a later start with a
// file, a "dabwork:" link or a quick action hands it over (LaunchMessage) and ends, so that the request
// reaches the window the user has open rather than a second program working on the same kept state.
//
// Rules: the runtime folder must belong to the user and be closed to everyone else, and the socket is made
// for the user alone; without such a folder there is no hand-over and every start runs on its own. A
// socket left by a program that ended without tidying up (nobody answers on it) is replaced. The running
// program reads each connection's message within kReadTimeoutMs and at most LaunchMessage::kMaximumSize
// bytes, decodes it strictly, answers whether it took it, and closes the connection. Main thread.

#include <QObject>
#include <QString>

#include <functional>

#include "app/shell/LaunchOptions.h"

class QLocalServer;
class QLocalSocket;

class InstanceHandOver : public QObject {
public:
  // Takes the requests of a message; whether they were taken, and when not, why (one line for the later
  // start to tell its user).
  using Handler = std::function<bool(const LaunchOptions& options, QString& why)>;

  static constexpr const char* kSocketName = "dabwork-launch.socket";
  static constexpr int kReadTimeoutMs = 2000;

  enum class Result {
    NoneRunning,  // nobody listens (or there is no private runtime folder): run on
    Taken,        // the running program took the request
    Refused,      // the running program refused it, or it cannot be written as a message
  };

  // The socket in the user's runtime folder; empty when the folder is unset, not the user's or not private.
  static QString defaultSocketPath();

  explicit InstanceHandOver(QString socketPath = defaultSocketPath());
  ~InstanceHandOver() override;

  // Starts listening; false (nothing changed) when another program listens there or there is no path.
  bool listen(Handler handler);
  bool listening() const;
  const QString& socketPath() const { return m_socketPath; }

  // Second start: hands the options' requests to the program listening at socketPath, waiting at most
  // timeoutMs for each step. A refusal says why in why (when given).
  static Result handOver(const QString& socketPath, const LaunchOptions& options, int timeoutMs = 3000,
                         QString* why = nullptr);

private:
  void accept();
  void read(QLocalSocket* socket);

  QString m_socketPath;
  QLocalServer* m_server = nullptr;
  Handler m_handler;
};
