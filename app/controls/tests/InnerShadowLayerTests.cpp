#include <gtest/gtest.h>

#include "app/controls/InnerShadowLayer.h"
#include "app/controls/ViewEffectUtility.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

class InnerShadowLayerTest : public tk::testing::ToolkitTest {
protected:
  // A white 100 × 100 view with an inner shadow of the mask, in a white window.
  static QImage render(int mask, const char* keep = nullptr) {
    auto window = tk::Window::make(tk::Rect(0, 0, 120, 120));
    window->setBackgroundColor(tk::Color::whiteColor());
    auto view = tk::View::make(tk::Rect(10, 10, 100, 100));
    view->setBackgroundColor(tk::Color::whiteColor());
    window->addSubview(view);
    ViewEffectUtility::addInnerShadow(*view)->setShadowMask(mask);
    const QImage image = window->renderToImage();
    if (keep != nullptr) controls_testing::keepPicture(image, keep);
    return image;
  }
  static bool shaded(const QImage& image, double x, double y) { return pixelAt(image, x, y).lightness() < 200; }
};

TEST_F(InnerShadowLayerTest, StartsWithADarkShadowOnAllFourEdges) {
  auto layer = InnerShadowLayer::make();
  EXPECT_EQ(layer->shadowMask(), 30);
  EXPECT_TRUE(layer->masksToBounds());
  EXPECT_TRUE(layer->needsDisplayOnBoundsChange());
  EXPECT_EQ(layer->shadowColor(), tk::Color::white(0.0, 1.0));
  EXPECT_EQ(layer->shadowOffset(), tk::Size(0, 0));
  EXPECT_DOUBLE_EQ(layer->shadowOpacity(), 0.8);
  EXPECT_DOUBLE_EQ(layer->shadowRadius(), 5.0);
  EXPECT_EQ(layer->fillRule(), tk::ShapeLayer::FillRule::EvenOdd);
}

TEST_F(InnerShadowLayerTest, TheBandGrowsOnlyOnTheChosenEdges) {
  const tk::Rect bounds(0, 0, 100, 50);
  struct Case {
    int mask;
    tk::Rect outer;
  };
  const Case cases[] = {
      {30, tk::Rect(-5, -5, 110, 60)}, {2, tk::Rect(0, -5, 100, 55)},  {4, tk::Rect(0, 0, 100, 55)},
      {8, tk::Rect(-5, 0, 105, 50)},   {16, tk::Rect(0, 0, 105, 50)},  {0, tk::Rect(0, 0, 100, 50)},
      {1, tk::Rect(0, 0, 100, 50)},  // bit 0 names no edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(InnerShadowLayer::outerRect(bounds, 5, c.mask), c.outer);
  }
  // The band covers what lies between the two rectangles, never the bounds.
  const QPainterPath band = InnerShadowLayer::bandPath(bounds, 5, 30, 0);
  EXPECT_TRUE(band.contains(QPointF(-2, 20)));
  EXPECT_TRUE(band.contains(QPointF(50, -2)));
  EXPECT_FALSE(band.contains(QPointF(50, 25)));
  EXPECT_FALSE(band.contains(QPointF(1, 1)));
  // Rounded: the corners of the bounds belong to the band.
  const QPainterPath rounded = InnerShadowLayer::bandPath(bounds, 5, 30, 10);
  EXPECT_TRUE(rounded.contains(QPointF(0.5, 0.5)));
  EXPECT_FALSE(rounded.contains(QPointF(50, 25)));
}

TEST_F(InnerShadowLayerTest, ChangesOfTheShadowLayThePathOutAgain) {
  auto layer = InnerShadowLayer::make();
  layer->setFrame(tk::Rect(0, 0, 40, 30));
  layer->layoutIfNeeded();
  EXPECT_EQ(layer->path(), InnerShadowLayer::bandPath(tk::Rect(0, 0, 40, 30), 5, 30, 0));
  layer->setShadowRadius(8);
  EXPECT_TRUE(layer->needsLayout());
  layer->layoutIfNeeded();
  layer->setShadowMask(2);
  EXPECT_TRUE(layer->needsLayout());
  layer->layoutIfNeeded();
  layer->setCornerRadius(6);
  EXPECT_TRUE(layer->needsLayout());
  layer->layoutIfNeeded();
  EXPECT_EQ(layer->path(), InnerShadowLayer::bandPath(tk::Rect(0, 0, 40, 30), 8, 2, 6));
}

TEST_F(InnerShadowLayerTest, ShadowFallsInwardFromTheChosenEdgesOnly) {
  const QImage all = render(30, "InnerShadowAll");
  EXPECT_TRUE(shaded(all, 60, 11));   // top
  EXPECT_TRUE(shaded(all, 60, 109));  // bottom
  EXPECT_TRUE(shaded(all, 11, 60));   // left
  EXPECT_TRUE(shaded(all, 109, 60));  // right
  EXPECT_TRUE(colorNear(pixelAt(all, 60, 60), QColor(255, 255, 255)));
  // Nothing leaks outside the view.
  EXPECT_TRUE(colorNear(pixelAt(all, 60, 5), QColor(255, 255, 255)));

  const QImage top = render(2, "InnerShadowTop");
  EXPECT_TRUE(shaded(top, 60, 11));
  EXPECT_FALSE(shaded(top, 60, 109));
  EXPECT_FALSE(shaded(top, 11, 60));
  EXPECT_FALSE(shaded(top, 109, 60));

  const QImage none = render(0);
  EXPECT_EQ(controls_testing::countPixels(none, [](const QColor& c) { return c.lightness() < 250; }), 0);
}

TEST_F(InnerShadowLayerTest, EachInnerShadowIsNamedAndRemovedOneAtATime) {
  auto view = tk::View::make(tk::Rect(0, 0, 80, 60));
  view->layer().setCornerRadius(12);
  const std::size_t before = view->layer().sublayers().size();
  ViewEffectUtility::removeInnerShadow(*view);  // none yet: nothing changes
  EXPECT_EQ(view->layer().sublayers().size(), before);
  EXPECT_FALSE(view->clipsToBounds());

  auto first = ViewEffectUtility::addInnerShadow(*view);
  auto second = ViewEffectUtility::addInnerShadow(*view);
  EXPECT_EQ(view->layer().sublayers().size(), before + 2);
  EXPECT_TRUE(view->clipsToBounds());
  EXPECT_EQ(first->name(), "kShadowLayer");
  EXPECT_EQ(first->frame(), tk::Rect(0, 0, 80, 60));
  EXPECT_DOUBLE_EQ(first->shadowRadius(), 4.0);
  EXPECT_DOUBLE_EQ(first->shadowOpacity(), 1.0);
  EXPECT_EQ(first->shadowColor(), tk::Color::black());
  EXPECT_DOUBLE_EQ(first->cornerRadius(), 12.0);

  ViewEffectUtility::removeInnerShadow(*view);
  ASSERT_EQ(view->layer().sublayers().size(), before + 1);
  EXPECT_EQ(view->layer().sublayers().back(), second);
  EXPECT_FALSE(first->superlayer());
}

TEST_F(InnerShadowLayerTest, AnInnerShadowFollowsItsViewWithoutAnimating) {
  auto window = tk::Window::make(tk::Rect(0, 0, 200, 200));
  auto view = tk::View::make(tk::Rect(0, 0, 80, 60));
  window->addSubview(view);
  auto shadow = ViewEffectUtility::addInnerShadow(*view);
  window->renderToImage();  // shown: from now on plain layers would animate their changes
  shadow->setFrame(tk::Rect(0, 0, 120, 90));
  shadow->setShadowRadius(9);
  EXPECT_TRUE(shadow->animationKeys().empty());
  auto plain = tk::Layer::make();
  view->layer().addSublayer(plain);
  window->renderToImage();
  plain->setFrame(tk::Rect(0, 0, 120, 90));
  EXPECT_FALSE(plain->animationKeys().empty());
}

TEST_F(InnerShadowLayerTest, AGlowIsTheViewsOwnUnmovedShadow) {
  auto view = tk::View::make(tk::Rect(0, 0, 80, 60));
  ViewEffectUtility::addGlowWithColor(*view, tk::Color::red(), 0.7);
  EXPECT_EQ(view->layer().shadowColor(), tk::Color::red());
  EXPECT_DOUBLE_EQ(view->layer().shadowOpacity(), 0.7);
  EXPECT_DOUBLE_EQ(view->layer().shadowRadius(), 6.0);
  EXPECT_EQ(view->layer().shadowOffset(), tk::Size(0, 0));
  ViewEffectUtility::removeGlow(*view);
  EXPECT_DOUBLE_EQ(view->layer().shadowOpacity(), 0.0);
  EXPECT_EQ(view->layer().shadowColor(), tk::Color::red());
}

}  // namespace
