#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <vector>

#include "platform/toolkit/layers/GradientLayer.h"
#include "platform/toolkit/layers/ShapeLayer.h"
#include "platform/toolkit/tests/ToolkitTestHelpers.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using tk::testing::colorNear;
using tk::testing::kBlue;
using tk::testing::kRed;
using tk::testing::kWhite;
using tk::testing::pixelAt;

class WindowRenderTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 100, 100));
    window->setBackgroundColor(Color::whiteColor());
  }
  QColor at(double x, double y) { return pixelAt(image, x, y); }
  void render() { image = window->renderToImage(); }

  WindowPtr window;
  QImage image;
};

const QColor kGreen(0, 255, 0), kBlack(0, 0, 0);

TEST_F(WindowRenderTest, RoundedCornersClipTheViewAndItsSubviews) {
  auto card = View::make(Rect(10, 10, 60, 60));
  card->setBackgroundColor(Color::red());
  card->layer().setCornerRadius(20);
  card->setClipsToBounds(true);
  auto top = View::make(Rect(0, 0, 60, 30));
  top->setBackgroundColor(Color::blue());
  auto overhang = View::make(Rect(50, 40, 40, 10));  // reaches past the card's right edge
  overhang->setBackgroundColor(Color::green());
  card->addSubview(top);
  card->addSubview(overhang);
  window->addSubview(card);
  render();
  ASSERT_EQ(image.size(), QSize(100, 100));
  EXPECT_TRUE(colorNear(at(12, 12), kWhite));   // cut off by the rounded corner, subview included
  EXPECT_TRUE(colorNear(at(40, 25), kBlue));
  EXPECT_TRUE(colorNear(at(40, 55), kRed));
  EXPECT_TRUE(colorNear(at(65, 55), kGreen));   // inside the card
  EXPECT_TRUE(colorNear(at(80, 55), kWhite));   // outside it: clipped
  EXPECT_TRUE(colorNear(at(90, 90), kWhite));

  card->setClipsToBounds(false);
  render();
  EXPECT_TRUE(colorNear(at(80, 55), kGreen));
  EXPECT_TRUE(colorNear(at(12, 12), kBlue));  // the subview is no longer cut by the corner
}

TEST_F(WindowRenderTest, TransparencyAndGroupOpacity) {
  auto tinted = View::make(Rect(0, 0, 40, 40));
  tinted->setBackgroundColor(Color::green().withAlpha(0.5));
  window->addSubview(tinted);
  // Two overlapping opaque squares in a half-transparent view: the view fades as a whole, so where they
  // overlap it looks the same as where they do not.
  auto group = View::make(Rect(50, 0, 50, 50));
  group->setAlpha(0.5);
  auto a = View::make(Rect(0, 0, 30, 30)), b = View::make(Rect(10, 10, 30, 30));
  a->setBackgroundColor(Color::blue());
  b->setBackgroundColor(Color::blue());
  group->addSubview(a);
  group->addSubview(b);
  window->addSubview(group);
  auto hidden = View::make(Rect(0, 60, 40, 40));
  hidden->setBackgroundColor(Color::red());
  hidden->setHidden(true);
  window->addSubview(hidden);
  render();
  const QColor halfGreen(128, 255, 128), halfBlue(128, 128, 255);
  EXPECT_TRUE(colorNear(at(20, 20), halfGreen));
  EXPECT_TRUE(colorNear(at(55, 5), halfBlue));
  EXPECT_TRUE(colorNear(at(65, 15), halfBlue));  // the overlap
  EXPECT_TRUE(colorNear(at(20, 80), kWhite));
}

TEST_F(WindowRenderTest, ShadowsFallWhereTheirOffsetSays) {
  auto box = View::make(Rect(30, 20, 20, 20));
  box->setBackgroundColor(Color::black());
  box->layer().setShadowOpacity(1.0);
  box->layer().setShadowRadius(2.0);
  box->layer().setShadowOffset(Size(0, 15));
  window->addSubview(box);
  render();
  EXPECT_TRUE(colorNear(at(40, 30), kBlack));
  EXPECT_TRUE(colorNear(at(40, 50), kBlack, 40));  // well inside the shadow: 15 below the box
  EXPECT_TRUE(colorNear(at(40, 65), kWhite, 10));  // past it
  EXPECT_TRUE(colorNear(at(60, 45), kWhite, 10));  // beside it

  // With a path, the shadow takes the path's shape: a thin bar under the box's left edge.
  QPainterPath bar;
  bar.addRect(0, 0, 4, 20);
  box->layer().setShadowPath(std::make_shared<QPainterPath>(bar));
  box->layer().setShadowRadius(0.0);
  render();
  EXPECT_TRUE(colorNear(at(31, 45), kBlack, 10));
  EXPECT_TRUE(colorNear(at(45, 45), kWhite, 10));

  // A layer that clips to its bounds casts no shadow.
  box->setClipsToBounds(true);
  render();
  EXPECT_TRUE(colorNear(at(31, 45), kWhite));
}

TEST_F(WindowRenderTest, ASoftShadowFadesOverItsWholeReachWhereverTheLayerLies) {
  // A small box with a wide soft shadow, near a corner and in the middle of the window: the shadow's
  // fall-off is the same at both places, darkening step by step away from the box and gone beyond reach.
  auto shadowAt = [&](double x, double y) {
    window = Window::make(Rect(0, 0, 100, 100));
    window->setBackgroundColor(Color::whiteColor());
    auto box = View::make(Rect(x, y, 10, 10));
    box->setBackgroundColor(Color::black());
    box->layer().setShadowOpacity(1.0);
    box->layer().setShadowRadius(8.0);
    box->layer().setShadowOffset(Size(0, 0));
    window->addSubview(box);
    render();
    std::vector<int> fall;  // the red of the pixels to the right of the box, one by one
    for (int d = 0; d < 20; ++d) fall.push_back(at(x + 10 + d + 0.5, y + 5).red());
    return fall;
  };
  const std::vector<int> corner = shadowAt(4, 4);
  const std::vector<int> middle = shadowAt(45, 45);
  EXPECT_EQ(corner, middle);
  EXPECT_LT(middle[0], 200);
  for (std::size_t d = 1; d < 8; ++d) EXPECT_LT(middle[d - 1], middle[d]) << "at " << d;
  EXPECT_EQ(middle[19], 255);
}

TEST_F(WindowRenderTest, BordersDrawInsideTheBoundsOverTheContent) {
  auto framed = View::make(Rect(10, 10, 50, 50));
  framed->setBackgroundColor(Color::red());
  framed->layer().setBorderWidth(4);
  framed->layer().setBorderColor(Color::blue());
  auto inside = View::make(Rect(0, 0, 50, 50));
  inside->setBackgroundColor(Color::green());
  framed->addSubview(inside);
  window->addSubview(framed);
  render();
  EXPECT_TRUE(colorNear(at(11, 30), kBlue));   // over the subview
  EXPECT_TRUE(colorNear(at(30, 30), kGreen));
  EXPECT_TRUE(colorNear(at(62, 30), kWhite));  // not outside
}

TEST_F(WindowRenderTest, ScaleAndTransformsReachThePixels) {
  window->setContentScaleFactor(2.0);
  auto bar = View::make(Rect(40, 10, 20, 80));
  bar->setBackgroundColor(Color::blue());
  bar->setTransform(AffineTransform::makeRotation(3.14159265358979323846 / 2));  // now lies across
  window->addSubview(bar);
  render();
  EXPECT_EQ(image.size(), QSize(200, 200));
  EXPECT_EQ(image.devicePixelRatio(), 2.0);
  EXPECT_TRUE(colorNear(at(15, 50), kBlue));
  EXPECT_TRUE(colorNear(at(50, 15), kWhite));
}

TEST_F(WindowRenderTest, DynamicColoursFollowTheWindowsStyle) {
  auto view = View::make(Rect(0, 0, 50, 50));
  view->setBackgroundColor(Color::dynamic(Color::red(), Color::blue()));
  window->addSubview(view);
  render();
  EXPECT_TRUE(colorNear(at(25, 25), kRed));
  TraitCollection dark = window->windowTraits();
  dark.userInterfaceStyle = UserInterfaceStyle::Dark;
  window->setWindowTraits(dark);
  render();
  EXPECT_TRUE(colorNear(at(25, 25), kBlue));
}

TEST_F(WindowRenderTest, MasksShapesAndGradients) {
  // A red square masked by a disc: its corners are cut away.
  auto masked = View::make(Rect(0, 0, 40, 40));
  masked->setBackgroundColor(Color::red());
  ShapeLayerPtr disc = ShapeLayer::make();
  disc->setFrame(Rect(0, 0, 40, 40));
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, 40, 40));
  disc->setPath(circle);
  masked->layer().setMask(disc);
  window->addSubview(masked);

  // A ring: an even-odd path with a hole.
  ShapeLayerPtr ring = ShapeLayer::make();
  ring->setFrame(Rect(50, 0, 40, 40));
  QPainterPath two;
  two.addEllipse(QRectF(0, 0, 40, 40));
  two.addEllipse(QRectF(10, 10, 20, 20));
  ring->setPath(two);
  ring->setFillRule(ShapeLayer::FillRule::EvenOdd);
  ring->setFillColor(Color::blue());
  window->layer().addSublayer(ring);

  GradientLayerPtr gradient = GradientLayer::make();
  gradient->setFrame(Rect(0, 50, 40, 40));
  gradient->setColors({Color::red(), Color::blue()});
  window->layer().addSublayer(gradient);
  render();
  EXPECT_TRUE(colorNear(at(20, 20), kRed));
  EXPECT_TRUE(colorNear(at(2, 2), kWhite));
  EXPECT_TRUE(colorNear(at(52, 20), kBlue));
  EXPECT_TRUE(colorNear(at(70, 20), kWhite));  // the hole
  EXPECT_TRUE(colorNear(at(20, 51), kRed, 12));
  EXPECT_TRUE(colorNear(at(20, 89), kBlue, 12));
}

// A stroke cut to a stretch of its path: only the stretch between strokeStart and strokeEnd is drawn,
// across subpaths, and an animation of strokeEnd draws the line bit by bit; the fill is never cut.
TEST_F(WindowRenderTest, AStrokeDrawsOnlyTheStretchBetweenItsStartAndEnd) {
  ShapeLayerPtr line = ShapeLayer::make();
  line->setFrame(Rect(0, 0, 100, 100));
  QPainterPath two;
  two.moveTo(0, 20);
  two.lineTo(100, 20);  // the first half of the length
  two.moveTo(0, 60);
  two.lineTo(100, 60);  // the second half
  line->setPath(two);
  line->setFillColor(Color());
  line->setStrokeColor(Color::red());
  line->setLineWidth(6);
  window->layer().addSublayer(line);
  EXPECT_DOUBLE_EQ(line->strokeStart(), 0.0);
  EXPECT_DOUBLE_EQ(line->strokeEnd(), 1.0);

  line->setStrokeStart(0.25);
  line->setStrokeEnd(0.75);
  render();
  EXPECT_TRUE(colorNear(at(10, 20), kWhite));
  EXPECT_TRUE(colorNear(at(75, 20), kRed));
  EXPECT_TRUE(colorNear(at(25, 60), kRed));
  EXPECT_TRUE(colorNear(at(90, 60), kWhite));

  // Meeting or crossed ends draw nothing; values outside 0...1 count as the nearest end.
  line->setStrokeStart(0.6);
  line->setStrokeEnd(0.4);
  render();
  EXPECT_TRUE(colorNear(at(50, 20), kWhite));
  EXPECT_TRUE(colorNear(at(50, 60), kWhite));
  line->setStrokeStart(-3);
  line->setStrokeEnd(7);
  EXPECT_DOUBLE_EQ(line->strokeStart(), 0.0);
  EXPECT_DOUBLE_EQ(line->strokeEnd(), 1.0);
  render();
  EXPECT_TRUE(colorNear(at(3, 20), kRed));
  EXPECT_TRUE(colorNear(at(97, 60), kRed));

  // Drawn in: a quarter of the way through the animation, the first half of the first line.
  auto drawIn = BasicAnimation::make(ShapeLayer::kStrokeEndKey);
  drawIn->fromValue = 0.0;
  drawIn->toValue = 1.0;
  drawIn->duration = 1.0;
  line->addAnimation(drawIn, "draw");
  advance(0.25);
  render();
  EXPECT_TRUE(colorNear(at(40, 20), kRed));
  EXPECT_TRUE(colorNear(at(60, 20), kWhite));
  EXPECT_TRUE(colorNear(at(50, 60), kWhite));

  // The cut stretch alone: from a quarter to three quarters of one straight line.
  QPainterPath straight;
  straight.moveTo(0, 0);
  straight.lineTo(100, 0);
  const QPainterPath cut = ShapeLayer::trimmedPath(straight, 0.25, 0.75);
  EXPECT_EQ(cut.pointAtPercent(0.0), QPointF(25, 0));
  EXPECT_EQ(cut.pointAtPercent(1.0), QPointF(75, 0));
  EXPECT_TRUE(ShapeLayer::trimmedPath(straight, 0.5, 0.5).isEmpty());
}

TEST_F(WindowRenderTest, ImagesShowAsContentsWithTheirGravity) {
  auto view = View::make(Rect(0, 0, 80, 40));
  QImage pixels(10, 10, QImage::Format_ARGB32);
  pixels.fill(Qt::green);
  view->layer().setContents(Image::make(pixels));
  view->setContentMode(ContentMode::ScaleAspectFit);  // a 40 × 40 square in the middle
  window->addSubview(view);
  render();
  EXPECT_TRUE(colorNear(at(40, 20), kGreen));
  EXPECT_TRUE(colorNear(at(10, 20), kWhite));
  view->setContentMode(ContentMode::ScaleToFill);
  render();
  EXPECT_TRUE(colorNear(at(10, 20), kGreen));
}

// Draws a blue diagonal band from its top left to its bottom right.
class BandView : public View {
public:
  using View::View;
  void draw(QPainter& painter, const Rect& rect) override {
    ++draws;
    QPainterPath band;
    band.moveTo(0, 0);
    band.lineTo(10, 0);
    band.lineTo(rect.size.width, rect.size.height - 10);
    band.lineTo(rect.size.width, rect.size.height);
    band.lineTo(0, 10);
    band.closeSubpath();
    painter.fillPath(band, QColor(Qt::blue));
  }
  int draws = 0;
};

TEST_F(WindowRenderTest, ViewsDrawTheirOwnContentOverTheirBackground) {
  auto band = std::make_shared<BandView>(Rect(20, 20, 60, 60));
  band->setBackgroundColor(Color::red());
  band->setContentMode(ContentMode::Redraw);
  window->addSubview(band);
  render();
  EXPECT_GE(band->draws, 1);
  EXPECT_TRUE(colorNear(at(50, 50), kBlue));
  EXPECT_TRUE(colorNear(at(70, 30), kRed));
  EXPECT_TRUE(colorNear(at(10, 10), kWhite));
  band->setFrame(Rect(20, 20, 40, 40));
  EXPECT_TRUE(band->layer().needsDisplay());  // redraw on bounds change
}

TEST_F(WindowRenderTest, AnimationsDrawTheirPresentation) {
  auto view = View::make(Rect(0, 0, 100, 100));
  view->setBackgroundColor(Color::black());
  window->addSubview(view);
  View::animate(1.0, 0.0, AnimationOptions::CurveLinear, [&] { view->setAlpha(0.0); }, {});
  advance(0.5);
  render();
  EXPECT_TRUE(colorNear(at(50, 50), QColor(128, 128, 128)));
  advance(0.5);
  render();
  EXPECT_TRUE(colorNear(at(50, 50), kWhite));
}

}  // namespace
}  // namespace tk
