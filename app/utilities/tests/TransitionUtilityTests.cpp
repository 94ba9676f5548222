#include "app/utilities/TransitionUtility.h"

#include <QImage>

#include <optional>

#include "app/utilities/AppConstants.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionPositioning.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/ActivityIndicatorView.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/Window.h"

namespace {

using dabwork::testing::UtilitiesTest;
using tk::Rect;

class TransitionUtilityTest : public UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    window = tk::Window::make(Rect(0, 0, 800, 600));
    window->setBackgroundColor(tk::Color::whiteColor());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window.reset();
    UtilitiesTest::TearDown();
  }
  // A root navigation controller (its bar shown or hidden) around a plain screen.
  tk::NavigationControllerPtr useNavigation(bool barHidden) {
    auto navigation = tk::NavigationController::make(std::make_shared<tk::ViewController>());
    navigation->setNavigationBarHidden(barHidden);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    return navigation;
  }
  tk::WindowPtr window;
};

TEST_F(TransitionUtilityTest, AFullScreenTransitionCoversTheRootViewWithItsContentCentred) {
  for (bool barHidden : {true, false}) {
    SCOPED_TRACE(barHidden ? "bar hidden" : "bar shown");
    auto navigation = useNavigation(barHidden);
    tk::View* root = navigation->view().get();
    tk::ViewPtr transition = TransitionFactory::customTransitionFor(
        TransitionFactory::blackTransitionWithAlpha(0.6),
        [] { return PigmoraHorizontalActivityView::activityView(); }, "Painting...");
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(TransitionFactory::lastTransition(), transition);
    EXPECT_FALSE(transition->isOpaque());
    std::optional<bool> finished;
    TransitionUtility::fadeToFullScreenTransition(transition, 0.2, [&](bool f) { finished = f; });
    EXPECT_EQ(transition->superview(), root);
    EXPECT_EQ(transition->frame(), root->bounds());
    const tk::View& content = *transition->subviews().front();
    EXPECT_EQ(content.tag(), 1);
    const double raise = barHidden ? 0.0 : AppConstants::defaultExtendedNavigationBarHeightOffset();
    EXPECT_EQ(content.center(), tk::Point(400, 300 - raise));
    // The caption box: the view centred in it, the caption a view's height below.
    EXPECT_EQ(content.bounds(), Rect(0, 0, 200, 200));
    EXPECT_EQ(content.autoresizingMask(), 45u);
    EXPECT_EQ(content.subviews().front()->center(), tk::Point(100, 100));
    tk::Label* caption = TransitionFactory::captionLabel(transition.get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Painting...");
    EXPECT_EQ(caption->center(), tk::Point(100, 160));
    EXPECT_EQ(caption->bounds().size, tk::Size(200, 100));
    EXPECT_DOUBLE_EQ(transition->layer().presentation().opacity, 0.0);
    advance(0.2);
    EXPECT_EQ(finished, std::optional<bool>(true));
    if (barHidden) continue;
    QImage image = window->renderToImage();
    image.save("/tmp/util-t/full-screen-transition.png");
    // Black at 0.6 over white, with the activity view's discs hidden until it animates.
    EXPECT_TRUE(tk::testing::colorNear(tk::testing::pixelAt(image, 20, 580), QColor(102, 102, 102), 3));
    transition->removeFromSuperview();
  }
}

TEST_F(TransitionUtilityTest, ABareTransitionIsOnlyResizedAndAnIndicatorIsCentred) {
  auto target = tk::View::make(Rect(0, 40, 300, 200));
  tk::ViewPtr bare = TransitionFactory::blackTransition();
  TransitionPositioning::positionTransition(bare.get(), target.get());
  EXPECT_EQ(bare->frame(), Rect(0, 0, 300, 200));
  EXPECT_TRUE(bare->subviews().empty());

  tk::ViewPtr withIndicator = TransitionFactory::activityTransitionFor(TransitionFactory::colorTransition(tk::Color::red()));
  ASSERT_EQ(withIndicator->subviews().size(), 1u);
  auto* indicator = dynamic_cast<tk::ActivityIndicatorView*>(withIndicator->subviews().front().get());
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_EQ(indicator->style(), tk::ActivityIndicatorStyle::LargeWhite);
  TransitionPositioning::positionTransition(withIndicator.get(), target.get());
  EXPECT_EQ(indicator->center(), tk::Point(150, 100));
  // Content that is not marked as content stays where it is.
  TransitionPositioning::setPositionForTransition(0, indicator);
  indicator->setCenter(tk::Point(5, 5));
  TransitionPositioning::positionTransition(withIndicator.get(), target.get());
  EXPECT_EQ(indicator->center(), tk::Point(5, 5));
  // Refusals.
  EXPECT_EQ(TransitionFactory::customTransitionFor(bare, [] { return tk::ViewPtr(); }), nullptr);
  EXPECT_EQ(TransitionFactory::activityTransitionFor(nullptr), nullptr);
}

TEST_F(TransitionUtilityTest, ACaptionChangeFadesOutAndIn) {
  tk::ViewPtr transition = TransitionFactory::activityTransitionFor(TransitionFactory::blackTransition(), "Saving");
  tk::Label* caption = TransitionFactory::captionLabel(transition.get());
  ASSERT_NE(caption, nullptr);
  TransitionUtility::setStringForTransition("Ready", transition.get(), 1.0);
  struct Sample {
    double time;
    const char* text;
    double alpha;
  };
  const Sample samples[] = {
      {0.9, "Saving", 1.0}, {1.1, "Saving", 0.5}, {1.2, "Ready", 0.0}, {1.3, "Ready", 0.5}, {1.4, "Ready", 1.0},
  };
  for (const Sample& sample : samples) {
    advance(sample.time - now());
    SCOPED_TRACE(sample.time);
    EXPECT_EQ(caption->text(), sample.text);
    EXPECT_NEAR(caption->layer().presentation().opacity, sample.alpha, 0.2);
  }
  TransitionUtility::setStringForTransition("Done", transition.get());
  EXPECT_EQ(caption->text(), "Done");
}

TEST_F(TransitionUtilityTest, AFadeOutRemovesAndForgetsTheLastTransition) {
  auto target = tk::View::make(Rect(0, 0, 300, 200));
  TransitionUtility::setViewForTransition(target.get());
  tk::ViewPtr transition = TransitionFactory::blackTransition();
  std::vector<std::string> log;
  TransitionUtility::fadeFromLastFullScreenTransition(0.2, 0.5, false, [&](bool finished) {
    log.push_back(finished ? "finished" : "cut");
    EXPECT_EQ(transition->superview(), target.get());  // the completion comes first
  });
  EXPECT_EQ(transition->superview(), target.get());
  advance(0.6);
  EXPECT_NEAR(transition->layer().presentation().opacity, 0.5, 1e-9);
  advance(0.1);
  EXPECT_EQ(log, std::vector<std::string>{"finished"});
  EXPECT_EQ(transition->superview(), nullptr);
  EXPECT_EQ(TransitionFactory::lastTransition(), nullptr);

  // Nothing to fade: the completion hears so at once.
  std::optional<bool> finished;
  TransitionUtility::fadeFromLastTransitionForView(target.get(), 0.2, [&](bool f) { finished = f; });
  EXPECT_EQ(finished, std::optional<bool>(false));
}

}  // namespace
