#pragma once

// The application's interface sounds by number (1 to 19), with the rate and volume each plays at, played
// through SoundUtility. Numbers without a sound (0, 9, 20 and above, negatives) play nothing. Main thread.

#include <string>

class AppSounds {
public:
  AppSounds() = delete;

  // The resource name of the sound; empty for a number without one.
  static std::string sound(int sound);
  // 0.8 for 1, 1.4 for 3, 1 otherwise (single precision).
  static float rateForSound(int sound);
  // 0.2 for every sound.
  static float volumeForSound(int sound);
  static void playSound(int sound);
  // Does nothing: delayed sounds are not played.
  static void playSound(int sound, double delay);
  // Loads every sound of the numbers 0 to 20.
  static void preloadSounds();
};
