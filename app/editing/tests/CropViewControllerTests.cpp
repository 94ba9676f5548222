// The crop screen: the aspect lists and the ratios they apply, hasCropInfo with its angle tolerance, the
// accepted crop kept, restored after a cancel and cleared by another picture, the requested rectangle as
// an offset that can only shrink the crop, and the state notification after an appearance.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/editing/CropViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace {

using editing_testing::EditingTest;
using editing_testing::QuadrantImage;
using editing_testing::kPi;

class CropViewControllerTest : public EditingTest {
protected:
  // A screen whose crop view shows the picture at 800 x 650, laid out.
  std::shared_ptr<CropViewController> Make(tk::ImagePtr image) {
    auto screen = CropViewController::make();
    screen->setImage(image);
    screen->view()->setFrame({0, 0, 800, 650});
    screen->cropView()->setFrame({0, 0, 800, 650});
    screen->cropView()->setImage(image);
    screen->cropView()->layoutIfNeeded();
    return screen;
  }
};

TEST_F(CropViewControllerTest, TheAspectListFollowsTheShapeAsSeenAfterTheQuarterTurns) {
  const std::vector<std::string> landscapeList = {"Original", "Square", "3:2", "5:3", "4:3", "5:4", "7:5", "16:9"};
  const std::vector<std::string> portraitList = {"Original", "Square", "2:3", "3:5", "3:4", "4:5", "5:7", "9:16"};
  struct Case {
    const char* name;
    int width, height;
    tk::Rect requested;
    int turns;
    bool landscapeOffered;
  };
  const Case cases[] = {
      {"landscape upright", 400, 300, {}, 0, true},
      {"landscape turned once", 400, 300, {}, 1, false},
      {"landscape turned twice", 400, 300, {}, 2, true},
      {"square counts as portrait", 300, 300, {}, 0, false},
      {"square turned once", 300, 300, {}, 1, true},
      {"a square request is judged by the image", 300, 400, {0, 0, 50, 50}, 0, false},
      {"a wide request makes a portrait image landscape", 300, 400, {0, 0, 300, 200}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = Make(QuadrantImage(c.width, c.height));
    if (!c.requested.isEmpty()) screen->setCropRect(c.requested);
    screen->cropView()->setRotation(c.turns, false);
    EXPECT_EQ(screen->aspectTitles(), c.landscapeOffered ? landscapeList : portraitList);
    EXPECT_EQ(screen->aspectMenu()->children().size(), 8u);
  }
}

TEST_F(CropViewControllerTest, ChoicesApplySinglePrecisionRatiosByShapeAlone) {
  auto landscape = Make(QuadrantImage(400, 300));
  const double expected[] = {400.0 / 300.0,      1.0,  1.5, 1.6666666269302368, 1.3333333730697632,
                             1.25, 1.399999976158142, 1.7777777910232544};
  for (int index = 0; index < 8; ++index) EXPECT_EQ(landscape->aspectRatioForChoice(index), expected[index]) << index;
  EXPECT_EQ(landscape->aspectRatioForChoice(8), std::nullopt);

  auto portrait = Make(QuadrantImage(300, 400));
  const double tall[] = {0.75, 1.0, 0.6666666865348816, 0.6000000238418579, 0.75, 0.800000011920929,
                         0.7142857313156128, 0.5625};
  for (int index = 0; index < 8; ++index) EXPECT_EQ(portrait->aspectRatioForChoice(index), tall[index]) << index;

  // Turned a quarter, a landscape picture offers "2:3" at index 2, which sets 1.5 (2:3 on screen).
  landscape->cropView()->setRotation(1, false);
  EXPECT_EQ(landscape->aspectTitles()[2], "2:3");
  landscape->actionSheetTappedButtonAtIndex(2);
  EXPECT_NEAR(landscape->cropView()->cropAspectRatio(), 1.5, 1e-9);
  EXPECT_EQ(landscape->cropAspectRatio(), 0.0);
  // An index beyond the list changes nothing.
  landscape->actionSheetTappedButtonAtIndex(9);
  EXPECT_NEAR(landscape->cropView()->cropAspectRatio(), 1.5, 1e-9);
}

TEST_F(CropViewControllerTest, HasCropInfoComparesTheAnglesWithATolerance) {
  struct Case {
    const char* name;
    tk::Rect rect;
    double angle, offset;
    bool expected;
  };
  const Case cases[] = {
      {"nothing", {}, 0.0, 0.0, false},
      {"an angle within the tolerance", {}, 1e-9, -1e-9, false},
      {"only an offset", {}, 0.0, 0.01, true},
      {"a quarter turn", {}, kPi / 2, 0.0, true},
      {"an angle that is not a number", {}, std::numeric_limits<double>::quiet_NaN(), 0.0, true},
      {"a rectangle", {0, 0, 1, 1}, 0.0, 0.0, true},
  };
  auto screen = CropViewController::make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->setRelativeCropRect(c.rect, c.angle, c.offset);
    EXPECT_EQ(screen->hasCropInfo(), c.expected);
  }
}

TEST_F(CropViewControllerTest, DoneKeepsTheCropAndAnotherPictureClearsIt) {
  tk::ImagePtr picture = QuadrantImage(400, 300);
  auto screen = Make(picture);
  tk::Rect reported;
  screen->cropBlock = [&](const tk::Rect& rect) { reported = rect; };
  screen->done();
  // Nothing was cropped: the whole picture is accepted, which still counts as crop information.
  EXPECT_NEAR(screen->relativeCropRect().size.width, 1.0, 1e-6);
  EXPECT_TRUE(screen->hasCropInfo());

  screen->cropView()->setImageCropRect({100, 75, 200, 150});
  screen->cropView()->setRotation(1, false);
  screen->done();
  EXPECT_NEAR(screen->relativeCropRect().origin.x, 0.25, 1e-5);
  EXPECT_DOUBLE_EQ(screen->rotationAngle(), kPi / 2);
  EXPECT_NEAR(reported.size.width, 200.0, 1e-3);

  screen->setImage(picture);
  EXPECT_DOUBLE_EQ(screen->rotationAngle(), kPi / 2);
  screen->setImage(QuadrantImage(40, 30));
  EXPECT_FALSE(screen->hasCropInfo());
}

TEST_F(CropViewControllerTest, ARequestedRectangleOffsetsThePresentCropAndOnlyShrinksIt) {
  auto screen = Make(QuadrantImage(400, 300));
  CropView& view = *screen->cropView();
  view.setCropRect({0, 0, 300, 200});
  advance(0.5);
  const tk::Rect present = view.cropRect();
  screen->setImageCropRect({1, 1, 2, 2});
  screen->setCropRect({10, 10, 1000, 1000});
  EXPECT_EQ(screen->imageCropRect(), tk::Rect());
  EXPECT_EQ(screen->cropRect(), tk::Rect(10, 10, 1000, 1000));
  screen->setImageCropRect({0, 0, 100, 100});
  EXPECT_EQ(screen->cropRect(), tk::Rect());
  EXPECT_GT(present.size.width, 0.0);
}

TEST_F(CropViewControllerTest, CancelThenDisappearingPutsTheAcceptedCropBack) {
  tk::ImagePtr picture = QuadrantImage(400, 300);
  auto screen = Make(picture);
  bool cancelled = false;
  screen->cancelBlock = [&](bool flag) { cancelled = flag; };
  screen->cropView()->setImageCropRect({0, 0, 200, 150});
  screen->done();
  screen->cropView()->setImageCropRect({200, 150, 200, 150});
  screen->cancel();
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(screen->wasCanceled());
  screen->viewDidDisappear(false);
  EXPECT_NEAR(screen->cropView()->zoomedCropRect().origin.x, 0.0, 1e-3);

  // After Crop nothing is restored.
  auto accepted = Make(picture);
  accepted->cropView()->setImageCropRect({200, 150, 200, 150});
  accepted->done();
  accepted->cropView()->resetCropRect(false);
  accepted->viewDidDisappear(false);
  EXPECT_FALSE(accepted->isCropped());
}

TEST_F(CropViewControllerTest, AppearingPostsTheStateAndAppliesTheAcceptedCropAtTheFirstLayout) {
  tk::ImagePtr picture = QuadrantImage(400, 300);
  auto screen = CropViewController::make();
  screen->setImage(picture);
  screen->setRelativeCropRect({0.5, 0.5, 0.5, 0.5}, kPi, 0.0);
  screen->setHideToolbarAndNavigationBar(true);
  int posts = 0;
  const auto token = tk::NotificationCenter::defaultCenter().addObserver(
      CropScreenControls::kStateNotification, screen.get(),
      [&](const tk::Notification&) { ++posts; });
  MakeWindow(800, 650);
  m_window->setRootViewController(tk::NavigationController::make(screen));
  m_window->layoutIfNeeded();
  tk::MainQueue::drain();
  EXPECT_GE(posts, 1);
  EXPECT_EQ(screen->cropView()->rotation(), 2);
  EXPECT_NEAR(screen->cropView()->relativeCroppedImageRect().origin.x, 0.5, 1e-5);
  EXPECT_TRUE(screen->wasCropped());
  EXPECT_EQ(screen->title(), CropViewController::kTitle);
  tk::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
