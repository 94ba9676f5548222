#include "app/utilities/ApplicationUtility.h"

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/views/Window.h"

namespace {

std::weak_ptr<tk::Object>& registeredDelegate() {
  static std::weak_ptr<tk::Object> delegate;
  return delegate;
}

}  // namespace

tk::Application& ApplicationUtility::sharedApplication() { return tk::Application::shared(); }

tk::Window* ApplicationUtility::keyWindow() { return sharedApplication().keyWindow(); }

tk::ViewController* ApplicationUtility::rootViewController() {
  tk::Window* window = keyWindow();
  return window ? window->rootViewController().get() : nullptr;
}

tk::ViewController* ApplicationUtility::topPresentingViewController() {
  tk::ViewController* controller = rootViewController();
  while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
  return controller;
}

int ApplicationUtility::statusBarOrientation() { return tk::DesktopFacts::kInterfaceOrientation; }

std::shared_ptr<tk::Object> ApplicationUtility::delegate() { return registeredDelegate().lock(); }

void ApplicationUtility::setDelegate(const std::shared_ptr<tk::Object>& delegate) { registeredDelegate() = delegate; }

void ApplicationUtility::beginIgnoringInteractionEvents() { sharedApplication().beginIgnoringInteractionEvents(); }

void ApplicationUtility::endIgnoringInteractionEvents() { sharedApplication().endIgnoringInteractionEvents(); }

void ApplicationUtility::disableIdleTimer() { sharedApplication().setIdleTimerDisabled(true); }

void ApplicationUtility::enableIdleTimer() { sharedApplication().setIdleTimerDisabled(false); }

bool ApplicationUtility::openURL(const QUrl& url) {
  sharedApplication().openURL(url);
  return true;
}

bool ApplicationUtility::canOpenURL(const QUrl& url) { return sharedApplication().canOpenURL(url); }
