#pragma once

// The volume keys as a camera shutter: while enabled, a press of a volume key calls the action and the
// volume stays where it was.
//
// On the desktop (camera::PlatformFacts) the keys are the keyboard's volume keys: while enabled, an event
// filter on the application takes them before anything else sees them, so the system volume never
// changes, and each press is posted as a volume change (kSystemVolumeDidChangeNotification with the
// volume one step away from the stored one and the reason "ExplicitVolumeChange"). The handler of that
// notice is the one a tablet's volume notice gets: it puts the output volume back to the stored volume and
// calls the action. The output volume is ours (outputVolume), read when enabling.
//
// Observers: the application-state observers (leaving the foreground turns an enabled controller off and
// marks it disabledBecauseOfBackground; coming back turns it on again) are registered once, on the first
// enable, and stay until the controller goes, since they are what brings it back; the volume observer is
// registered on enable and removed on disable. Enable/disable cycles therefore never pile observers up,
// and one key press reaches one handler (where each enabling used to add a fresh set that nothing took
// away, so that a press after several cycles ran the action several times).
//
// Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "platform/toolkit/services/NotificationCenter.h"

class VolumeButtonController {
public:
  using Action = std::function<void()>;

  static constexpr const char* kSystemVolumeDidChangeNotification = "SystemVolumeDidChange";
  static constexpr const char* kVolumeKey = "Volume";        // float
  static constexpr const char* kReasonKey = "Reason";        // std::string
  static constexpr const char* kExplicitVolumeChange = "ExplicitVolumeChange";
  // How far one key press moves the volume it reports.
  static constexpr float kVolumeKeyStep = 1.0f / 16.0f;

  VolumeButtonController();
  ~VolumeButtonController();
  VolumeButtonController(const VolumeButtonController&) = delete;
  VolumeButtonController& operator=(const VolumeButtonController&) = delete;

  void enable();
  void disable();
  bool enabled() const { return m_enabled; }
  // While enabled: presses are ignored (they change the volume as usual) for seconds from now.
  void delayEventsForDuration(double seconds);

  const Action& action() const { return m_action; }
  void setAction(Action action) { m_action = std::move(action); }
  double currentVolume() const { return m_currentVolume; }
  bool disabledBecauseOfBackground() const { return m_disabledBecauseOfBackground; }
  void setDisabledBecauseOfBackground(bool disabled) { m_disabledBecauseOfBackground = disabled; }
  // The moment (toolkit clock) the delay began, or none.
  std::optional<double> delayTime() const { return m_delayTime; }
  double delayDuration() const { return m_delayDuration; }
  // Whether the keyboard's volume keys are being taken now.
  bool isTakingVolumeKeys() const { return m_keyFilter != nullptr; }

  // The output volume (0...1) presses are undone to; the stored volume is read from it on enable.
  static double outputVolume();
  static void setOutputVolume(double volume);

  // One volume change notice (main thread); public for the key filter.
  void volumeDidChange(const tk::Notification& notification);

private:
  class KeyFilter;

  void registerApplicationObservers();

  Action m_action;
  double m_currentVolume = 0.0;
  bool m_enabled = false;
  bool m_disabledBecauseOfBackground = false;
  bool m_notificationIsActive = false;
  std::optional<double> m_delayTime;
  double m_delayDuration = 0.0;
  bool m_applicationObserversRegistered = false;
  tk::NotificationCenter::Token m_volumeObserver = 0;
  std::unique_ptr<KeyFilter> m_keyFilter;
};
