#include "platform/toolkit/input/HoverGestureRecognizer.h"

namespace tk {

HoverGestureRecognizerPtr HoverGestureRecognizer::make(Action action) {
  return std::make_shared<HoverGestureRecognizer>(std::move(action));
}

void HoverGestureRecognizer::hoverChanged(const Event&, bool inside) {
  const bool active = state() == State::Began || state() == State::Changed;
  if (inside)
    setState(active ? State::Changed : State::Began);
  else if (active)
    setState(State::Ended);
}

bool HoverGestureRecognizer::canPreventGestureRecognizer(const GestureRecognizer&) const { return false; }

bool HoverGestureRecognizer::canBePreventedByGestureRecognizer(const GestureRecognizer&) const { return false; }

}  // namespace tk
