#pragma once

// Timing and object dumps for the log (foundation's CLog). Main thread.
//
// The stopwatch reads the toolkit's clock (tk::Clock), so the manual clock of tests drives it; it is one
// process-wide start time.
//
// C++ has no run-time list of an object's properties, so a dump is given the object's classes from its
// own up to (not including) the root object class, each with the properties it declares, as named
// readers. A reader that throws is listed as "???".

#include <functional>
#include <string>
#include <vector>

class LogUtility {
public:
  LogUtility() = delete;

  struct Property {
    std::string name;
    std::function<std::string()> read;
  };
  struct ClassProperties {
    std::string className;
    std::vector<Property> properties;
  };

  static void startTiming();
  // Seconds since startTiming.
  static double timingDuration();
  // Logs the duration ("%f").
  static void stopTiming();
  // Logs "label: duration".
  static void stopTiming(const std::string& label);

  // "\n<class> (<address>): \n" followed by stringForInstance(classes): classes[0] is the object's own
  // class. An empty list gives the header with the class "?".
  static std::string stringForInstance(const void* object, const std::vector<ClassProperties>& classes);
  // "<name> = <value>\n" for every property of every class in order (own class first), "<name> = ???\n"
  // for a reader that throws.
  static std::string stringForInstance(const std::vector<ClassProperties>& classes);
};
