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
#include "platform/toolkit/views/Window.h"

// What the painting view paints in a style does not depend on the styles it painted before: each painting
// equals the painting of a fresh view in the same style.

namespace renderer_testing {
namespace StyleHistoryPaintTests {

using QV::Foundation::CImage;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Two paintings of the same input by this renderer are equal to the byte; what a painting kept of an
// earlier style was 0.2 to 1.2 on this photo. Anything above a trace of that fails.
constexpr double kSame = 0.05;

class StyleHistoryPaintTest : public PaintingViewTest {
protected:
  StyleHistoryPaintTest() : PaintingViewTest(kWidth, kHeight) {}

  void SetUp() override {
    PaintingViewTest::SetUp();
    m_photo = tk::Image::fromCImage(LayeredPhoto(kWidth, kHeight));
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
    ASSERT_GT(MeanRgbDifference(before, fresh), 1.0) << "the two styles paint alike: the case shows nothing";
    EXPECT_LE(MeanRgbDifference(Paint(c.style), fresh), kSame) << "first render after the change";
    EXPECT_LE(MeanRgbDifference(Paint(c.style), fresh), kSame) << "render after that";
    // Back to the base style and again: nothing of the earlier style is left either.
    Paint(AdjustmentStyleFactory::styleTypes().front());
    EXPECT_LE(MeanRgbDifference(Paint(c.style), fresh), kSame) << "after the base style";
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
    EXPECT_GT(MeanRgbDifference(changed->toCImage(), fresh), kSame) << "the change shows nothing";
    EXPECT_LE(MeanRgbDifference(Paint("O1"), fresh), kSame);
  }
}

}  // namespace StyleHistoryPaintTests
}  // namespace renderer_testing
