#pragma once

// The ground of the toolkit's tests: a Qt application on the offscreen platform (made once for the
// whole run, so no display is needed) whose standard folders are Qt's test folders (never the user's
// settings), the manual clock starting at zero for every test, an empty main queue before and after each
// test, and the standard user defaults in memory.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/MainQueue.h"

namespace tk {
class Label;
}

namespace tk::testing {

class ToolkitTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the manual clock (and runs what falls due).
  static void advance(double seconds) { Clock::shared().advance(seconds); }
  static double now() { return Clock::shared().now(); }
};

// The colour of an image's pixel at a point (in points: the image's device pixel ratio applies).
QColor pixelAt(const QImage& image, double x, double y);
// Whether two colours differ by at most tolerance in every channel (0...255).
::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 3);

// Whether the label shows all of its text in its bounds: no line cut off or left out, no ellipsis, no word
// broken inside (a break after a hyphen is fine), and the lines no higher than the bounds.
::testing::AssertionResult showsWholeText(const Label& label);
// Whether a text names a gesture of a touch screen (tap, swipe, pinch, a finger) as a word of its own.
bool speaksOfTouch(const std::string& text);

}  // namespace tk::testing
