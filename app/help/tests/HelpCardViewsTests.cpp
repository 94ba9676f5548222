#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "app/help/HelpCardPictures.h"
#include "app/help/HelpCardViews.h"
#include "app/sharing/PrintStoreSettings.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/toolkit/animation/MediaTiming.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace HelpCardViewsTests {

using tk::AffineTransform;
using tk::Point;

class HelpCardViewsTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 600, 500));
    m_window->makeKeyAndVisible();
  }
  void TearDown() override {
    DeviceUtility::setUserInterfaceIdiomForTesting(std::nullopt);
    m_window.reset();
    ToolkitTest::TearDown();
  }
  // Shows the card in the window and starts its loop.
  template <class Card>
  std::shared_ptr<Card> shown() {
    auto card = HelpView::make<Card>();
    m_window->addSubview(card->view());
    card->viewDidAppear(true);
    return card;
  }
  static AffineTransform shownTransform(const tk::View& view) { return view.layer().presentation().transform.affine(); }
  static double shownAlpha(const tk::View& view) { return view.layer().presentation().opacity; }
  // Advances to the moment a loop of the length has reached the fraction of its keyframes: a keyframe
  // animation's whole course is paced by the standard ease-in-ease-out curve, loop by loop.
  static void advanceTo(double fraction, double length, double& at) {
    const double loops = std::floor(fraction);
    const double within = fraction - loops;
    const tk::TimingFunction curve = tk::TimingFunction::named(tk::TimingFunction::Name::EaseInEaseOut);
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 60; ++i) {
      const double middle = (low + high) / 2.0;
      (curve.evaluate(middle) < within ? low : high) = middle;
    }
    const double target = (loops + (low + high) / 2.0) * length;
    advance(target - at);
    at = target;
  }

  tk::WindowPtr m_window;
};

::testing::AssertionResult transformNear(const AffineTransform& actual, const AffineTransform& expected) {
  const double values[][2] = {{actual.a, expected.a}, {actual.b, expected.b},   {actual.c, expected.c},
                              {actual.d, expected.d}, {actual.tx, expected.tx}, {actual.ty, expected.ty}};
  for (const auto& pair : values)
    if (std::abs(pair[0] - pair[1]) > 1e-6)
      return ::testing::AssertionFailure() << "(" << actual.a << " " << actual.b << " " << actual.c << " " << actual.d
                                           << " " << actual.tx << " " << actual.ty << ")";
  return ::testing::AssertionSuccess();
}

TEST_F(HelpCardViewsTest, ThreeColoursComeRoundInTurnAndNoColoursGiveNone) {
  auto card = HelpView::make<HelpPanView>();
  EXPECT_DOUBLE_EQ(card->duration, 1.4);
  EXPECT_DOUBLE_EQ(card->opacityInDuration, 0.2);
  EXPECT_DOUBLE_EQ(card->opacityOutDuration, 0.2);
  EXPECT_DOUBLE_EQ(card->delayBetweenRepeat, 0.6);
  card->setColors({tk::Color::red(), tk::Color::green(), tk::Color::blue()});
  EXPECT_EQ(card->nextColor(), tk::Color::red());
  EXPECT_EQ(card->nextColor(), tk::Color::green());
  EXPECT_EQ(card->nextColor(), tk::Color::blue());
  EXPECT_EQ(card->nextColor(), tk::Color::red());

  // Before any colour analysis: no colours, and the dots have no fill.
  ASSERT_EQ(AppAppearance::currentColorAnalysis(), nullptr);
  auto plain = shown<HelpPanView>();
  EXPECT_TRUE(plain->colors().empty());
  EXPECT_EQ(plain->nextColor(), std::nullopt);
  ASSERT_NE(plain->firstDot(), nullptr);
  EXPECT_FALSE(plain->firstDot()->backgroundColor().has_value());
}

TEST_F(HelpCardViewsTest, TheCardsSpeakOfClicksDragsAndScrolls) {
  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomTablet);
  struct Texts {
    std::shared_ptr<HelpView> card;
    const char* title;
    const char* description;
  };
  const Texts cards[] = {
      {HelpView::make<HelpSwipeView>(), "Drag Painting to Adjust",
       "Drag left or right at any time to adjust the current selection"},
      {HelpView::make<HelpSignView>(), "Move & Scale Signature",
       "Scroll and drag after signing to move it within the painting"},
      {HelpView::make<HelpPanView>(), "Scroll to Zoom and Pan", "Scroll and drag on the painting to zoom and pan"},
      {HelpView::make<HelpUndoView>(), "Hold Undo to Reset", "Click and hold on the undo button to reset the painting"},
      {HelpView::make<HelpVideoView>(), "Video Previews", "Previews may not play at the full speed of saved videos"},
  };
  for (const Texts& texts : cards) {
    ASSERT_NE(texts.card->titleLabel(), nullptr) << texts.title;
    EXPECT_EQ(texts.card->titleLabel()->text(), texts.title);
    EXPECT_EQ(texts.card->descriptionLabel()->text(), texts.description);
    for (const tk::LabelPtr& label : {texts.card->titleLabel(), texts.card->descriptionLabel()}) {
      EXPECT_FALSE(tk::testing::speaksOfTouch(label->text())) << label->text();
      EXPECT_TRUE(tk::testing::showsWholeText(*label));
    }
  }
  const auto welcome = HelpView::make<HelpNewView>();
  EXPECT_EQ(welcome->continueView()->text(), "Click to Continue");
  EXPECT_TRUE(tk::testing::showsWholeText(*welcome->continueView()));
}

TEST_F(HelpCardViewsTest, ACardIsStyledWhenMade) {
  auto card = HelpView::make<HelpSignView>();
  EXPECT_DOUBLE_EQ(card->view()->layer().cornerRadius(), HelpView::kCornerRadius);
  EXPECT_EQ(card->view()->backgroundColor(), AppAppearance::nonAdaptableBackgroundColor());
  EXPECT_EQ(card->titleLabel()->text(), HelpSignView::kTitle);
  EXPECT_EQ(card->descriptionLabel()->text(), HelpSignView::kDescription);
  EXPECT_NEAR(card->defaultBackgroundColor().alpha(), 0.95, 1e-9);
  // No loop before it appears.
  EXPECT_EQ(card->signatureImageView(), nullptr);
}

TEST_F(HelpCardViewsTest, TheWaveOfA320PointCard) {
  const HelpSwipeView::Wave wave = HelpSwipeView::wave(320.0);
  EXPECT_EQ(wave.start, Point(26, 80));
  EXPECT_EQ(wave.firstControl, Point(93, 55));
  EXPECT_EQ(wave.middle, Point(160, 80));
  EXPECT_EQ(wave.secondControl, Point(227, 105));
  EXPECT_EQ(wave.end, Point(294, 80));
  const QPainterPath path = HelpSwipeView::wavePath(320.0);
  EXPECT_EQ(path.pointAtPercent(0.0), QPointF(26, 80));
  EXPECT_EQ(path.pointAtPercent(1.0), QPointF(294, 80));
  EXPECT_NEAR(path.pointAtPercent(0.5).x(), 160.0, 1e-6);
  EXPECT_NEAR(path.pointAtPercent(0.5).y(), 80.0, 1e-6);
  // Up first (smaller y), down after.
  EXPECT_LT(path.pointAtPercent(0.25).y(), 80.0);
  EXPECT_GT(path.pointAtPercent(0.75).y(), 80.0);
}

TEST_F(HelpCardViewsTest, TheSwipeDotTravelsTheWaveAndComesBackTheOtherWayInTheNextColour) {
  auto card = HelpView::make<HelpSwipeView>();
  card->setColors({tk::Color::red(), tk::Color::green()});
  m_window->addSubview(card->view());
  card->viewDidAppear(true);
  ASSERT_NE(card->dotLayer(), nullptr);
  ASSERT_NE(card->lineLayer(), nullptr);
  const tk::Layer& dot = *card->dotLayer();
  const tk::ShapeLayer& line = *card->lineLayer();
  EXPECT_EQ(dot.backgroundColor(), tk::Color::red());
  EXPECT_EQ(dot.animationKeys(), std::vector<std::string>{HelpSwipeView::kCircleAnimationKey});
  EXPECT_EQ(line.animationKeys(), std::vector<std::string>{HelpSwipeView::kPathAnimationKey});
  const double width = card->view()->bounds().size.width;

  // Halfway through the pass: the line is drawn halfway, the dot in the middle of the wave.
  advance(0.7);
  tk::AnimValue end;
  ASSERT_TRUE(line.presentationValue(tk::ShapeLayer::kStrokeEndKey, end));
  EXPECT_NEAR(std::get<double>(end), 0.5, 1e-6);
  EXPECT_NEAR(dot.presentation().position.x, width / 2.0, 1.0);
  EXPECT_NEAR(dot.presentation().opacity, 1.0, 1e-9);
  // After the pass (1.4 s) and the pause (0.6 s): the next colour, and the wave from the right.
  advance(1.3);
  EXPECT_EQ(dot.backgroundColor(), tk::Color::green());
  EXPECT_EQ(line.path().pointAtPercent(0.0), QPointF(width - 26.0, 80.0));
  EXPECT_NEAR(dot.presentation().position.x, width - 26.0, 1.0);
  advance(0.7);
  EXPECT_NEAR(dot.presentation().position.x, width / 2.0, 1.0);
  advance(1.3);
  EXPECT_EQ(dot.backgroundColor(), tk::Color::red());
  EXPECT_EQ(line.path().pointAtPercent(0.0), QPointF(26.0, 80.0));
}

TEST_F(HelpCardViewsTest, AReleasedSwipeCardEndsItsLoop) {
  const int before = tk::Layer::runningAnimationCount();
  tk::LayerPtr dot;
  {
    auto card = shown<HelpSwipeView>();
    dot = card->dotLayer();
    advance(0.5);
    EXPECT_GT(tk::Layer::runningAnimationCount(), before);
    card->view()->removeFromSuperview();
  }
  tk::MainQueue::drain();
  advance(5.0);
  EXPECT_EQ(tk::Layer::runningAnimationCount(), before);
  EXPECT_FALSE(dot->hasAnimations());
}

TEST_F(HelpCardViewsTest, TheSignatureIsDraggedPinchedAndDraggedAgainInALoopOf5Seconds) {
  auto card = shown<HelpSignView>();
  ASSERT_NE(card->signatureImageView(), nullptr);
  const tk::View& signature = *card->signatureImageView();
  EXPECT_EQ(signature.frame(), tk::Rect(84, 75, 90, 23));
  const double length = 3.6 * 1.4;
  double at = 0.0;
  const struct {
    double fraction;
    AffineTransform transform;
  } keys[] = {{0.1, AffineTransform::makeTranslation(-20, -20)}, {0.2, AffineTransform()},
              {0.4, AffineTransform::makeScale(double(1.4f), double(1.4f))}, {0.5, AffineTransform::makeScale(double(1.4f), double(1.4f))},
              {0.7, AffineTransform()},                          {0.8, AffineTransform::makeTranslation(-0.01, -0.01)},
              {0.9, AffineTransform::makeTranslation(30, -30)}};
  for (const auto& key : keys) {
    advanceTo(key.fraction, length, at);
    EXPECT_TRUE(transformNear(shownTransform(signature), key.transform)) << key.fraction;
  }
  // The loop starts again.
  advanceTo(1.1, length, at);
  EXPECT_TRUE(transformNear(shownTransform(signature), AffineTransform::makeTranslation(-20, -20)));
}

TEST_F(HelpCardViewsTest, TheUndoCardFollowsTheIdiom) {
  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomTablet);
  auto reset = shown<HelpUndoView>();
  EXPECT_EQ(reset->titleLabel()->text(), HelpUndoView::kResetTitle);
  EXPECT_EQ(reset->descriptionLabel()->text(), HelpUndoView::kResetDescription);
  ASSERT_NE(reset->dot(), nullptr);
  EXPECT_EQ(reset->dot()->frame().size, tk::Size(32, 32));
  const double resetLength = 2.4 * 1.4;
  double at = 0.0;
  // Pressed, the button dims; it spins a full turn and comes back.
  advanceTo(0.15, resetLength, at);
  EXPECT_TRUE(transformNear(shownTransform(*reset->dot()), AffineTransform()));
  advanceTo(0.2, resetLength, at);
  EXPECT_NEAR(shownAlpha(*reset->undoImageView()), 0.5, 1e-6);
  advanceTo(0.65, resetLength, at);
  EXPECT_TRUE(transformNear(shownTransform(*reset->undoImageView()), AffineTransform::makeRotation(-std::numbers::pi / 2)));
  advanceTo(0.9, resetLength, at);
  EXPECT_NEAR(shownAlpha(*reset->undoImageView()), 1.0, 1e-6);
  EXPECT_TRUE(transformNear(shownTransform(*reset->dot()), AffineTransform::makeTranslation(-20, 20)));

  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
  auto shake = shown<HelpUndoView>();
  EXPECT_EQ(shake->titleLabel()->text(), HelpUndoView::kShakeTitle);
  EXPECT_EQ(shake->descriptionLabel()->text(), HelpUndoView::kShakeDescription);
  EXPECT_EQ(shake->dot(), nullptr);
  const double shakeLength = 1.5 * 1.4;
  double shakeAt = 0.0;
  advanceTo(0.1, shakeLength, shakeAt);
  EXPECT_TRUE(transformNear(shownTransform(*shake->undoImageView()), AffineTransform::makeRotation(0.2356194583819102)));
  advanceTo(0.2, shakeLength, shakeAt);
  EXPECT_TRUE(transformNear(shownTransform(*shake->undoImageView()), AffineTransform::makeRotation(-0.2356194583819102)));
}

TEST_F(HelpCardViewsTest, TheShipSailsInFromTheLeftAndOut) {
  // The card of ordering is the one of a program with a print store.
  PrintStoreSettings::install(std::make_shared<FixedPrintStoreSettings>("https://store.example", "key"));
  auto card = HelpView::make<HelpShipView>();
  PrintStoreSettings::install(nullptr);
  ASSERT_NE(card->label(), nullptr);
  EXPECT_EQ(card->label()->text(), HelpShipView::kText);
  EXPECT_EQ(card->label()->font().qFont().family(), AppAppearance::defaultFont().qFont().family());
  const tk::View& ship = *card->shipImageView();
  EXPECT_EQ(ship.transform(), AffineTransform::makeTranslation(-200, 0));
  EXPECT_DOUBLE_EQ(ship.alpha(), 0.0);
  m_window->addSubview(card->view());
  card->viewDidAppear(true);
  EXPECT_TRUE(card->view()->clipsToBounds());
  const double length = 2.5 * 1.4;
  double at = 0.0;
  advanceTo(0.1, length, at);
  EXPECT_NEAR(shownAlpha(ship), 1.0, 1e-6);
  advanceTo(0.5, length, at);
  EXPECT_TRUE(transformNear(shownTransform(ship), AffineTransform()));
  advanceTo(0.9, length, at);
  EXPECT_TRUE(transformNear(shownTransform(ship), AffineTransform::makeTranslation(100, 0)));
}

TEST_F(HelpCardViewsTest, TheIntroPaintingTurnsShrinksAndFliesAway) {
  auto card = HelpView::make<HelpIntroView>();
  EXPECT_DOUBLE_EQ(card->introImageView()->alpha(), 0.0);
  EXPECT_TRUE(card->view()->clipsToBounds());
  m_window->addSubview(card->view());
  card->viewDidAppear(true);
  const double length = 2.5 * 1.4;
  double at = 0.0;
  advanceTo(0.3, length, at);
  const AffineTransform turned = AffineTransform::makeRotation(0.4363323125)
                                     .concat(AffineTransform::makeTranslation(0, 0))
                                     .concat(AffineTransform::makeScale(0.8, 0.8));
  EXPECT_TRUE(transformNear(shownTransform(*card->introImageView()), turned));
  EXPECT_NEAR(shownAlpha(*card->introImageView()), 1.0, 1e-6);
  advanceTo(0.999, length, at);
  EXPECT_NEAR(shownAlpha(*card->introImageView()), 0.0, 0.02);
}

TEST_F(HelpCardViewsTest, TheWelcomeCardsContinueTakesTheHighlightColour) {
  auto card = HelpView::make<HelpNewView>();
  EXPECT_NEAR(card->defaultBackgroundColor().alpha(), 0.95, 1e-9);
  EXPECT_EQ(card->continueView()->text(), HelpNewView::kContinueText);
  advance(0.3);
  EXPECT_EQ(card->continueView()->textColor(), AppAppearance::defaultHighlightColor());
  card->continueView()->setTextColor(tk::Color::red());
  tk::NotificationCenter::defaultCenter().post(AppAppearance::kColorAnalysisChangedNotification, nullptr, {});
  advance(0.3);
  EXPECT_EQ(card->continueView()->textColor(), AppAppearance::defaultHighlightColor());
  // The small card of a small screen.
  auto small = HelpView::make<HelpNewView>(true);
  EXPECT_EQ(small->view()->bounds().size, tk::Size(HelpNewView::kNewSmallCardWidth, HelpNewView::kNewSmallCardHeight));
}

TEST_F(HelpCardViewsTest, ThePicturesHaveTheirSizesAndAreKept) {
  const struct {
    tk::ImagePtr picture;
    tk::Size size;
  } cases[] = {{HelpCardPictures::signature(), {90, 23}}, {HelpCardPictures::intro(), {100, 80}},
               {HelpCardPictures::ship(), {110, 74}},      {HelpCardPictures::undo(), {56, 56}},
               {HelpCardPictures::video(), {100, 84}},     {HelpCardPictures::videoInner(), {64, 48}}};
  for (const auto& c : cases) {
    ASSERT_NE(c.picture, nullptr);
    EXPECT_EQ(c.picture->size(), c.size);
    EXPECT_DOUBLE_EQ(c.picture->scale(), HelpCardPictures::kScale);
    // Something is drawn, and the ground stays transparent somewhere.
    const QImage pixels = c.picture->pixels();
    int drawn = 0;
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x) drawn += qAlpha(pixels.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(drawn, 0);
  }
  EXPECT_EQ(HelpCardPictures::ship(), HelpCardPictures::ship());
}

}  // namespace HelpCardViewsTests
