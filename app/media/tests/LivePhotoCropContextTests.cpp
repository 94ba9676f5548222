#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>
#include <string>

#include "app/media/LivePhotoCropContext.h"
#include "app/media/LivePhotoFrame.h"
#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "foundation/CAffineTransform.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace live_photo_crop_testing {
namespace {

using namespace dabwork::testing;

struct RenderSizeCase {
  const char* name;
  tk::Size pixel;
  tk::Size shown;
  tk::Rect crop;
  double rotation;
  tk::Size expected;
};

// A movie stored 1920 × 1080 and shown upright as 1080 × 1920, cropped to half its width and a quarter of
// its height: 480 × 540 turned a quarter, 540 × 480 not turned.
const RenderSizeCase kRenderSizeCases[] = {
    {"quarter turn", {1920, 1080}, {1080, 1920}, {0, 0, 0.5, 0.25}, std::numbers::pi / 2.0, {480, 540}},
    {"no turn", {1920, 1080}, {1080, 1920}, {0, 0, 0.5, 0.25}, 0.0, {540, 480}},
    {"three quarters", {1920, 1080}, {1080, 1920}, {0, 0, 0.5, 0.25}, 3.0 * std::numbers::pi / 2.0, {480, 540}},
    {"near a quarter", {1920, 1080}, {1080, 1920}, {0, 0, 0.5, 0.25}, std::numbers::pi / 2.0 + 0.0005, {480, 540}},
    {"not near enough", {1920, 1080}, {1080, 1920}, {0, 0, 0.5, 0.25}, std::numbers::pi / 2.0 + 0.01, {540, 480}},
    {"landscape as stored", {1920, 1080}, {1920, 1080}, {0, 0, 0.5, 0.25}, 0.0, {960, 270}},
    {"stored portrait shown landscape", {1080, 1920}, {1920, 1080}, {0, 0, 1, 1}, 0.0, {1920, 1080}},
    {"square shown never swaps", {1920, 1080}, {1000, 1000}, {0, 0, 1, 1}, 0.0, {1920, 1080}},
    {"half turn", {640, 480}, {640, 480}, {0.25, 0.25, 0.5, 0.5}, std::numbers::pi, {320, 240}},
};

TEST(LivePhotoCropContextTest, CropRenderSizeWorkedExamples) {
  for (const RenderSizeCase& c : kRenderSizeCases) {
    SCOPED_TRACE(c.name);
    const LivePhotoCropContextPtr context =
        LivePhotoCropContext::cropContextWithRelativeCropRect(c.crop, c.rotation, 0.0);
    const tk::Size size = context->cropRenderSizeForDimensions(c.pixel, c.shown);
    EXPECT_DOUBLE_EQ(size.width, c.expected.width);
    EXPECT_DOUBLE_EQ(size.height, c.expected.height);
  }
}

class LivePhotoCropContextMovieTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }
  void TearDown() override {
    LivePhotoCropContext::setCropRoutine(nullptr);
    ToolkitTest::TearDown();
  }
  std::string path(const char* name) const { return m_folder.filePath(name).toStdString(); }
  QTemporaryDir m_folder;
};

TEST_F(LivePhotoCropContextMovieTest, CropRenderSizeOfAMovieStoredLandscapeShownPortrait) {
  // 64 × 32 stored, turned a quarter for showing: 32 × 64 upright.
  const QV::Foundation::CAffineTransform quarter{0, 1, -1, 0, 0, 0};
  const std::string file = path("turned.mov");
  ASSERT_TRUE(WriteQuadrantMovie(file, 64, 32, 3, &quarter));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(file);
  ASSERT_NE(asset, nullptr);
  const LivePhotoCropContext crop({0, 0, 0.5, 0.25}, std::numbers::pi / 2.0, 0.0);
  const tk::Size size = crop.cropRenderSizeForAsset(*asset);
  EXPECT_DOUBLE_EQ(size.width, 16.0);
  EXPECT_DOUBLE_EQ(size.height, 16.0);
  const LivePhotoCropContext upright({0, 0, 0.5, 0.25}, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(upright.cropRenderSizeForAsset(*asset).width, 16.0);
  EXPECT_DOUBLE_EQ(upright.cropRenderSizeForAsset(*asset).height, 16.0);
  const LivePhotoCropContext whole({0, 0, 1.0, 0.5}, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(whole.cropRenderSizeForAsset(*asset).width, 32.0);
  EXPECT_DOUBLE_EQ(whole.cropRenderSizeForAsset(*asset).height, 32.0);
}

TEST_F(LivePhotoCropContextMovieTest, CropHandsTheThreeValuesToTheCropRoutine) {
  const tk::ImagePtr picture = tk::Image::make(QImage(40, 20, QImage::Format_RGBA8888));
  const tk::ImagePtr cut = tk::Image::make(QImage(10, 5, QImage::Format_RGBA8888));
  tk::Rect seenRect;
  double seenRotation = -1.0, seenOffset = -1.0;
  tk::ImagePtr seenImage;
  LivePhotoCropContext::setCropRoutine([&](const tk::ImagePtr& image, const tk::Rect& r, double rotation,
                                           double offset) {
    seenImage = image;
    seenRect = r;
    seenRotation = rotation;
    seenOffset = offset;
    return cut;
  });
  const LivePhotoCropContext crop({0.1, 0.2, 0.5, 0.25}, std::numbers::pi, 0.05);
  EXPECT_EQ(crop.crop(picture), cut);
  EXPECT_EQ(seenImage, picture);
  EXPECT_DOUBLE_EQ(seenRect.origin.x, 0.1);
  EXPECT_DOUBLE_EQ(seenRect.origin.y, 0.2);
  EXPECT_DOUBLE_EQ(seenRect.size.width, 0.5);
  EXPECT_DOUBLE_EQ(seenRect.size.height, 0.25);
  EXPECT_DOUBLE_EQ(seenRotation, std::numbers::pi);
  EXPECT_DOUBLE_EQ(seenOffset, 0.05);
}

TEST_F(LivePhotoCropContextMovieTest, CropWithoutARoutineOrAPictureGivesNothing) {
  const LivePhotoCropContext crop({0, 0, 1, 1}, 0.0, 0.0);
  EXPECT_FALSE(LivePhotoCropContext::hasCropRoutine());
  EXPECT_EQ(crop.crop(tk::Image::make(QImage(4, 4, QImage::Format_RGBA8888))), nullptr);
  LivePhotoCropContext::setCropRoutine([](const tk::ImagePtr& image, const tk::Rect&, double, double) { return image; });
  EXPECT_EQ(crop.crop(nullptr), nullptr);
}

TEST(LivePhotoFrameTest, AFrameKeepsWhatItWasMadeWith) {
  const tk::ImagePtr picture = tk::Image::make(QImage(8, 6, QImage::Format_RGBA8888));
  const LivePhotoFramePtr frame =
      LivePhotoFrame::livePhotoFrameWithImage(picture, CMTime::Make(15, 30), LivePhotoFrame::kVideoFrame, 0.25);
  EXPECT_EQ(frame->image, picture);
  EXPECT_EQ(frame->time.value, 15);
  EXPECT_EQ(frame->time.timescale, 30);
  EXPECT_EQ(frame->type, 1);
  EXPECT_DOUBLE_EQ(frame->renderScale, 0.25);
}

}  // namespace
}  // namespace live_photo_crop_testing
