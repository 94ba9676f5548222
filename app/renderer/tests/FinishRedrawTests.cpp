#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "graphics/platform/CommonRenderThreading.h"

// The adjustments said to act only in the painting's finish: changed after a full render, a cached redraw
// (the render kind a slider of theirs asks for) shows exactly what a full render shows, in every style
// tried; and the method tells a change before the finish from one in it.

namespace renderer_testing {
namespace FinishRedrawTests {

using QV::Foundation::CImage;

constexpr int kWidth = 96;
constexpr int kHeight = 72;

// A photo with gradients, edges and fine texture, so that every stage of the painting leaves its mark.
CImage TexturedPhoto() {
  CImage photo(kWidth, kHeight, CImage::EFormat::RGBA8);
  std::uint32_t noise = 12345u;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = int(noise >> 27) - 16;
      std::uint8_t* p = photo.Pixel(std::uint32_t(x), std::uint32_t(y));
      const bool disc = (x - 30) * (x - 30) + (y - 36) * (y - 36) < 400;
      p[0] = std::uint8_t(std::clamp((disc ? 220 : x * 255 / kWidth) + grain, 0, 255));
      p[1] = std::uint8_t(std::clamp((disc ? 60 : y * 255 / kHeight) + grain, 0, 255));
      p[2] = std::uint8_t(std::clamp((x > 64 ? 200 : 40) + grain, 0, 255));
      p[3] = 255;
    }
  return photo;
}

class FinishRedrawTest : public PaintingViewTest {
protected:
  FinishRedrawTest() : PaintingViewTest(kWidth, kHeight) {}

  // The painting rendered as the view renders on screen with the given render kind.
  CImage Render(int kind) {
    CImage image;
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
      PigmoraGraphicsController* controller = m_view->graphicsController();
      controller->SetOutputMode(kind);
      image = controller->RenderToImage(kWidth, kHeight);
      controller->SetOutputMode(PigmoraGraphicsController::kOutputFull);
    });
    return image;
  }

  // Paints the photo in the style, changes the adjustment with change, and answers whether a cached redraw
  // then shows what a full render shows (the share of pixels that differ in differing).
  bool CachedRedrawMatches(const std::string& style, const std::function<void()>& change, double* differing) {
    m_view->setImageWithImage(tk::Image::fromCImage(TexturedPhoto()));
    AdjustmentStyleFactory::setStyle(style);
    const CImage before = Render(PigmoraGraphicsController::kOutputFull);
    change();
    const CImage cached = Render(PigmoraGraphicsController::kOutputCachedPainting);
    const CImage full = Render(PigmoraGraphicsController::kOutputFull);
    EXPECT_FALSE(before.Empty() || cached.Empty() || full.Empty()) << "nothing painted";
    std::size_t count = 0;
    for (std::uint32_t y = 0; y < full.Height(); ++y)
      for (std::uint32_t x = 0; x < full.Width(); ++x)
        for (int c = 0; c < 4; ++c)
          if (cached.Pixel(x, y)[c] != full.Pixel(x, y)[c]) {
            ++count;
            break;
          }
    *differing = double(count) / double(full.Width() * full.Height());
    return count == 0;
  }

  // Another value for the adjustment: far from the one it holds.
  float OtherValue(const std::string& name) {
    const float now = m_view->getAdjustment(name);
    return now < 0.5f ? 0.9f : 0.1f;
  }
};

const std::vector<std::string>& Styles() {
  static const std::vector<std::string> styles = {AdjustmentStyleFactory::kBaseStyleCode, "O1", "E4", "IM", "M1",
                                                  "NPencil3"};
  return styles;
}

// The adjustments of the side bar's sliders, and the global saturation.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = {
      "Global Strength",         "CA 1 Effect Strength",         "Global Surface Strength",
      "Global Original Strength", "CA 1 Exponential Brightness Strength", "CA 1 Luminance Contrast Strength",
      "CA 1 Exponential Saturation Strength", "Color Density", "CA 1 Vibrancy Strength", "CA 1 Exposure",
      "CA 1 Shadows Strength",   "CA 1 Highlights Strength",     "CA 1 Temperature",
      "CA 1 HSV Hue Offset",     "Features Strength",            "Paint Height Scale",
      "Paint Shininess Material", "Dispersion Strength",          "Turbulence Strength",
      "Unsharp Mask Strength",   "Global Saturation"};
  return names;
}

TEST_F(FinishRedrawTest, AFinishAdjustmentRedrawnFromTheCachedPaintingMatchesAFullRender) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  for (const std::string& name : Names()) {
    if (!PigmoraGraphicsController::AdjustmentActsOnFinish(name)) continue;
    for (const std::string& style : Styles()) {
      double differing = 0.0;
      EXPECT_TRUE(CachedRedrawMatches(style, [&] { m_view->setAdjustment(name, OtherValue(name)); }, &differing))
          << name << " in " << style << ": " << differing * 100.0 << " % of the pixels differ";
    }
  }
}

TEST_F(FinishRedrawTest, TheVignetteActsOnTheFinish) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  for (const double vignette : {0.1, 0.9}) {
    for (const std::string& style : Styles()) {
      double differing = 0.0;
      EXPECT_TRUE(CachedRedrawMatches(style, [&] { m_view->setVignette(vignette); }, &differing))
          << "vignette " << vignette << " in " << style << ": " << differing * 100.0 << " % of the pixels differ";
    }
  }
}

TEST_F(FinishRedrawTest, AChangeBeforeTheFinishIsSeenAndNotCalledAFinishChange) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  for (const char* name : {"Global Strength", "Global Original Strength", "Dispersion Strength", "Turbulence Strength"}) {
    EXPECT_FALSE(PigmoraGraphicsController::AdjustmentActsOnFinish(name)) << name;
    double differing = 0.0;
    EXPECT_FALSE(CachedRedrawMatches("O1", [&] { m_view->setAdjustment(name, OtherValue(name)); }, &differing))
        << name << ": the cached redraw should have kept the painting from before the change";
  }
  EXPECT_FALSE(PigmoraGraphicsController::AdjustmentActsOnFinish("No Such Adjustment"));
}

}  // namespace FinishRedrawTests
}  // namespace renderer_testing
