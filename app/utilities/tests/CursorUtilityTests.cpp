#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "app/utilities/CursorUtility.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"

namespace {

using dabwork::testing::FakeDesktopWindowFacts;
using dabwork::testing::UtilitiesTest;
using QV::Foundation::CLogCapture;
using Shape = tk::Cursor::Shape;

class CursorUtilityTest : public UtilitiesTest {};

constexpr double kY1 = 0.163666610188635;
constexpr double kY2 = -0.196333389811365;
constexpr double kSine9 = 0.15643446504023087;

// Where a point of the unit square lands in a cursor's image, in points: upright, turned clockwise by
// angle, scaled by size / 2 about the middle (which sits 0.65 points right and down of the hot spot).
QPointF imagePoint(const QPointF& unit, double angle, double size) {
  const double middle = CursorUtility::imageSideForSize(size) / 2.0 + 0.65;
  const double x = unit.x() * size / 2.0, y = -unit.y() * size / 2.0;
  return {middle + x * std::cos(angle) - y * std::sin(angle), middle + x * std::sin(angle) + y * std::cos(angle)};
}

QColor colourAt(const tk::Cursor& cursor, const QPointF& point) {
  const tk::ImagePtr& image = cursor.image();
  if (!image) return QColor();
  const int px = int(std::floor(point.x() * image->scale())), py = int(std::floor(point.y() * image->scale()));
  const QImage& pixels = image->pixels();
  if (px < 0 || py < 0 || px >= pixels.width() || py >= pixels.height()) return QColor();
  return QColor::fromRgba(pixels.pixel(px, py));
}

QColor unitColour(const tk::Cursor& cursor, const QPointF& unit, double angle, double size) {
  return colourAt(cursor, imagePoint(unit, angle, size));
}

::testing::AssertionResult isBlack(const QColor& c) {
  if (c.alpha() >= 250 && c.red() <= 5 && c.green() <= 5 && c.blue() <= 5) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", "
                                       << c.alpha() << ") is not opaque black";
}

::testing::AssertionResult isWhite(const QColor& c) {
  if (c.alpha() >= 200 && c.red() >= 200 && c.green() >= 200 && c.blue() >= 200)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", "
                                       << c.alpha() << ") is not white";
}

::testing::AssertionResult isClear(const QColor& c) {
  if (c.isValid() && c.alpha() == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "alpha " << c.alpha() << " is not transparent";
}

bool hasPoint(const QPainterPath& path, const QPointF& point) {
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    if (std::abs(element.x - point.x()) < 5e-7 && std::abs(element.y - point.y()) < 5e-7) return true;
  }
  return false;
}

// --- Names ---

TEST_F(CursorUtilityTest, NamesMapOntoTheToolkitsCursorsAndUnknownNamesGiveTheArrow) {
  struct Case {
    const char* name;
    Shape shape;
    bool logged;
  };
  const Case cases[] = {
      {"arrowCursor", Shape::Arrow, false},
      {"pointingHandCursor", Shape::PointingHand, false},
      {"openHandCursor", Shape::OpenHand, false},
      {"closedHandCursor", Shape::ClosedHand, false},
      {"IBeamCursor", Shape::IBeam, false},
      {"crosshairCursor", Shape::Crosshair, false},
      {"operationNotAllowedCursor", Shape::NotAllowed, false},
      {"resizeLeftRightCursor", Shape::ResizeLeftRight, false},
      {"resizeUpCursor", Shape::ResizeUp, false},
      {"resizeUpDownCursor", Shape::ResizeUpDown, false},
      {"_windowResizeEastWestCursor", Shape::ResizeLeftRight, false},
      {"_windowResizeNorthSouthCursor", Shape::ResizeUpDown, false},
      {"_windowResizeNorthEastSouthWestCursor", Shape::ResizeNorthEastSouthWest, false},
      {"_windowResizeNorthWestSouthEastCursor", Shape::ResizeNorthWestSouthEast, false},
      {"_windowResizeNorthEastCursor", Shape::ResizeNorthEastSouthWest, false},
      {"_windowResizeSouthEastCursor", Shape::ResizeNorthWestSouthEast, false},
      {"_windowResizeWestCursor", Shape::ResizeLeft, false},
      {"_windowResizeSouthCursor", Shape::ResizeDown, false},
      {"_moveCursor", Shape::ResizeAll, false},
      {"rotateCursor", Shape::Arrow, true},
      {"ArrowCursor", Shape::Arrow, true},  // names are exact
      {"arrow", Shape::Arrow, true},        // the toolkit's own names are not the screens'
      {"", Shape::Arrow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLogCapture log;
    const tk::Cursor cursor = CursorUtility::cursorNamed(c.name);
    EXPECT_EQ(cursor.shape(), c.shape);
    EXPECT_EQ(log.Count("CursorUtility: there is no cursor named"), c.logged ? 1 : 0);
    EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u);
  }
}

// --- Outlines ---

TEST_F(CursorUtilityTest, OutlinesHaveTheirShapes) {
  struct Case {
    const char* label;
    QPainterPath path;
    QRectF bounds;
    std::vector<QPointF> inside;
    std::vector<QPointF> outside;
  };
  const Case cases[] = {
      {"cross: four tips at 1, shafts 0.36 wide, barbs 0.525 out",
       CursorUtility::crossCursorBezierPath(),
       QRectF(-1, -1, 2, 2),
       {{0, 0}, {0.95, 0}, {0, 0.95}, {-0.95, 0}, {0, -0.95}, {0.3, 0.17}, {0.48, 0.5}, {-0.17, -0.3}},
       {{0.3, 0.19}, {0.48, 0.53}, {0.4, 0.4}, {-0.4, -0.4}, {0.19, -0.3}}},
      {"straight: a horizontal double arrow",
       CursorUtility::straightCursorBezierPath(),
       QRectF(-1, -0.525, 2, 1.05),
       {{0, 0.17}, {0, -0.17}, {0.95, 0}, {-0.95, 0}, {0.48, 0.5}, {-0.48, -0.5}},
       {{0, 0.19}, {0, -0.19}, {0.45, 0.3}, {-0.45, -0.3}}},
      {"half straight: a right arrow leaving a bar",
       CursorUtility::halfStraightCursorBezierPath(),
       QRectF(-0.44999999999999996, -1, 1.44999999999999996, 2),
       {{0.95, 0}, {0.2, 0.17}, {0.2, -0.17}, {-0.2, 0.95}, {-0.2, -0.95}, {-0.44, 0}, {0.48, -0.5}},
       {{0.2, 0.19}, {0.2, -0.19}, {-0.03, 0.5}, {-0.46, 0}, {0.45, 0.3}}},
      {"three pronged: right, up and left over a flat bottom; the left barbs differ",
       CursorUtility::threeProngedCursorBezierPath(),
       QRectF(-1, -0.525, 2, 1.525),
       {{0, 0}, {0.95, 0}, {0, 0.95}, {-0.95, 0}, {0, -0.17}, {-0.6, -0.3}, {-0.5, 0.3}, {0.48, -0.5}},
       {{0, -0.19}, {0.4, 0.4}, {-0.4, 0.4}, {-0.5, -0.3}, {-0.46, 0.3}}},
      {"angle: an L pointing right and up",
       CursorUtility::angleCursorBezierPath(),
       QRectF(-0.525, -0.525, 1.525, 1.525),
       {{-0.1, -0.1}, {0.95, 0}, {0, 0.95}, {0.3, -0.1}, {-0.1, 0.3}, {0.48, -0.5}, {-0.5, 0.48}},
       {{-0.3, -0.1}, {-0.1, -0.3}, {0.3, 0.3}, {-0.3, -0.3}}},
      {"curved, no arrowheads: the small square",
       CursorUtility::curvedCursorBezierPath(false, false, false, false),
       QRectF(-0.18, kY2, 0.36, kY1 - kY2),
       {{0, 0}, {0.17, 0.16}, {-0.17, -0.19}},
       {{0, 0.17}, {0, -0.2}, {0.19, 0}, {-0.19, 0}}},
      {"curved, the crop screen's rotate cursor: up and left",
       CursorUtility::curvedCursorBezierPath(false, true, true, false),
       QRectF(-1, -0.592843, 1.525, 1.592843),
       {{0, 0.95}, {0, 0.3}, {0, 0}, {-0.65, -0.1}, {-0.95, -0.15}},
       {{0.65, -0.1}, {0, -0.5}, {0.3, 0.3}, {0.25, 0}}},
      {"curved, right and left: a band between two arrowheads",
       CursorUtility::curvedCursorBezierPath(true, false, true, false),
       QRectF(-1, -0.592843, 2, 1.037073),
       {{0, 0}, {0, 0.17}, {0, -0.17}, {0.65, -0.1}, {-0.65, -0.1}, {0.95, -0.15}, {-0.95, -0.15}},
       {{0, 0.19}, {0, -0.19}, {0, 0.5}, {0, -0.5}}},
      {"curved, all four",
       CursorUtility::curvedCursorBezierPath(true, true, true, true),
       QRectF(-1, -1, 2, 2),
       {{0, 0}, {0, 0.95}, {0, -0.95}, {0.95, -0.15}, {-0.95, -0.15}, {0.65, -0.1}},
       {{0.3, 0.4}, {-0.3, -0.45}, {0.3, -0.45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QRectF bounds = c.path.boundingRect();
    EXPECT_NEAR(bounds.left(), c.bounds.left(), 1e-6);
    EXPECT_NEAR(bounds.right(), c.bounds.right(), 1e-6);
    EXPECT_NEAR(bounds.top(), c.bounds.top(), 1e-6);
    EXPECT_NEAR(bounds.bottom(), c.bounds.bottom(), 1e-6);
    QPainterPath filled = c.path;
    filled.setFillRule(Qt::WindingFill);
    for (const QPointF& p : c.inside) EXPECT_TRUE(filled.contains(p)) << "(" << p.x() << ", " << p.y() << ")";
    for (const QPointF& p : c.outside) EXPECT_FALSE(filled.contains(p)) << "(" << p.x() << ", " << p.y() << ")";
  }
}

TEST_F(CursorUtilityTest, TheCurvedOutlinePassesThroughItsWorkedPoints) {
  // The right arrowhead and the band's right end (six places), and their mirror images on the left.
  const std::vector<QPointF> right = {
      {1.0, -kSine9},           // tip
      {0.563592, 0.444230},     // a, upper barb
      {0.399336, -0.592843},    // b, lower barb
      {0.509622, 0.103478},     // c, band's upper corner
      {0.453305, -0.252090},    // d, band's lower corner
      {0.378852, 0.145967},     // e, control point
      {0.346312, -0.217326},    // f, control point
  };
  const QPainterPath both = CursorUtility::curvedCursorBezierPath(true, false, true, false);
  for (const QPointF& p : right) {
    EXPECT_TRUE(hasPoint(both, p)) << "(" << p.x() << ", " << p.y() << ")";
    EXPECT_TRUE(hasPoint(both, QPointF(-p.x(), p.y()))) << "(" << -p.x() << ", " << p.y() << ")";
  }
  // Without arrowheads the points are absent: the outline passes straight by.
  const QPainterPath none = CursorUtility::curvedCursorBezierPath(false, true, false, true);
  for (const QPointF& p : right) EXPECT_FALSE(hasPoint(none, p));
  EXPECT_TRUE(hasPoint(none, {0.0, 1.0}));
  EXPECT_TRUE(hasPoint(none, {0.0, -1.0}));
  EXPECT_TRUE(hasPoint(none, {-0.18, kY1}));
  EXPECT_TRUE(hasPoint(none, {0.18, kY2}));
}

TEST_F(CursorUtilityTest, TheBandBetweenTwoArrowheadsArcsSmoothlyAndSymmetrically) {
  const QPainterPath band = CursorUtility::curvedCursorBezierPath(true, false, true, false);
  // Symmetric about the vertical axis: every end and control point has its mirror image.
  for (int i = 0; i < band.elementCount(); ++i) {
    const QPainterPath::Element at = band.elementAt(i);
    EXPECT_TRUE(hasPoint(band, QPointF(-at.x, at.y))) << "(" << at.x << ", " << at.y << ")";
  }
  const QRectF bounds = band.boundingRect();
  EXPECT_NEAR(bounds.left(), -bounds.right(), 1e-9);
  // Both edges cross the middle at ±0.18 without a corner: the control points on either side of each
  // crossing lie on one horizontal line through it.
  for (const double edge : {0.18, -0.18}) {
    SCOPED_TRACE(edge);
    int crossings = 0;
    for (int i = 1; i + 1 < band.elementCount(); ++i) {
      const QPainterPath::Element at = band.elementAt(i);
      if (std::abs(at.x) > 1e-12 || std::abs(at.y - edge) > 1e-12) continue;
      ++crossings;
      const QPainterPath::Element before = band.elementAt(i - 1), after = band.elementAt(i + 1);
      EXPECT_DOUBLE_EQ(before.y, edge);
      EXPECT_DOUBLE_EQ(after.y, edge);
      EXPECT_DOUBLE_EQ(before.x, -after.x);
      EXPECT_NE(before.x, 0.0);
    }
    EXPECT_EQ(crossings, 1);
  }
  // No square middle: the band's corners by the middle are not on it.
  EXPECT_FALSE(hasPoint(band, {0.18, kY1}));
  EXPECT_FALSE(hasPoint(band, {-0.18, kY2}));
}

// --- Drawn cursors ---

TEST_F(CursorUtilityTest, ImagesAreSquareWithTheHotSpotInTheMiddleAtTheWindowsScale) {
  struct Case {
    double size;
    double scale;
    int pixels;
  };
  const Case cases[] = {
      {16.0, 1.0, 23},   // 22.627 points
      {16.0, 2.0, 46},   // 45.25 pixels
      {16.0, 4.0, 91},   // 90.51 pixels
      {10.0, 1.0, 15},   // 14.142 points
      {1.0, 1.0, 2},     // 1.414 points
      {512.0, 1.0, 725}, // the largest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " points at scale " << c.scale);
    FakeDesktopWindowFacts::install(c.scale);
    CLogCapture log;
    const tk::Cursor cursor = CursorUtility::crossCursor(0.0, c.size);
    EXPECT_EQ(log.Lines().size(), 0u);
    ASSERT_EQ(cursor.shape(), Shape::Image);
    ASSERT_TRUE(cursor.image());
    EXPECT_EQ(cursor.image()->scale(), c.scale);
    EXPECT_EQ(cursor.image()->pixels().size(), QSize(c.pixels, c.pixels));
    const double middle = std::numbers::sqrt2 * c.size / 2.0;
    EXPECT_DOUBLE_EQ(cursor.hotSpot().x, middle);
    EXPECT_DOUBLE_EQ(cursor.hotSpot().y, middle);
  }
  EXPECT_NEAR(CursorUtility::imageSideForSize(16.0), 22.627, 5e-4);
  FakeDesktopWindowFacts::install(1.0);
  const tk::Cursor rotate = CursorUtility::curvedCursor(false, true, true, false, 0.0, 16.0);
  EXPECT_NEAR(rotate.hotSpot().x, 11.314, 5e-4);
  EXPECT_NEAR(rotate.hotSpot().y, 11.314, 5e-4);
  // Turning the cursor keeps the hot spot in the middle.
  EXPECT_EQ(CursorUtility::curvedCursor(false, true, true, false, std::numbers::pi / 2.0, 16.0).hotSpot(),
            rotate.hotSpot());
}

TEST_F(CursorUtilityTest, SizesThatCannotBeDrawnGiveTheArrow) {
  const double cases[] = {0.0, -16.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), CursorUtility::kMaximumSize + 1.0};
  for (const double size : cases) {
    SCOPED_TRACE(size);
    CLogCapture log;
    const tk::Cursor cursor = CursorUtility::straightCursor(0.0, size);
    EXPECT_EQ(cursor.shape(), Shape::Arrow);
    EXPECT_FALSE(cursor.image());
    EXPECT_EQ(log.Count("CursorUtility: a cursor of size"), 1);
  }
}

TEST_F(CursorUtilityTest, AnAngleThatIsNotANumberDrawsTheCursorUnturned) {
  FakeDesktopWindowFacts::install(2.0);
  CLogCapture log;
  const tk::Cursor odd = CursorUtility::angleCursor(std::numeric_limits<double>::quiet_NaN(), 16.0);
  EXPECT_EQ(log.Count("CursorUtility: the angle"), 1);
  ASSERT_TRUE(odd.image());
  EXPECT_EQ(odd.image()->pixels(), CursorUtility::angleCursor(0.0, 16.0).image()->pixels());
}

TEST_F(CursorUtilityTest, DrawnCursorsAreBlackInsideWhiteOnTheOutlineAndClearOutside) {
  FakeDesktopWindowFacts::install(4.0);
  const double size = 16.0;
  const tk::Cursor cursor = CursorUtility::straightCursor(0.0, size);
  // The shaft (0.36 high: 2.88 points) is black along its middle, the arrowheads too.
  EXPECT_TRUE(isBlack(unitColour(cursor, {0.0, 0.0}, 0.0, size)));
  EXPECT_TRUE(isBlack(unitColour(cursor, {0.7, 0.0}, 0.0, size)));
  EXPECT_TRUE(isBlack(unitColour(cursor, {-0.6, 0.2}, 0.0, size)));
  // The outline is white: on the shaft's upper and lower edges and at a tip.
  EXPECT_TRUE(isWhite(unitColour(cursor, {0.0, 0.18}, 0.0, size)));
  EXPECT_TRUE(isWhite(unitColour(cursor, {0.2, -0.18}, 0.0, size)));
  EXPECT_TRUE(isWhite(unitColour(cursor, {0.99, 0.0}, 0.0, size)));
  // Clear away from the shape, and in the image's corners.
  EXPECT_TRUE(isClear(unitColour(cursor, {0.0, 0.4}, 0.0, size)));
  EXPECT_TRUE(isClear(unitColour(cursor, {0.0, -0.4}, 0.0, size)));
  EXPECT_TRUE(isClear(colourAt(cursor, {0.1, 0.1})));
  const double side = cursor.image()->size().width;
  EXPECT_TRUE(isClear(colourAt(cursor, {side - 0.1, side - 0.1})));
}

TEST_F(CursorUtilityTest, AQuarterTurnTurnsTheShapeClockwiseAboutTheMiddle) {
  FakeDesktopWindowFacts::install(4.0);
  const double size = 16.0, quarter = std::numbers::pi / 2.0;
  struct Case {
    const char* label;
    tk::Cursor unturned;
    tk::Cursor turned;
    QPointF black;  // in the unit square
    QPointF clear;
  };
  const Case cases[] = {
      {"straight", CursorUtility::straightCursor(0.0, size), CursorUtility::straightCursor(quarter, size),
       {0.7, 0.0}, {0.0, 0.7}},
      {"half straight", CursorUtility::halfStraightCursor(0.0, size),
       CursorUtility::halfStraightCursor(quarter, size), {0.8, 0.0}, {-0.8, 0.0}},
      {"angle", CursorUtility::angleCursor(0.0, size), CursorUtility::angleCursor(quarter, size), {0.0, 0.8},
       {0.0, -0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QPointF middle = imagePoint({0.0, 0.0}, 0.0, size);
    const QPointF black = imagePoint(c.black, 0.0, size), clear = imagePoint(c.clear, 0.0, size);
    EXPECT_TRUE(isBlack(colourAt(c.unturned, black)));
    EXPECT_TRUE(isClear(colourAt(c.unturned, clear)));
    // A clockwise quarter turn on the screen (y down): (dx, dy) from the middle goes to (−dy, dx).
    const auto turn = [&](const QPointF& p) {
      const QPointF d = p - middle;
      return middle + QPointF(-d.y(), d.x());
    };
    EXPECT_TRUE(isBlack(colourAt(c.turned, turn(black))));
    EXPECT_TRUE(isClear(colourAt(c.turned, turn(clear))));
    EXPECT_EQ(c.turned.hotSpot(), c.unturned.hotSpot());
  }
  // The straight arrow turned stands upright: its right tip points down.
  const tk::Cursor turned = CursorUtility::straightCursor(quarter, size);
  EXPECT_TRUE(isClear(unitColour(turned, {0.7, 0.0}, 0.0, size)));
  EXPECT_TRUE(isBlack(unitColour(turned, {0.0, -0.7}, 0.0, size)));
}

TEST_F(CursorUtilityTest, TheCropScreensRotateCursorPointsUpAndLeft) {
  FakeDesktopWindowFacts::install(4.0);
  const double size = 16.0;
  const tk::Cursor rotate = CursorUtility::curvedCursor(false, true, true, false, 0.0, size);
  ASSERT_EQ(rotate.shape(), Shape::Image);
  // The up arrow is above the middle on the screen, the left arrowhead (tilted down) to its left.
  EXPECT_TRUE(isBlack(unitColour(rotate, {0.0, 0.8}, 0.0, size)));
  EXPECT_TRUE(isBlack(unitColour(rotate, {0.0, 0.3}, 0.0, size)));
  EXPECT_TRUE(isBlack(unitColour(rotate, {-0.65, -0.1}, 0.0, size)));
  // No right arrowhead, no down arrow.
  EXPECT_TRUE(isClear(unitColour(rotate, {0.65, -0.1}, 0.0, size)));
  EXPECT_TRUE(isClear(unitColour(rotate, {0.0, -0.8}, 0.0, size)));
  const QPointF above = imagePoint({0.0, 0.8}, 0.0, size);
  EXPECT_LT(above.y(), rotate.hotSpot().y);
}

TEST_F(CursorUtilityTest, TheUnderlayIsDrawnCentredUnderTheOutline) {
  FakeDesktopWindowFacts::install(2.0);
  const double size = 16.0;
  // A red square of 10 points, at scale 2.
  QImage red(20, 20, QImage::Format_ARGB32_Premultiplied);
  red.fill(Qt::red);
  const tk::Cursor cursor = CursorUtility::curvedCursor(true, false, true, false, 0.0, size, tk::Image::make(red, 2.0));
  // Red where the band leaves it uncovered, black on the band, clear beyond the square's edges.
  const QPointF middle = imagePoint({0.0, 0.0}, 0.0, size);
  const QColor uncovered = colourAt(cursor, middle + QPointF(0.0, -3.5));
  EXPECT_TRUE(tk::testing::colorNear(uncovered, QColor(255, 0, 0)));
  EXPECT_TRUE(isBlack(colourAt(cursor, middle)));
  EXPECT_TRUE(isClear(colourAt(cursor, middle + QPointF(0.0, -5.5))));
  EXPECT_TRUE(tk::testing::colorNear(colourAt(cursor, middle + QPointF(-4.8, -4.8)), QColor(255, 0, 0)));
  // Without an underlay (or with an empty one) the same spot is clear.
  EXPECT_TRUE(isClear(colourAt(CursorUtility::curvedCursor(true, false, true, false, 0.0, size), middle +
                                                                                                QPointF(0.0, -3.5))));
  EXPECT_TRUE(isClear(colourAt(CursorUtility::curvedCursor(true, false, true, false, 0.0, size,
                                                           tk::Image::make(QImage())),
                               middle + QPointF(0.0, -3.5))));
}

// Draws every cursor at scale 4 to cursors/ in the temporary folder (the test shard's own) for a look.
TEST_F(CursorUtilityTest, CursorsRenderToPictures) {
  FakeDesktopWindowFacts::install(4.0);
  const QString folder = QDir::temp().filePath("cursors");
  QDir().mkpath(folder);
  struct Picture {
    const char* name;
    tk::Cursor cursor;
  };
  const double size = 16.0, tilt = std::numbers::pi / 6.0;
  const Picture pictures[] = {
      {"rotate-crop", CursorUtility::curvedCursor(false, true, true, false, 0.0, size)},
      {"curved-none", CursorUtility::curvedCursor(false, false, false, false, 0.0, size)},
      {"curved-right-left", CursorUtility::curvedCursor(true, false, true, false, 0.0, size)},
      {"curved-all", CursorUtility::curvedCursor(true, true, true, true, 0.0, size)},
      {"curved-right-up", CursorUtility::curvedCursor(true, true, false, false, 0.0, size)},
      {"curved-left-down", CursorUtility::curvedCursor(false, false, true, true, 0.0, size)},
      {"curved-right-left-down", CursorUtility::curvedCursor(true, false, true, true, 0.0, size)},
      {"cross", CursorUtility::crossCursor(0.0, size)},
      {"three-pronged", CursorUtility::threeProngedCursor(0.0, size)},
      {"angle", CursorUtility::angleCursor(0.0, size)},
      {"straight", CursorUtility::straightCursor(0.0, size)},
      {"half-straight", CursorUtility::halfStraightCursor(0.0, size)},
      {"straight-tilted", CursorUtility::straightCursor(tilt, size)},
      {"angle-quarter", CursorUtility::angleCursor(std::numbers::pi / 2.0, size)},
  };
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.name);
    ASSERT_TRUE(picture.cursor.image());
    // Over mid grey, so that white and clear differ.
    QImage shown(picture.cursor.image()->pixels().size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(128, 128, 128));
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture.cursor.image()->pixels());
    painter.end();
    EXPECT_TRUE(shown.save(QDir(folder).filePath(QString("%1.png").arg(picture.name))));
  }
}

}  // namespace
