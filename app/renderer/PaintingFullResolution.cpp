#include "app/renderer/PaintingFullResolution.h"

#include <QColorSpace>
#include <QImage>

#include <algorithm>

#include "app/renderer/PaintingQueue.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/utilities/MemoryMappedData.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"

namespace PaintingFullResolutionPrivate {

using Output = PigmoraGraphicsController::sHighResolutionImage;

// A toolkit image over the output's block (blue, green, red, alpha in memory: the 32-bit little-endian
// formats with alpha, or a skipped byte, first). The image holds the block until its last copy goes.
tk::ImagePtr ImageOverOutput(const Output& output) {
  if (output.Empty()) return nullptr;
  auto* hold = new std::shared_ptr<std::uint8_t>(output.pixels);
  QImage pixels(output.pixels.get(), output.width, output.height, qsizetype(output.width) * 4,
                output.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                [](void* info) { delete static_cast<std::shared_ptr<std::uint8_t>*>(info); }, hold);
  pixels.setColorSpace(QColorSpace(output.displayP3 != 0 ? QColorSpace::DisplayP3 : QColorSpace::SRgb));
  return tk::Image::make(pixels, 1.0, static_cast<tk::ImageOrientation>(output.orientation));
}

}  // namespace PaintingFullResolutionPrivate

using PaintingFullResolutionPrivate::ImageOverOutput;
using PaintingFullResolutionPrivate::Output;

tk::ImagePtr PaintingFullResolution::drawMemoryMappedImage(const std::shared_ptr<MemoryMappedImage>& image,
                                                           double filterScale, bool viewHighQualitySignature) {
  if (!image) return nullptr;
  tk::ImagePtr result;
  m_queue.runAndWait([&](PigmoraGraphicsController& controller) {
    controller.SetOutputMode(PigmoraGraphicsController::kOutputImage);
    controller.SetHighQualitySignature(true);
    controller.SetFilterScale(static_cast<float>(filterScale));
    const int rowPixels = static_cast<int>(image->imageWidth());
    const int height = static_cast<int>(image->imageHeight());
    const int width = static_cast<int>(image->imageSubWidth());
    const int subHeight = static_cast<int>(image->imageSubHeight());
    // The output is the visible part: row padding is not stretched into it.
    const Output output = controller.DrawHighResolution(
        rowPixels, height, width, subHeight, 0, 0, width, subHeight, image->imageOrientation(),
        image->displayP3() ? 1 : 0, image->imageBGRA() ? 0 : 1,
        [&image](int, int, int, int, int) -> const void* { return image->map(); });
    image->unmap();
    result = ImageOverOutput(output);
    controller.SetFilterScale(1.0f);
    controller.SetOutputMode(PigmoraGraphicsController::kOutputFull);
    controller.SetHighQualitySignature(viewHighQualitySignature);
  });
  return result;
}

tk::ImagePtr PaintingFullResolution::drawWithoutStyle(const tk::ImagePtr& image, const tk::Size& previewImageSize) {
  if (!image || image->isEmpty()) return nullptr;
  // Upright, and in one of the layouts the input reads as red, green, blue and a last byte.
  QImage pixels = image->uprightPixels();
  if (pixels.format() != QImage::Format_RGBX8888 && pixels.format() != QImage::Format_RGBA8888_Premultiplied)
    pixels = pixels.convertToFormat(QImage::Format_RGBX8888);
  if (pixels.isNull() || pixels.bytesPerLine() != qsizetype(pixels.width()) * 4) {
    QV::Foundation::CLog::Line("CameraGraphicsView::drawImageWithoutStyle: the image could not be converted");
    return nullptr;
  }
  const int width = pixels.width(), height = pixels.height();
  const int displayP3 = QV::Foundation::CImaging::P3(image->colorSpaceName()) ? 1 : 0;
  tk::ImagePtr result;
  m_queue.runAndWait([&](PigmoraGraphicsController& controller) {
    const double preview = previewImageSize.width;
    controller.SetFilterScale(static_cast<float>(preview > 0.0 ? std::max(1.0, double(width) / preview) : 1.0));
    controller.SetUnstyledOutput(true);
    controller.SetOutputMode(PigmoraGraphicsController::kOutputImage);
    const Output output = controller.DrawHighResolution(
        width, height, width, height, 0, 0, width, height, 0, displayP3, 1,
        [&pixels](int, int, int, int, int) -> const void* { return pixels.constBits(); });
    result = ImageOverOutput(output);
    controller.SetOutputMode(PigmoraGraphicsController::kOutputFull);
    controller.SetUnstyledOutput(false);
    controller.SetFilterScale(1.0f);
  });
  return result;
}
