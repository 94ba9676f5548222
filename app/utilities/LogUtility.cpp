#include "app/utilities/LogUtility.h"

#include <cstdio>

#include "foundation/CLog.h"
#include "platform/toolkit/services/Clock.h"

using QV::Foundation::CLog;

namespace {

double& timingStart() {
  static double start = 0.0;
  return start;
}

}  // namespace

void LogUtility::startTiming() { timingStart() = tk::Clock::shared().now(); }

double LogUtility::timingDuration() { return tk::Clock::shared().now() - timingStart(); }

void LogUtility::stopTiming() { CLog::Format("%f", timingDuration()); }

void LogUtility::stopTiming(const std::string& label) { CLog::Format("%s: %f", label.c_str(), timingDuration()); }

std::string LogUtility::stringForInstance(const void* object, const std::vector<ClassProperties>& classes) {
  char address[32];
  std::snprintf(address, sizeof address, "%p", object);
  const std::string className = classes.empty() ? "?" : classes.front().className;
  return "\n" + className + " (" + address + "): \n" + stringForInstance(classes);
}

std::string LogUtility::stringForInstance(const std::vector<ClassProperties>& classes) {
  std::string text;
  for (const ClassProperties& cls : classes) {
    for (const Property& property : cls.properties) {
      std::string value;
      try {
        value = property.read ? property.read() : "???";
      } catch (...) {
        value = "???";
      }
      text += property.name + " = " + value + "\n";
    }
  }
  return text;
}
