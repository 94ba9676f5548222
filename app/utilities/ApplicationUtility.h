#pragma once

// Class methods over the toolkit's application object (tk::Application) for the screens: the key window
// and its root controller, the orientation, the application's delegate, ignoring interaction while a
// transition or render runs, the idle timer and opening addresses. Main thread.
//
// Decided here once for the desktop:
// - The orientation is the toolkit's fixed one (tk::DesktopFacts, portrait).
// - The delegate is whatever object the shell registers (kept weakly); null until then.
// - openURL is the one-argument form the screens call: it hands the address to the toolkit's
//   asynchronous open (no completion) and answers yes at once, whatever the outcome. canOpenURL passes
//   the toolkit's answer through.
// - The start-up work-around for the share sheet's add-to-photos action does not exist here: it patched a
//   class of another platform's inter-process decoder, and nothing of the kind runs on Linux.

#include <QUrl>

#include <memory>

#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/values/Object.h"

namespace tk {
class ViewController;
class Window;
}  // namespace tk

class ApplicationUtility {
public:
  ApplicationUtility() = delete;

  static tk::Application& sharedApplication();
  // Null without a key window.
  static tk::Window* keyWindow();
  // The key window's root controller; null without a key window or root controller.
  static tk::ViewController* rootViewController();
  // The controller that presents alerts now: the root controller, or the last of what it presents in
  // turn (a presenting controller refuses a second presentation). Null without a root controller.
  static tk::ViewController* topPresentingViewController();
  // 1 portrait (the desktop's fixed orientation).
  static int statusBarOrientation();

  // The application's delegate as the shell registered it (null when none was, or it went away).
  static std::shared_ptr<tk::Object> delegate();
  static void setDelegate(const std::shared_ptr<tk::Object>& delegate);

  // Each begin must be matched by an end (the toolkit counts them and refuses an unmatched end).
  static void beginIgnoringInteractionEvents();
  static void endIgnoringInteractionEvents();

  static void disableIdleTimer();
  static void enableIdleTimer();

  // Starts opening the address and answers true at once (see the header comment).
  static bool openURL(const QUrl& url);
  static bool canOpenURL(const QUrl& url);
};
