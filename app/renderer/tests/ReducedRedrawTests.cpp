#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "graphics/platform/CommonRenderThreading.h"

// A slider's change painted while it is dragged: the cached painting's finish redrawn at a third of the
// working size from reduced copies of what a cached redraw reads. It looks like the redraw at the working
// size reduced to its size; it leaves the working textures and caches as they were, so the redraw at the
// working size that follows is exactly the one without it; its copies are made once, not on every change.

namespace renderer_testing {
namespace reduced_redraw_testing {
namespace {

using QV::Foundation::CImage;

constexpr int kWidth = 432;
constexpr int kHeight = 324;
constexpr int kReduction = 3;

// The image reduced by kReduction, each pixel the mean of the kReduction x kReduction pixels it covers.
CImage Reduced(const CImage& image) {
  const std::uint32_t width = image.Width() / kReduction, height = image.Height() / kReduction;
  CImage result(width, height, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kReduction; ++dy)
          for (int dx = 0; dx < kReduction; ++dx)
            sum += image.Pixel(x * kReduction + std::uint32_t(dx), y * kReduction + std::uint32_t(dy))[c];
        result.Pixel(x, y)[c] = std::uint8_t((sum + kReduction * kReduction / 2) / (kReduction * kReduction));
      }
  return result;
}

std::size_t DifferingPixels(const CImage& a, const CImage& b) {
  std::size_t count = 0;
  for (std::uint32_t y = 0; y < a.Height(); ++y)
    for (std::uint32_t x = 0; x < a.Width(); ++x)
      if (!std::equal(a.Pixel(x, y), a.Pixel(x, y) + 4, b.Pixel(x, y))) ++count;
  return count;
}

class ReducedRedrawTest : public PaintingViewTest {
protected:
  ReducedRedrawTest() : PaintingViewTest(kWidth, kHeight) {}

  void RunOnRenderQueue(const std::function<void(PigmoraGraphicsController&)>& work) {
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { work(*m_view->graphicsController()); });
  }

  // The painting rendered at the working size with the given render kind.
  CImage Render(int kind) {
    CImage image;
    RunOnRenderQueue([&](PigmoraGraphicsController& controller) {
      controller.SetOutputMode(kind);
      image = controller.RenderToImage(kWidth, kHeight);
      controller.SetOutputMode(PigmoraGraphicsController::kOutputFull);
    });
    return image;
  }

  // The cached painting's finish at the reduced size, with the passes that made reduced copies counted.
  CImage RenderReduced(int* copies = nullptr) {
    CImage image;
    RunOnRenderQueue([&](PigmoraGraphicsController& controller) {
      std::vector<PigmoraGraphicsController::sPassRecord> log;
      controller.SetPassLog(&log);
      image = controller.RenderReducedCachedPainting(kWidth / kReduction, kHeight / kReduction);
      controller.SetPassLog(nullptr);
      if (copies != nullptr)
        *copies = int(std::count_if(log.begin(), log.end(),
                                    [](const auto& pass) { return pass.what == "reduced copy"; }));
    });
    return image;
  }

  void Paint(const std::string& style) {
    m_view->setImageWithImage(tk::Image::fromCImage(LayeredPhoto(kWidth, kHeight)));
    AdjustmentStyleFactory::setStyle(style);
    ASSERT_FALSE(Render(PigmoraGraphicsController::kOutputFull).Empty()) << "nothing painted in " << style;
  }

  float OtherValue(const std::string& name) { return m_view->getAdjustment(name) < 0.5f ? 0.85f : 0.15f; }
};

const std::vector<std::string>& Styles() {
  static const std::vector<std::string> styles = {AdjustmentStyleFactory::kBaseStyleCode, "O1", "E4", "M1"};
  return styles;
}

// Every adjustment that acts on the finish: those a drag redraws from the cached painting.
std::vector<std::string> FinishAdjustments(CameraGraphicsView& view) {
  std::vector<std::string> names;
  for (const auto& [name, value] : view.defaultAdjustmentsList())
    if (PigmoraGraphicsController::AdjustmentActsOnFinish(name)) names.push_back(name);
  return names;
}

TEST_F(ReducedRedrawTest, ADragsChangePaintedReducedLooksLikeTheRedrawInFullReducedToItsSize) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  ASSERT_GE(FinishAdjustments(*m_view).size(), 10u);
  for (const std::string& style : Styles()) {
    for (const std::string& name : FinishAdjustments(*m_view)) {
      // One change from the style's own values: the value is put back after.
      Paint(style);
      const float value = m_view->getAdjustment(name);
      m_view->setAdjustment(name, OtherValue(name));
      const CImage reduced = RenderReduced();
      const CImage full = Render(PigmoraGraphicsController::kOutputCachedPainting);
      m_view->setAdjustment(name, value);
      if (PigmoraGraphicsController::AdjustmentActsAtFineScale(name)) {
        EXPECT_TRUE(reduced.Empty()) << name << " in " << style << " is painted at the working size only";
        continue;
      }
      ASSERT_EQ(reduced.Width(), std::uint32_t(kWidth / kReduction)) << name << " in " << style;
      ASSERT_EQ(reduced.Height(), std::uint32_t(kHeight / kReduction)) << name << " in " << style;
      const CImage before = Render(PigmoraGraphicsController::kOutputCachedPainting);
      ASSERT_FALSE(full.Empty() || before.Empty());
      // Near the redraw in full reduced to its size (mean over the pixels and red, green and blue, 0...255;
      // the relief's fine detail is averaged before the lighting rather than after), and nearer it than the
      // painting before the change, which the drag would otherwise go on showing.
      const double difference = MeanRgbDifference(reduced, Reduced(full));
      const double change = MeanRgbDifference(Reduced(before), Reduced(full));
      EXPECT_LT(difference, 10.0) << name << " in " << style;
      if (change > 5.0) {
        EXPECT_LT(difference, change) << name << " in " << style;
      }
    }
  }
}

// Mean of red, green and blue over the image (0...255).
double MeanBrightness(const CImage& image) {
  double sum = 0.0;
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    for (std::uint32_t x = 0; x < image.Width(); ++x)
      for (int c = 0; c < 3; ++c) sum += image.Pixel(x, y)[c];
  return sum / (3.0 * image.Width() * image.Height());
}

// The relief is lit from reduced normals (averaged before the lighting rather than after); the drag's
// redraw is as light as the redraw in full reduced all the same, neither darker nor lighter on the whole.
TEST_F(ReducedRedrawTest, ADragsReducedRedrawIsAsLightAsTheRedrawInFullReduced) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  for (const std::string& style : Styles()) {
    Paint(style);
    const float value = m_view->getAdjustment("Global Saturation");
    m_view->setAdjustment("Global Saturation", OtherValue("Global Saturation"));
    const CImage reduced = RenderReduced();
    const CImage full = Render(PigmoraGraphicsController::kOutputCachedPainting);
    m_view->setAdjustment("Global Saturation", value);
    ASSERT_FALSE(reduced.Empty() || full.Empty()) << style;
    const double darker = MeanBrightness(Reduced(full)) - MeanBrightness(reduced);
    EXPECT_LT(std::abs(darker), 1.0) << style;
  }
}

TEST_F(ReducedRedrawTest, TheRedrawInFullAfterReducedOnesIsExactlyTheOneWithout) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  for (const std::string& style : Styles()) {
    Paint(style);
    const float before = m_view->getAdjustment("Global Saturation");
    const float after = OtherValue("Global Saturation");
    m_view->setAdjustment("Global Saturation", after);
    const CImage expected = Render(PigmoraGraphicsController::kOutputCachedPainting);
    // A drag across values, each painted reduced, ending at the same value.
    for (const float value : {before, 0.5f * (before + after), after}) {
      m_view->setAdjustment("Global Saturation", value);
      ASSERT_FALSE(RenderReduced().Empty()) << style;
    }
    const CImage released = Render(PigmoraGraphicsController::kOutputCachedPainting);
    ASSERT_EQ(released.Width(), expected.Width());
    EXPECT_EQ(DifferingPixels(released, expected), 0u) << style;
  }
}

TEST_F(ReducedRedrawTest, TheReducedCopiesAreMadeOnceForTheCachedPainting) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  Paint("O1");
  int copies = -1;
  m_view->setAdjustment("Global Saturation", 0.2f);
  ASSERT_FALSE(RenderReduced(&copies).Empty());
  EXPECT_GT(copies, 0) << "the first reduced redraw makes its copies";
  for (const float value : {0.4f, 0.6f, 0.8f}) {
    m_view->setAdjustment("Global Saturation", value);
    ASSERT_FALSE(RenderReduced(&copies).Empty());
    EXPECT_EQ(copies, 0) << "a later change reads the copies already made";
  }
  // A redraw at the working size from the cache leaves them as they are; a new painting makes them again.
  ASSERT_FALSE(Render(PigmoraGraphicsController::kOutputCachedPainting).Empty());
  ASSERT_FALSE(RenderReduced(&copies).Empty());
  EXPECT_EQ(copies, 0);
  ASSERT_FALSE(Render(PigmoraGraphicsController::kOutputFull).Empty());
  ASSERT_FALSE(RenderReduced(&copies).Empty());
  EXPECT_GT(copies, 0);
}

TEST_F(ReducedRedrawTest, WithoutACachedPaintingNothingIsRedrawnReduced) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  EXPECT_TRUE(RenderReduced().Empty()) << "no photo yet";
  Paint("O1");
  RunOnRenderQueue([](PigmoraGraphicsController& controller) {
    EXPECT_TRUE(controller.RenderReducedCachedPainting(kWidth, kHeight).Empty()) << "not smaller than the working size";
    EXPECT_TRUE(controller.RenderReducedCachedPainting(0, 10).Empty());
  });
}

TEST_F(ReducedRedrawTest, AChangeAtAFineScaleIsRedrawnAtTheWorkingSizeBeforeAnyReducedRedraw) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  Paint("O1");
  m_view->setAdjustment("Unsharp Mask Strength", OtherValue("Unsharp Mask Strength"));
  EXPECT_TRUE(RenderReduced().Empty());
  m_view->setAdjustment("Global Saturation", 0.3f);
  EXPECT_TRUE(RenderReduced().Empty()) << "the sharpening's change is still to be painted";
  ASSERT_FALSE(Render(PigmoraGraphicsController::kOutputCachedPainting).Empty());
  m_view->setAdjustment("Global Saturation", 0.6f);
  EXPECT_FALSE(RenderReduced().Empty());
}

}  // namespace
}  // namespace reduced_redraw_testing
}  // namespace renderer_testing
