#pragma once

// Calling a callback a screen keeps as a public property. The call runs on a copy: the callback may
// replace or clear the property while it runs.

#include <utility>

// Calls block with args when it is set.
template <class Block, class... Args>
void CallBlock(const Block& block, Args&&... args) {
  if (!block) return;
  const Block run = block;
  run(std::forward<Args>(args)...);
}
