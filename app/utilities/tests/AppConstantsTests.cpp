#include <QGuiApplication>
#include <QScreen>

#include <cfloat>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <utility>

#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/views/Window.h"

namespace {

using dabwork::testing::FakeAppSettingsReader;
using dabwork::testing::FakeDesktopWindowFacts;
using dabwork::testing::UtilitiesTest;

class AppConstantsTest : public UtilitiesTest {};

// --- Detail levels and working sizes ---

TEST_F(AppConstantsTest, DetailSizesFollowTheTableAndFallBackToTheDefault) {
  struct Row {
    unsigned level;
    double size;
  };
  const Row rows[] = {{0, 1280}, {1, 1920}, {2, 2560}, {3, 3200}, {4, 3840}, {5, 1280}, {1000, 1280}};
  for (const Row& row : rows) EXPECT_EQ(AppConstants::sizeForDetailLevel(row.level), row.size) << row.level;
}

TEST_F(AppConstantsTest, DefaultsAreLevelTwoAndAPreviewOf1280) {
  EXPECT_EQ(AppConstants::defaultContentPreviewSize(), 1280.0);
  EXPECT_EQ(AppConstants::defaultDetailLevel(), 2u);
  EXPECT_EQ(AppConstants::detailLevel(), 2.0);
  EXPECT_EQ(AppConstants::contentPreviewSize(), 2560.0);
  EXPECT_EQ(AppConstants::scaleForDetailLevel(2), 2.0);
}

TEST_F(AppConstantsTest, SetDetailLevelDropsTheFraction) {
  AppConstants::setDetailLevel(3.7);
  EXPECT_EQ(AppConstants::detailLevel(), 3.0);
  EXPECT_EQ(AppConstants::contentPreviewSize(), 3200.0);
  EXPECT_EQ(AppConstants::scaleForDetailLevel(3), 2.5);
}

TEST_F(AppConstantsTest, ScaleOfEachLevelMadeCurrent) {
  const double scales[] = {1.0, 1.5, 2.0, 2.5, 3.0};
  for (unsigned level = 0; level < 5; ++level) {
    AppConstants::setDetailLevel(level);
    EXPECT_EQ(AppConstants::scaleForDetailLevel(level), scales[level]) << level;
  }
}

TEST_F(AppConstantsTest, ScaleAndBoundsComputeFromTheCurrentLevel) {
  AppConstants::setDetailLevel(0);
  EXPECT_EQ(AppConstants::scaleForDetailLevel(4), 1.0);
  EXPECT_EQ(AppConstants::boundsForDetailLevel(4), tk::Size(1280, 1280));
}

TEST_F(AppConstantsTest, BoundsAtLevelTwoAreTheSquareOf2560) {
  AppConstants::setDetailLevel(2);
  EXPECT_EQ(AppConstants::boundsForDetailLevel(2), tk::Size(2560, 2560));
}

TEST_F(AppConstantsTest, DetailLevelDescriptions) {
  const char* texts[] = {"Least Detail", "Less Detail", "Normal Detail", "More Detail", "Most Detail"};
  for (unsigned level = 0; level < 5; ++level) EXPECT_EQ(AppConstants::detailLevelDescription(level), texts[level]);
}

TEST_F(AppConstantsTest, HighResolutionLimitIsTheLargestFloat) {
  EXPECT_EQ(AppConstants::maximumHighResolutionImageSize(), 3.4028234663852886e38);
  EXPECT_EQ(AppConstants::maximumHighResolutionImageSize(), static_cast<double>(FLT_MAX));
}

TEST_F(AppConstantsTest, HighResolutionSizeScalesToTheAreaOfTheLimitSquared) {
  struct Row {
    tk::Size image;
    double limit;
    tk::Size expected;
  };
  const Row rows[] = {
      {{4000, 3000}, 2000, {2309, 1732}},    // k = 0.57735: 2309.4 and 1732.05
      {{8000, 8000}, 4000, {4000, 4000}},    // square: exactly the limit
      {{10000, 2500}, 2500, {5000, 1250}},   // k = 0.5
      {{1000, 1000}, 2000, {2000, 2000}},    // no test whether scaling is needed: it scales up
  };
  for (const Row& row : rows)
    EXPECT_EQ(AppConstants::highResolutionSizeForImageSize(row.image, row.limit), row.expected) << row.image;
}

TEST_F(AppConstantsTest, HighResolutionSizeWithTheRealLimitIsHuge) {
  const tk::Size size = AppConstants::maximumHighResolutionSizeForImageSize({4000, 3000});
  EXPECT_GT(size.width, 1e37);
  EXPECT_NEAR(size.width / size.height, 4.0 / 3.0, 1e-6);
}

TEST_F(AppConstantsTest, PreviewFitKeepsTheAspectWithinThePreviewSquare) {
  struct Row {
    unsigned level;
    tk::Size image;
    tk::Size expected;
  };
  const Row rows[] = {
      {2, {4000, 3000}, {2560, 1920}},
      {2, {3000, 4000}, {1920, 2560}},
      {0, {4032, 3024}, {1280, 960}},
      {0, {1000, 333}, {1280, 426}},    // 426.24 rounds down
      {0, {333, 1000}, {426, 1280}},
      {2, {640, 480}, {2560, 1920}},    // smaller than the square: scaled up
      {4, {3840, 3840}, {3840, 3840}},
  };
  for (const Row& row : rows) {
    AppConstants::setDetailLevel(row.level);
    EXPECT_EQ(AppConstants::maximumContentPreviewSizeForImageSize(row.image), row.expected) << row.image;
  }
}

// --- Screen and frame geometry ---

TEST_F(AppConstantsTest, AngleForOrientation) {
  struct Row {
    int orientation;
    double angle;
  };
  const Row rows[] = {{0, 0.0}, {1, 0.0}, {2, std::numbers::pi}, {3, std::numbers::pi / 2},
                      {4, -std::numbers::pi / 2}, {5, 0.0}, {-1, 0.0}};
  for (const Row& row : rows) EXPECT_EQ(AppConstants::angleForOrientation(row.orientation), row.angle) << row.orientation;
}

TEST_F(AppConstantsTest, WithoutAMainScreenEveryRectangleIsZero) {
  AppConstants::setMainScreenForTesting(std::nullopt);
  EXPECT_EQ(AppConstants::nativeScreenBounds(), tk::Rect());
  EXPECT_EQ(AppConstants::nativeApplicationFrame(), tk::Rect());
  EXPECT_EQ(AppConstants::screenBounds(), tk::Rect());
  EXPECT_EQ(AppConstants::screenScale(), 1.0);
}

TEST_F(AppConstantsTest, TheMainScreenIsQtsPrimaryScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const tk::Rect bounds = AppConstants::nativeScreenBounds();
  EXPECT_EQ(bounds.origin, tk::Point(0, 0));
  EXPECT_EQ(bounds.size, tk::Size(screen->geometry().width(), screen->geometry().height()));
  EXPECT_EQ(AppConstants::screenScale(), screen->devicePixelRatio());
  EXPECT_EQ(AppConstants::defaultContentScale(), screen->devicePixelRatio());
  // The desktop is portrait on the tablet idiom: nothing is swapped.
  EXPECT_FALSE(AppConstants::screenBoundsInterfaceOriented());
  EXPECT_EQ(AppConstants::screenBounds(), bounds);
}

TEST_F(AppConstantsTest, BoundsAreSwappedByOrientationOnTheTabletIdiom) {
  AppConstants::setNativeScreenBoundsForTesting({0, 0, 1024, 768});
  struct Row {
    int idiom;
    int orientation;
    bool oriented;
    tk::Rect native;
    tk::Rect screen;
  };
  const Row rows[] = {
      {1, 1, false, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
      {1, 2, false, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
      // Landscape on a tablet: the native bounds swap, and the screen bounds swap them back.
      {1, 3, true, {0, 0, 768, 1024}, {0, 0, 1024, 768}},
      {1, 4, true, {0, 0, 768, 1024}, {0, 0, 1024, 768}},
      {0, 3, false, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
  };
  for (const Row& row : rows) {
    DeviceUtility::setUserInterfaceIdiomForTesting(row.idiom);
    DeviceUtility::setStatusBarOrientationForTesting(row.orientation);
    EXPECT_EQ(AppConstants::screenBoundsInterfaceOriented(), row.oriented) << row.idiom << "/" << row.orientation;
    EXPECT_EQ(AppConstants::nativeScreenBounds(), row.native) << row.idiom << "/" << row.orientation;
    EXPECT_EQ(AppConstants::nativeApplicationFrame(), row.native) << row.idiom << "/" << row.orientation;
    EXPECT_EQ(AppConstants::screenBounds(), row.screen) << row.idiom << "/" << row.orientation;
  }
}

TEST_F(AppConstantsTest, NavigationBarAndContentFrame) {
  AppConstants::setNativeScreenBoundsForTesting({0, 0, 1440, 900});
  EXPECT_EQ(AppConstants::defaultNavigationBarHeight(), 44.0);
  EXPECT_EQ(AppConstants::defaultExtendedNavigationBarHeightOffset(), 0.0);
  EXPECT_EQ(AppConstants::defaultTopSafeAreaInsetHeight(), 0.0);
  EXPECT_EQ(AppConstants::defaultBottomSafeAreaInsetHeight(), 0.0);
  EXPECT_EQ(AppConstants::screenBoundsWithNavigationBar(), tk::Rect(0, 0, 1440, 856));
  EXPECT_EQ(AppConstants::defaultContentViewFrame(), tk::Rect(0, 0, 1440, 644));
}

TEST_F(AppConstantsTest, NavigationBarWithAKeyWindowStillHasNoInsets) {
  tk::WindowPtr window = tk::Window::make({0, 0, 800, 600});
  window->makeKeyAndVisible();
  EXPECT_EQ(DeviceUtility::safeAreaInsets(), tk::EdgeInsets());
  EXPECT_FALSE(DeviceUtility::hasSafeAreaInsetDisplay());
  EXPECT_EQ(AppConstants::defaultNavigationBarHeight(), 44.0);
}

TEST_F(AppConstantsTest, ContentViewScaleIsScreenPixelsPerPointSoThatFullSizeIsOnePixelPerPixel) {
  for (const double scale : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    FakeDesktopWindowFacts::install(scale);
    EXPECT_EQ(AppConstants::catalystContentViewScale(), scale);
  }
}

// --- Camera, thumbnails and switches ---

TEST_F(AppConstantsTest, CameraFrameOnAPhoneSizedScreenIsFixed) {
  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
  for (const tk::Rect& screen : {tk::Rect(0, 0, 375, 667), tk::Rect(0, 0, 320, 568), tk::Rect(0, 0, 414, 896)}) {
    AppConstants::setNativeScreenBoundsForTesting(screen);
    EXPECT_EQ(AppConstants::defaultCameraViewFrame(), tk::Rect(0, 0, 320, 426)) << screen;
    EXPECT_FALSE(AppConstants::useTransparentCamera()) << screen;
  }
}

TEST_F(AppConstantsTest, CameraFrameIsTheScreenOnA35InchPhoneOrATablet) {
  DeviceUtility::setUserInterfaceIdiomForTesting(DeviceUtility::kUserInterfaceIdiomPhone);
  AppConstants::setNativeScreenBoundsForTesting({0, 0, 320, 480});
  EXPECT_EQ(AppConstants::defaultCameraViewFrame(), tk::Rect(0, 0, 320, 480));
  EXPECT_TRUE(AppConstants::useTransparentCamera());
  EXPECT_TRUE(AppConstants::shouldUseSmallThumbnail());

  DeviceUtility::setUserInterfaceIdiomForTesting(std::nullopt);  // the desktop: tablet idiom
  AppConstants::setNativeScreenBoundsForTesting({0, 0, 1440, 900});
  EXPECT_EQ(AppConstants::defaultCameraViewFrame(), tk::Rect(0, 0, 1440, 900));
  EXPECT_TRUE(AppConstants::useTransparentCamera());
  EXPECT_TRUE(AppConstants::cameraViewIsTransparent());
  EXPECT_TRUE(AppConstants::useSideCameraButtonFrame());
  EXPECT_FALSE(AppConstants::useShakeUndoRedo());
  EXPECT_FALSE(AppConstants::shouldUseSmallThumbnail());
}

TEST_F(AppConstantsTest, ThumbnailSizeByDeviceClass) {
  DeviceUtility::setModelIdentifierForTesting("x86_64");
  EXPECT_EQ(AppConstants::defaultThumbnailSize(), tk::Size(528, 546));
  DeviceUtility::setModelIdentifierForTesting("iPhone4,1");
  EXPECT_EQ(AppConstants::defaultThumbnailSize(), tk::Size(176, 182));
  EXPECT_FALSE(AppConstants::useProcessedImageOnSnap());
  DeviceUtility::setModelIdentifierForTesting("iPhone3,1");
  EXPECT_FALSE(AppConstants::useProcessedImageOnSnap());
  DeviceUtility::setModelIdentifierForTesting("iPhone5,1");
  EXPECT_TRUE(AppConstants::useProcessedImageOnSnap());
  EXPECT_FALSE(AppConstants::usePhotoCollectionVideo());
}

TEST_F(AppConstantsTest, FixedSwitches) {
  EXPECT_FALSE(AppConstants::shouldGenerateThumbnails());
  EXPECT_TRUE(AppConstants::useDetailAdjustment());
  EXPECT_TRUE(AppConstants::supportsRawFormats());
  EXPECT_TRUE(AppConstants::convertVideoColorspaces());
  EXPECT_TRUE(AppConstants::convertVideoColorspacesOnOutput());
  EXPECT_TRUE(AppConstants::defaultRawOptions().isEmpty());
  EXPECT_TRUE(AppConstants::usePhotoCollectionVideo());  // the desktop's model is no old device
  EXPECT_TRUE(AppConstants::useProcessedImageOnSnap());
}

TEST_F(AppConstantsTest, VersionSpecificTypesAreOneEmptyListEach) {
  EXPECT_TRUE(AppConstants::versionSpecificBrushTypes().empty());
  EXPECT_TRUE(AppConstants::versionSpecificColorTypes().empty());
  EXPECT_TRUE(AppConstants::versionSpecificCanvasTypes().empty());
  EXPECT_EQ(&AppConstants::versionSpecificBrushTypes(), &AppConstants::versionSpecificBrushTypes());
  EXPECT_EQ(&AppConstants::versionSpecificColorTypes(), &AppConstants::versionSpecificColorTypes());
  EXPECT_EQ(&AppConstants::versionSpecificCanvasTypes(), &AppConstants::versionSpecificCanvasTypes());
}

TEST_F(AppConstantsTest, NativeFramerateFollowsTheSettings) {
  const auto settings = FakeAppSettingsReader::install();
  EXPECT_FALSE(AppConstants::useNativeFramerateForVideo());
  settings->nativeVideoFramerate = true;
  EXPECT_TRUE(AppConstants::useNativeFramerateForVideo());
  // Without a reader the settings' default answers: off.
  AppSettingsReader::install(nullptr);
  EXPECT_FALSE(AppConstants::useNativeFramerateForVideo());
}

TEST_F(AppConstantsTest, EditTypeTitlesAndImages) {
  struct Row {
    int type;
    const char* title;
    const char* image;
  };
  const Row rows[] = {{0, "Paint", "toolbarBrush.png"},    {1, "Color", "toolbarColor.png"},
                      {2, "Canvas", "toolbarCanvas.png"},  {3, "Sign", "toolbarSignature.png"},
                      {4, "Adjust", "toolbarAdjustments.png"}, {5, "", ""},
                      {100, "", ""}};
  for (const Row& row : rows) {
    EXPECT_EQ(AppConstants::titleForEditType(static_cast<EditType>(row.type)), row.title) << row.type;
    EXPECT_EQ(AppConstants::imageForEditType(static_cast<EditType>(row.type)), row.image) << row.type;
  }
}

// The numbers that settings, saved states and notifications carry are the types' for good.
TEST(EditTypeTest, StoredNumbersStandForTheSameTypes) {
  const std::pair<EditType, int> rows[] = {{EditType::Brush, 0},     {EditType::Color, 1}, {EditType::Canvas, 2},
                                           {EditType::Signature, 3}, {EditType::Adjust, 4}};
  ASSERT_EQ(std::size(rows), kEditTypeCount);
  for (const auto& [type, number] : rows) {
    EXPECT_EQ(editTypeNumber(type), number);
    EXPECT_EQ(editTypeFromNumber(number), type);
    EXPECT_TRUE(isEditType(type));
    EXPECT_EQ(kEditTypes[editTypeIndex(type)], type);
  }
  for (const long long number : {-1LL, 5LL, 100LL, 1LL << 40}) EXPECT_EQ(editTypeFromNumber(number), std::nullopt) << number;
  EXPECT_FALSE(isEditType(EditType::None));
  EXPECT_FALSE(isEditType(static_cast<EditType>(5)));
  EXPECT_EQ(editTypeNumber(EditType::None), -1);
}

TEST_F(AppConstantsTest, OriginalFileExtensions) {
  struct Row {
    const char* extension;
    bool supported;
  };
  const Row rows[] = {{"jpg", true},  {"JPG", true},  {"jpeg", true}, {"Jpe", true},  {"heic", true},
                      {"HEIC", true}, {"heif", true}, {"png", false}, {"", false},    {"tiff", false},
                      {"jpgx", false}, {".jpg", false}, {"gif", false}};
  for (const Row& row : rows)
    EXPECT_EQ(AppConstants::originalFileSupportedForExtension(row.extension), row.supported) << row.extension;
}

TEST_F(AppConstantsTest, PreviewingContextIsStoredWithoutOwnership) {
  EXPECT_EQ(AppConstants::previewingContext(), nullptr);
  struct Delegate : tk::ViewControllerPreviewingDelegate {
    tk::ViewControllerPtr previewingContextViewControllerForLocation(tk::ViewControllerPreviewing&,
                                                                     const tk::Point&) override {
      return nullptr;
    }
    void previewingContextCommitViewController(tk::ViewControllerPreviewing&, tk::ViewController&) override {}
  } delegate;
  const tk::ViewPtr source = tk::View::make();
  auto context = tk::ViewControllerPreviewing::make(&delegate, source);
  AppConstants::setPreviewingContext(context);
  EXPECT_EQ(AppConstants::previewingContext(), context);
  EXPECT_TRUE(
      AppConstants::isPreviewingGestureRecognizer(*context->previewingGestureRecognizerForFailureRelationship()));
  auto other = tk::ViewControllerPreviewing::make(&delegate, source);
  EXPECT_FALSE(AppConstants::isPreviewingGestureRecognizer(*other->previewingGestureRecognizerForFailureRelationship()))
      << "only the registered context's press";
  // Not owned: a context that goes reads as none.
  context.reset();
  EXPECT_EQ(AppConstants::previewingContext(), nullptr);
  AppConstants::setPreviewingContext(other);
  AppConstants::setPreviewingContext(nullptr);
  EXPECT_EQ(AppConstants::previewingContext(), nullptr);
}

TEST_F(AppConstantsTest, ShareTexts) {
  EXPECT_EQ(AppConstants::defaultShareString(), "Created with Dabwork");
  EXPECT_EQ(AppConstants::defaultTagShareString(), "Created with #DabworkApp");
  EXPECT_EQ(AppConstants::defaultHTMLShareString(),
            std::string("Created with <a href=\"") + AppConstants::kStorePageAddress + "\">Dabwork</a>");
}

}  // namespace
