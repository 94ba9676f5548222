#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"
#include "graphics/CDevice.h"
#include "graphics/CommonRenderThreading.h"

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
  std::size_t alive = 0;   // textures holding storage now, pooled ones included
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
      counts = {factory.Statistics().Registrations(), factory.Statistics().Count(), factory.PooledTextures(),
                factory.PooledBytes()};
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
  // Everything came from the pool except the read-back texture, a pixel-buffer texture the pool does not
  // keep: it is made over a new buffer each time.
  EXPECT_EQ(after.made, before.made + 1);
  EXPECT_EQ(after.alive, before.alive);
  EXPECT_EQ(after.pooled, 0u);
}

TEST_P(TemporaryTexturePoolTest, AnotherWorkingSizeEmptiesThePoolFirst) {
  ASSERT_FALSE(Paint(GetParam()).Empty());
  m_view->deleteTemporaryTextures();
  const std::uint64_t fullSet = Counts().pooledBytes;
  ASSERT_GT(fullSet, 0u);
  // A render at half the size: the full-size textures leave the pool before the half-size ones are made.
  // Going back to the view's size afterwards gives the half-size ones to the pool, so that is all it holds.
  const tk::ImagePtr half = m_view->drawCurrentImageToImageOfSize(tk::Size(kWidth / 2, kHeight / 2), false);
  ASSERT_NE(half, nullptr);
  const std::uint64_t pooled = Counts().pooledBytes;
  EXPECT_LT(pooled, fullSet);
}

INSTANTIATE_TEST_SUITE_P(Styles, TemporaryTexturePoolTest, ::testing::Values("O1", "N1", "E4"));

}  // namespace
}  // namespace renderer_testing
