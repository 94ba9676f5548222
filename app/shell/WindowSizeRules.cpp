#include "app/shell/WindowSizeRules.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/services/MainQueue.h"

tk::Size WindowSizeRules::minimumSize(double screenHeight) {
  const double height = screenHeight < kMinimumHeight ? kSmallScreenMinimumHeight : kMinimumHeight;
  return tk::Size(kMinimumWidth, height);
}

tk::Size WindowSizeRules::firstLaunchSize(const tk::Size& minimum, double screenHeight) {
  const double height = std::max(minimum.height, screenHeight);
  const double width = std::max(minimum.width, static_cast<double>(kFirstLaunchAspectRatio) * height);
  return tk::Size(width, height);
}

tk::Size WindowSizeRules::fittedSize(const tk::Size& size, const tk::Size& room) {
  return tk::Size(std::max(0.0, std::min(size.width, room.width)), std::max(0.0, std::min(size.height, room.height)));
}

tk::Rect WindowSizeRules::fittedFrame(const tk::Rect& frame, const tk::Rect& available) {
  if (available.size.width <= 0.0 || available.size.height <= 0.0) return frame;
  const tk::Size size = fittedSize(frame.size, available.size);
  // Right and bottom edges inside first, then left and top: a frame as large as the area fills it.
  const double x = std::max(available.origin.x, std::min(frame.origin.x, available.maxX() - size.width));
  const double y = std::max(available.origin.y, std::min(frame.origin.y, available.maxY() - size.height));
  return tk::Rect(x, y, size.width, size.height);
}

tk::Rect WindowSizeRules::centredFrame(const tk::Size& size, const tk::Rect& available) {
  const tk::Size fitted = fittedSize(size, available.size);
  return tk::Rect(available.origin.x + std::floor((available.size.width - fitted.width) / 2.0),
                  available.origin.y + std::floor((available.size.height - fitted.height) / 2.0), fitted.width,
                  fitted.height);
}

tk::Clock::EventId WindowSizeRules::holdFirstLaunchSize(WindowSizeRestrictions& restrictions, double screenHeight,
                                                        const tk::Size& room) {
  const tk::Size minimum = restrictions.minimumSize();
  const tk::Size maximum = restrictions.maximumSize();
  const tk::Size size = fittedSize(firstLaunchSize(minimum, screenHeight), room);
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
