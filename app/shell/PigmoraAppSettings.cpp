#include "app/shell/PigmoraAppSettings.h"

PigmoraAppSettings& PigmoraAppSettings::sharedInstance() {
  // Lives for the life of the process.
  static PigmoraAppSettings* settings = new PigmoraAppSettings();
  return *settings;
}
