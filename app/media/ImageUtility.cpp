#include "app/media/ImageUtility.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "app/utilities/AppConstants.h"
#include "app/utilities/PositioningUtility.h"
#include "foundation/CImage.h"
#include "foundation/CLog.h"
#include "foundation/QVParallelRanges.h"

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;
using QV::Foundation::CLog;
using tk::ImageOrientation;
using tk::ImagePtr;

namespace {

// x + 0.5 truncated toward zero.
double screenScale() {
  const double scale = AppConstants::screenScale();
  return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

// A bitmap of w × h pixels, cleared to transparent; null (and a log line) for sizes no bitmap can have.
QImage makeBitmap(double width, double height, QImage::Format format, const char* what) {
  if (!(width >= 1.0) || !(height >= 1.0) || width > CImage::kMaximumSide || height > CImage::kMaximumSide) {
    CLog::Format("ImageUtility: %s: no bitmap of %g x %g pixels", what, width, height);
    return {};
  }
  QImage bitmap(int(width), int(height), format);
  if (bitmap.isNull()) {
    CLog::Format("ImageUtility: %s: no memory for %g x %g pixels", what, width, height);
    return {};
  }
  bitmap.fill(Qt::transparent);
  return bitmap;
}

bool usable(const ImagePtr& image, const char* what) {
  if (image && !image->isEmpty()) return true;
  CLog::Format("ImageUtility: %s of %s", what, image ? "an empty image" : "no image");
  return false;
}

ImagePtr wrap(const QImage& pixels, double scale, ImageOrientation orientation, std::string_view colorSpace) {
  if (pixels.isNull()) return nullptr;
  return tk::Image::make(pixels, scale, orientation)->withColorSpaceName(colorSpace);
}

// The stored pixels as a standard bitmap (R, G, B, A bytes, premultiplied).
QImage standardPixels(const tk::Image& image) {
  return image.pixels().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QImage::Format standardFormat(bool opaque) {
  return opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888_Premultiplied;
}

Qt::TransformationMode transformationMode(ImageUtility::InterpolationQuality quality) {
  return quality == ImageUtility::InterpolationQuality::None ? Qt::FastTransformation : Qt::SmoothTransformation;
}

// Exact quarter turns (toolkit coordinates, y down: a positive angle turns clockwise).
constexpr tk::AffineTransform kHalfTurn{-1, 0, 0, -1, 0, 0};
constexpr tk::AffineTransform kQuarterClockwise{0, 1, -1, 0, 0, 0};
constexpr tk::AffineTransform kQuarterCounterClockwise{0, -1, 1, 0, 0, 0};
constexpr tk::AffineTransform kMirror{-1, 0, 0, 1, 0, 0};

bool swapsSides(ImageOrientation orientation) { return QV::Foundation::ImageOrientationSwapsSides(orientation); }

// sRGB bytes to linear light in 16 bits, and back.
const std::array<std::uint16_t, 256>& toLinearTable() {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      t[std::size_t(i)] = std::uint16_t(std::lround(linear * 65535.0));
    }
    return t;
  }();
  return table;
}

const std::vector<std::uint8_t>& fromLinearTable() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> t(65536);
    for (int i = 0; i < 65536; ++i) {
      const double linear = i / 65535.0;
      const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
      t[std::size_t(i)] = std::uint8_t(std::clamp(std::lround(c * 255.0), 0L, 255L));
    }
    return t;
  }();
  return table;
}

// The conversions below go over rows in ranges at the same time once a picture is large: a range is at
// least this many pixels, so that a thumbnail-sized picture stays on the calling thread.
constexpr int kPixelsPerRange = 1 << 18;
int rowsPerRange(int rowPixels) { return std::max(1, kPixelsPerRange / std::max(1, rowPixels)); }

// Stored pixels in linear light, 16 bits, premultiplied.
QImage toLinear(const QImage& pixels) {
  const QImage source = pixels.convertToFormat(QImage::Format_RGBA8888);
  QImage linear(source.size(), QImage::Format_RGBA64_Premultiplied);
  if (linear.isNull()) return {};
  const auto& table = toLinearTable();
  QV::Foundation::QVParallelRanges::Run(source.height(), rowsPerRange(source.width()), [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      const std::uint8_t* in = source.constScanLine(y);
      auto* out = reinterpret_cast<std::uint16_t*>(linear.scanLine(y));
      for (int x = 0; x < source.width(); ++x, in += 4, out += 4) {
        const std::uint32_t a = in[3] * 257u;
        if (a == 65535u) {
          // Opaque (most pixels): the premultiplication below changes nothing.
          for (int c = 0; c < 3; ++c) out[c] = table[in[c]];
        } else {
          for (int c = 0; c < 3; ++c) out[c] = std::uint16_t((table[in[c]] * a + 32767u) / 65535u);
        }
        out[3] = std::uint16_t(a);
      }
    }
  });
  return linear;
}

// The same, averaged over factor x factor blocks (those at the right and bottom edges over the pixels
// they have): a picture reduced far is first reduced by whole blocks in linear light, so that neither the
// conversion nor the resampling after it goes through every pixel at 16 bits.
QImage toLinearReduced(const QImage& pixels, int factor) {
  if (factor <= 1) return toLinear(pixels);
  const QImage source = pixels.convertToFormat(QImage::Format_RGBA8888);
  const int width = (source.width() + factor - 1) / factor;
  const int height = (source.height() + factor - 1) / factor;
  QImage linear(width, height, QImage::Format_RGBA64_Premultiplied);
  if (linear.isNull()) return {};
  const auto& table = toLinearTable();
  // Rows of blocks are independent: each range of them sums into sums of its own.
  QV::Foundation::QVParallelRanges::Run(height, rowsPerRange(source.width() * factor), [&](int from, int to) {
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 4);
    std::vector<std::uint32_t> blockPixels(static_cast<std::size_t>(width));
    for (int by = from; by < to; ++by) {
      std::fill(sums.begin(), sums.end(), 0);
      std::fill(blockPixels.begin(), blockPixels.end(), 0);
      const int rowEnd = std::min(source.height(), (by + 1) * factor);
      for (int y = by * factor; y < rowEnd; ++y) {
        const std::uint8_t* in = source.constScanLine(y);
        for (int x = 0; x < source.width(); ++x, in += 4) {
          const std::size_t bx = std::size_t(x / factor);
          std::uint64_t* sum = &sums[bx * 4];
          const std::uint32_t a = in[3] * 257u;
          if (a == 65535u) {
            for (int c = 0; c < 3; ++c) sum[c] += table[in[c]];
          } else {
            for (int c = 0; c < 3; ++c) sum[c] += (table[in[c]] * a + 32767u) / 65535u;
          }
          sum[3] += a;
          ++blockPixels[bx];
        }
      }
      auto* out = reinterpret_cast<std::uint16_t*>(linear.scanLine(by));
      for (int bx = 0; bx < width; ++bx, out += 4) {
        const std::uint64_t count = blockPixels[std::size_t(bx)];
        for (int c = 0; c < 4; ++c) out[c] = std::uint16_t((sums[std::size_t(bx) * 4 + c] + count / 2) / count);
      }
    }
  });
  return linear;
}

// Linear 16-bit premultiplied pixels back to a standard bitmap.
QImage fromLinear(const QImage& linear) {
  QImage result(linear.size(), QImage::Format_RGBA8888_Premultiplied);
  if (result.isNull()) return {};
  const auto& table = fromLinearTable();
  QV::Foundation::QVParallelRanges::Run(linear.height(), rowsPerRange(linear.width()), [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      const auto* in = reinterpret_cast<const std::uint16_t*>(linear.constScanLine(y));
      std::uint8_t* out = result.scanLine(y);
      for (int x = 0; x < linear.width(); ++x, in += 4, out += 4) {
        const std::uint32_t a16 = in[3];
        if (a16 == 65535u) {
          // Opaque (most pixels): the division by alpha and the premultiplication below change nothing.
          for (int c = 0; c < 3; ++c) out[c] = table[in[c]];
          out[3] = 255;
          continue;
        }
        const std::uint32_t a = (a16 + 128u) / 257u;
        for (int c = 0; c < 3; ++c) {
          const std::uint32_t straight =
              a16 == 0 ? 0u : std::min<std::uint32_t>(65535u, (in[c] * 65535u + a16 / 2) / a16);
          out[c] = std::uint8_t((table[straight] * a + 127u) / 255u);
        }
        out[3] = std::uint8_t(a);
      }
    }
  });
  return result;
}

// Draws source through transform into a W × H bitmap of the format: the source is first resampled to the
// size it is drawn at ((0, 0, W, H), or (0, 0, H, W) transposed), areas averaged when it shrinks, so that
// quarter turns and mirrors then move pixels exactly.
QImage drawResampled(const QImage& source, const tk::Size& newSize, const tk::AffineTransform& transform,
                     bool transposed, ImageUtility::InterpolationQuality quality, QImage::Format format,
                     const char* what) {
  const tk::Rect target = tk::Rect(0, 0, newSize.width, newSize.height).integral();
  // The identity draws the resampled pixels as they are: they are the bitmap (no second bitmap of that size
  // to clear and copy into).
  const bool identity = !transposed && transform.a == 1.0 && transform.b == 0.0 && transform.c == 0.0 &&
                        transform.d == 1.0 && transform.tx == 0.0 && transform.ty == 0.0;
  if (identity && !source.isNull() && source.format() == format && target.width() >= 1.0 && target.height() >= 1.0 &&
      target.width() <= CImage::kMaximumSide && target.height() <= CImage::kMaximumSide) {
    const QSize size(int(target.width()), int(target.height()));
    const QImage drawn =
        source.size() == size ? source : source.scaled(size, Qt::IgnoreAspectRatio, transformationMode(quality));
    if (!drawn.isNull() && drawn.format() == format && drawn.size() == size) return drawn;
  }
  QImage bitmap = makeBitmap(target.width(), target.height(), format, what);
  if (bitmap.isNull() || source.isNull()) return {};
  const int drawnWidth = transposed ? bitmap.height() : bitmap.width();
  const int drawnHeight = transposed ? bitmap.width() : bitmap.height();
  const QImage drawn = source.size() == QSize(drawnWidth, drawnHeight)
                           ? source
                           : source.scaled(drawnWidth, drawnHeight, Qt::IgnoreAspectRatio, transformationMode(quality));
  // Quarter turns, mirrors and whole-pixel moves need no resampling (smoothing would blend across a
  // mirrored edge).
  const auto unit = [](double v) { return v == 0.0 || v == 1.0 || v == -1.0; };
  const bool exact = unit(transform.a) && unit(transform.b) && unit(transform.c) && unit(transform.d) &&
                     transform.tx == std::trunc(transform.tx) && transform.ty == std::trunc(transform.ty);
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact && quality != ImageUtility::InterpolationQuality::None);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setTransform(transform.toQt());
  painter.drawImage(QRectF(0, 0, drawnWidth, drawnHeight), drawn);
  painter.end();
  return bitmap;
}

// The non-separable "colour" blend over an opaque backdrop: the hue and saturation of the layer with the
// luminosity of the backdrop, weighted by the layer's alpha.
void blendColor(QImage& backdrop, const QImage& layer) {
  auto lum = [](double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; };
  for (int y = 0; y < backdrop.height(); ++y) {
    std::uint8_t* out = backdrop.scanLine(y);
    const std::uint8_t* in = layer.constScanLine(y);
    for (int x = 0; x < backdrop.width(); ++x, out += 4, in += 4) {
      const double sa = in[3] / 255.0;
      if (sa <= 0.0) continue;
      double c[3] = {in[0] / 255.0 / sa, in[1] / 255.0 / sa, in[2] / 255.0 / sa};
      const double target = lum(out[0] / 255.0, out[1] / 255.0, out[2] / 255.0);
      const double d = target - lum(c[0], c[1], c[2]);
      for (double& v : c) v += d;
      const double l = lum(c[0], c[1], c[2]);
      const double lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
      for (double& v : c) {
        if (lo < 0.0) v = l + (v - l) * l / (l - lo);
        if (hi > 1.0) v = l + (v - l) * (1.0 - l) / (hi - l);
      }
      for (int k = 0; k < 3; ++k) {
        const double mixed = (1.0 - sa) * (out[k] / 255.0) + sa * std::clamp(c[k], 0.0, 1.0);
        out[k] = std::uint8_t(std::lround(mixed * 255.0));
      }
    }
  }
}

// Black, the image, the layer blended in with mode, the image's alpha restored.
ImagePtr tintWithLayer(const ImagePtr& image, const QImage& layer, ImageUtility::BlendMode mode, double scale,
                       const char* what) {
  const tk::Size size = image->size();
  const tk::Rect rect(0, 0, size.width, size.height);
  QImage bitmap = makeBitmap(std::trunc(size.width * scale), std::trunc(size.height * scale),
                             QImage::Format_RGBA8888_Premultiplied, what);
  if (bitmap.isNull()) return nullptr;
  QPainter painter(&bitmap);
  painter.scale(double(bitmap.width()) / size.width, double(bitmap.height()) / size.height);
  painter.fillRect(rect.toQt(), Qt::black);
  image->draw(painter, rect);
  const QRectF whole(0, 0, size.width, size.height);
  switch (mode) {
    case ImageUtility::BlendMode::Color:
      painter.end();
      blendColor(bitmap, layer);
      painter.begin(&bitmap);
      painter.scale(double(bitmap.width()) / size.width, double(bitmap.height()) / size.height);
      break;
    case ImageUtility::BlendMode::Normal: painter.drawImage(whole, layer); break;
    case ImageUtility::BlendMode::Multiply:
      painter.setCompositionMode(QPainter::CompositionMode_Multiply);
      painter.drawImage(whole, layer);
      break;
    case ImageUtility::BlendMode::Copy:
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(whole, layer);
      break;
    case ImageUtility::BlendMode::DestinationIn:
      painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      painter.drawImage(whole, layer);
      break;
  }
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  image->draw(painter, rect);
  painter.end();
  return wrap(bitmap, scale, ImageOrientation::Up, ImageUtility::imageDefaultColorSpace(*image));
}

bool knownBlendMode(ImageUtility::BlendMode mode) {
  switch (mode) {
    case ImageUtility::BlendMode::Normal:
    case ImageUtility::BlendMode::Multiply:
    case ImageUtility::BlendMode::Color:
    case ImageUtility::BlendMode::Copy:
    case ImageUtility::BlendMode::DestinationIn: return true;
  }
  return false;
}

std::optional<QColorSpace> qtColorSpace(std::string_view name) {
  if (name.empty() || name == CColorSpaceName::SRGB) return QColorSpace(QColorSpace::SRgb);
  if (name == CColorSpaceName::DisplayP3) return QColorSpace(QColorSpace::DisplayP3);
  if (name == CColorSpaceName::LinearSRGB) return QColorSpace(QColorSpace::SRgbLinear);
  if (name == CColorSpaceName::LinearDisplayP3)
    return QColorSpace(QColorSpace::Primaries::DciP3D65, QColorSpace::TransferFunction::Linear);
  return std::nullopt;
}

// One line of n channel values, step bytes apart, blurred in place with the triangle kernel of radius r;
// line holds a copy of the line's values.
void blurLine(std::uint8_t* data, std::size_t step, std::size_t n, unsigned r, std::vector<std::uint32_t>& line) {
  for (std::size_t i = 0; i < n; ++i) line[i] = data[i * step];
  const auto at = [&](std::int64_t i) { return line[std::size_t(std::clamp<std::int64_t>(i, 0, std::int64_t(n) - 1))]; };
  const std::uint64_t divisor = std::uint64_t(r + 1) * (r + 1);
  const std::int64_t rr = r;
  // sum = Σ (r + 1 − |i|) p[x + i]; left = Σ p[x − r ... x]; right = Σ p[x + 1 ... x + r + 1].
  std::uint64_t sum = 0, left = 0, right = 0;
  for (std::int64_t i = -rr; i <= rr; ++i) sum += std::uint64_t(rr + 1 - std::abs(i)) * at(i);
  for (std::int64_t i = -rr; i <= 0; ++i) left += at(i);
  for (std::int64_t i = 1; i <= rr + 1; ++i) right += at(i);
  for (std::size_t x = 0; x < n; ++x) {
    data[x * step] = std::uint8_t(sum / divisor);
    const std::int64_t xi = std::int64_t(x);
    sum = sum - left + right;
    left = left - at(xi - rr) + at(xi + 1);
    right = right - at(xi + 1) + at(xi + rr + 2);
  }
}

}  // namespace

// ---- Colour spaces

std::string_view ImageUtility::imageDefaultColorSpace(const tk::Image& image) {
  return isDisplayP3(image) ? CColorSpaceName::DisplayP3 : CColorSpaceName::SRGB;
}

bool ImageUtility::isDisplayP3(const tk::Image& image) { return colorSpaceIsDisplayP3(image.colorSpaceName()); }

bool ImageUtility::colorSpaceIsDisplayP3(std::string_view colorSpaceName) {
  return colorSpaceName == CColorSpaceName::DisplayP3;
}

ImagePtr ImageUtility::convertToColorSpace(const ImagePtr& image, std::string_view colorSpaceName) {
  if (!usable(image, "convertToColorSpace")) return nullptr;
  const auto target = qtColorSpace(colorSpaceName);
  if (!target) {
    CLog::Format("ImageUtility: convertToColorSpace: unknown colour space \"%.*s\"", int(colorSpaceName.size()),
                 colorSpaceName.data());
    return nullptr;
  }
  QImage pixels = image->pixels().convertToFormat(QImage::Format_ARGB32);
  pixels.setColorSpace(qtColorSpace(image->colorSpaceName()).value_or(QColorSpace(QColorSpace::SRgb)));
  pixels.convertToColorSpace(*target);
  pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return wrap(pixels, image->scale(), image->orientation(), colorSpaceName);
}

// ---- Drawing

ImagePtr ImageUtility::beginImageContext(const tk::Size& size, bool opaque, double scale, const DrawingBlock& block,
                                         std::string_view colorSpaceName) {
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = screenScale();
  QImage bitmap = makeBitmap(std::trunc(size.width * scale), std::trunc(size.height * scale), standardFormat(opaque),
                             "beginImageContext");
  if (bitmap.isNull()) return nullptr;
  if (opaque) bitmap.fill(Qt::black);
  if (block) {
    QPainter painter(&bitmap);
    painter.scale(scale, scale);
    block(painter);
  }
  return wrap(bitmap, scale, ImageOrientation::Up, colorSpaceName);
}

ImagePtr ImageUtility::beginImageContext(const tk::Size& size, const DrawingBlock& block) {
  return beginImageContext(size, false, 1.0, block);
}

tk::Color ImageUtility::averageColor(const ImagePtr& image) {
  if (!usable(image, "averageColor")) return tk::Color::clear();
  const QImage mean = standardPixels(*image).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const std::uint8_t* p = mean.constScanLine(0);
  return tk::Color::rgb(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, 1.0);
}

// ---- Derived images

ImagePtr ImageUtility::tintedImage(const ImagePtr& image, const tk::Color& color, BlendMode mode, double scale) {
  if (!usable(image, "tintedImage")) return nullptr;
  if (!knownBlendMode(mode)) {
    CLog::Format("ImageUtility: tintedImage: unknown blend mode %d", int(mode));
    return nullptr;
  }
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = screenScale();
  const tk::Size size = image->size();
  QImage layer = makeBitmap(std::trunc(size.width * scale), std::trunc(size.height * scale),
                            QImage::Format_RGBA8888_Premultiplied, "tintedImage");
  if (layer.isNull()) return nullptr;
  layer.fill(color.toQt());
  return tintWithLayer(image, layer, mode, scale, "tintedImage");
}

ImagePtr ImageUtility::applyGradient(const ImagePtr& image, const tk::Color& color, BlendMode mode) {
  if (!usable(image, "applyGradient")) return nullptr;
  if (!knownBlendMode(mode)) {
    CLog::Format("ImageUtility: applyGradient: unknown blend mode %d", int(mode));
    return nullptr;
  }
  const double scale = screenScale();
  const tk::Size size = image->size();
  QImage layer = makeBitmap(std::trunc(size.width * scale), std::trunc(size.height * scale),
                            QImage::Format_RGBA8888_Premultiplied, "applyGradient");
  if (layer.isNull()) return nullptr;
  QLinearGradient gradient(0, layer.height(), 0, 0);
  gradient.setColorAt(0.0, color.toQt());
  gradient.setColorAt(1.0, Qt::white);
  QPainter painter(&layer);
  painter.fillRect(layer.rect(), gradient);
  painter.end();
  return tintWithLayer(image, layer, mode, scale, "applyGradient");
}

ImagePtr ImageUtility::grayscaleImage(const ImagePtr& image) {
  if (!usable(image, "grayscaleImage")) return nullptr;
  const tk::Size size = image->size();
  QImage bitmap = makeBitmap(std::trunc(size.width), std::trunc(size.height), QImage::Format_RGBX8888, "grayscaleImage");
  if (bitmap.isNull()) return nullptr;
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  image->draw(painter, tk::Rect(0, 0, bitmap.width(), bitmap.height()));
  painter.end();
  return wrap(bitmap.convertToFormat(QImage::Format_Grayscale8), image->scale(), ImageOrientation::Up, {});
}

ImagePtr ImageUtility::removeAlpha(const ImagePtr& image) {
  if (!usable(image, "removeAlpha")) return nullptr;
  QImage pixels = standardPixels(*image);
  for (int y = 0; y < pixels.height(); ++y) {
    std::uint8_t* p = pixels.scanLine(y);
    for (int x = 0; x < pixels.width(); ++x) p[4 * x + 3] = 255;
  }
  return wrap(pixels, image->scale(), image->orientation(), imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::invertAlpha(const ImagePtr& image) {
  if (!usable(image, "invertAlpha")) return nullptr;
  QImage pixels = standardPixels(*image);
  for (int y = 0; y < pixels.height(); ++y) {
    std::uint8_t* p = pixels.scanLine(y);
    for (int x = 0; x < pixels.width(); ++x) p[4 * x + 3] = std::uint8_t(255 - p[4 * x + 3]);
  }
  return wrap(pixels, image->scale(), image->orientation(), imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::addAlpha(const ImagePtr& image, double alpha) {
  if (!usable(image, "addAlpha")) return nullptr;
  if (!std::isfinite(alpha)) {
    CLog::Line("ImageUtility: addAlpha: the opacity is not a number");
    return nullptr;
  }
  const tk::Size size = image->size();
  return beginImageContext(size, false, 0.0, [&](QPainter& painter) {
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setOpacity(std::clamp(alpha, 0.0, 1.0));
    image->draw(painter, tk::Rect(0, 0, size.width, size.height));
  }, imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::autoAdjust(const ImagePtr& image) { return autoAdjustWithReferenceImage(image, image); }

ImagePtr ImageUtility::autoAdjustWithReferenceImage(const ImagePtr& image, const ImagePtr& reference) {
  if (!usable(image, "autoAdjust") || !usable(reference, "autoAdjust's reference")) return nullptr;

  // The reference's histograms of straight red, green and blue.
  std::array<std::array<std::uint64_t, 256>, 3> histogram{};
  std::uint64_t counted = 0;
  const QImage straight = reference->pixels().convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < straight.height(); ++y) {
    const std::uint8_t* p = straight.constScanLine(y);
    for (int x = 0; x < straight.width(); ++x, p += 4) {
      if (p[3] == 0) continue;
      for (int c = 0; c < 3; ++c) ++histogram[c][p[c]];
      ++counted;
    }
  }

  // Each channel's table: the identity unless its white point lies above its black point.
  std::array<std::array<std::uint8_t, 256>, 3> table{};
  const double clipped = kAutoAdjustClipFraction * double(counted);
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) table[c][v] = std::uint8_t(v);
    if (counted == 0) continue;
    int black = 0, white = 255;
    std::uint64_t sum = 0;
    for (; black < 255; ++black)
      if (double(sum += histogram[c][black]) > clipped) break;
    sum = 0;
    for (; white > 0; --white)
      if (double(sum += histogram[c][white]) > clipped) break;
    if (white <= black) continue;
    for (int v = 0; v < 256; ++v) {
      const double stretched = std::round(double(v - black) * 255.0 / double(white - black));
      table[c][v] = std::uint8_t(std::clamp(stretched, 0.0, 255.0));
    }
  }

  // Applied to the image's straight colours, then premultiplied again.
  QImage pixels = image->pixels().convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < pixels.height(); ++y) {
    std::uint8_t* p = pixels.scanLine(y);
    for (int x = 0; x < pixels.width(); ++x, p += 4)
      for (int c = 0; c < 3; ++c) p[c] = table[c][p[c]];
  }
  return wrap(pixels.convertToFormat(QImage::Format_RGBA8888_Premultiplied), image->scale(), image->orientation(),
              imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::makeColorTransparent(const ImagePtr& image, const tk::Color& color) {
  if (!usable(image, "makeColorTransparent")) return nullptr;
  double rgb[3] = {0, 0, 0}, alpha = 0;
  if (!color.getRed(&rgb[0], &rgb[1], &rgb[2], &alpha)) {
    CLog::Line("ImageUtility: makeColorTransparent: the colour has no red, green and blue");
    return nullptr;
  }
  QImage pixels = image->pixels().convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < pixels.height(); ++y) {
    std::uint8_t* p = pixels.scanLine(y);
    for (int x = 0; x < pixels.width(); ++x, p += 4) {
      bool match = true;
      for (int c = 0; c < 3; ++c) match = match && std::abs(p[c] - rgb[c] * 255.0) <= 1.5;
      if (match) std::memset(p, 0, 4);
    }
  }
  return wrap(pixels, image->scale(), image->orientation(), imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::trimAlpha(const ImagePtr& image) {
  if (!usable(image, "trimAlpha")) return image;
  const tk::Size size = image->size();
  const int w = int(std::trunc(size.width)), h = int(std::trunc(size.height));
  if (w < 2 || h < 2) return image;
  QImage mask = makeBitmap(w, h, QImage::Format_RGBA8888_Premultiplied, "trimAlpha");
  if (mask.isNull()) return image;
  QPainter painter(&mask);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(0, 0, w, h), image->uprightPixels());
  painter.end();
  std::vector<int> rows(std::size_t(h), 0), columns(std::size_t(w), 0);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = mask.constScanLine(y);
    for (int x = 0; x < w; ++x)
      if (p[4 * x + 3] != 0) ++rows[std::size_t(y)], ++columns[std::size_t(x)];
  }
  const auto first = [](const std::vector<int>& counts) {
    const auto it = std::find_if(counts.begin(), counts.end(), [](int n) { return n > 0; });
    return it == counts.end() ? 0 : int(it - counts.begin());
  };
  const auto trailing = [](const std::vector<int>& counts) {
    const auto it = std::find_if(counts.rbegin(), counts.rend(), [](int n) { return n > 0; });
    return it == counts.rend() ? 0 : int(it - counts.rbegin());
  };
  const int top = first(rows), left = first(columns), bottom = trailing(rows), right = trailing(columns);
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return image;
  const QImage upright = image->uprightPixels();
  const double scale = image->scale();
  const QRect cut = QRectF(left * scale, top * scale, (w - left - right) * scale, (h - top - bottom) * scale)
                        .toAlignedRect()
                        .intersected(upright.rect());
  return wrap(upright.copy(cut), scale, ImageOrientation::Up, image->colorSpaceName());
}

ImagePtr ImageUtility::imageCenteredInImageOfSize(const ImagePtr& image, const tk::Size& size) {
  if (!usable(image, "imageCenteredInImageOfSize")) return nullptr;
  const tk::Size own = image->size();
  return beginImageContext(size, false, 0.0, [&](QPainter& painter) {
    image->draw(painter, tk::Rect((size.width - own.width) / 2, (size.height - own.height) / 2, own.width, own.height));
  }, imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::insetImage(const ImagePtr& image, const tk::Rect& margins) {
  if (!usable(image, "insetImage")) return nullptr;
  const tk::Size own = image->size();
  const double left = margins.origin.x, top = margins.origin.y;
  const tk::Size size(left + own.width + margins.size.width, top + own.height + margins.size.height);
  return beginImageContext(size, false, 0.0, [&](QPainter& painter) {
    image->draw(painter, tk::Rect(left, top, own.width, own.height));
  }, imageDefaultColorSpace(*image));
}

// ---- Orientation and cropping

ImagePtr ImageUtility::rotate(const ImagePtr& image, int orientation) {
  if (orientation < 0 || orientation > 7) {
    CLog::Format("ImageUtility: rotate: %d is not an orientation", orientation);
    return nullptr;
  }
  if (!usable(image, "rotate")) return nullptr;
  const QImage source = standardPixels(*image);
  const int w = source.width(), h = source.height();
  const bool turned = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
  QImage result = makeBitmap(turned ? h : w, turned ? w : h, QImage::Format_RGBA8888_Premultiplied, "rotate");
  if (result.isNull()) return nullptr;
  for (int r = 0; r < h; ++r) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(r));
    for (int c = 0; c < w; ++c) {
      int x = c, y = r;
      switch (orientation) {
        case 1: x = w - 1 - c, y = h - 1 - r; break;
        case 2: x = r, y = w - 1 - c; break;
        case 3: x = h - 1 - r, y = c; break;
        case 4: x = w - 1 - c; break;
        case 5: y = h - 1 - r; break;
        case 6: x = h - 1 - r, y = w - 1 - c; break;
        case 7: x = r, y = c; break;
        default: break;
      }
      reinterpret_cast<std::uint32_t*>(result.scanLine(y))[x] = in[c];
    }
  }
  return wrap(result, 1.0, ImageOrientation::Up, imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::rotateFromOrientation(const ImagePtr& image, ImageOrientation orientation) {
  int value = static_cast<int>(orientation);
  if (orientation == ImageOrientation::LeftMirrored) value = static_cast<int>(ImageOrientation::RightMirrored);
  else if (orientation == ImageOrientation::RightMirrored) value = static_cast<int>(ImageOrientation::LeftMirrored);
  return rotate(image, value);
}

ImagePtr ImageUtility::rotateFromDeviceOrientation(const ImagePtr& image, int deviceOrientation) {
  switch (deviceOrientation) {
    case kDeviceOrientationPortraitUpsideDown: return rotate(image, 1);
    case kDeviceOrientationLandscapeLeft: return rotate(image, 2);
    case kDeviceOrientationLandscapeRight: return rotate(image, 3);
    default: return image;
  }
}

ImagePtr ImageUtility::normalizeOrientation(const ImagePtr& image) {
  if (!image || image->orientation() == ImageOrientation::Up) return image;
  return rotateFromOrientation(image, image->orientation());
}

ImagePtr ImageUtility::normalize(const ImagePtr& image) {
  if (!usable(image, "normalize")) return nullptr;
  if (image->orientation() != ImageOrientation::Up) return rotateFromOrientation(image, image->orientation());
  const tk::Size size = image->size();
  const tk::Rect rect = tk::Rect(0, 0, size.width, size.height).integral();
  return wrap(drawResampled(standardPixels(*image), rect.size, tk::AffineTransform::identity(), false,
                            InterpolationQuality::None, QImage::Format_RGBA8888_Premultiplied, "normalize"),
              1.0, ImageOrientation::Up, imageDefaultColorSpace(*image));
}

tk::AffineTransform ImageUtility::transformForOrientation(ImageOrientation orientation, const tk::Size& newSize) {
  const double W = newSize.width, H = newSize.height;
  tk::AffineTransform t;
  // Each step puts its translation and then its turn or mirror in front of what is there, so a point is
  // mirrored first, then turned, then moved.
  switch (orientation) {
    case ImageOrientation::Down:
    case ImageOrientation::DownMirrored: t = kHalfTurn.concat(tk::AffineTransform::makeTranslation(W, H)); break;
    case ImageOrientation::Left:
    case ImageOrientation::LeftMirrored:
      t = kQuarterCounterClockwise.concat(tk::AffineTransform::makeTranslation(0, H));
      break;
    case ImageOrientation::Right:
    case ImageOrientation::RightMirrored:
      t = kQuarterClockwise.concat(tk::AffineTransform::makeTranslation(W, 0));
      break;
    default: break;
  }
  switch (orientation) {
    case ImageOrientation::UpMirrored:
    case ImageOrientation::DownMirrored: t = kMirror.concat(tk::AffineTransform::makeTranslation(W, 0)).concat(t); break;
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
      t = kMirror.concat(tk::AffineTransform::makeTranslation(H, 0)).concat(t);
      break;
    default: break;
  }
  return t;
}

tk::AffineTransform ImageUtility::transformForOrientation(const tk::Image& image, const tk::Size& newSize) {
  return transformForOrientation(image.orientation(), newSize);
}

ImagePtr ImageUtility::croppedImage(const ImagePtr& image, const tk::Rect& rect) {
  if (!usable(image, "croppedImage")) return nullptr;
  const QRect cut = rect.toQt().toAlignedRect().intersected(image->pixels().rect());
  if (cut.isEmpty()) {
    CLog::Format("ImageUtility: croppedImage: (%g, %g, %g, %g) lies outside the picture", rect.origin.x, rect.origin.y,
                 rect.size.width, rect.size.height);
    return nullptr;
  }
  return wrap(image->pixels().copy(cut), 1.0, image->orientation(), image->colorSpaceName());
}

ImagePtr ImageUtility::croppedImageWithBorder(const ImagePtr& image, const tk::Rect& rect) {
  if (!usable(image, "croppedImageWithBorder")) return nullptr;
  const tk::Size size = image->size();
  if (rect.size.width <= size.width && rect.size.height <= size.height) return croppedImage(image, rect);
  const QImage source = standardPixels(*image);
  // The part of the picture to draw and where it goes.
  QRectF crop = rect.toQt();
  QPointF offset(0, 0);
  if (rect.size.width > size.width) {
    crop.setLeft(0);
    crop.setWidth(source.width());
    offset.setX(-rect.origin.x);
  }
  if (rect.size.height > size.height) {
    crop.setTop(0);
    crop.setHeight(source.height());
    offset.setY(-rect.origin.y);
  }
  const QRectF inside = crop.intersected(QRectF(source.rect()));
  return beginImageContext(rect.size, false, 1.0, [&](QPainter& painter) {
    painter.fillRect(QRectF(0, 0, rect.size.width + 1, rect.size.height + 1), Qt::black);
    if (inside.isEmpty()) return;
    const QRectF target(offset + (inside.topLeft() - crop.topLeft()), inside.size());
    painter.drawImage(target, source, inside);
  }, imageDefaultColorSpace(*image));
}

// ---- Resizing

tk::Size ImageUtility::resizedImageSizeForImageSize(const tk::Size& size, tk::ContentMode contentMode,
                                                    const tk::Size& bounds) {
  return PositioningUtility::resizedImageSizeForImageSize(size, contentMode, bounds);
}

ImagePtr ImageUtility::resizedImage(const ImagePtr& image, const tk::Size& newSize, InterpolationQuality quality) {
  if (!usable(image, "resizedImage")) return nullptr;
  return resizedImage(image, newSize, transformForOrientation(*image, newSize), swapsSides(image->orientation()),
                      quality);
}

ImagePtr ImageUtility::resizedImageWithContentMode(const ImagePtr& image, tk::ContentMode contentMode,
                                                   const tk::Size& bounds, InterpolationQuality quality) {
  if (!usable(image, "resizedImageWithContentMode")) return nullptr;
  return resizedImage(image, resizedImageSizeForImageSize(image->size(), contentMode, bounds), quality);
}

ImagePtr ImageUtility::resizedImage(const ImagePtr& image, const tk::Size& newSize, const tk::AffineTransform& transform,
                                    bool drawTransposed, InterpolationQuality quality) {
  if (!usable(image, "resizedImage")) return nullptr;
  // Whole blocks while the picture stays at least twice the size drawn; the resampling does the rest.
  const QSize from = image->pixels().size();
  const tk::Rect target = tk::Rect(0, 0, newSize.width, newSize.height).integral();
  const double drawnWidth = drawTransposed ? target.height() : target.width();
  const double drawnHeight = drawTransposed ? target.width() : target.height();
  const int factor = drawnWidth >= 1.0 && drawnHeight >= 1.0
                         ? int(std::floor(std::min(from.width() / drawnWidth, from.height() / drawnHeight) / 2.0))
                         : 1;
  const QImage linear = drawResampled(toLinearReduced(image->pixels(), factor), newSize, transform, drawTransposed, quality,
                                      QImage::Format_RGBA64_Premultiplied, "resizedImage");
  if (linear.isNull()) return nullptr;
  return wrap(fromLinear(linear), 1.0, ImageOrientation::Up, imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::resizedImage(const ImagePtr& image, const tk::Size& newSize, const tk::AffineTransform& transform,
                                    bool drawTransposed, InterpolationQuality quality, ImageOrientation orientation) {
  if (!usable(image, "resizedImage")) return nullptr;
  return wrap(drawResampled(standardPixels(*image), newSize, transform, drawTransposed, quality,
                            QImage::Format_RGBA8888_Premultiplied, "resizedImage"),
              1.0, orientation, imageDefaultColorSpace(*image));
}

ImagePtr ImageUtility::highQualityResizedImage(const ImagePtr& image, const tk::Size& newSize, bool useContext) {
  if (!usable(image, "highQualityResizedImage")) return nullptr;
  return highQualityResizedImage(image, newSize, transformForOrientation(*image, newSize),
                                 swapsSides(image->orientation()), useContext);
}

ImagePtr ImageUtility::highQualityResizedImageWithContentMode(const ImagePtr& image, tk::ContentMode contentMode,
                                                              const tk::Size& bounds, bool useContext) {
  if (!usable(image, "highQualityResizedImageWithContentMode")) return nullptr;
  return highQualityResizedImage(image, resizedImageSizeForImageSize(image->size(), contentMode, bounds), useContext);
}

ImagePtr ImageUtility::highQualityResizedImage(const ImagePtr& image, const tk::Size& newSize,
                                               const tk::AffineTransform& transform, bool drawTransposed,
                                               bool useContext) {
  if (useContext) return resizedImage(image, newSize, transform, drawTransposed, InterpolationQuality::High);
  return resizedImage(image, newSize, transform, drawTransposed, InterpolationQuality::High, ImageOrientation::Up);
}

// ---- Creation

ImagePtr ImageUtility::imageWithColor(const tk::Color* color, const tk::Size& size) {
  if (color == nullptr) {
    CLog::Line("ImageUtility: imageWithColor without a colour");
    return nullptr;
  }
  const QColor fill = color->toQt();
  return beginImageContext(size, false, 1.0, [&](QPainter& painter) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRectF(0, 0, size.width, size.height), fill);
  });
}

namespace {

// The text's size on one line: its advance (rounded up) by the font's line height.
tk::Size textSize(const QString& text, const tk::Font& font) {
  const QFontMetricsF metrics(font.qFont());
  return {std::ceil(metrics.horizontalAdvance(text)), font.lineHeight()};
}

void drawText(QPainter& painter, const QString& text, const tk::TextAttributes& attributes, const tk::Font& font,
              const QPointF& topLeft) {
  painter.setFont(font.qFont());
  painter.setPen(attributes.foregroundColor ? attributes.foregroundColor->toQt() : QColor(Qt::black));
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + font.ascender()), text);
}

}  // namespace

ImagePtr ImageUtility::imageWithText(const std::string& text, const tk::TextAttributes& attributes) {
  if (text.empty()) {
    CLog::Line("ImageUtility: imageWithText without text");
    return nullptr;
  }
  const QString string = QString::fromStdString(text);
  const tk::Font font = attributes.font.value_or(tk::Font());
  return beginImageContext(textSize(string, font), false, 0.0, [&](QPainter& painter) {
    drawText(painter, string, attributes, font, {0, 0});
  });
}

ImagePtr ImageUtility::imageWithText(const std::string& text, const tk::Rect& rect, const tk::TextAttributes& attributes) {
  if (text.empty()) {
    CLog::Line("ImageUtility: imageWithText without text");
    return nullptr;
  }
  const QString string = QString::fromStdString(text);
  const tk::Font font = attributes.font.value_or(tk::Font());
  const double height = textSize(string, font).height;
  return beginImageContext(rect.size, false, 0.0, [&](QPainter& painter) {
    drawText(painter, string, attributes, font, {rect.origin.x, rect.origin.y + (rect.size.height - height) / 2});
  });
}

// ---- Blur

ImagePtr ImageUtility::blur(const ImagePtr& image, unsigned radius) {
  if (radius == 0 || !image || image->isEmpty()) return image;
  // Radii beyond the picture's longer side change nothing more; the cap keeps the sums small.
  radius = std::min<unsigned>(radius, unsigned(CImage::kMaximumSide));
  const QImage& stored = image->pixels();
  const QImage::Format format = stored.format();
  const bool ownBytes = stored.depth() == 32 && stored.bytesPerLine() == 4 * qsizetype(stored.width()) &&
                        (format == QImage::Format_RGBA8888_Premultiplied || format == QImage::Format_ARGB32_Premultiplied ||
                         format == QImage::Format_RGBX8888 || format == QImage::Format_RGB32);
  QImage pixels;
  if (ownBytes) {
    pixels = stored.copy();
  } else {
    // Redrawn at its size in points, as stored (the orientation travels with the result).
    const tk::Size points(std::trunc(stored.width() / image->scale()), std::trunc(stored.height() / image->scale()));
    pixels = drawResampled(standardPixels(*image), points,
                           tk::AffineTransform::identity(), false, InterpolationQuality::None,
                           QImage::Format_RGBA8888_Premultiplied, "blur");
  }
  if (pixels.isNull()) return nullptr;
  const std::size_t w = std::size_t(pixels.width()), h = std::size_t(pixels.height());
  const std::size_t rowBytes = std::size_t(pixels.bytesPerLine());
  std::vector<std::uint32_t> line(std::max(w, h));
  std::uint8_t* bits = pixels.bits();
  for (std::size_t y = 0; y < h; ++y)
    for (int c = 0; c < 3; ++c) blurLine(bits + y * rowBytes + c, 4, w, radius, line);
  for (std::size_t x = 0; x < w; ++x)
    for (int c = 0; c < 3; ++c) blurLine(bits + x * 4 + c, rowBytes, h, radius, line);
  return wrap(pixels, ownBytes ? image->scale() : 1.0, image->orientation(), image->colorSpaceName());
}
