#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"

// Every code of the style menu paints: on a small photo each style's painting differs from the photo as it
// is (the base style) and from the painting of every other style of its heading.

namespace renderer_testing {
namespace MenuStylesPaintTests {

using QV::Foundation::CImage;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The mean difference (0...255, averaged over the pixels and the red, green and blue channels) that a
// painting keeps from the photo and from each of its siblings. Measured on this photo: a painting made again
// in the same style right after differs by 0; the closest siblings of the menu differ by 2.3 (IN and IO, two
// illustration styles a few values apart), the closest pair with a style of our own by 9.1 (W7 and WJ), and
// the style closest to the photo by 13.2 (IL). Below the closest siblings, and well above zero: a style that
// paints the photo back or copies a sibling fails.
constexpr double kMargin = 2.0;

class MenuStylesPaintTest : public PaintingViewTest {
protected:
  MenuStylesPaintTest() : PaintingViewTest(kWidth, kHeight) {}
};

TEST_F(MenuStylesPaintTest, EveryStyleDiffersFromThePhotoAndFromItsSiblings) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const tk::ImagePtr photo = tk::Image::fromCImage(LayeredPhoto(kWidth, kHeight));
  const std::vector<std::string>& menu = AdjustmentStyleFactory::styleTypes();
  // Each style is painted the same way: from the base style, then twice, the second painting kept. The
  // view's painting depends a little on the styles shown before (the first render after a change carries up
  // to 4.8 of the style before, and some styles leave about 1.2 in every painting made after them), so each
  // starts from the same place.
  const auto paint = [&](const std::string& code) {
    for (const std::string& shown : {menu.front(), code})
      PaintedImage(*m_view, photo, shown, tk::Size(kWidth, kHeight));
    return PaintedImage(*m_view, photo, code, tk::Size(kWidth, kHeight));
  };
  const CImage unpainted = paint(menu.front());
  ASSERT_EQ(unpainted.Width(), std::uint32_t(kWidth));
  ASSERT_EQ(unpainted.Height(), std::uint32_t(kHeight));

  // The headings in menu order, each with its codes' paintings.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, CImage>>>> headings;
  for (std::size_t i = 1; i < menu.size(); ++i) {
    if (menu[i].front() == '~') {
      headings.push_back({menu[i].substr(1), {}});
      continue;
    }
    ASSERT_FALSE(headings.empty()) << menu[i] << " has no heading";
    ASSERT_TRUE(AdjustmentStyleFactory::hasPreset(menu[i])) << menu[i] << " has no values";
    CImage painting = paint(menu[i]);
    ASSERT_EQ(painting.Width(), std::uint32_t(kWidth)) << menu[i];
    ASSERT_EQ(painting.Height(), std::uint32_t(kHeight)) << menu[i];
    headings.back().second.emplace_back(menu[i], std::move(painting));
  }

  double closestToPhoto = 1e9, closestSiblings = 1e9;
  for (const auto& [heading, paintings] : headings) {
    for (std::size_t i = 0; i < paintings.size(); ++i) {
      const auto& [code, painting] = paintings[i];
      const double fromPhoto = MeanRgbDifference(painting, unpainted);
      closestToPhoto = std::min(closestToPhoto, fromPhoto);
      EXPECT_GT(fromPhoto, kMargin) << code << " paints the photo back";
      std::printf("%-4s from the photo %5.1f, from its siblings", code.c_str(), fromPhoto);
      for (std::size_t j = 0; j < paintings.size(); ++j) {
        if (j == i) continue;
        const double fromSibling = MeanRgbDifference(painting, paintings[j].second);
        std::printf(" %s %.1f", paintings[j].first.c_str(), fromSibling);
        if (j < i) continue;
        closestSiblings = std::min(closestSiblings, fromSibling);
        EXPECT_GT(fromSibling, kMargin) << code << " and " << paintings[j].first << " (" << heading << ")";
      }
      std::printf("\n");
    }
  }
  std::printf("closest to the photo %.1f, closest siblings %.1f\n", closestToPhoto, closestSiblings);
}

}  // namespace MenuStylesPaintTests
}  // namespace renderer_testing
