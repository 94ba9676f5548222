#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"
#include "graphics/gl/CDevice.h"
#include "graphics/gl/CTexture2D.h"
#include "graphics/platform/CommonRenderThreading.h"

// The painting's temporary textures go back to the device's texture pool when they are deleted, and the
// next render of the same working size takes them from there: it allocates no texture storage for them,
// and paints exactly what a render into new textures paints, whatever the pooled textures held before.

namespace renderer_testing {
namespace {

using QV::Foundation::CImage;
using QV::Graphics::CDevice;
using QV::Graphics::CommonRenderThreading;

struct sTextureCounts {
  std::size_t made = 0;    // textures made since the device was
  std::size_t alive = 0;   // textures alive now, pooled ones included
  std::size_t deferred = 0;  // of those, textures whose storage waits for their first use
  std::size_t pooled = 0;  // textures in the pool
  std::uint64_t pooledBytes = 0;
};

class TemporaryTexturePoolTest : public PaintingViewTest, public ::testing::WithParamInterface<const char*> {
protected:
  TemporaryTexturePoolTest() : PaintingViewTest(kWidth, kHeight) {}
  void SetUp() override {
    PaintingViewTest::SetUp();
    ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
    m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(kWidth, kHeight)));
  }

  CImage Paint(const std::string& style) {
    AdjustmentStyleFactory::setStyle(style);
    const tk::ImagePtr painted = m_view->drawCurrentImageToImageOfSize(tk::Size(kWidth, kHeight), false);
    return painted != nullptr ? painted->toCImage() : CImage();
  }
  sTextureCounts Counts() {
    sTextureCounts counts;
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
      const auto* device = dynamic_cast<CDevice*>(m_view->device());
      if (device == nullptr) return;
      const auto& factory = const_cast<CDevice*>(device)->TextureFactory();
      counts = {factory.Statistics().Registrations(), factory.Statistics().Count(), 0, factory.PooledTextures(),
                factory.PooledBytes()};
      for (const QV::Graphics::ITexture2D* texture : factory.Statistics().Textures()) {
        const auto* gl = dynamic_cast<const QV::Graphics::CTexture2D*>(texture);
        if (gl != nullptr && gl->StorageDeferred()) ++counts.deferred;
      }
    });
    return counts;
  }
  static bool Same(const CImage& a, const CImage& b) {
    if (a.Empty() || a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (std::uint32_t y = 0; y < a.Height(); ++y)
      if (std::memcmp(a.Row(y), b.Row(y), std::size_t(a.Width()) * 4) != 0) return false;
    return true;
  }

  static constexpr int kWidth = 48;
  static constexpr int kHeight = 36;
};

TEST_P(TemporaryTexturePoolTest, ARenderAfterTheTemporariesWentToThePoolReusesThemAndPaintsTheSame) {
  const std::string style = GetParam();
  const CImage fresh = Paint(style);
  ASSERT_FALSE(fresh.Empty());

  // Another style leaves other texels in every temporary before they go to the pool.
  const std::string other = style == "O1" ? "N1" : "O1";
  ASSERT_FALSE(Paint(other).Empty());
  const sTextureCounts before = Counts();
  m_view->deleteTemporaryTextures();
  EXPECT_GT(Counts().pooled, 0u);

  const CImage reused = Paint(style);
  const sTextureCounts after = Counts();
  EXPECT_TRUE(Same(fresh, reused)) << style << " painted differently into pooled textures";
  // Everything came from the pool.
  EXPECT_EQ(after.made, before.made);
  EXPECT_EQ(after.alive, before.alive);
  EXPECT_EQ(after.pooled, 0u);
}

TEST_P(TemporaryTexturePoolTest, TwoAlternatingWorkingSizesShareThePoolAndAThirdEmptiesIt) {
  ASSERT_FALSE(Paint(GetParam()).Empty());
  m_view->deleteTemporaryTextures();
  const std::uint64_t fullSet = Counts().pooledBytes;
  ASSERT_GT(fullSet, 0u);
  const auto paintAt = [this](int width, int height) {
    const tk::ImagePtr image = m_view->drawCurrentImageToImageOfSize(tk::Size(width, height), false);
    return image != nullptr ? image->toCImage() : CImage();
  };
  // A quick painting at half the size, as the view paints before a painting in full: the full-size
  // textures stay pooled beside the half-size ones, which go to the pool when the view's size comes back.
  const CImage half = paintAt(kWidth / 2, kHeight / 2);
  ASSERT_FALSE(half.Empty());
  EXPECT_GT(Counts().pooledBytes, fullSet);
  // The next one at half the size takes its textures from the pool and paints the same.
  const sTextureCounts before = Counts();
  const CImage again = paintAt(kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Same(half, again));
  EXPECT_EQ(Counts().made, before.made) << "nothing is made anew";
  // A third size: neither of the two is likely to come back, so the pool is emptied before it is painted.
  ASSERT_FALSE(paintAt(kWidth / 3, kHeight / 3).Empty());
  EXPECT_LT(Counts().pooledBytes, fullSet);
}

TEST_P(TemporaryTexturePoolTest, APictureOfAnotherSizeEmptiesThePoolAndPaintsAsBefore) {
  // The picture of another size, painted first, before any other painting.
  const tk::ImagePtr other = tk::Image::fromCImage(QuadrantPhoto(kHeight, kWidth));
  m_view->setImageWithImage(other);
  const CImage first = Paint(GetParam());
  ASSERT_FALSE(first.Empty());

  // A picture of the first size painted, its textures pooled; the other picture back empties the pool.
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(kWidth, kHeight)));
  ASSERT_FALSE(Paint(GetParam()).Empty());
  m_view->deleteTemporaryTextures();
  ASSERT_GT(Counts().pooled, 0u);
  m_view->setImageWithImage(other);
  EXPECT_EQ(Counts().pooled, 0u) << "the earlier picture's textures went back";
  EXPECT_TRUE(Same(Paint(GetParam()), first));
}

INSTANTIATE_TEST_SUITE_P(Styles, TemporaryTexturePoolTest, ::testing::Values("O1", "N1", "E4"));

// The input texture of a picture still to come is made ahead into the pool, and setting the picture takes
// it from there; for a picture of the current size and layout nothing is made ahead.
using InputTexturesAheadTest = TemporaryTexturePoolTest;

TEST_F(InputTexturesAheadTest, ThePictureToComeFindsItsInputTexturesInThePool) {
  const tk::ImagePtr photo = tk::Image::fromCImage(QuadrantPhoto(60, 40));
  const sTextureCounts before = Counts();
  m_view->prepareForImage(tk::Size(60, 40), photo->pixels().format());
  const sTextureCounts ahead = Counts();
  EXPECT_EQ(ahead.made, before.made + 1);
  EXPECT_EQ(ahead.pooled, before.pooled + 1);
  EXPECT_EQ(ahead.deferred, before.deferred) << "the texture made ahead has its storage already";

  m_view->setImageWithImage(photo);
  const sTextureCounts set = Counts();
  EXPECT_EQ(set.made, ahead.made) << "the picture's input texture came from the pool";
  EXPECT_EQ(set.pooled, before.pooled);

  m_view->prepareForImage(tk::Size(60, 40), photo->pixels().format());
  EXPECT_EQ(Counts().made, set.made);
}

}  // namespace
}  // namespace renderer_testing
