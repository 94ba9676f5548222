#include "app/utilities/ViewControllerUtility.h"

#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/services/MainQueue.h"

void ViewControllerUtility::presentModalViewController(tk::ViewController& presenter, tk::ViewControllerPtr controller,
                                                       bool animated, tk::ViewController::Completion completion) {
  presenter.present(std::move(controller), animated, std::move(completion));
}

void ViewControllerUtility::dismissModalViewController(tk::ViewController& controller, bool animated,
                                                       tk::ViewController::Completion completion) {
  dismissModalViewController(controller, animated, false, std::move(completion));
}

void ViewControllerUtility::dismissModalViewController(tk::ViewController& controller, bool animated,
                                                       bool waitForCompletion,
                                                       tk::ViewController::Completion completion) {
  if (waitForCompletion) {
    controller.dismiss(animated, std::move(completion));
    return;
  }
  controller.dismiss(animated);
  if (!completion) return;
  if (DeviceUtility::iOSVersionGreaterThanOrEqualTo("7.0"))
    tk::MainQueue::after(kUnwaitedCompletionDelay, std::move(completion));
  else
    completion();
}
