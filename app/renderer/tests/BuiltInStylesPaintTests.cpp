#include <gtest/gtest.h>

#include <set>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/PresetLibrary.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"
#include "platform/toolkit/Window.h"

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

class BuiltInStylePaintTest : public tk::testing::ToolkitTest, public ::testing::WithParamInterface<std::string> {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    InstallTestResources();
    AdjustmentGraphicsFactory::setTarget(nullptr);
    AdjustmentStyleFactory::resetForTesting();
    m_window = tk::Window::make(tk::Rect(0, 0, 32, 24));
    m_view = CameraGraphicsView::make(tk::Rect(0, 0, 32, 24));
    m_window->addSubview(m_view);
  }
  void TearDown() override {
    m_view.reset();
    m_window.reset();
    tk::testing::ToolkitTest::TearDown();
  }
  std::shared_ptr<tk::Window> m_window;
  std::shared_ptr<CameraGraphicsView> m_view;
};

TEST_P(BuiltInStylePaintTest, PaintsAPhoto) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(32, 24)));
  AdjustmentStyleFactory::setStyle(GetParam());
  const tk::ImagePtr painted = m_view->drawCurrentImageToImageOfSize(tk::Size(32, 24), false);
  ASSERT_NE(painted, nullptr);
  const CImage image = painted->toCImage();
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

INSTANTIATE_TEST_SUITE_P(EveryStyle, BuiltInStylePaintTest, ::testing::ValuesIn(BuiltInStyleCodes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace renderer_testing
