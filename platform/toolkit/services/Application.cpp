#include "platform/toolkit/services/Application.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

#include <cctype>

#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

Application& Application::shared() {
  static Application* const application = new Application;
  return *application;
}

Application::Application() = default;

Window* Application::keyWindow() const { return m_keyWindow.expired() ? nullptr : m_keyWindowRaw; }

void Application::setKeyWindow(Window* window) {
  if (window == nullptr) {
    m_keyWindow.reset();
    m_keyWindowRaw = nullptr;
    return;
  }
  auto shared = window->sharedAs<Window>();
  if (!shared) {
    CLog::Line("Application: only a window made with make() can be the key window");
    return;
  }
  m_keyWindow = shared;
  m_keyWindowRaw = window;
}

void Application::beginIgnoringInteractionEvents() { ++m_ignoringCount; }

void Application::endIgnoringInteractionEvents() {
  if (m_ignoringCount == 0) {
    CLog::Line("Application: endIgnoringInteractionEvents without a begin ignored");
    return;
  }
  --m_ignoringCount;
}

bool Application::canOpenURL(const QUrl& url) const {
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  return m_allowedSchemes.count(url.scheme().toLower().toStdString()) != 0;
}

void Application::openURL(const QUrl& url, std::function<void(bool success)> completion) {
  bool opened = false;
  if (!canOpenURL(url)) {
    CLog::Format("Application: refused to open an address with the scheme \"%s\"",
                 url.scheme().toStdString().c_str());
  } else {
    opened = m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
    if (!opened) CLog::Line("Application: the desktop could not open the address");
  }
  if (completion) MainQueue::async([completion, opened] { completion(opened); });
}

void Application::openFolder(const std::string& path, std::function<void(bool success)> completion) {
  bool opened = false;
  const QFileInfo folder(QString::fromStdString(path));
  if (path.empty() || !folder.isDir()) {
    CLog::Line("Application: there is no such folder to show");
  } else {
    const QUrl url = QUrl::fromLocalFile(folder.absoluteFilePath());
    opened = m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
    if (!opened) CLog::Line("Application: the desktop could not show the folder");
  }
  if (completion) MainQueue::async([completion, opened] { completion(opened); });
}

void Application::openFile(const std::string& path, std::function<void(bool success)> completion) {
  bool opened = false;
  const QFileInfo file(QString::fromStdString(path));
  if (path.empty() || !file.isFile()) {
    CLog::Line("Application: there is no such file to open");
  } else {
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    opened = m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
    if (!opened) CLog::Line("Application: the desktop could not open the file");
  }
  if (completion) MainQueue::async([completion, opened] { completion(opened); });
}

void Application::setAllowedURLSchemes(std::set<std::string> schemes) {
  m_allowedSchemes.clear();
  for (std::string scheme : schemes) {
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m_allowedSchemes.insert(scheme);
  }
}

void Application::setURLOpener(URLOpener opener) { m_opener = std::move(opener); }

void Application::setApplicationState(State state) {
  if (state == m_state) return;
  const State old = m_state;
  m_state = state;
  NotificationCenter& center = NotificationCenter::defaultCenter();
  if (old == State::Active) center.post(kWillResignActiveNotification, this);
  if (state == State::Background) center.post(kDidEnterBackgroundNotification, this);
  if (old == State::Background) center.post(kWillEnterForegroundNotification, this);
  if (state == State::Active) center.post(kDidBecomeActiveNotification, this);
}

void Application::attachToQt() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) {
    CLog::Line("Application: no Qt GUI application to attach to");
    return;
  }
  MainQueue::attachToQtEventLoop();
  QObject::connect(application, &QGuiApplication::applicationStateChanged, application, [this](Qt::ApplicationState s) {
    switch (s) {
      case Qt::ApplicationActive: setApplicationState(State::Active); break;
      case Qt::ApplicationInactive: setApplicationState(State::Inactive); break;
      case Qt::ApplicationHidden:
      case Qt::ApplicationSuspended: setApplicationState(State::Background); break;
    }
  });
}

}  // namespace tk
