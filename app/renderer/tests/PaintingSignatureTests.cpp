// The signature laid on the painting: drawn into the working-size painting and into the full-resolution
// output, in one piece and in tiles, at the place its placement gives; nothing of it before it is set.

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/ImageUtility.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/utilities/MemoryMappedData.h"
#include "graphics/platform/CommonRenderThreading.h"

namespace renderer_testing {
namespace PaintingSignatureTests {

using QV::Foundation::CAffineTransform;
using QV::Foundation::CImage;
using QV::Graphics::CommonRenderThreading;

constexpr int kWidth = 224;
constexpr int kHeight = 168;
constexpr int kScale = 2;

// A light, evenly coloured photo with a faint ripple, so that a dark signature stands out.
CImage PaperPhoto(int width, int height) {
  CImage photo(std::uint32_t(width), std::uint32_t(height), CImage::EFormat::RGBA8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = photo.Pixel(std::uint32_t(x), std::uint32_t(y));
      const int ripple = int(6.0 * std::sin((x + y) * 0.2));
      p[0] = std::uint8_t(215 + ripple), p[1] = std::uint8_t(205 + ripple), p[2] = std::uint8_t(185 + ripple);
      p[3] = 255;
    }
  return photo;
}

// The mean luminance of a square of side 2 r + 1 around (x, y) (in pixels of the image).
double Luminance(const CImage& image, int x, int y, int r) {
  double sum = 0.0;
  int n = 0;
  for (int yy = y - r; yy <= y + r; ++yy)
    for (int xx = x - r; xx <= x + r; ++xx) {
      if (xx < 0 || yy < 0 || xx >= int(image.Width()) || yy >= int(image.Height())) continue;
      const std::uint8_t* p = image.Pixel(std::uint32_t(xx), std::uint32_t(yy));
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      ++n;
    }
  return n > 0 ? sum / n : 0.0;
}

// The row, at column x, where the signed image is darkest against the unsigned one.
int DarkestRow(const CImage& unsigned_, const CImage& signed_, int x) {
  int best = -1;
  double most = 0.0;
  for (int y = 0; y < int(signed_.Height()); ++y) {
    const double d = Luminance(unsigned_, x, y, 1) - Luminance(signed_, x, y, 1);
    if (d > most) most = d, best = y;
  }
  return best;
}

void Save(const CImage& image, const char* name) {
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES"))
    tk::Image::fromCImage(image)->pixels().save(QString(folder) + "/" + name);
}

class PaintingSignatureTest : public PaintingViewTest {
protected:
  PaintingSignatureTest() : PaintingViewTest(kWidth, kHeight) {}
  void TearDown() override {
    if (m_view && m_view->graphicsController() != nullptr) SetTileCap(0);
    PaintingViewTest::TearDown();
  }

  void SetTileCap(int cap) {
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { m_view->graphicsController()->SetMaximumTileSizeForTesting(cap); });
  }

  CImage Preview() {
    const tk::ImagePtr image = m_view->drawCurrentImageToImageOfSize(tk::Size(kWidth, kHeight), false);
    return image ? image->toCImage() : CImage();
  }

  // The full-resolution output of the photo at twice the working size, with tiles of at most cap pixels.
  CImage Full(int cap) {
    const auto large = tk::Image::fromCImage(PaperPhoto(kWidth * kScale, kHeight * kScale));
    const auto mapped = MemoryMappedImage::memoryMappedImageWithImage(*large);
    if (!mapped) return CImage();
    SetTileCap(cap);
    const tk::ImagePtr full = m_view->drawMemoryMappedImageToImage(mapped, double(kScale));
    std::size_t tiles = 0;
    CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { tiles = m_view->graphicsController()->LastHighResolutionTiles().size(); });
    if (cap > 0) {
      EXPECT_GT(tiles, 1u);
    }
    SetTileCap(0);
    return full ? full->toCImage() : CImage();
  }

  // One thick horizontal stroke across the middle of the signature's square.
  static SegmentList Signature() {
    PointSegment stroke;
    for (int i = 0; i <= 20; ++i)
      stroke.points.push_back(LinePoint{QV::Math::CVector2<float>(0.1f + 0.04f * float(i), 0.5f), 0.08});
    return {stroke, PointSegment()};
  }

  void Sign() {
    m_view->setSignatureStrokeEnabled(true);
    m_view->setSignatureAspectRatio(1.0f);
    m_view->setSignatureColor(tk::Color::rgb(0.05, 0.05, 0.1));
    m_view->setSignatureStrokePoints(Signature());
    // The signature's square onto the painting's lower middle: x 0.25...0.75, y 0.1...0.6 (y up), so the
    // stroke runs along y = 0.35 from x = 0.3 to 0.7.
    m_view->setSignatureStrokeTransform(CAffineTransform{0.5, 0, 0, 0.5, 0.25, 0.1});
  }
};

TEST_F(PaintingSignatureTest, TheSignatureIsDrawnAtItsPlaceInThePreviewAndInTheFullResolutionOutput) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  m_view->setImageWithImage(tk::Image::fromCImage(PaperPhoto(kWidth, kHeight)));
  AdjustmentStyleFactory::setStyle("O1");
  const CImage plainPreview = Preview();
  const CImage plainFull = Full(0);
  const CImage plainTiled = Full(160);
  ASSERT_FALSE(plainPreview.Empty());
  ASSERT_FALSE(plainTiled.Empty());

  Sign();
  const CImage preview = Preview();
  const CImage full = Full(0);
  const CImage tiled = Full(160);
  ASSERT_EQ(preview.Width(), std::uint32_t(kWidth));
  ASSERT_EQ(full.Width(), std::uint32_t(kWidth * kScale));
  ASSERT_EQ(tiled.Height(), std::uint32_t(kHeight * kScale));
  Save(preview, "PaintingSignaturePreview.png");
  Save(tiled, "PaintingSignatureTiled.png");

  // The stroke's middle: x = 0.5, y = 0.35 from the bottom.
  const int x = kWidth / 2, y = int(std::lround((1.0 - 0.35) * kHeight));
  struct sPair {
    const char* name;
    const CImage* before;
    const CImage* after;
    int scale;
  };
  for (const sPair& c : {sPair{"preview", &plainPreview, &preview, 1}, sPair{"full", &plainFull, &full, kScale},
                         sPair{"tiled", &plainTiled, &tiled, kScale}}) {
    const int s = c.scale;
    const double darkening = Luminance(*c.before, x * s, y * s, 2 * s) - Luminance(*c.after, x * s, y * s, 2 * s);
    // Far from the signature (the top left) nothing changes.
    const double elsewhere =
        std::fabs(Luminance(*c.before, 30 * s, 30 * s, 4 * s) - Luminance(*c.after, 30 * s, 30 * s, 4 * s));
    std::printf("%s: darkening %.1f at the stroke, %.1f elsewhere\n", c.name, darkening, elsewhere);
    EXPECT_GT(darkening, 60.0) << c.name;
    EXPECT_LT(elsewhere, 2.0) << c.name;
    // The stroke lies along the expected row, at both ends of it, and not beyond its ends.
    for (int column : {int(0.35 * kWidth), kWidth / 2, int(0.65 * kWidth)})
      EXPECT_NEAR(DarkestRow(*c.before, *c.after, column * s), y * s, 3 * s) << c.name << " column " << column;
    EXPECT_LT(Luminance(*c.before, int(0.2 * kWidth) * s, y * s, 2 * s) -
                  Luminance(*c.after, int(0.2 * kWidth) * s, y * s, 2 * s),
              10.0)
        << c.name;
  }
}

TEST_F(PaintingSignatureTest, AStoredImageSignatureIsDrawnAndNoSignatureChangesNothing) {
  ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device";
  m_view->setImageWithImage(tk::Image::fromCImage(PaperPhoto(kWidth, kHeight)));
  AdjustmentStyleFactory::setStyle("O1");
  const CImage plain = Preview();
  Sign();
  // A grey image: ink (255) in a band across its middle.
  CImage ink(64, 64, CImage::EFormat::Grey8);
  for (std::uint32_t yy = 0; yy < 64; ++yy)
    for (std::uint32_t xx = 0; xx < 64; ++xx) *ink.Pixel(xx, yy) = (yy >= 28 && yy < 36 && xx >= 8 && xx < 56) ? 255 : 0;
  m_view->setSignatureStrokePoints(StoredSignature(ink));
  // No signature: the image stays.
  m_view->setSignatureStrokePoints(StoredSignature());
  bool imageMode = false;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
    StrokeGraphicsController* strokes = m_view->graphicsController()->StrokeController();
    imageMode = strokes->IsImageEnabled() && strokes->HasImage();
  });
  EXPECT_TRUE(imageMode);
  const CImage signed_ = Preview();
  Save(signed_, "PaintingSignatureImage.png");
  const int x = kWidth / 2, y = int(std::lround((1.0 - 0.35) * kHeight));
  EXPECT_GT(Luminance(plain, x, y, 2) - Luminance(signed_, x, y, 2), 40.0);
  EXPECT_LT(std::fabs(Luminance(plain, 30, 30, 4) - Luminance(signed_, 30, 30, 4)), 2.0);
}

}  // namespace PaintingSignatureTests
}  // namespace renderer_testing
