#include <QImage>

#include <vector>

#include "app/utilities/AppConstants.h"
#include "app/utilities/SpotlightView.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/layers/LayerRenderer.h"

namespace {

using dabwork::testing::UtilitiesTest;
using tk::testing::colorNear;
using tk::testing::pixelAt;

// Where the clear centre of a spotlight is, in its superview.
tk::Point spotCentre(const tk::View& spotlight) {
  const tk::Rect frame = spotlight.frame();
  return tk::Point(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
}

class SpotlightViewTest : public UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    SpotlightView::setThrottledAnimationsEnabled(true);
    AppConstants::setDetailLevel(0);  // a content preview size of 1280
    host = tk::View::make(tk::Rect(0, 0, 400, 300));
    host->setBackgroundColor(tk::Color::whiteColor());
  }
  void TearDown() override {
    SpotlightView::setThrottledAnimationsEnabled(true);
    UtilitiesTest::TearDown();
  }

  tk::ViewPtr host;
};

TEST_F(SpotlightViewTest, ASpotlightIsATwiceThePreviewSquareCentredOnItsPoint) {
  const double p = AppConstants::contentPreviewSize();
  EXPECT_EQ(p, 1280.0);
  auto spotlight = SpotlightView::spotlightWithFrame(tk::Rect(0, 0, 400, 300), tk::Point(120, 90));
  EXPECT_EQ(spotlight->bounds().size, tk::Size(2 * p, 2 * p));
  EXPECT_FALSE(spotlight->isUserInteractionEnabled());
  EXPECT_EQ(spotlight->contentMode(), tk::ContentMode::Redraw);
  EXPECT_EQ(spotlight->autoresizingMask(), tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  EXPECT_EQ(spotCentre(*spotlight), tk::Point(120, 90));
  EXPECT_EQ(spotlight->imageView()->frame(), spotlight->bounds());

  const tk::ImagePtr image = SpotlightView::createSpotlightImage();
  EXPECT_EQ(image->pixels().size(), QSize(256, 256));
  EXPECT_LE(qAlpha(image->pixels().pixel(128, 128)), 3);  // the pixel next to the very centre
  EXPECT_NEAR(qAlpha(image->pixels().pixel(0, 0)), 178, 2);  // beyond the gradient's end: 70 % black
}

TEST_F(SpotlightViewTest, ShownOverItsHostTheCentreIsClearAndTheDarkGrowsOutwards) {
  SpotlightView::setThrottledAnimationsEnabled(false);
  SpotlightView::addSpotlightInView(host.get(), tk::Point(100, 100), 0.2);
  advance(0.3);
  const QImage picture = tk::LayerRenderer::renderToImage(host->layer(), tk::Size(400, 300), 1.0, tk::TraitCollection());
  picture.save("/tmp/ua/spotlight.png");
  EXPECT_TRUE(colorNear(pixelAt(picture, 100, 100), QColor(255, 255, 255), 4));
  // 300 points from the centre: 300 / 800 of the way to 70 % black, at the shown alpha.
  const int expected = int(255 * (1.0 - 0.7 * SpotlightView::kShownAlpha * 300.0 / 800.0));
  EXPECT_TRUE(colorNear(pixelAt(picture, 400 - 1, 100), QColor(expected, expected, expected), 6));
  EXPECT_LT(qRed(pixelAt(picture, 399, 299).rgb()), qRed(pixelAt(picture, 300, 100).rgb()));
}

TEST_F(SpotlightViewTest, ShowingAgainReusesTheSpotlightAndMovingIsImmediate) {
  SpotlightView* first = SpotlightView::showSpotlightInView(host.get(), tk::Point(50, 50));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SpotlightView::spotlightsInView(host.get()).size(), 1u);
  SpotlightView* again = SpotlightView::showSpotlightInView(host.get(), tk::Point(80, 60));
  EXPECT_EQ(again, first);
  EXPECT_EQ(SpotlightView::spotlightsInView(host.get()).size(), 1u);
  EXPECT_EQ(spotCentre(*first), tk::Point(80, 60));

  SpotlightView::moveFirstSpotlightInView(host.get(), tk::Point(200, 150));
  EXPECT_EQ(spotCentre(*first), tk::Point(200, 150));
  EXPECT_FALSE(first->layer().hasAnimations() && first->layer().animationForKey("transform"));
  SpotlightView::moveFirstSpotlightInView(tk::View::make().get(), tk::Point(1, 1));  // none: nothing
}

TEST_F(SpotlightViewTest, ThreeThrottledShowsMakeOneFadeOfTheLastAfterTheInterval) {
  auto a = SpotlightView::spotlightWithFrame(host->bounds(), tk::Point(10, 10));
  auto b = SpotlightView::spotlightWithFrame(host->bounds(), tk::Point(10, 10));
  host->addSubview(a);
  host->addSubview(b);
  SpotlightView::showSpotlight(a.get(), tk::Point(20, 20), 0.2);
  advance(0.05);
  SpotlightView::showSpotlight(a.get(), tk::Point(30, 30), 0.2);
  advance(0.05);
  SpotlightView::showSpotlight(b.get(), tk::Point(40, 40), 0.2);
  // Moves and alpha 0 happen at once; the fades wait.
  EXPECT_EQ(spotCentre(*a), tk::Point(30, 30));
  EXPECT_EQ(spotCentre(*b), tk::Point(40, 40));
  advance(0.099);
  EXPECT_FALSE(b->layer().hasAnimations());
  EXPECT_DOUBLE_EQ(b->alpha(), 0.0);
  advance(0.002);  // 0.2 s after the first request
  EXPECT_TRUE(b->layer().hasAnimations());
  EXPECT_DOUBLE_EQ(b->alpha(), SpotlightView::kShownAlpha);
  EXPECT_FALSE(a->layer().hasAnimations());
  EXPECT_DOUBLE_EQ(a->alpha(), 0.0);
  advance(0.3);
  EXPECT_DOUBLE_EQ(a->alpha(), 0.0);
}

TEST_F(SpotlightViewTest, HidingKeepsTheSpotlightsRemovingTakesAllOfThemAway) {
  struct Case {
    const char* label;
    bool throttled;
    bool remove;
    std::size_t left;
  };
  const Case cases[] = {
      {"hide, throttled", true, false, 2}, {"remove, throttled", true, true, 0},
      {"hide, at once", false, false, 2},  {"remove, at once", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto view = tk::View::make(tk::Rect(0, 0, 100, 100));
    SpotlightView::setThrottledAnimationsEnabled(c.throttled);
    view->addSubview(SpotlightView::spotlightWithFrame(view->bounds(), tk::Point(5, 5)));
    view->addSubview(tk::View::make());
    view->addSubview(SpotlightView::spotlightWithFrame(view->bounds(), tk::Point(5, 5)));
    ASSERT_EQ(SpotlightView::spotlightsInView(view.get()).size(), 2u);
    if (c.remove)
      SpotlightView::removeSpotlightsInView(view.get());
    else
      SpotlightView::hideSpotlightsInView(view.get());
    EXPECT_EQ(SpotlightView::spotlightsInView(view.get()).size(), 2u);  // until the fade has ended
    advance(0.5);
    tk::MainQueue::drain();
    EXPECT_EQ(SpotlightView::spotlightsInView(view.get()).size(), c.left);
    for (SpotlightView* spotlight : SpotlightView::spotlightsInView(view.get())) EXPECT_DOUBLE_EQ(spotlight->alpha(), 0.0);
    EXPECT_EQ(view->subviews().size(), c.left + 1);
  }
  EXPECT_EQ(SpotlightView::addSpotlightInView(nullptr, tk::Point()), nullptr);
}

}  // namespace
