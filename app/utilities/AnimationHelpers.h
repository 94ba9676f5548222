#pragma once

// Small helpers of the animation code: the transform that scales a view by the same factor both ways, and
// the call of a completion block that may be empty.

#include <functional>

#include "platform/toolkit/values/AffineTransform.h"

inline tk::AffineTransform scale(double s) { return tk::AffineTransform::makeScale(s, s); }

inline void complete(const std::function<void(bool finished)>& completion, bool finished) {
  if (completion) completion(finished);
}
