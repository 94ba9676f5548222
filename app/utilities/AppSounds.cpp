#include "app/utilities/AppSounds.h"

#include "app/utilities/SoundUtility.h"

std::string AppSounds::sound(int sound) {
  switch (sound) {
    case 1:
    case 3:
      return "pad_glow_hoverNew";
    case 2:
    case 4:
    case 10:
      return "clickHighNew";
    case 5:
    case 8:
    case 11:
      return "clickLowNew";
    case 6:
    case 7:
    case 12:
      return "clickMidNew";
    default:
      return sound >= 13 && sound <= 19 ? "appNew" : "";
  }
}

float AppSounds::rateForSound(int sound) {
  if (sound == 1) return 0.8f;
  if (sound == 3) return 1.4f;
  return 1.0f;
}

float AppSounds::volumeForSound(int) { return 0.2f; }

void AppSounds::playSound(int sound) {
  const std::string name = AppSounds::sound(sound);
  if (name.empty()) return;
  SoundUtility::sharedInstance().playSound(name, rateForSound(sound), volumeForSound(sound));
}

void AppSounds::playSound(int, double) {}

void AppSounds::preloadSounds() {
  for (int sound = 0; sound <= 20; ++sound) {
    const std::string name = AppSounds::sound(sound);
    if (!name.empty()) SoundUtility::sharedInstance().loadSound(name);
  }
}
