#pragma once

// The screens' mouse cursors: the desktop's cursors looked up by the names the screens use (the crop
// handles ask for the window-resize cursors, the placement and signature views for the hand and the
// arrow), and cursors drawn at run time from vector outlines: a curved rotate cursor with up to four
// arrowheads, a four-way cross, a three-pronged arrow, a right-angle arrow, a straight double arrow and an
// arrow leaving a bar. A class of class methods, without instances or state. Main thread.
//
// Outlines are QPainterPaths in a unit square: x to the right, y up, the shape's centre at (0, 0) and its
// extreme points at ±1. A drawn cursor is its outline filled black and stroked white (1 point wide),
// turned by the angle, in a square image whose side is √2 × size points, so that the outline fits
// whatever its turn; the hot spot is the image's middle.
//
// Decisions of the desktop build, recorded here once:
// - A drawn outline shows upright, its y axis up on the screen, and a positive angle (radians) turns it
//   clockwise, as the toolkit turns views (tk::AffineTransform): a crop box and its cursor turn alike.
// - Images are drawn at the desktop's main-window scale (DesktopWindowFacts::scaleFactor()). An image
//   has whole pixels, so its side is √2 × size rounded up to the next pixel: a 16-point cursor at scale 1
//   has a 23-pixel image; the cursor is laid out in its first 22.627 points, with the hot spot at
//   (11.314, 11.314).
// - There is no separate desktop affine transform: outlines are turned with the toolkit's
//   tk::AffineTransform (as a QTransform for Qt's paths), and a QTransform converts to the toolkit's with
//   tk::AffineTransform::fromQt (a = m11, b = m12, c = m21, d = m22, tx = dx, ty = dy).
// - The outline builders take no angle: the angle turns only the drawn cursor.
//
// Bad input gets a log line and a safe result: a size that is not positive or not finite, or above
// kMaximumSize, gives the arrow; an angle that is not finite is taken as 0.

#include <QPainterPath>

#include <string_view>

#include "platform/toolkit/services/Cursor.h"
#include "platform/toolkit/values/Image.h"

class CursorUtility {
public:
  CursorUtility() = delete;

  // The largest cursor size drawn, in points; desktop cursors are far smaller.
  static constexpr double kMaximumSize = 512.0;

  // --- Named cursors ---
  // The desktop cursor of that name ("arrowCursor", "pointingHandCursor", "_windowResizeEastWestCursor"
  // ...); the arrow, with a log line, for a name it does not know.
  static tk::Cursor cursorNamed(std::string_view name);

  // --- Outlines ---
  // A band arcing over the centre between a right and a left arrowhead, each tilted down by 9 degrees,
  // with straight up and down arrows growing from its middle; each arrowhead only when its flag is set
  // (without it the outline passes straight by). With every flag off: the small square from (±0.18, Y1)
  // to (±0.18, Y2).
  static QPainterPath curvedCursorBezierPath(bool rightArrow, bool upArrow, bool leftArrow, bool downArrow);
  // A four-way arrow: tips at distance 1 on both axes, arrowhead backs at 0.475 with barbs 0.525 out,
  // shafts 0.36 wide.
  static QPainterPath crossCursorBezierPath();
  // Arrows to the right, up and left over a flat bottom edge at y = −0.18.
  static QPainterPath threeProngedCursorBezierPath();
  // An L-shaped arrow pointing right and up.
  static QPainterPath angleCursorBezierPath();
  // A horizontal double arrow.
  static QPainterPath straightCursorBezierPath();
  // A right-pointing arrow leaving a vertical bar.
  static QPainterPath halfStraightCursorBezierPath();

  // --- Drawn cursors (angle in radians, size in points) ---
  // The rotate cursor of the crop screen is curvedCursor(false, true, true, false, 0, 16).
  static tk::Cursor curvedCursor(bool rightArrow, bool upArrow, bool leftArrow, bool downArrow, double angle,
                                 double size, const tk::ImagePtr& underlay = nullptr);
  static tk::Cursor crossCursor(double angle, double size);
  static tk::Cursor threeProngedCursor(double angle, double size);
  static tk::Cursor angleCursor(double angle, double size);
  static tk::Cursor straightCursor(double angle, double size);
  static tk::Cursor halfStraightCursor(double angle, double size);

  // The outline turned by angle and scaled by size / 2 about the image's middle, filled black and
  // stroked white over the underlay (when given; drawn centred at its size); hot spot in the middle.
  static tk::Cursor cursorForBezierPath(const QPainterPath& path, double angle, double size,
                                        const tk::ImagePtr& underlay = nullptr);

  // The side of a cursor's image in points: √2 × size.
  static double imageSideForSize(double size);
};
