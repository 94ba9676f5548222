#include "platform/toolkit/Image.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/CLog.h"

namespace tk {

using QV::Foundation::CImage;
using QV::Foundation::CLog;

namespace {

struct Resources {
  std::mutex mutex;
  std::vector<std::string> directories;
  std::map<std::string, ImagePtr, std::less<>> cache;
};

Resources& resources() {
  static Resources* const shared = new Resources;
  return *shared;
}

// The turn (degrees, clockwise on screen) and mirroring that show stored pixels upright.
void uprightSteps(ImageOrientation orientation, bool& mirror, int& degrees) {
  mirror = false;
  degrees = 0;
  switch (orientation) {
    case ImageOrientation::Up: break;
    case ImageOrientation::Down: degrees = 180; break;
    case ImageOrientation::Left: degrees = -90; break;
    case ImageOrientation::Right: degrees = 90; break;
    case ImageOrientation::UpMirrored: mirror = true; break;
    case ImageOrientation::DownMirrored: mirror = true, degrees = 180; break;
    case ImageOrientation::LeftMirrored: mirror = true, degrees = -90; break;
    case ImageOrientation::RightMirrored: mirror = true, degrees = 90; break;
  }
}

// Draws source over target in nine parts: the caps at their size, the edges and middle tiled or
// stretched. Caps that do not fit are shrunk in proportion.
void drawNinePart(QPainter& painter, const QRectF& target, const QImage& source, double scale,
                  const EdgeInsets& caps, Image::ResizingMode mode) {
  const double sw = source.width(), sh = source.height();
  // Cap widths in source pixels and in target points.
  double l = std::clamp(caps.left * scale, 0.0, sw), r = std::clamp(caps.right * scale, 0.0, sw - l);
  double t = std::clamp(caps.top * scale, 0.0, sh), b = std::clamp(caps.bottom * scale, 0.0, sh - t);
  double tl = l / scale, tr = r / scale, tt = t / scale, tb = b / scale;
  if (tl + tr > target.width() && tl + tr > 0) {
    const double f = target.width() / (tl + tr);
    tl *= f;
    tr *= f;
  }
  if (tt + tb > target.height() && tt + tb > 0) {
    const double f = target.height() / (tt + tb);
    tt *= f;
    tb *= f;
  }
  const double sx[4] = {0, l, sw - r, sw};
  const double sy[4] = {0, t, sh - b, sh};
  const double tx[4] = {target.left(), target.left() + tl, target.right() - tr, target.right()};
  const double ty[4] = {target.top(), target.top() + tt, target.bottom() - tb, target.bottom()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const QRectF src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      const QRectF dst(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
      if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) continue;
      const bool stretchX = col != 1 || mode == Image::ResizingMode::Stretch;
      const bool stretchY = row != 1 || mode == Image::ResizingMode::Stretch;
      if (stretchX && stretchY) {
        painter.drawImage(dst, source, src);
        continue;
      }
      // Tiles at the source's own size in the tiled directions.
      const double stepX = stretchX ? dst.width() : src.width() / scale;
      const double stepY = stretchY ? dst.height() : src.height() / scale;
      painter.save();
      painter.setClipRect(dst, Qt::IntersectClip);
      for (double y = dst.top(); y < dst.bottom(); y += stepY)
        for (double x = dst.left(); x < dst.right(); x += stepX)
          painter.drawImage(QRectF(x, y, stepX, stepY), source, src);
      painter.restore();
    }
  }
}

}  // namespace

Image::Image(const QImage& pixels, double scale, ImageOrientation orientation)
    : m_pixels(pixels), m_scale(scale > 0 && std::isfinite(scale) ? scale : 1.0), m_orientation(orientation) {
  if (!QV::Foundation::IsValidImageOrientation(orientation)) {
    CLog::Format("Image: orientation %d is not one of the eight, taken as up", static_cast<int>(orientation));
    m_orientation = ImageOrientation::Up;
  }
}

ImagePtr Image::make(const QImage& pixels, double scale, ImageOrientation orientation) {
  return std::make_shared<Image>(pixels, scale, orientation);
}

ImagePtr Image::fromCImage(const CImage& image, double scale) {
  QImage pixels;
  if (!image.Empty()) {
    const bool grey = image.Format() == CImage::EFormat::Grey8;
    pixels = QImage(int(image.Width()), int(image.Height()),
                    grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
    if (pixels.isNull()) {
      CLog::Format("Image: no memory for %u x %u pixels", image.Width(), image.Height());
    } else {
      const std::size_t rowBytes = std::size_t(image.Width()) * image.BytesPerPixel();
      for (std::uint32_t y = 0; y < image.Height(); ++y) std::memcpy(pixels.scanLine(int(y)), image.Row(y), rowBytes);
    }
  }
  auto result = make(pixels, scale, image.Orientation());
  result->m_colorSpaceName = image.ColorSpace();
  return result;
}

CImage Image::toCImage() const {
  if (m_pixels.isNull()) return {};
  const bool grey = m_pixels.format() == QImage::Format_Grayscale8;
  const QImage source = grey ? m_pixels : m_pixels.convertToFormat(QImage::Format_RGBA8888);
  CImage image(std::uint32_t(source.width()), std::uint32_t(source.height()),
               grey ? CImage::EFormat::Grey8 : CImage::EFormat::RGBA8);
  if (image.Empty()) return image;
  const std::size_t rowBytes = std::size_t(image.Width()) * image.BytesPerPixel();
  for (std::uint32_t y = 0; y < image.Height(); ++y) std::memcpy(image.Row(y), source.constScanLine(int(y)), rowBytes);
  image.SetOrientation(m_orientation);
  image.SetColorSpace(m_colorSpaceName);
  return image;
}

void Image::addResourceDirectory(const std::string& directory) {
  Resources& r = resources();
  std::lock_guard lock(r.mutex);
  if (std::find(r.directories.begin(), r.directories.end(), directory) == r.directories.end())
    r.directories.push_back(directory);
}

ImagePtr Image::named(std::string_view name) {
  if (name.empty()) {
    CLog::Line("Image: an image without a name was asked for");
    return nullptr;
  }
  Resources& r = resources();
  std::lock_guard lock(r.mutex);
  if (auto it = r.cache.find(name); it != r.cache.end()) return it->second;
  const QString plain = QString::fromUtf8(name.data(), qsizetype(name.size()));
  struct Candidate {
    QString file;
    double scale;
  };
  std::vector<Candidate> candidates{{plain, 1.0}};
  if (!plain.contains(QLatin1Char('.'))) {
    candidates.push_back({plain + QStringLiteral("@2x.png"), 2.0});
    candidates.push_back({plain + QStringLiteral(".png"), 1.0});
  } else if (plain.endsWith(QStringLiteral(".png"))) {
    candidates.push_back({plain.chopped(4) + QStringLiteral("@2x.png"), 2.0});
  }
  for (const std::string& directory : r.directories) {
    for (const Candidate& candidate : candidates) {
      const QString path = QString::fromStdString(directory) + QLatin1Char('/') + candidate.file;
      if (!QFileInfo::exists(path)) continue;
      QImage pixels(path);
      if (pixels.isNull()) continue;
      auto image = make(pixels, candidate.scale);
      r.cache.emplace(std::string(name), image);
      return image;
    }
  }
  CLog::Format("Image: no image named \"%.*s\"", int(name.size()), name.data());
  return nullptr;
}

QImage Image::uprightPixels() const {
  if (m_pixels.isNull() || m_orientation == ImageOrientation::Up) return m_pixels;
  bool mirror;
  int degrees;
  uprightSteps(m_orientation, mirror, degrees);
  QImage result = mirror ? m_pixels.mirrored(true, false) : m_pixels;
  if (degrees != 0) result = result.transformed(QTransform().rotate(degrees));
  return result;
}

Size Image::size() const {
  if (m_pixels.isNull()) return {};
  const double w = m_pixels.width() / m_scale, h = m_pixels.height() / m_scale;
  return QV::Foundation::ImageOrientationSwapsSides(m_orientation) ? Size(h, w) : Size(w, h);
}

ImagePtr Image::copyShared() const {
  auto copy = make(m_pixels, m_scale, m_orientation);
  copy->m_colorSpaceName = m_colorSpaceName;
  copy->m_renderingMode = m_renderingMode;
  copy->m_resizable = m_resizable;
  copy->m_capInsets = m_capInsets;
  copy->m_resizingMode = m_resizingMode;
  copy->m_metadata = m_metadata;
  return copy;
}

ImagePtr Image::withRenderingMode(RenderingMode mode) const {
  auto copy = copyShared();
  copy->m_renderingMode = mode;
  return copy;
}

ImagePtr Image::withColorSpaceName(std::string_view name) const {
  auto copy = copyShared();
  copy->m_colorSpaceName = name;
  return copy;
}

ImagePtr Image::resizable(const EdgeInsets& capInsets, ResizingMode mode) const {
  auto copy = copyShared();
  copy->m_resizable = true;
  copy->m_capInsets = capInsets;
  copy->m_resizingMode = mode;
  return copy;
}

void Image::draw(QPainter& painter, const Rect& rect, const Color* tint) const {
  if (m_pixels.isNull() || rect.isEmpty()) return;
  QImage source = uprightPixels();
  if (m_renderingMode == RenderingMode::AlwaysTemplate) {
    QImage shape(source.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(tint ? tint->toQt() : QColor(Qt::black));
    QPainter p(&shape);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, source);
    p.end();
    source = shape;
  }
  const QRectF target = rect.toQt();
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (m_resizable)
    drawNinePart(painter, target, source, m_scale, m_capInsets, m_resizingMode);
  else
    painter.drawImage(target, source, QRectF(source.rect()));
  painter.restore();
}

}  // namespace tk
