#pragma once

// Layout arithmetic shared by the screens: centring and spreading views, rounding sizes to even
// dimensions, and the free rectangle functions below that place one rectangle against another. A class
// of class methods, without instances. Main thread (the rectangle arithmetic is pure and may run anywhere).
//
// Values are in points; y grows downwards. Where a view operation takes another view, that view's
// bounds size is used without its origin. A null view is refused with a log line and nothing moves.
//
// Rows and circles of a single view (which the spreading rules would divide by zero for): a row of one
// view is centred horizontally and not lifted; a circle of one view puts it at the start angle.

#include <vector>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/views/View.h"

class PositioningUtility {
public:
  PositioningUtility() = delete;

  // --- Rectangles and sizes ---
  // A rectangle of size centred in rect.
  static tk::Rect rectWithSizeCenteredInRect(const tk::Size& size, const tk::Rect& rect);
  static tk::Rect rectWithSizeCenteredInRectSize(const tk::Size& size, const tk::Size& rectSize);
  // Centred vertically only; x is always 0.
  static tk::Rect rectWithSizeHeightCenteredInRect(const tk::Size& size, const tk::Rect& rect);
  static tk::Rect rectWithSizeHeightCenteredInRectSize(const tk::Size& size, const tk::Size& rectSize);
  // Makes a dimension even, or snaps it to the reference when it is one off it (see the .cpp). Both are
  // taken as 32-bit whole numbers: a value that is not finite or beyond 32 bits is answered unchanged,
  // with a log line.
  static double roundedDimension(double dimension, double referenceDimension);
  // Rounds each side against the reference side of the same orientation (crossed when the two sizes
  // are oriented differently); the zero reference only makes the sides even.
  static tk::Size roundedSize(const tk::Size& size, const tk::Size& referenceSize);
  // The angle of the line from p to q, in radians (the differences taken in single precision).
  static double angleBetweenPoints(const tk::Point& p, const tk::Point& q);
  // The size of an image of the given size scaled into bounds. Aspect fit (ScaleAspectFit) scales by the
  // smaller of the two side ratios, aspect fill (ScaleAspectFill) by the larger; each side becomes the
  // whole number nearest to side × scale (x + 0.5 truncated), and in aspect fit each side is then limited
  // to the bounds' side. The result may be larger than the image when the image is smaller than the
  // bounds. Any other content mode is a programming error: it is logged ("Unsupported content mode: N")
  // and the zero size is answered. An image without area also answers the zero size. Any thread.
  static tk::Size resizedImageSizeForImageSize(const tk::Size& size, tk::ContentMode contentMode,
                                               const tk::Size& bounds);

  // --- Views ---
  static void positionViewAtCenterOfView(tk::View* view, const tk::View* other);
  // Centre x in other, the view's own centre y kept.
  static void positionViewAtCenterXOfView(tk::View* view, const tk::View* other);
  // Centre y in other, the view's own centre x kept.
  static void positionViewAtCenterYOfView(tk::View* view, const tk::View* other);
  // The same in the view's superview.
  static void positionViewAtCenter(tk::View* view);
  static void positionViewAtCenterX(tk::View* view);
  static void positionViewAtCenterY(tk::View* view);
  // Centre at (relativeX × other width, other height / 2).
  static void positionViewAtRelativeCenterXOfView(tk::View* view, double relativeX, const tk::View* other);
  // Centre at (other width / 2, (1 − relativeY) × other height): relativeY counts upwards from the bottom.
  static void positionViewAtRelativeCenterYOfView(tk::View* view, double relativeY, const tk::View* other);
  static void positionViewAtRelativeXAndRelativeYOfView(tk::View* view, double relativeX, double relativeY,
                                                        const tk::View* other);
  // Moves the view's frame so that its middle is at relativeX × other width; y and size kept.
  static void positionViewAtRelativeXOfView(tk::View* view, double relativeX, const tk::View* other);
  // Moves the view's frame so that its middle is at (1 − relativeY) × other height; x and size kept.
  static void positionViewAtRelativeYOfView(tk::View* view, double relativeY, const tk::View* other);
  // A centred row in the first view's superview, at the first view's y, all views spaced as wide as
  // the first one.
  static void positionViewsWithSpacing(const std::vector<tk::ViewPtr>& views, double spacing);
  // The same with the middle of the row lifted by arc points and the ends not at all.
  static void positionViewsWithArc(const std::vector<tk::ViewPtr>& views, double arc, double spacing);
  // Centres the views in order on a circle of radius + distanceFromCircle about center, evenly from the
  // direction of startPoint to that of endPoint (both as seen from the centre).
  static void positionViewsAlongCircle(const std::vector<tk::ViewPtr>& views, const tk::Point& center, double radius,
                                       const tk::Point& startPoint, const tk::Point& endPoint,
                                       double distanceFromCircle);
};

// --- Rectangle functions: C is the container, R the rectangle placed; each answers a new rectangle. ---

tk::Point PositioningRectCenter(const tk::Rect& container);
tk::Point PositioningPointAdd(const tk::Point& p, const tk::Point& q);
tk::Rect PositioningRectAlignLeft(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectAlignRight(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectAlignTop(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectAlignBottom(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectCenterX(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectCenterY(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectCenterInRect(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectCenterXAtTop(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectCenterXAtBottom(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectCenterYAtLeft(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectCenterYAtRight(const tk::Rect& container, const tk::Rect& rect);
tk::Rect PositioningRectOffsetX(const tk::Rect& rect, double distance);
tk::Rect PositioningRectOffsetY(const tk::Rect& rect, double distance);
tk::Rect PositioningRectGrowWidth(const tk::Rect& rect, double distance);
tk::Rect PositioningRectGrowHeight(const tk::Rect& rect, double distance);
tk::Rect PositioningRectCenterSize(const tk::Size& size, const tk::Rect& container);
// The rectangle's size times factor, about the same centre.
tk::Rect PositioningRectScaleAboutCenter(const tk::Rect& rect, double factor);
tk::Rect PositioningRectWithSize(double width, double height);
tk::Rect PositioningRectSquare(double side);
// The rectangle made taller than wide (width and height exchanged when needed; origin kept).
tk::Rect PositioningRectPortrait(const tk::Rect& rect);
// The rectangle made wider than tall (width and height exchanged when needed; origin kept).
tk::Rect PositioningRectLandscape(const tk::Rect& rect);
