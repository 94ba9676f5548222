#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"

// What the painting view paints in a style does not depend on the styles it painted before: each painting
// equals the painting of a fresh view in the same style.

namespace renderer_testing {
namespace StyleHistoryPaintTests {

using QV::Foundation::CImage;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A photo with something for every level of a painting: a smooth diagonal colour gradient, soft discs of
// saturated colour, a band of fine stripes and a band of grain.
CImage Photo() {
  CImage photo(std::uint32_t(kWidth), std::uint32_t(kHeight), CImage::EFormat::RGBA8);
  struct sDisc {
    double x, y, r;
    int red, green, blue;
  };
  const sDisc discs[] = {{0.28, 0.35, 0.20, 230, 120, 20}, {0.70, 0.30, 0.16, 40, 150, 60},
                         {0.55, 0.72, 0.22, 200, 40, 90}, {0.15, 0.80, 0.10, 250, 230, 70}};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double u = double(x) / kWidth, v = double(y) / kHeight;
      double r = 60 + 120 * u, g = 80 + 90 * v, b = 170 - 100 * u * v;
      for (const sDisc& d : discs) {
        const double distance = std::hypot(u - d.x, (v - d.y) * kHeight / kWidth);
        const double cover = std::clamp((d.r - distance) / 0.03, 0.0, 1.0);
        r += (d.red - r) * cover, g += (d.green - g) * cover, b += (d.blue - b) * cover;
      }
      if (x > kWidth * 3 / 4 && y > kHeight / 2) {
        const double stripe = ((x + y) / 3) % 2 == 0 ? 50.0 : -50.0;
        r += stripe, g += stripe, b += stripe;
      }
      if (y < kHeight / 8) {
        const std::uint32_t hash = (std::uint32_t(x) * 73856093u) ^ (std::uint32_t(y) * 19349663u);
        const double grain = double((hash * 2654435761u) >> 24) / 255.0 * 60.0 - 30.0;
        r += grain, g += grain, b += grain;
      }
      std::uint8_t* p = photo.Pixel(std::uint32_t(x), std::uint32_t(y));
      p[0] = std::uint8_t(std::clamp(r, 0.0, 255.0));
      p[1] = std::uint8_t(std::clamp(g, 0.0, 255.0));
      p[2] = std::uint8_t(std::clamp(b, 0.0, 255.0));
      p[3] = 255;
    }
  return photo;
}

double MeanDifference(const CImage& a, const CImage& b) {
  double sum = 0.0;
  for (std::uint32_t y = 0; y < a.Height(); ++y)
    for (std::uint32_t x = 0; x < a.Width(); ++x) {
      const std::uint8_t* p = a.Pixel(x, y);
      const std::uint8_t* q = b.Pixel(x, y);
      for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
    }
  return sum / (3.0 * a.Width() * a.Height());
}

// Two paintings of the same input by this renderer are equal to the byte; what a painting kept of an
// earlier style was 0.2 to 1.2 on this photo. Anything above a trace of that fails.
constexpr double kSame = 0.05;

class StyleHistoryPaintTest : public PaintingViewTest {
protected:
  StyleHistoryPaintTest() : PaintingViewTest(kWidth, kHeight) {}

  void SetUp() override {
    PaintingViewTest::SetUp();
    m_photo = tk::Image::fromCImage(Photo());
  }
  // Puts a new painting view, with a controller of its own, in the place of the current one.
  void FreshView() {
    m_view->removeFromSuperview();
    m_view.reset();
    AdjustmentGraphicsFactory::setTarget(nullptr);
    AdjustmentStyleFactory::resetForTesting();
    m_view = CameraGraphicsView::make(tk::Rect(0, 0, kWidth, kHeight));
    m_window->addSubview(m_view);
  }
  CImage Paint(const std::string& style) {
    return PaintedImage(*m_view, m_photo, style, tk::Size(kWidth, kHeight));
  }
  tk::ImagePtr m_photo;
};

// A style painted after another, in the first render after the change and in every later one, even with
// the photo set again, equals the style painted in a fresh view.
struct sHistoryCase {
  const char* before;
  const char* style;
};

TEST_F(StyleHistoryPaintTest, AStylePaintsTheSameWhateverWasPaintedBefore) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const sHistoryCase cases[] = {{"P1", "O1"}, {"NStrings2", "O1"}, {"P1", "NStrings2"}, {"B5", "A1"},
                                {"O6", "W1"}, {"O1", "W7"},        {"IJ", "IK"}};
  for (const sHistoryCase& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " after " + c.before);
    FreshView();
    const CImage fresh = Paint(c.style);
    ASSERT_EQ(fresh.Width(), std::uint32_t(kWidth));
    FreshView();
    const CImage before = Paint(c.before);
    ASSERT_GT(MeanDifference(before, fresh), 1.0) << "the two styles paint alike: the case shows nothing";
    EXPECT_LE(MeanDifference(Paint(c.style), fresh), kSame) << "first render after the change";
    EXPECT_LE(MeanDifference(Paint(c.style), fresh), kSame) << "render after that";
    // Back to the base style and again: nothing of the earlier style is left either.
    Paint(AdjustmentStyleFactory::styleTypes().front());
    EXPECT_LE(MeanDifference(Paint(c.style), fresh), kSame) << "after the base style";
  }
}

// Changing one value of a style and choosing the style again paints the style as a fresh view does.
TEST_F(StyleHistoryPaintTest, ChoosingAStyleAgainUndoesAChangedValue) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const CImage fresh = Paint("O1");
  for (const double value : {0.9, 0.3}) {
    SCOPED_TRACE(value);
    FreshView();
    Paint("O1");
    AdjustmentGraphicsFactory::setAdjustment("Medium Mask Scale", value);
    const tk::ImagePtr changed = m_view->drawCurrentImageToImageOfSize(tk::Size(kWidth, kHeight), false);
    ASSERT_NE(changed, nullptr);
    EXPECT_GT(MeanDifference(changed->toCImage(), fresh), kSame) << "the change shows nothing";
    EXPECT_LE(MeanDifference(Paint("O1"), fresh), kSame);
  }
}

}  // namespace StyleHistoryPaintTests
}  // namespace renderer_testing
