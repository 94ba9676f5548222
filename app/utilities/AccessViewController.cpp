#include "app/utilities/AccessViewController.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

#include "app/utilities/ApplicationUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/AlertController.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

class DesktopSystem final : public AccessViewController::System {
public:
  int photoAuthorizationStatus(int) override { return AccessViewController::kGranted; }
  void requestPhotoAuthorization(int accessLevel, std::function<void(int)> answer) override {
    const int status = photoAuthorizationStatus(accessLevel);
    tk::MainQueue::async([answer = std::move(answer), status] { answer(status); });
  }
  int captureAuthorizationStatus(AccessViewController::MediaType type) override {
    const bool present = type == AccessViewController::MediaType::Video ? !QMediaDevices::videoInputs().isEmpty()
                                                                        : !QMediaDevices::audioInputs().isEmpty();
    return present ? AccessViewController::kGranted : AccessViewController::kRestricted;
  }
  void requestCaptureAccess(AccessViewController::MediaType type, std::function<void(bool)> answer) override {
    const bool granted = captureAuthorizationStatus(type) == AccessViewController::kGranted;
    tk::MainQueue::async([answer = std::move(answer), granted] { answer(granted); });
  }
  int locationAuthorizationStatus() override { return AccessViewController::kRestricted; }
};

std::shared_ptr<AccessViewController::System>& installedSystem() {
  static std::shared_ptr<AccessViewController::System> system;
  return system;
}

AccessViewController::System& systemNow() {
  std::shared_ptr<AccessViewController::System>& system = installedSystem();
  if (!system) system = std::make_shared<DesktopSystem>();
  return *system;
}

}  // namespace

AccessViewController::System::~System() = default;

void AccessViewController::setSystemForTesting(std::shared_ptr<System> system) { installedSystem() = std::move(system); }

int AccessViewController::accessForPhotoStatus(int status) {
  if (status >= kRestricted && status <= kGranted) return status;
  if (status == 4 && tk::DesktopFacts::isToolkitVersionAtLeast(14)) return kGranted;
  return kNotDetermined;
}

int AccessViewController::accessForMediaAccess(int status) {
  return status >= kRestricted && status <= kGranted ? status : kNotDetermined;
}

int AccessViewController::accessForLocationStatus(int status) {
  if (status >= kRestricted && status <= kGranted) return status;
  return status == 4 ? kGranted : kNotDetermined;
}

int AccessViewController::hasPhotoAccess() { return accessForPhotoStatus(systemNow().photoAuthorizationStatus(0)); }

int AccessViewController::hasAddOnlyPhotoAccess() {
  if (!tk::DesktopFacts::isToolkitVersionAtLeast(14)) return hasPhotoAccess();
  return accessForPhotoStatus(systemNow().photoAuthorizationStatus(1));
}

int AccessViewController::hasMediaAccess(MediaType type) {
  return accessForMediaAccess(systemNow().captureAuthorizationStatus(type));
}

int AccessViewController::hasCameraAccess() { return hasMediaAccess(MediaType::Video); }

int AccessViewController::hasMicrophoneAccess() { return hasMediaAccess(MediaType::Audio); }

bool AccessViewController::hasCameraAndPhotoAccess() { return hasCameraAccess() == kGranted && hasPhotoAccess() == kGranted; }

int AccessViewController::hasLocationAccess() {
  return accessForLocationStatus(systemNow().locationAuthorizationStatus());
}

void AccessViewController::requestPhotoAccess(Completion completion) {
  if (!completion) completion = [](int) {};
  if (hasPhotoAccess() == kGranted) {
    completion(kGranted);
    return;
  }
  systemNow().requestPhotoAuthorization(0, [completion](int status) { completion(accessForPhotoStatus(status)); });
}

void AccessViewController::requestAddOnlyPhotoAccess(Completion completion) {
  if (!tk::DesktopFacts::isToolkitVersionAtLeast(14)) {
    requestPhotoAccess(std::move(completion));
    return;
  }
  if (!completion) completion = [](int) {};
  if (hasAddOnlyPhotoAccess() == kGranted) {
    completion(kGranted);
    return;
  }
  systemNow().requestPhotoAuthorization(1, [completion](int status) {
    const int access = accessForPhotoStatus(status);
    tk::MainQueue::async([completion, access] { completion(access); });
  });
}

void AccessViewController::requestMediaAccess(Completion completion, MediaType type) {
  if (!completion) completion = [](int) {};
  if (hasMediaAccess(type) == kGranted) {
    completion(kGranted);
    return;
  }
  systemNow().requestCaptureAccess(type, [completion, type](bool) { completion(hasMediaAccess(type)); });
}

void AccessViewController::requestCameraAccess(Completion completion) {
  requestMediaAccess(std::move(completion), MediaType::Video);
}

void AccessViewController::requestMicrophoneAccess(Completion completion) {
  requestMediaAccess(std::move(completion), MediaType::Audio);
}

void AccessViewController::showNotAuthorizedPrompt() { showNotAuthorizedPromptWithDismissBlock({}); }

void AccessViewController::showNotAuthorizedPromptWithDismissBlock(Block block) {
  tk::ViewController* presenter = ApplicationUtility::topPresentingViewController();
  if (!presenter) {
    CLog::Line("AccessViewController: no key window to show the access prompt");
    return;
  }
  auto alert = tk::AlertController::make(
      "Camera and Photos Access Required",
      "To take photos and process existing ones, the app needs permission to access your camera and photos. Tap "
      "Settings, then toggle on Camera and Photos to enable access.");
  auto settings = tk::AlertAction::make("Settings", tk::AlertActionStyle::Default, [block](tk::AlertAction&) {
    openSettings();
    if (block) block();
  });
  alert->addAction(settings);
  alert->addAction(tk::AlertAction::make("Dismiss", tk::AlertActionStyle::Cancel, [block](tk::AlertAction&) {
    if (block) block();
  }));
  alert->setPreferredAction(settings);
  presenter->present(alert, true);
}

void AccessViewController::openSettings() {
  CLog::Line("AccessViewController: this desktop has no privacy settings page to open");
}
