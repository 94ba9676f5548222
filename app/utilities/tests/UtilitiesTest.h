#pragma once

// The ground of the application utilities' tests: the toolkit's test ground (an offscreen Qt
// application, the manual clock at zero, an empty main queue) plus the utilities' test hooks removed
// before and after each test.

#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"

namespace dabwork::testing {

class UtilitiesTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override;
  void TearDown() override;
};

// The horizontal scale the view shows: that of its layer's presentation.
inline double shownScale(const tk::View& view) { return view.layer().presentation().transform.m11; }

}  // namespace dabwork::testing
