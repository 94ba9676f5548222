#pragma once

// The autoresizing mask of a view that grows and shrinks with its superview: both its width and its height
// follow the superview's.

#include "platform/toolkit/views/View.h"

inline constexpr unsigned kFlexibleSize = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;
