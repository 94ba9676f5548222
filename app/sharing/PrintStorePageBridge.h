#pragma once

// The object the print store's order page reaches through the web channel. It is published only to the
// application's own script world (where the message forwarder runs), never to the page's scripts, and
// it has one call: a window message with the origin and frame the browser reported for it. What to make
// of the message is its receiver's business (CanvasShareViewControllerWebkit checks the origin and
// frame and dispatches a fixed list of callbacks). Main thread.

#include <QObject>
#include <QString>

#include <functional>

class PrintStorePageBridge : public QObject {
  Q_OBJECT

public:
  using Receiver = std::function<void(const QString& origin, bool mainFrame, const QString& body)>;

  explicit PrintStorePageBridge(Receiver receiver, QObject* parent = nullptr)
      : QObject(parent), m_receiver(std::move(receiver)) {}

  // Called by the forwarder script for every window message of the page.
  Q_INVOKABLE void postMessage(const QString& origin, bool mainFrame, const QString& body) {
    if (m_receiver) m_receiver(origin, mainFrame, body);
  }

private:
  Receiver m_receiver;
};
