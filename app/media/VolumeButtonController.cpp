#include "app/media/VolumeButtonController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/Clock.h"

namespace {

double& sharedOutputVolume() {
  static double volume = 0.5;
  return volume;
}

}  // namespace

// Takes the keyboard's volume keys while the controller is enabled and reports each press as a change.
class VolumeButtonController::KeyFilter : public QObject {
public:
  explicit KeyFilter(VolumeButtonController& controller) : m_controller(controller) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
  }
  ~KeyFilter() override {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
      return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_VolumeUp && key != Qt::Key_VolumeDown) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      const float step = key == Qt::Key_VolumeUp ? kVolumeKeyStep : -kVolumeKeyStep;
      const float volume = std::clamp(static_cast<float>(m_controller.currentVolume()) + step, 0.0f, 1.0f);
      tk::NotificationCenter::defaultCenter().post(
          kSystemVolumeDidChangeNotification, nullptr,
          {{kVolumeKey, volume}, {kReasonKey, std::string(kExplicitVolumeChange)}});
    }
    return true;  // taken: the desktop never sees it, so its volume does not change
  }

private:
  VolumeButtonController& m_controller;
};

VolumeButtonController::VolumeButtonController() = default;

VolumeButtonController::~VolumeButtonController() {
  disable();
  tk::NotificationCenter::defaultCenter().removeObservers(this);
}

double VolumeButtonController::outputVolume() { return sharedOutputVolume(); }

void VolumeButtonController::setOutputVolume(double volume) { sharedOutputVolume() = std::clamp(volume, 0.0, 1.0); }

void VolumeButtonController::registerApplicationObservers() {
  if (m_applicationObserversRegistered) return;
  m_applicationObserversRegistered = true;
  tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
  center.addObserver(
      tk::Application::kWillResignActiveNotification, nullptr,
      [this](const tk::Notification&) {
        if (!m_enabled) return;
        disable();
        m_disabledBecauseOfBackground = true;
      },
      this);
  const auto comeBack = [this](const tk::Notification&) {
    if (!m_disabledBecauseOfBackground) return;
    enable();
    m_disabledBecauseOfBackground = false;
  };
  center.addObserver(tk::Application::kDidBecomeActiveNotification, nullptr, comeBack, this);
  center.addObserver(tk::Application::kWillEnterForegroundNotification, nullptr, comeBack, this);
}

void VolumeButtonController::enable() {
  if (m_enabled) return;
  m_currentVolume = outputVolume();
  m_delayTime.reset();
  m_delayDuration = 0.0;
  m_keyFilter = std::make_unique<KeyFilter>(*this);
  registerApplicationObservers();
  m_volumeObserver = tk::NotificationCenter::defaultCenter().addObserver(
      kSystemVolumeDidChangeNotification, nullptr, [this](const tk::Notification& notification) {
        volumeDidChange(notification);
      }, this);
  m_enabled = true;
}

void VolumeButtonController::disable() {
  if (!m_enabled) return;
  tk::NotificationCenter::defaultCenter().removeObserver(m_volumeObserver);
  m_volumeObserver = 0;
  m_keyFilter.reset();
  m_enabled = false;
}

void VolumeButtonController::delayEventsForDuration(double seconds) {
  if (!m_enabled) return;
  m_delayTime = tk::Clock::shared().now();
  m_delayDuration = seconds;
}

void VolumeButtonController::volumeDidChange(const tk::Notification& notification) {
  if (!m_enabled || m_notificationIsActive) return;
  if (m_delayTime && std::fabs(tk::Clock::shared().now() - *m_delayTime) <= m_delayDuration) return;
  m_notificationIsActive = true;
  m_delayTime.reset();
  m_delayDuration = 0.0;
  float volume = 0.0f;
  if (const auto found = notification.userInfo.find(kVolumeKey); found != notification.userInfo.end()) {
    if (const float* value = std::any_cast<float>(&found->second)) volume = *value;
  }
  bool goOn = true;
  if (volume != static_cast<float>(m_currentVolume)) {
    setOutputVolume(m_currentVolume);
  } else {
    goOn = volume == 1.0f || volume == 0.0f;
  }
  if (goOn && m_action) {
    const auto reason = notification.userInfo.find(kReasonKey);
    const std::string* text = reason != notification.userInfo.end() ? std::any_cast<std::string>(&reason->second)
                                                                     : nullptr;
    if (text != nullptr && *text == kExplicitVolumeChange) m_action();
  }
  m_notificationIsActive = false;
}
