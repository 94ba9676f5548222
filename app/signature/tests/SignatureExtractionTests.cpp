#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/signature/StrokeLineGraphicsController.h"
#include "app/signature/tests/SignatureTest.h"

namespace {

using QV::Foundation::CImage;

struct BoxCase {
  const char* name;
  std::vector<std::pair<int, int>> ink;  // (x, y) of the marked pixels of a 6 × 4 image
  bool found;
  tk::Rect box;
};

class SignatureInkBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SignatureInkBox, CountsTheLastRowAndColumn) {
  std::vector<std::uint8_t> bytes(6 * 4, 0);
  for (const auto& [x, y] : GetParam().ink) bytes[std::size_t(y * 6 + x)] = 9;
  tk::Rect box(7, 7, 7, 7);
  EXPECT_EQ(SignatureExtraction::InkBox(bytes.data(), 6, 4, box), GetParam().found);
  EXPECT_EQ(box, GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignatureInkBox,
                         ::testing::Values(BoxCase{"Nothing", {}, false, {0, 0, 0, 0}},
                                           BoxCase{"OnePixelAtTheOrigin", {{0, 0}}, true, {0, 0, 1, 1}},
                                           BoxCase{"LastColumnAndRow", {{5, 3}}, true, {5, 3, 1, 1}},
                                           BoxCase{"Spread", {{1, 2}, {4, 0}, {2, 3}}, true, {1, 0, 4, 4}}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

class SignatureExtractionTest : public signature_testing::DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    m_pass = std::make_unique<StrokeLineGraphicsController>(m_quad);
    m_pass->CreateShaderPrograms();
  }
  void TearDown() override {
    if (m_device) m_device->Set();
    m_pass.reset();
    DeviceTest::TearDown();
  }

  std::unique_ptr<StrokeLineGraphicsController> m_pass;
};

// Paper lit from the left (bright) to the right (darker), with a soft shadow band across it, and ink strokes
// 3 pixels wide: a horizontal one (rows 30..32, columns 20..69) and a vertical one (columns 50..52, rows
// 15..44).
CImage ShadedPhotograph(int width, int height) {
  CImage photo(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::Grey8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double paper = 215.0 - 70.0 * x / width;
      paper -= 45.0 * std::exp(-std::pow((x - 0.6 * y - 10.0) / 9.0, 2.0));  // the shadow
      const bool ink = (y >= 30 && y <= 32 && x >= 20 && x <= 69) || (x >= 50 && x <= 52 && y >= 15 && y <= 44);
      *photo.Pixel(std::uint32_t(x), std::uint32_t(y)) = std::uint8_t(ink ? paper * 0.3 : paper);
    }
  return photo;
}

TEST_F(SignatureExtractionTest, InkOnShadedPaperGivesACleanMaskAndBox) {
  ASSERT_TRUE(m_pass->Programs().image);
  const CImage photo = ShadedPhotograph(96, 64);
  tk::Rect box;
  const std::optional<CImage> mask = m_pass->SignatureImageFromImage(photo, true, &box);
  ASSERT_TRUE(mask);
  ASSERT_EQ(mask->Width(), 96u);
  ASSERT_EQ(mask->Height(), 64u);
  EXPECT_EQ(mask->Format(), CImage::EFormat::Grey8);
  // Ink is white, paper (the shadow too) black; the rows run from the top as in the photograph.
  EXPECT_GT(*mask->Pixel(30, 31), 200);
  EXPECT_GT(*mask->Pixel(51, 40), 200);
  int strayPaper = 0;
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 96; ++x) {
      const bool nearInk = (y >= 28 && y <= 34 && x >= 18 && x <= 71) || (x >= 48 && x <= 54 && y >= 13 && y <= 46);
      if (!nearInk && *mask->Pixel(x, y) > 0) ++strayPaper;
    }
  EXPECT_EQ(strayPaper, 0);
  EXPECT_NEAR(box.origin.x, 20, 2);
  EXPECT_NEAR(box.origin.y, 15, 2);
  EXPECT_NEAR(box.origin.x + box.size.width, 70, 2);
  EXPECT_NEAR(box.origin.y + box.size.height, 45, 2);
}

TEST_F(SignatureExtractionTest, BlankPaperFindsNothing) {
  CImage paper(40, 30, CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < 30; ++y)
    for (std::uint32_t x = 0; x < 40; ++x) *paper.Pixel(x, y) = std::uint8_t(180 + x);
  tk::Rect box(1, 1, 1, 1);
  const std::optional<CImage> mask = m_pass->SignatureImageFromImage(paper, true, &box);
  ASSERT_TRUE(mask);
  EXPECT_EQ(box, tk::Rect(0, 0, 0, 0));
  int ink = 0;
  for (std::uint32_t y = 0; y < 30; ++y)
    for (std::uint32_t x = 0; x < 40; ++x) ink += *mask->Pixel(x, y) > 0;
  EXPECT_EQ(ink, 0);
}

TEST_F(SignatureExtractionTest, LargePhotographIsWorkedOnDownscaledAndTheBoxScaledBack) {
  // 4096 × 8: worked on at 2048 × 4. Ink in columns 2000..2011, every row.
  CImage photo(4096, 8, CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < 8; ++y)
    for (std::uint32_t x = 0; x < 4096; ++x) *photo.Pixel(x, y) = (x >= 2000 && x <= 2011) ? 30 : 200;
  tk::Rect box;
  const std::optional<CImage> mask = m_pass->SignatureImageFromImage(photo, true, &box);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->Width(), 2048u);
  EXPECT_EQ(mask->Height(), 4u);
  EXPECT_NEAR(box.origin.x, 2000, 4);
  EXPECT_NEAR(box.size.width, 12, 6);
  EXPECT_EQ(box.origin.y, 0);
  EXPECT_EQ(box.size.height, 8);
}

TEST_F(SignatureExtractionTest, OnlyTheRectangleOrNothingAskedFor) {
  const CImage photo = ShadedPhotograph(96, 64);
  tk::Rect box;
  EXPECT_FALSE(m_pass->SignatureImageFromImage(photo, false, &box));
  EXPECT_GT(box.size.width, 0);
  EXPECT_FALSE(m_pass->SignatureImageFromImage(photo, false, nullptr));
  EXPECT_FALSE(m_pass->SignatureImageFromImage(CImage(), true, &box));
  EXPECT_FALSE(m_pass->SignatureImageFromImage(CImage(8, 8, CImage::EFormat::RGBA8), true, &box));
}

}  // namespace
