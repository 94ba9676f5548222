// The painting's look, guarded while the renderer is made faster: a small real photograph painted in five
// styles must equal the painting stored for that style in tests/data/ (painting-CODE.png) within 2/255 in
// every channel on at least 99.9 % of the pixels. Work that only makes the renderer faster must pass this
// test unchanged.
//
// A deliberate change of the look renews the stored paintings: run the test once with
// DABWORK_UPDATE_REFERENCE_PAINTINGS=1 in the environment, look at the new files and commit them with the
// change, e.g.
//
//   DABWORK_UPDATE_REFERENCE_PAINTINGS=1 build/app/renderer/DabworkRendererTests --gtest_filter='PixelStability*'
//
// The photograph is leuvenA.jpg of the development photographs (DABWORK_PHOTO_DIR), reduced to 192 x 144;
// without the folder the test is skipped. The paintings are stored and read without a colour profile, so no
// colour conversion comes between the renderer's bytes and the comparison.

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/media/ImageUtility.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/tests/RendererTest.h"

namespace renderer_testing {
namespace PixelStabilityTests {

using QV::Foundation::CImage;

constexpr int kWidth = 192;
constexpr int kHeight = 144;
// Per channel, and the share of pixels allowed to differ by more.
constexpr int kChannelTolerance = 2;
constexpr double kDifferingShare = 0.001;

bool UpdatingReferences() {
  const char* value = std::getenv("DABWORK_UPDATE_REFERENCE_PAINTINGS");
  return value != nullptr && std::string(value) == "1";
}

std::string ReferencePath(const std::string& code) {
  return std::string(DABWORK_RENDERER_TEST_DATA_DIR) + "/painting-" + code + ".png";
}

// How far two paintings of the same size are apart: the pixels with a channel more than the tolerance
// away, and the largest channel difference.
struct sDifference {
  std::size_t differing = 0;
  int largest = 0;
};

sDifference Compare(const CImage& a, const CImage& b) {
  sDifference difference;
  for (std::uint32_t y = 0; y < a.Height(); ++y)
    for (std::uint32_t x = 0; x < a.Width(); ++x) {
      const std::uint8_t* p = a.Pixel(x, y);
      const std::uint8_t* q = b.Pixel(x, y);
      int pixel = 0;
      for (int c = 0; c < 4; ++c) pixel = std::max(pixel, std::abs(int(p[c]) - int(q[c])));
      difference.largest = std::max(difference.largest, pixel);
      if (pixel > kChannelTolerance) ++difference.differing;
    }
  return difference;
}

class PixelStabilityTest : public PaintingViewTest, public ::testing::WithParamInterface<const char*> {
protected:
  PixelStabilityTest() : PaintingViewTest(kWidth, kHeight) {}

  // The photograph at the test's size; null when the development photographs are not there.
  static tk::ImagePtr Photo() {
    const std::string path = std::string(DABWORK_PHOTO_DIR) + "/leuvenA.jpg";
    if (!QFileInfo::exists(QString::fromStdString(path))) return nullptr;
    const DecodedImage decoded = ImageDecoder::decodeFile(path);
    if (!decoded.ok()) return nullptr;
    return ImageUtility::resizedImage(tk::Image::fromCImage(decoded.image), tk::Size(kWidth, kHeight),
                                      ImageUtility::InterpolationQuality::High);
  }
};

TEST_P(PixelStabilityTest, PaintsAsItsStoredPainting) {
  const std::string code = GetParam();
  const tk::ImagePtr photo = Photo();
  if (!photo) GTEST_SKIP() << "no development photographs at " << DABWORK_PHOTO_DIR;
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  ASSERT_TRUE(AdjustmentStyleFactory::hasPreset(code));
  const CImage painting = PaintedImage(*m_view, photo, code, tk::Size(kWidth, kHeight));
  ASSERT_FALSE(painting.Empty()) << "nothing painted";
  ASSERT_EQ(painting.Width(), std::uint32_t(kWidth));
  ASSERT_EQ(painting.Height(), std::uint32_t(kHeight));
  ASSERT_EQ(painting.Format(), CImage::EFormat::RGBA8);

  ImageEncoder::Options options;
  options.embedColorProfile = false;
  if (UpdatingReferences()) {
    std::string error;
    ASSERT_FALSE(ImageEncoder::writeFile(painting, ReferencePath(code), ImageFileFormat::PNG, options, &error).empty())
        << error;
    GTEST_SKIP() << "stored " << ReferencePath(code);
  }

  const DecodedImage reference = ImageDecoder::decodeFile(ReferencePath(code));
  ASSERT_TRUE(reference.ok()) << ReferencePath(code) << ": " << reference.error
                              << " (DABWORK_UPDATE_REFERENCE_PAINTINGS=1 stores it)";
  ASSERT_EQ(reference.image.Width(), painting.Width());
  ASSERT_EQ(reference.image.Height(), painting.Height());
  ASSERT_EQ(reference.image.Format(), CImage::EFormat::RGBA8);
  const sDifference difference = Compare(painting, reference.image);
  const std::size_t allowed = std::size_t(double(kWidth) * double(kHeight) * kDifferingShare);
  EXPECT_LE(difference.differing, allowed)
      << difference.differing << " pixels differ by more than " << kChannelTolerance
      << "/255 (largest difference " << difference.largest << ")";
}

INSTANTIATE_TEST_SUITE_P(Styles, PixelStabilityTest, ::testing::Values("O1", "N1", "IM", "NPencil3", "E4"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace PixelStabilityTests
}  // namespace renderer_testing
