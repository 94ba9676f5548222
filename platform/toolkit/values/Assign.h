#pragma once

// The step every setter of a property with a side effect (a redraw, a layout, a notification) starts
// with: store the new value only when it differs, and say whether it did, so that the effect runs only
// on a change.

#include <utility>

namespace tk {

template <class T, class U>
bool assignChanged(T& property, U&& value) {
  if (property == value) return false;
  property = std::forward<U>(value);
  return true;
}

}  // namespace tk
