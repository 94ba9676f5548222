#include "app/media/ToolkitImageData.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

std::shared_ptr<ToolkitImageData> ToolkitImageData::make(tk::ImagePtr image) {
  auto payload = std::make_shared<ToolkitImageData>();
  if (image != nullptr) payload->setSize(image->size());
  payload->m_image = std::move(image);
  return payload;
}

void ToolkitImageData::data(const PixelHandler& handler, const tk::ImagePtr& image) {
  if (!handler) return;
  if (image == nullptr || image->isEmpty()) {
    CLog::Line("ToolkitImageData: no pixels to hand over");
    return;
  }
  const QImage& stored = image->pixels();
  const auto width = static_cast<std::uint32_t>(stored.width());
  const auto height = static_cast<std::uint32_t>(stored.height());
  const bool packed = stored.bytesPerLine() == qsizetype(width) * 4;
  PixelFormat format = PixelFormat::BGRA;
  bool asStored = false;
  switch (stored.format()) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:  // 32-bit words 0xAARRGGBB: B, G, R, A in memory on this little-endian machine
      asStored = packed;
      format = PixelFormat::BGRA;
      break;
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
      asStored = packed;
      format = PixelFormat::RGBA;
      break;
    default:
      break;
  }
  if (asStored) {
    // A copy, so that the handler never sees the image's own memory.
    const QImage copy = stored.copy();
    if (copy.isNull()) {
      CLog::Format("ToolkitImageData: no memory for %u x %u pixels", width, height);
      return;
    }
    handler(width, height, image->orientation(), format, copy.constBits());
    return;
  }
  const QImage drawn = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (drawn.isNull() || drawn.bytesPerLine() != qsizetype(width) * 4) {
    CLog::Format("ToolkitImageData: no memory for %u x %u pixels", width, height);
    return;
  }
  handler(width, height, image->orientation(), PixelFormat::BGRA, drawn.constBits());
}
