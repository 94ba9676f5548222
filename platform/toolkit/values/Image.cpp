#include "platform/toolkit/values/Image.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

// Half the size (sides rounded up), each pixel the mean of the four it covers; a last odd column or row
// counts twice. Premultiplied pixels, so the means are the right mixtures.
QImage halved(const QImage& source) {
  const int w = source.width(), h = source.height();
  QImage result((w + 1) / 2, (h + 1) / 2, QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return {};
  // Two channels at a time, each in 16 bits: four sums of 8-bit values cannot overflow.
  constexpr quint32 kLanes = 0x00FF00FFu;
  for (int y = 0; y < result.height(); ++y) {
    const auto* top = reinterpret_cast<const quint32*>(source.constScanLine(2 * y));
    const auto* bottom = reinterpret_cast<const quint32*>(source.constScanLine(std::min(2 * y + 1, h - 1)));
    auto* out = reinterpret_cast<quint32*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const int left = 2 * x, right = std::min(2 * x + 1, w - 1);
      const quint32 a = top[left], b = top[right], c = bottom[left], d = bottom[right];
      const quint32 even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + 0x00020002u;
      const quint32 odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes) + 0x00020002u;
      out[x] = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
    }
  }
  return result;
}

}  // namespace

// The halved copies of an image's upright pixels, level 1 first, made as far as a drawing has needed.
struct Image::ReducedCopies {
  std::mutex mutex;
  std::vector<QImage> levels;
};

Image::Image(const QImage& pixels, double scale, ImageOrientation orientation)
    : m_pixels(pixels),
      m_scale(scale > 0 && std::isfinite(scale) ? scale : 1.0),
      m_orientation(orientation),
      m_reduced(std::make_shared<ReducedCopies>()) {
  if (!QV::Foundation::IsValidImageOrientation(orientation)) {
    CLog::Format("Image: orientation %d is not one of the eight, taken as up", static_cast<int>(orientation));
    m_orientation = ImageOrientation::Up;
  }
}

ImagePtr Image::make(const QImage& pixels, double scale, ImageOrientation orientation) {
  return std::make_shared<Image>(pixels, scale, orientation);
}

ImagePtr Image::drawn(QSize pixels, double scale, const std::function<void(QPainter&)>& draw) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
  }
  return make(image, scale);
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

ImagePtr Image::fromCImage(CImage&& image, double scale) {
  if (image.Empty() || image.BytesPerRow() % 4 != 0 || image.BytesPerRow() > std::size_t(std::numeric_limits<int>::max()))
    return fromCImage(static_cast<const CImage&>(image), scale);
  const bool grey = image.Format() == CImage::EFormat::Grey8;
  const std::string colorSpace = image.ColorSpace();
  const ImageOrientation orientation = image.Orientation();
  auto* kept = new CImage(std::move(image));
  const QImage pixels(kept->Pixels(), int(kept->Width()), int(kept->Height()), qsizetype(kept->BytesPerRow()),
                      grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888,
                      [](void* memory) { delete static_cast<CImage*>(memory); }, kept);
  auto result = make(pixels, scale, orientation);
  result->m_colorSpaceName = colorSpace;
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
  copy->m_reduced = m_reduced;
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
    // Pixel for pixel: a picture read at two pixels per point would otherwise cover a quarter of the shape.
    p.drawImage(QRectF(shape.rect()), source, QRectF(source.rect()));
    p.end();
    source = shape;
  }
  const QRectF target = rect.toQt();
  if (m_renderingMode != RenderingMode::AlwaysTemplate && !m_resizable && source.width() > 1 && source.height() > 1) {
    // Device pixels per image pixel along the image's own axes (a turned drawing too); the larger of the
    // two, so that no direction is blurred for the other. The combined transform holds the device's pixel
    // ratio.
    const QTransform device = painter.combinedTransform();
    const double across = std::hypot(device.m11(), device.m12()) * target.width() / source.width();
    const double down = std::hypot(device.m21(), device.m22()) * target.height() / source.height();
    const double scale = std::max(across, down);
    if (reductionLevel(scale) > 0) source = reducedPixels(scale);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (m_resizable)
    drawNinePart(painter, target, source, m_scale, m_capInsets, m_resizingMode);
  else
    painter.drawImage(target, source, QRectF(source.rect()));
  painter.restore();
}

int Image::reductionLevel(double devicePixelsPerPixel) const {
  if (m_pixels.isNull() || m_resizable || m_renderingMode == RenderingMode::AlwaysTemplate) return 0;
  if (!(devicePixelsPerPixel > 0.0) || devicePixelsPerPixel > 0.5) return 0;
  int level = static_cast<int>(std::floor(std::log2(1.0 / devicePixelsPerPixel)));
  // Each halving rounds up, so a side of n pixels stays above one pixel while n > 2^level.
  const int side = std::min(m_pixels.width(), m_pixels.height());
  while (level > 0 && (side >> level) < 1) --level;
  return std::min(level, 30);
}

QImage Image::reducedPixels(double devicePixelsPerPixel) const {
  const int level = reductionLevel(devicePixelsPerPixel);
  if (level == 0) return uprightPixels();
  std::lock_guard lock(m_reduced->mutex);
  std::vector<QImage>& levels = m_reduced->levels;
  while (static_cast<int>(levels.size()) < level) {
    const QImage from = levels.empty() ? uprightPixels().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : levels.back();
    QImage next = halved(from);
    if (next.isNull()) {
      CLog::Format("Image: no memory for a reduced copy of %d x %d pixels", from.width(), from.height());
      return levels.empty() ? uprightPixels() : levels.back();
    }
    levels.push_back(std::move(next));
  }
  return levels[static_cast<std::size_t>(level - 1)];
}

}  // namespace tk
