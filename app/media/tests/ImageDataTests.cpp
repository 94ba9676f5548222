#include <QFile>
#include <QImage>

#include <cstring>
#include <vector>

#include "app/media/ImageData.h"
#include "app/media/MemoryMappedImageData.h"
#include "app/media/RenderedImageData.h"
#include "app/media/ToolkitImageData.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using tk::ImageOrientation;

// What one hand-over delivered (the pixels copied inside the call).
struct HandOver {
  int calls = 0;
  std::uint32_t width = 0, height = 0;
  ImageOrientation orientation = ImageOrientation::Up;
  PixelFormat format = PixelFormat::RGBA;
  std::vector<std::uint8_t> pixels;

  PixelHandler handler() {
    return [this](std::uint32_t w, std::uint32_t h, ImageOrientation o, PixelFormat f, const std::uint8_t* p) {
      ++calls, width = w, height = h, orientation = o, format = f;
      pixels.assign(p, p + std::size_t(w) * h * 4);
    };
  }
  // The colour of pixel (x, y) as R, G, B, A whatever the byte order.
  std::array<int, 4> rgba(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
    if (format == PixelFormat::RGBA) return {p[0], p[1], p[2], p[3]};
    return {p[2], p[1], p[0], p[3]};
  }
};

class ImageDataTest : public tk::testing::ToolkitTest {
protected:
  // 3 x 2 pixels: the top left red, everything else opaque blue.
  static QImage picture(QImage::Format format) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    return image.convertToFormat(format);
  }
};

TEST_F(ImageDataTest, PixelsAreHandedOverAsStoredOrDrawnOnce) {
  const struct {
    QImage::Format format;
    PixelFormat handedOver;
  } cases[] = {
      {QImage::Format_ARGB32_Premultiplied, PixelFormat::BGRA}, {QImage::Format_ARGB32, PixelFormat::BGRA},
      {QImage::Format_RGBA8888, PixelFormat::RGBA},             {QImage::Format_RGBX8888, PixelFormat::RGBA},
      {QImage::Format_RGB888, PixelFormat::BGRA},   // padded rows: drawn
      {QImage::Format_RGBA64, PixelFormat::BGRA},   // 16 bits a component: drawn
      {QImage::Format_RGBA32FPx4, PixelFormat::BGRA},  // floats: drawn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.format));
    HandOver received;
    ToolkitImageData::make(tk::Image::make(picture(c.format)))->data(received.handler());
    ASSERT_EQ(received.calls, 1);
    EXPECT_EQ(received.width, 3u);
    EXPECT_EQ(received.height, 2u);
    EXPECT_EQ(received.format, c.handedOver);
    EXPECT_EQ(received.rgba(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(received.rgba(2, 1), (std::array<int, 4>{0, 0, 255, 255}));
  }
  // Grey is drawn too; its grey comes back in each channel.
  HandOver grey;
  QImage greyImage(5, 1, QImage::Format_Grayscale8);
  greyImage.fill(QColor(90, 90, 90));
  ToolkitImageData::data(grey.handler(), tk::Image::make(greyImage));
  ASSERT_EQ(grey.calls, 1);
  EXPECT_EQ(grey.format, PixelFormat::BGRA);
  EXPECT_EQ(grey.rgba(4, 0), (std::array<int, 4>{90, 90, 90, 255}));
}

TEST_F(ImageDataTest, TheOrientationTravelsBesideTheStoredPixels) {
  auto image = tk::Image::make(picture(QImage::Format_ARGB32_Premultiplied), 1.0, ImageOrientation::Right);
  auto payload = ToolkitImageData::make(image);
  EXPECT_EQ(payload->size(), tk::Size(2, 3)) << "the toolkit payload is upright";
  HandOver received;
  payload->data(received.handler());
  EXPECT_EQ(received.orientation, ImageOrientation::Right);
  EXPECT_EQ(received.width, 3u);

  auto mapped = MemoryMappedImageData::make(payload);
  ASSERT_TRUE(mapped->hasData());
  EXPECT_EQ(mapped->size(), tk::Size(3, 2)) << "the parked pixels keep their stored size";
  EXPECT_EQ(mapped->imageOrientation(), ImageOrientation::Right);
  HandOver again;
  mapped->data(again.handler());
  EXPECT_EQ(again.calls, 1);
  EXPECT_EQ(again.pixels, received.pixels);
  EXPECT_EQ(again.format, received.format);
  EXPECT_EQ(mapped->mappedData(), nullptr) << "no mapping is held between calls";
}

TEST_F(ImageDataTest, PayloadsThatHoldNothingOrRenderOnDemand) {
  ImageData bare;
  EXPECT_FALSE(bare.hasData());
  EXPECT_EQ(bare.uiImage(), nullptr);
  HandOver none;
  bare.data(none.handler());
  EXPECT_EQ(none.calls, 0);

  auto rendered = RenderedImageData::make([] { return picture(QImage::Format_ARGB32); }, tk::Size(3, 2));
  EXPECT_TRUE(rendered->hasData());
  EXPECT_EQ(rendered->size(), tk::Size(3, 2));
  ASSERT_NE(rendered->uiImage(), nullptr);
  EXPECT_EQ(rendered->uiImage()->size(), tk::Size(3, 2));
  rendered->data(none.handler());
  EXPECT_EQ(none.calls, 0);
  EXPECT_FALSE(MemoryMappedImageData::make(rendered)->hasData());
  EXPECT_FALSE(RenderedImageData::make(nullptr, tk::Size(4, 4))->hasData());

  QV::Foundation::CLogCapture log;
  EXPECT_FALSE(ToolkitImageData::make(nullptr)->hasData());
  EXPECT_FALSE(MemoryMappedImageData::make(tk::ImagePtr())->hasData());
  EXPECT_FALSE(MemoryMappedImageData::make(ImageDataPtr())->hasData());
}

TEST_F(ImageDataTest, TheParkedPixelFileGoesWithItsPayload) {
  auto first = MemoryMappedImageData::make(tk::Image::make(picture(QImage::Format_RGBA8888)));
  auto second = MemoryMappedImageData::make(tk::Image::make(picture(QImage::Format_ARGB32)));
  ASSERT_TRUE(first->hasData());
  ASSERT_TRUE(second->hasData());
  EXPECT_EQ(first->uiImage(), nullptr);
  const QString firstPath = QString::fromStdString(first->mappedPath());
  const QString secondPath = QString::fromStdString(second->mappedPath());
  EXPECT_NE(firstPath, secondPath) << "each payload parks its pixels in a file of its own";
  EXPECT_EQ(QFile(firstPath).size(), 3 * 2 * 4);
  first.reset();
  EXPECT_FALSE(QFile::exists(firstPath));
  EXPECT_TRUE(QFile::exists(secondPath));
  HandOver received;
  second->data(received.handler());
  EXPECT_EQ(received.rgba(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  second.reset();
  EXPECT_FALSE(QFile::exists(secondPath));
}

}  // namespace
