#include "app/shell/WindowSizeRules.h"

#include <algorithm>

#include "platform/toolkit/MainQueue.h"

tk::Size WindowSizeRules::minimumSize(double screenHeight) {
  const double height = screenHeight < kMinimumHeight ? kSmallScreenMinimumHeight : kMinimumHeight;
  return tk::Size(kMinimumWidth, height);
}

tk::Size WindowSizeRules::firstLaunchSize(const tk::Size& minimum, double screenHeight) {
  const double height = std::max(minimum.height, screenHeight);
  const double width = std::max(minimum.width, static_cast<double>(kFirstLaunchAspectRatio) * height);
  return tk::Size(width, height);
}

tk::Clock::EventId WindowSizeRules::holdFirstLaunchSize(WindowSizeRestrictions& restrictions,
                                                        double screenHeight) {
  const tk::Size minimum = restrictions.minimumSize();
  const tk::Size maximum = restrictions.maximumSize();
  const tk::Size size = firstLaunchSize(minimum, screenHeight);
  restrictions.setMinimumSize(size);
  restrictions.setMaximumSize(size);
  WindowSizeRestrictions* target = &restrictions;
  return tk::MainQueue::after(
      kFirstLaunchHoldSeconds,
      [target, minimum, maximum] {
        target->setMinimumSize(minimum);
        target->setMaximumSize(maximum);
      },
      target);
}
