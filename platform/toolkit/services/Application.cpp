#include "platform/toolkit/services/Application.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#include <cctype>

#include "foundation/CLog.h"
#include "platform/toolkit/presentation/QtApplicationChooser.h"
#include "platform/toolkit/services/DesktopApplications.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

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

namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kOpenURIInterface = "org.freedesktop.portal.OpenURI";

// The desktop portal's OpenFile with "ask": the portal shows its own chooser. Not taken when no session
// bus or no portal is there, or the portal answers with an error.
void askPortal(const std::string& path, const std::function<void(bool)>& taken) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
  const QString service = QLatin1String(kPortalService);
  const bool present = names != nullptr && (names->isServiceRegistered(service).value() ||
                                            names->activatableServiceNames().value().contains(service));
  QFile file(QString::fromStdString(path));
  if (!present || !file.open(QIODevice::ReadOnly)) {
    taken(false);
    return;
  }
  // The portal's dialog stands over the window it names.
  QString parent;
  if (WindowHost* host = WindowHost::hostOf(Application::shared().keyWindow());
      host != nullptr && QGuiApplication::platformName() == QLatin1String("xcb"))
    parent = QStringLiteral("x11:") + QString::number(quintptr(host->QWidget::window()->winId()), 16);
  QDBusMessage call = QDBusMessage::createMethodCall(service, QLatin1String(kPortalPath), QLatin1String(kOpenURIInterface),
                                                     QStringLiteral("OpenFile"));
  // The descriptor is duplicated into the message; the file may close when this returns.
  call << parent << QVariant::fromValue(QDBusUnixFileDescriptor(file.handle()))
       << QVariantMap{{QStringLiteral("ask"), true}};
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [taken, path](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *done;
    if (reply.isError())
      CLog::Line("Application: the desktop portal did not take " + path + ": " + reply.error().message().toStdString());
    taken(!reply.isError());
  });
}

// The small chooser of the applications for the file's type; the one chosen starts on the file.
void chooseApplication(const std::string& path, const std::function<void(bool)>& completion) {
  const std::string type = DesktopApplications::mimeTypeOf(path);
  const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  QtApplicationChooser::choose(name, type, DesktopApplications::applicationsFor(type),
                               [path, completion](const std::optional<DesktopApplication>& application) {
                                 const bool started = application && DesktopApplications::launch(*application, path);
                                 if (completion) MainQueue::async([completion, started] { completion(started); });
                               });
}

}  // namespace

void Application::openFileWithChoice(const std::string& path, std::function<void(bool success)> completion) {
  const QFileInfo file(QString::fromStdString(path));
  if (path.empty() || !file.isFile()) {
    CLog::Line("Application: there is no such file to open");
    if (completion) MainQueue::async([completion] { completion(false); });
    return;
  }
  const std::string absolute = file.absoluteFilePath().toStdString();
  const auto taken = [absolute, completion](bool portalTook) {
    if (!portalTook) {
      chooseApplication(absolute, completion);
      return;
    }
    if (completion) MainQueue::async([completion] { completion(true); });
  };
  if (m_portalOpener)
    m_portalOpener(absolute, taken);
  else
    askPortal(absolute, taken);
}

void Application::setPortalOpener(PortalOpener opener) { m_portalOpener = std::move(opener); }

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
