#pragma once

// Small helpers several of the toolkit's tests share: pi, a rectangle comparison with a tolerance, the
// opacity a view shows, and the plain colours the rendering tests paint and look for.

#include <gtest/gtest.h>

#include <QColor>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/View.h"

namespace tk::testing {

inline constexpr double kPi = 3.14159265358979323846;

// Expects every coordinate of the rectangle within tolerance of the expected one.
inline void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.size.width, expected.size.width, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.size.height, expected.size.height, tolerance) << actual << " vs " << expected;
}

// The opacity the view shows: its layer's presentation.
inline double shownAlpha(const View& view) { return view.layer().presentation().opacity; }

inline const QColor kWhite(255, 255, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);

}  // namespace tk::testing
