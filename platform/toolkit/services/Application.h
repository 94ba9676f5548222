#pragma once

// The application object of the toolkit: the key window, the counter that makes windows ignore
// interaction while transitions and renders run, opening addresses, the application state with its
// life-cycle notifications, and the idle timer. Main thread.

#include <QUrl>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace tk {

class Window;

class Application {
public:
  enum class State { Active = 0, Inactive = 1, Background = 2 };

  static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActiveNotification";
  static constexpr const char* kDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
  static constexpr const char* kWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
  static constexpr const char* kDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";

  static Application& shared();

  // Null when no window is key (or the key window went away).
  Window* keyWindow() const;
  void setKeyWindow(Window* window);

  // Each begin must be matched by an end; an end without a begin is refused with a log line (the count
  // never goes below zero).
  void beginIgnoringInteractionEvents();
  void endIgnoringInteractionEvents();
  bool isIgnoringInteractionEvents() const { return m_ignoringCount > 0; }
  int ignoringInteractionEventsCount() const { return m_ignoringCount; }

  // Only addresses with an allowed scheme (by default http, https and mailto) are opened; others are
  // refused with a log line. The completion runs on a later main-queue turn with the result.
  using URLOpener = std::function<bool(const QUrl& url)>;
  bool canOpenURL(const QUrl& url) const;
  void openURL(const QUrl& url, std::function<void(bool success)> completion = {});
  void setAllowedURLSchemes(std::set<std::string> schemes);
  // Shows a folder of this machine in the desktop's file manager (through the opener, as a file address);
  // a path that is not an existing folder is refused with a log line. The completion as for openURL.
  void openFolder(const std::string& path, std::function<void(bool success)> completion = {});
  // Opens a file of this machine with the desktop's handler for its type (through the opener, as a file
  // address); a path that is not an existing file is refused with a log line. The completion as for openURL.
  void openFile(const std::string& path, std::function<void(bool success)> completion = {});
  // Opens a file of this machine with an application the user chooses, as file managers offer Open With:
  // the desktop portal's own chooser (OpenURI.OpenFile with "ask") where a portal runs, otherwise the
  // small chooser (QtApplicationChooser) of the applications registered for the file's type
  // (DesktopApplications), the desktop's choice first; the one chosen starts on the file without a shell.
  // A path that is not an existing file is refused with a log line. The completion runs on a later
  // main-queue turn: true once the portal took the file or the chosen application started, false when
  // the choice was cancelled or nothing could start.
  void openFileWithChoice(const std::string& path, std::function<void(bool success)> completion = {});
  // What asks the portal: hands the path on and tells taken whether the portal took it (false: no portal
  // runs, or it refused). Replaceable for tests; an empty one restores the desktop's portal.
  using PortalOpener = std::function<void(const std::string& path, std::function<void(bool taken)> taken)>;
  void setPortalOpener(PortalOpener opener);
  const std::set<std::string>& allowedURLSchemes() const { return m_allowedSchemes; }
  // Replaces the desktop's handler (QDesktopServices); an empty opener restores it.
  void setURLOpener(URLOpener opener);

  // A change posts, on the main thread, the notifications of the toolkit's life cycle in their order:
  // leaving Active posts will-resign-active, entering Background did-enter-background, leaving
  // Background will-enter-foreground, entering Active did-become-active.
  State applicationState() const { return m_state; }
  void setApplicationState(State state);

  bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
  void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

  // With a QGuiApplication alive: follows its application state and attaches the main queue and the clock
  // to Qt's event loop. Called once at start-up.
  void attachToQt();

private:
  Application();

  std::weak_ptr<Window> m_keyWindow;
  Window* m_keyWindowRaw = nullptr;
  int m_ignoringCount = 0;
  std::set<std::string> m_allowedSchemes{"http", "https", "mailto"};
  URLOpener m_opener;
  PortalOpener m_portalOpener;
  State m_state = State::Active;
  bool m_idleTimerDisabled = false;
};

}  // namespace tk
