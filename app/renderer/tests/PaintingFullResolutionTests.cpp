// The painting view's full-resolution helper over a controller of the test's own: what it draws, and the
// controller's set-up it leaves behind.

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/renderer/PaintingFullResolution.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/InlinePaintingQueue.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/MemoryMappedData.h"

namespace {

using renderer_testing::ControllerTest;
using renderer_testing::InlinePaintingQueue;
using C = PigmoraGraphicsController;

// A picture whose every pixel differs from its neighbours: red along x, green along y.
QImage GradientPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGBX8888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, qRgb(x * 255 / std::max(width - 1, 1), y * 255 / std::max(height - 1, 1), (x * 7 + y * 13) % 256));
  return picture;
}

// The largest difference of a channel between two pictures of one size (red, green, blue).
int LargestDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

class PaintingFullResolutionTest : public ControllerTest {
protected:
  void SetUp() override {
    ControllerTest::SetUp();
    m_controller->SetViewport(0, 0, 20, 15);
    m_queue = std::make_unique<InlinePaintingQueue>(m_controller);
    m_helper = std::make_unique<PaintingFullResolution>(*m_queue);
  }
  void TearDown() override {
    m_helper.reset();
    m_queue.reset();
    ControllerTest::TearDown();
  }

  // The controller as the view keeps it between draws.
  void ExpectViewSetUp(bool highQualitySignature) {
    EXPECT_EQ(m_controller->OutputMode(), C::kOutputFull);
    EXPECT_EQ(m_controller->FilterScale(), 1.0f);
    EXPECT_FALSE(m_controller->UnstyledOutput());
    EXPECT_EQ(m_controller->HighQualitySignature(), highQualitySignature);
  }

  std::unique_ptr<InlinePaintingQueue> m_queue;
  std::unique_ptr<PaintingFullResolution> m_helper;
};

TEST_F(PaintingFullResolutionTest, AMemoryMappedImageIsPaintedAtItsOwnSizeAsTheControllerPaintsIt) {
  m_controller->SetStyleMode(C::kStyleNone);
  const QImage picture = GradientPicture(40, 30);
  const auto mapped = MemoryMappedImage::memoryMappedImageWithImage(*tk::Image::make(picture));
  ASSERT_NE(mapped, nullptr);

  const tk::ImagePtr drawn = m_helper->drawMemoryMappedImage(mapped, 1.0, false);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(m_queue->waits, 1) << "the draw waits for its render";
  EXPECT_EQ(drawn->pixels().size(), QSize(40, 30));
  ExpectViewSetUp(false);

  // The controller's own draw of the same pixels, as the output of an image.
  m_controller->SetOutputMode(C::kOutputImage);
  m_controller->SetHighQualitySignature(true);
  const auto direct = m_controller->DrawHighResolution(
      int(mapped->imageWidth()), int(mapped->imageHeight()), 40, 30, 0, 0, 40, 30, mapped->imageOrientation(), 0,
      mapped->imageBGRA() ? 0 : 1, [&mapped](int, int, int, int, int) -> const void* { return mapped->map(); });
  mapped->unmap();
  m_controller->SetOutputMode(C::kOutputFull);
  ASSERT_FALSE(direct.Empty());
  const QImage expected(direct.pixels.get(), 40, 30, 40 * 4, direct.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  EXPECT_EQ(LargestDifference(drawn->pixels(), expected), 0);
}

TEST_F(PaintingFullResolutionTest, TheViewsSignatureQualityComesBackAfterADraw) {
  m_controller->SetStyleMode(C::kStyleNone);
  const auto mapped = MemoryMappedImage::memoryMappedImageWithImage(*tk::Image::make(GradientPicture(24, 18)));
  ASSERT_NE(mapped, nullptr);
  for (const bool viewQuality : {true, false}) {
    ASSERT_NE(m_helper->drawMemoryMappedImage(mapped, 2.0, viewQuality), nullptr);
    ExpectViewSetUp(viewQuality);
  }
}

TEST_F(PaintingFullResolutionTest, AnImageWithoutStyleIsThePictureUprightAtItsOwnSize) {
  m_controller->SetStyleMode(C::kStylePainting);
  const bool signatureQuality = m_controller->HighQualitySignature();
  const QImage picture = GradientPicture(40, 30);
  // Stored turned a quarter: the draw is of the upright picture.
  const tk::ImagePtr turned =
      tk::Image::make(picture.transformed(QTransform().rotate(-90.0)), 1.0, tk::ImageOrientation::Right);
  ASSERT_EQ(turned->uprightPixels().size(), QSize(40, 30));

  const tk::ImagePtr drawn = m_helper->drawWithoutStyle(turned, tk::Size(20, 15));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(m_queue->waits, 1);
  ASSERT_EQ(drawn->pixels().size(), QSize(40, 30));
  EXPECT_LE(LargestDifference(drawn->pixels(), turned->uprightPixels()), 1) << "no painting style in it";
  ExpectViewSetUp(signatureQuality);  // the signature's quality is left as it was
}

TEST_F(PaintingFullResolutionTest, NothingIsDrawnWithoutAnImageOrAController) {
  EXPECT_EQ(m_helper->drawMemoryMappedImage(nullptr, 1.0, false), nullptr);
  EXPECT_EQ(m_helper->drawWithoutStyle(nullptr, tk::Size(20, 15)), nullptr);
  EXPECT_EQ(m_helper->drawWithoutStyle(tk::Image::make(QImage()), tk::Size(20, 15)), nullptr);
  EXPECT_EQ(m_queue->waits, 0) << "nothing to draw asks nothing of the painting";

  InlinePaintingQueue none(nullptr);
  PaintingFullResolution helper(none);
  const auto mapped = MemoryMappedImage::memoryMappedImageWithImage(*tk::Image::make(GradientPicture(8, 6)));
  EXPECT_EQ(helper.drawMemoryMappedImage(mapped, 1.0, false), nullptr);
  EXPECT_EQ(helper.drawWithoutStyle(tk::Image::make(GradientPicture(8, 6)), tk::Size(8, 6)), nullptr);
  EXPECT_EQ(none.waits, 2);
}

}  // namespace
