#pragma once

// Selection feedback: the tick a device with haptics gives when a choice moves from one value to the
// next. The desktop has no haptic hardware (DesktopFacts), so a generator only counts what it was asked
// to give, process-wide, where tests can read and reset it. Main thread.

#include <memory>

#include "platform/toolkit/values/Object.h"

namespace tk {

class SelectionFeedbackGenerator;
using SelectionFeedbackGeneratorPtr = std::shared_ptr<SelectionFeedbackGenerator>;

class SelectionFeedbackGenerator : public Object {
public:
  static SelectionFeedbackGeneratorPtr make();

  // Readies the (absent) hardware for feedback soon.
  void prepare();
  // One tick of selection feedback.
  void selectionChanged();

  // What all generators of the process were asked for since the last reset.
  static int selectionChangedCount();
  static int prepareCount();
  static void resetCounts();
};

}  // namespace tk
