#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/media/VideoFrameUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;
using QV::Foundation::CLogCapture;

namespace {

class VideoFrameUtilityTest : public tk::testing::ToolkitTest {};

CImage Frame(std::uint32_t width, std::uint32_t height, std::string_view colorSpace, std::uint8_t r, std::uint8_t g,
             std::uint8_t b, std::uint8_t a = 255) {
  CImage image(width, height, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = a;
    }
  image.SetColorSpace(colorSpace);
  return image;
}

::testing::AssertionResult PixelNear(const CImage& image, int r, int g, int b, int a) {
  const std::uint8_t* p = image.Pixel(0, 0);
  if (std::abs(p[0] - r) <= 1 && std::abs(p[1] - g) <= 1 && std::abs(p[2] - b) <= 1 && p[3] == a)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]);
}

struct ConversionCase {
  const char* name;
  std::string_view colorSpace;
  std::uint8_t in[3];
  int out[3];
};

TEST_F(VideoFrameUtilityTest, FramesAreConvertedToSRGB) {
  const ConversionCase cases[] = {
      {"sRGB", CColorSpaceName::SRGB, {200, 100, 50}, {200, 100, 50}},
      {"unnamed", "", {200, 100, 50}, {200, 100, 50}},
      {"Display P3 colour", CColorSpaceName::DisplayP3, {200, 100, 50}, {215, 93, 31}},
      {"Display P3 grey", CColorSpaceName::DisplayP3, {128, 128, 128}, {128, 128, 128}},
      {"Display P3 green, clipped", CColorSpaceName::DisplayP3, {0, 255, 0}, {0, 255, 0}},
      {"linear sRGB", CColorSpaceName::LinearSRGB, {128, 0, 255}, {188, 0, 255}},
      {"linear Display P3 grey", CColorSpaceName::LinearDisplayP3, {128, 128, 128}, {188, 188, 188}},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto converted =
        VideoFrameUtility::pixelBufferWithDefaultColorSpace(Frame(3, 2, c.colorSpace, c.in[0], c.in[1], c.in[2], 77));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->ColorSpace(), CColorSpaceName::SRGB);
    EXPECT_TRUE(PixelNear(*converted, c.out[0], c.out[1], c.out[2], 77));
  }

  CImage grey(2, 2, CImage::EFormat::Grey8);
  std::fill(grey.Pixels(), grey.Pixels() + grey.ByteCount(), std::uint8_t(128));
  grey.SetColorSpace(CColorSpaceName::LinearGrey);
  EXPECT_TRUE(PixelNear(*VideoFrameUtility::pixelBufferWithDefaultColorSpace(grey), 188, 188, 188, 255));

  CLogCapture log;
  const auto unknown = VideoFrameUtility::pixelBufferWithDefaultColorSpace(Frame(3, 2, "Some Camera Space", 9, 8, 7));
  EXPECT_TRUE(PixelNear(*unknown, 9, 8, 7, 255));
  EXPECT_EQ(log.Count("Some Camera Space"), 1);
}

TEST_F(VideoFrameUtilityTest, OneBufferIsHeldAndReplacedWhenTheSizeChanges) {
  const auto first = VideoFrameUtility::pixelBufferWithDefaultColorSpace(Frame(4, 2, CColorSpaceName::SRGB, 1, 2, 3));
  const auto again = VideoFrameUtility::pixelBufferWithDefaultColorSpace(Frame(4, 2, CColorSpaceName::SRGB, 9, 9, 9));
  EXPECT_EQ(first, again);
  EXPECT_TRUE(PixelNear(*first, 9, 9, 9, 255));
  const auto other = VideoFrameUtility::pixelBufferWithDefaultColorSpace(Frame(2, 4, CColorSpaceName::SRGB, 5, 5, 5));
  EXPECT_NE(other, first);
  EXPECT_EQ(other->Width(), 2u);
  // The old buffer lives on with its caller, unchanged.
  EXPECT_TRUE(PixelNear(*first, 9, 9, 9, 255));

  CLogCapture log;
  EXPECT_EQ(VideoFrameUtility::pixelBufferWithDefaultColorSpace(CImage()), nullptr);
  EXPECT_EQ(log.Count("no pixels"), 1);
}

TEST_F(VideoFrameUtilityTest, FramesAreScaledToTruncatedSizes) {
  CImage frame = Frame(8, 4, CColorSpaceName::DisplayP3, 40, 80, 120);
  frame.SetOrientation(QV::Foundation::EImageOrientation::Right);
  const CImage scaled = VideoFrameUtility::pixelBufferScaledToSize(frame, {4.9, 2.2});
  ASSERT_FALSE(scaled.Empty());
  EXPECT_EQ(scaled.Width(), 4u);
  EXPECT_EQ(scaled.Height(), 2u);
  EXPECT_EQ(scaled.Format(), CImage::EFormat::RGBA8);
  EXPECT_EQ(scaled.ColorSpace(), CColorSpaceName::DisplayP3);
  EXPECT_EQ(scaled.Orientation(), QV::Foundation::EImageOrientation::Right);
  EXPECT_TRUE(PixelNear(scaled, 40, 80, 120, 255));

  CImage grey(4, 4, CImage::EFormat::Grey8);
  EXPECT_EQ(VideoFrameUtility::pixelBufferScaledToSize(grey, {16, 8}).Format(), CImage::EFormat::Grey8);

  CLogCapture log;
  for (const tk::Size& bad : {tk::Size(0.5, 4), tk::Size(4, -1), tk::Size(70000, 2)})
    EXPECT_TRUE(VideoFrameUtility::pixelBufferScaledToSize(frame, bad).Empty());
  EXPECT_TRUE(VideoFrameUtility::pixelBufferScaledToSize(CImage(), {4, 4}).Empty());
  EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace
