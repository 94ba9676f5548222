#pragma once

// Modal presentation and dismissal for every view controller, with a dismissal completion that need not
// wait for the dismissal animation (a composer or an information sheet going away while the screen
// under it carries on). A class of class methods. Main thread.
//
// Dismissal without waiting: the toolkit's dismissal runs without the completion, and the completion
// runs a millisecond later on the main queue (at once on systems older than version 7.0, which the
// desktop is not); either way before the dismissal animation has ended.

#include "platform/toolkit/controllers/ViewController.h"

class ViewControllerUtility {
public:
  ViewControllerUtility() = delete;

  // How long after a dismissal that does not wait its completion runs.
  static constexpr double kUnwaitedCompletionDelay = 0.001;

  // The toolkit's present with the same arguments.
  static void presentModalViewController(tk::ViewController& presenter, tk::ViewControllerPtr controller,
                                         bool animated, tk::ViewController::Completion completion = {});
  // Without waiting for the dismissal.
  static void dismissModalViewController(tk::ViewController& controller, bool animated,
                                         tk::ViewController::Completion completion = {});
  static void dismissModalViewController(tk::ViewController& controller, bool animated, bool waitForCompletion,
                                         tk::ViewController::Completion completion);
};
