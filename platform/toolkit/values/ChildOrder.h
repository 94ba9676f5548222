#pragma once

// The arithmetic of a parent's ordered list of children (sublayers, subviews), back to front: where a
// child stands, and where one put just below or above a sibling goes. Indexes count the way the parent's
// insertion counts them: without the child itself when it is in the list already, so a child that stands
// before the sibling moves one place less.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace tk {

// The place of child in children; nothing when it is not there.
template <class Ptr, class T>
std::optional<std::size_t> childIndex(const std::vector<Ptr>& children, const T* child) {
  auto it = std::find_if(children.begin(), children.end(), [&](const Ptr& c) { return c.get() == child; });
  if (it == children.end()) return std::nullopt;
  return static_cast<std::size_t>(it - children.begin());
}

// The index to insert child at so that it stands just above (or below) sibling; nothing when sibling is
// not one of the children.
template <class Ptr, class T>
std::optional<std::size_t> siblingInsertionIndex(const std::vector<Ptr>& children, const Ptr& child,
                                                 const T* sibling, bool above) {
  const std::optional<std::size_t> at = childIndex(children, sibling);
  if (!at) return std::nullopt;
  const auto it = children.begin() + static_cast<std::ptrdiff_t>(*at);
  std::size_t index = *at + (above ? 1 : 0);
  if (child && std::find(children.begin(), it, child) != it) --index;
  return index;
}

}  // namespace tk
