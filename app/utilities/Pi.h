#pragma once

// π in double precision, for the angle arithmetic of the views (in radians): the progress indicator's arcs,
// the crop view's quarter turns.

#include <numbers>

inline constexpr double kPi = std::numbers::pi;
