#include "app/editing/GraphicsContentViewController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/editing/tests/EditingTest.h"
#include "app/media/ImageDecoder.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/TransitionFactory.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/views/Label.h"

namespace editing_testing {
namespace {

using QV::Foundation::CLogCapture;

class GraphicsContentViewControllerTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    MakeWindow(400, 300);
    m_controller = GraphicsContentViewController::make();
    m_window->setRootViewController(m_controller);
    m_window->layoutIfNeeded();
    ASSERT_NE(m_controller->graphicsView(), nullptr);
  }
  void TearDown() override {
    SettleRendering();
    m_controller.reset();
    EditingTest::TearDown();
  }
  std::shared_ptr<GraphicsContentViewController> m_controller;
};

TEST_F(GraphicsContentViewControllerTest, TheViewHoldsThePaintingViewBeneathABlackZoomingContentView) {
  tk::View& root = *m_controller->view();
  ASSERT_EQ(root.subviews().size(), 2u);
  EXPECT_EQ(root.subviews()[0].get(), m_controller->graphicsView());
  EXPECT_EQ(root.subviews()[1].get(), m_controller->contentView());
  EXPECT_TRUE(m_controller->contentView()->zoomEnabled());
  EXPECT_TRUE(m_controller->contentView()->clipsToBounds());
  EXPECT_EQ(m_controller->thumbnailSize(), AppConstants::defaultThumbnailSize());
}

// Sizes of the picture's variants: the full size, the working size at the detail level and the placement.
struct sSizeCase {
  const char* what;
  tk::Size imageSize;
  tk::Size fullSize;
  unsigned level;
  tk::Size preview;
  tk::Size expectedFull;
};

class ContentSizesTest : public GraphicsContentViewControllerTest, public ::testing::WithParamInterface<sSizeCase> {};

TEST_P(ContentSizesTest, ThePaintingViewWorksAtThePreviewSizeInsideAFullSizeContainer) {
  const sSizeCase& c = GetParam();
  AppConstants::setDetailLevel(c.level);
  m_controller->setImage(QuadrantImage(int(c.imageSize.width), int(c.imageSize.height)), c.fullSize, false);
  EXPECT_EQ(m_controller->previewSizedImageSize(), c.preview);
  EXPECT_EQ(m_controller->fullSizedImageSize(), c.expectedFull);
  ASSERT_NE(m_controller->previewSizedImage(), nullptr);
  EXPECT_EQ(m_controller->previewSizedImage()->size(), c.preview);

  CameraGraphicsView* painting = m_controller->graphicsView();
  tk::View* container = m_controller->containerView();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(painting->superview(), container);
  EXPECT_EQ(m_controller->contentView()->contentView().get(), container);
  EXPECT_EQ(container->bounds().size, c.expectedFull);
  EXPECT_FALSE(container->isUserInteractionEnabled());
  EXPECT_FALSE(painting->isUserInteractionEnabled());
  EXPECT_EQ(painting->bounds().size, c.preview);
  const double scale = c.expectedFull.height / c.preview.height;
  EXPECT_NEAR(painting->transform().a, scale, 1e-9);
  EXPECT_NEAR(painting->transform().d, scale, 1e-9);
  EXPECT_EQ(painting->center(), tk::Point(c.expectedFull.width / 2, c.expectedFull.height / 2));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ContentSizesTest,
    ::testing::Values(
        // The worked example: 4000 x 4000 at level 2 paints at 2560 in a container scaled 1.5625.
        sSizeCase{"square", {40, 40}, {4000, 4000}, 2, {2560, 2560}, {4000, 4000}},
        // Small pictures are scaled up to the square's side.
        sSizeCase{"small", {64, 48}, {64, 48}, 0, {1280, 960}, {64, 48}},
        // A picture already at the working size is used as it is.
        sSizeCase{"exact", {1280, 640}, {1280, 640}, 0, {1280, 640}, {1280, 640}},
        // An untrusted picture beyond the readers' pixel cap is brought down to it, aspect kept.
        sSizeCase{"capped", {60, 30}, {30000, 15000}, 1, {1920, 960}, {15492, 7746}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(GraphicsContentViewControllerTest, ThePreviewImageIsTheGivenImageWhenItHasThePreviewSize) {
  AppConstants::setDetailLevel(0);
  tk::ImagePtr image = QuadrantImage(1280, 640);
  m_controller->setImage(image, image->size(), false);
  EXPECT_EQ(m_controller->previewSizedImage(), image);
}

TEST_F(GraphicsContentViewControllerTest, OnlyACameraPictureReachesThePaintingViewWhileItIsSet) {
  AppConstants::setDetailLevel(0);
  CameraGraphicsView* painting = m_controller->graphicsView();
  m_controller->setImage(QuadrantImage(64, 32), {64, 32}, false, {}, "photo", {});
  EXPECT_EQ(painting->currentImageSize(), tk::Size(0, 0));
  EXPECT_FALSE(m_controller->imageFromSnap());
  EXPECT_EQ(m_controller->imageName(), "photo");
  m_controller->restorePreviewSizedImage();
  EXPECT_EQ(painting->currentImageSize(), tk::Size(1280, 640));

  m_controller->setImage(QuadrantImage(32, 64), {32, 64}, true);
  EXPECT_TRUE(m_controller->imageFromSnap());
  EXPECT_EQ(painting->currentImageSize(), tk::Size(640, 1280));
}

TEST_F(GraphicsContentViewControllerTest, ClearingTheCacheLetsTheWorkingPicturesGoButKeepsTheSizes) {
  AppConstants::setDetailLevel(0);
  m_controller->setImage(QuadrantImage(64, 32), {64, 32}, false);
  m_controller->clearImageCache();
  EXPECT_EQ(m_controller->previewSizedImage(), nullptr);
  EXPECT_EQ(m_controller->thumbnailSizedImage(), nullptr);
  EXPECT_EQ(m_controller->previewSizedImageSize(), tk::Size(1280, 640));
  // Nothing to hand over any more: the painting view keeps what it has.
  m_controller->restorePreviewSizedImage();
  EXPECT_EQ(m_controller->graphicsView()->currentImageSize(), tk::Size(0, 0));
}

TEST_F(GraphicsContentViewControllerTest, AMissingPictureIsRefusedAndChangesNothing) {
  CLogCapture log;
  m_controller->setImage(nullptr, {100, 100}, false);
  m_controller->setImage(tk::Image::make(QImage()), {100, 100}, false);
  EXPECT_EQ(log.Count("refused"), 2);
  EXPECT_EQ(m_controller->previewSizedImage(), nullptr);
  EXPECT_EQ(m_controller->containerView(), nullptr);
  EXPECT_EQ(m_controller->highQualityResizeOfPreviewSizedImageToFullSizeImage(nullptr), nullptr);
}

TEST_F(GraphicsContentViewControllerTest, TheFullResolutionPictureIsParkedInAMappedFile) {
  tk::ImagePtr image = QuadrantImage(96, 64);
  m_controller->setFullResolutionImage(image);
  tk::ImagePtr kept = m_controller->fullResolutionImage();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, image);
  EXPECT_EQ(kept->size(), tk::Size(96, 64));
  EXPECT_NE(kept->pixels().constBits(), image->pixels().constBits()) << "an image over the mapping, not the original";
  EXPECT_EQ(kept->pixels().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(kept->pixels().pixelColor(90, 60), QColor(Qt::white));
  m_controller->setFullResolutionImage(nullptr);
  EXPECT_EQ(m_controller->fullResolutionImage(), nullptr);
  EXPECT_EQ(m_controller->fullResolutionImageSize(), tk::Size());
}

// The copies made ahead on workers are the copies setImage and setFullResolutionImage make themselves;
// they serve only the picture and the sizes they were made for.
TEST_F(GraphicsContentViewControllerTest, PicturesPreparedAheadAreTheSameAsPicturesMadeOnTheSpot) {
  AppConstants::setDetailLevel(0);
  const tk::ImagePtr photo = QuadrantImage(1500, 1000);
  m_controller->setFullResolutionImage(photo);
  m_controller->setImage(photo, photo->size(), false);
  ASSERT_NE(m_controller->previewSizedImage(), nullptr);
  const QImage onTheSpot = m_controller->previewSizedImage()->pixels();
  const std::size_t faces = m_controller->imageFeatures().size();
  const QImage fullOnTheSpot = m_controller->fullResolutionImage()->pixels().copy();

  struct Case {
    const char* what;
    bool samePicture;
    int levelAtSetting;  // the detail level when the picture is set (it was 0 when prepared)
  };
  for (const Case& c : {Case{"the same picture", true, 0}, Case{"another picture", false, 0},
                        Case{"the working size changed meanwhile", true, 1}}) {
    SCOPED_TRACE(c.what);
    AppConstants::setDetailLevel(0);
    m_controller->prepareImage(photo, true);
    AppConstants::setDetailLevel(c.levelAtSetting);
    const tk::ImagePtr set = c.samePicture ? photo : QuadrantImage(900, 600);
    m_controller->setFullResolutionImage(set);
    m_controller->setImage(set, set->size(), false);
    ASSERT_NE(m_controller->previewSizedImage(), nullptr);
    const tk::Size expected =
        AppConstants::maximumContentPreviewSizeForImageSize(m_controller->fullSizedImageSize());
    EXPECT_EQ(m_controller->previewSizedImageSize(), expected);
    EXPECT_EQ(m_controller->previewSizedImage()->size(), expected);
    ASSERT_NE(m_controller->fullResolutionImage(), nullptr);
    EXPECT_EQ(m_controller->fullResolutionImageSize(), set->size());
    if (c.samePicture && c.levelAtSetting == 0) {
      EXPECT_EQ(m_controller->previewSizedImage()->pixels(), onTheSpot);
      EXPECT_EQ(m_controller->imageFeatures().size(), faces);
      EXPECT_EQ(m_controller->fullResolutionImage()->pixels(), fullOnTheSpot);
    }
  }
}

TEST_F(GraphicsContentViewControllerTest, TheFullSizeResizeAnswersTheImageItselfWhenNothingChanges) {
  AppConstants::setDetailLevel(0);
  m_controller->setImage(QuadrantImage(1280, 640), {1280, 640}, false);
  tk::ImagePtr painting = QuadrantImage(1280, 640);
  EXPECT_EQ(m_controller->highQualityResizeOfPreviewSizedImageToFullSizeImage(painting), painting);
  m_controller->setImage(QuadrantImage(64, 32), {2560, 1280}, false);
  tk::ImagePtr full = m_controller->highQualityResizeOfPreviewSizedImageToFullSizeImage(QuadrantImage(1280, 640));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->size(), tk::Size(2560, 1280));
}

}  // namespace
}  // namespace editing_testing
