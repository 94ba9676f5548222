#include <gtest/gtest.h>

#include <set>

#include "app/adjustments/PresetLibrary.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"

// Every style the program carries, chosen by its code, paints a small photo through the painting view.

namespace renderer_testing {
namespace {

using QV::Foundation::CImage;

std::vector<std::string> BuiltInStyleCodes() {
  CPresetLibrary library;
  std::string error;
  std::vector<std::string> codes;
  if (!library.LoadBuiltIn(&error)) return codes;
  for (const sPreset& preset : library.Presets()) codes.push_back(preset.code);
  return codes;
}

class BuiltInStylePaintTest : public PaintingViewTest, public ::testing::WithParamInterface<std::string> {
protected:
  BuiltInStylePaintTest() : PaintingViewTest(32, 24) {}
};

TEST_P(BuiltInStylePaintTest, PaintsAPhoto) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  const CImage image = PaintedImage(*m_view, tk::Image::fromCImage(QuadrantPhoto(32, 24)), GetParam(), tk::Size(32, 24));
  ASSERT_FALSE(image.Empty()) << "nothing painted";
  ASSERT_EQ(image.Width(), 32u);
  ASSERT_EQ(image.Height(), 24u);
  // Not one flat colour: the photo's four quadrants leave their mark in every style.
  std::set<std::uint32_t> colours;
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    for (std::uint32_t x = 0; x < image.Width(); ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, BuiltInStylePaintTest, ::testing::ValuesIn(BuiltInStyleCodes()), StyleTestName);

}  // namespace
}  // namespace renderer_testing
