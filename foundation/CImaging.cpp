#include "foundation/CImaging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/CLog.h"

namespace QV::Foundation {

namespace {

constexpr double kPi = 3.141592653589793;

// Where output pixel (X, Y) of the upright image reads the stored image: x = xX·X + xY·Y + x0 and
// y = yX·X + yY·Y + y0, for a stored image of w × h.
struct SOrientationMap {
  long long xX, xY, x0, yX, yY, y0;
};

SOrientationMap OrientationMap(EImageOrientation orientation, long long w, long long h) {
  switch (orientation) {
    case EImageOrientation::Down: return {-1, 0, w - 1, 0, -1, h - 1};
    case EImageOrientation::Left: return {0, -1, w - 1, 1, 0, 0};
    case EImageOrientation::Right: return {0, 1, 0, -1, 0, h - 1};
    case EImageOrientation::UpMirrored: return {-1, 0, w - 1, 0, 1, 0};
    case EImageOrientation::DownMirrored: return {1, 0, 0, 0, -1, h - 1};
    case EImageOrientation::LeftMirrored: return {0, 1, 0, 1, 0, 0};
    case EImageOrientation::RightMirrored: return {0, -1, w - 1, -1, 0, h - 1};
    case EImageOrientation::Up:
    default: return {1, 0, 0, 0, 1, 0};
  }
}

EImageOrientation UsableOrientation(EImageOrientation orientation, const char* operation) {
  if (IsValidImageOrientation(orientation)) return orientation;
  CLog::Format("CImaging::%s: invalid image orientation %d, taken as up", operation, static_cast<int>(orientation));
  return EImageOrientation::Up;
}

void CopyDescription(const CImage& from, CImage& to) {
  to.SetColorSpace(from.ColorSpace());
  to.SetBitmapInfo(from.BitmapInfo());
}

// The stored pixels moved so that the image reads upright; exact.
CImage Upright(const CImage& image, EImageOrientation orientation) {
  const bool swap = ImageOrientationSwapsSides(orientation);
  const std::uint32_t width = swap ? image.Height() : image.Width();
  const std::uint32_t height = swap ? image.Width() : image.Height();
  CImage result(width, height, image.Format());
  if (result.Empty()) return result;
  CopyDescription(image, result);
  const unsigned bpp = image.BytesPerPixel();
  if (orientation == EImageOrientation::Up) {
    for (std::uint32_t y = 0; y < height; ++y) std::memcpy(result.Row(y), image.Row(y), std::size_t(width) * bpp);
    return result;
  }
  const SOrientationMap m = OrientationMap(orientation, image.Width(), image.Height());
  for (std::uint32_t Y = 0; Y < height; ++Y) {
    std::uint8_t* out = result.Row(Y);
    for (std::uint32_t X = 0; X < width; ++X, out += bpp) {
      const long long x = m.xX * X + m.xY * Y + m.x0;
      const long long y = m.yX * X + m.yY * Y + m.y0;
      std::memcpy(out, image.Pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), bpp);
    }
  }
  return result;
}

std::uint8_t ToByte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

// Sums the weighted taps of one output pixel. RGBA colours are weighted by their alpha, so transparent
// pixels lend no colour to their neighbours; an output pixel that ends up fully transparent is zero.
class CPixelAccumulator {
public:
  explicit CPixelAccumulator(CImage::EFormat format) : m_rgba(format == CImage::EFormat::RGBA8) {}

  void Add(const std::uint8_t* pixel, double weight) {
    if (!m_rgba) {
      m_sum[0] += weight * pixel[0];
      return;
    }
    const double alphaWeight = weight * pixel[3];
    m_sum[0] += alphaWeight * pixel[0];
    m_sum[1] += alphaWeight * pixel[1];
    m_sum[2] += alphaWeight * pixel[2];
    m_sum[3] += alphaWeight;
  }
  // total: the weight the taps would have had over a fully covered pixel.
  void Store(std::uint8_t* out, double total) const {
    if (!m_rgba) {
      out[0] = ToByte(m_sum[0] / total);
      return;
    }
    if (m_sum[3] <= 0.0) {
      std::memset(out, 0, 4);
      return;
    }
    for (int c = 0; c < 3; ++c) out[c] = ToByte(m_sum[c] / m_sum[3]);
    out[3] = ToByte(m_sum[3] / total);
  }

private:
  bool m_rgba;
  double m_sum[4] = {0.0, 0.0, 0.0, 0.0};
};

// The source pixels an output pixel covers along one axis, with their shares of its width.
struct SAxisTaps {
  std::uint32_t first = 0;
  std::vector<double> weights;
};

std::vector<SAxisTaps> AreaTaps(std::uint32_t sourceSize, std::uint32_t targetSize) {
  std::vector<SAxisTaps> taps(targetSize);
  const double step = double(sourceSize) / targetSize;
  for (std::uint32_t i = 0; i < targetSize; ++i) {
    const double begin = i * step;
    const double end = std::min((i + 1) * step, double(sourceSize));
    std::uint32_t j = std::min(static_cast<std::uint32_t>(begin), sourceSize - 1);
    taps[i].first = j;
    for (; j < sourceSize && j < end; ++j) {
      const double overlap = std::min(end, j + 1.0) - std::max(begin, double(j));
      if (overlap > 0.0) taps[i].weights.push_back(overlap / step);
      else if (taps[i].weights.empty()) ++taps[i].first;
    }
  }
  return taps;
}

// Area-averaged resampling to another size (the image is already upright).
CImage Resample(const CImage& image, std::uint32_t width, std::uint32_t height) {
  if (width == image.Width() && height == image.Height()) return Upright(image, EImageOrientation::Up);
  CImage result(width, height, image.Format());
  if (result.Empty()) return result;
  CopyDescription(image, result);
  const std::vector<SAxisTaps> columns = AreaTaps(image.Width(), width);
  const std::vector<SAxisTaps> rows = AreaTaps(image.Height(), height);
  const unsigned bpp = image.BytesPerPixel();
  for (std::uint32_t Y = 0; Y < height; ++Y) {
    const SAxisTaps& row = rows[Y];
    std::uint8_t* out = result.Row(Y);
    for (std::uint32_t X = 0; X < width; ++X, out += bpp) {
      const SAxisTaps& column = columns[X];
      CPixelAccumulator sum(image.Format());
      for (std::size_t r = 0; r < row.weights.size(); ++r) {
        const std::uint8_t* in = image.Pixel(column.first, static_cast<std::uint32_t>(row.first + r));
        for (std::size_t c = 0; c < column.weights.size(); ++c, in += bpp)
          sum.Add(in, row.weights[r] * column.weights[c]);
      }
      sum.Store(out, 1.0);
    }
  }
  return result;
}

std::uint32_t BoundingSide(double side) {
  // A side within rounding noise of a whole number is that number; otherwise the box must cover it.
  const double nearest = std::round(side);
  const double whole = std::abs(side - nearest) < 1e-4 ? nearest : std::ceil(side);
  return static_cast<std::uint32_t>(std::max(whole, 1.0));
}

}  // namespace

CImage CImaging::Rotate(const CImage& image, float angle) {
  if (image.Empty()) {
    CLog::Line("CImaging::Rotate: empty image");
    return {};
  }
  if (!std::isfinite(angle)) {
    CLog::Line("CImaging::Rotate: the angle is not a number");
    return {};
  }
  const CImage upright = Upright(image, UsableOrientation(image.Orientation(), "Rotate"));
  if (upright.Empty()) return upright;

  // Quarter turns move whole pixels.
  const double quarters = double(angle) / (kPi / 2.0);
  const double nearestQuarter = std::round(quarters);
  if (std::abs(quarters - nearestQuarter) < 1e-6) {
    static constexpr EImageOrientation kTurns[4] = {EImageOrientation::Up, EImageOrientation::Right,
                                                    EImageOrientation::Down, EImageOrientation::Left};
    const long long turn = static_cast<long long>(std::fmod(nearestQuarter, 4.0));
    return Upright(upright, kTurns[(turn + 4) % 4]);
  }

  const double w = upright.Width(), h = upright.Height();
  const double cosine = std::cos(double(angle)), sine = std::sin(double(angle));
  const std::uint32_t width = BoundingSide(std::abs(w * cosine) + std::abs(h * sine));
  const std::uint32_t height = BoundingSide(std::abs(w * sine) + std::abs(h * cosine));
  CImage result(width, height, upright.Format());
  if (result.Empty()) return result;
  CopyDescription(upright, result);

  const unsigned bpp = upright.BytesPerPixel();
  const long long sourceWidth = upright.Width(), sourceHeight = upright.Height();
  for (std::uint32_t Y = 0; Y < height; ++Y) {
    std::uint8_t* out = result.Row(Y);
    for (std::uint32_t X = 0; X < width; ++X, out += bpp) {
      // Turn the output pixel's centre back by the angle (rows run downwards, so a positive angle turns
      // clockwise on screen) and read the source bilinearly; outside the source is empty.
      const double u = X + 0.5 - width / 2.0, v = Y + 0.5 - height / 2.0;
      const double sx = u * cosine + v * sine + w / 2.0 - 0.5;
      const double sy = -u * sine + v * cosine + h / 2.0 - 0.5;
      const double fx0 = std::floor(sx), fy0 = std::floor(sy);
      const double fx = sx - fx0, fy = sy - fy0;
      const long long x0 = static_cast<long long>(fx0), y0 = static_cast<long long>(fy0);
      CPixelAccumulator sum(upright.Format());
      for (int dy = 0; dy < 2; ++dy) {
        const long long y = y0 + dy;
        if (y < 0 || y >= sourceHeight) continue;
        for (int dx = 0; dx < 2; ++dx) {
          const long long x = x0 + dx;
          if (x < 0 || x >= sourceWidth) continue;
          const double weight = (dx ? fx : 1.0 - fx) * (dy ? fy : 1.0 - fy);
          sum.Add(upright.Pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), weight);
        }
      }
      sum.Store(out, 1.0);
    }
  }
  return result;
}

CImage CImaging::ScaleAndAutoRotate(const CImage& image, float maximumWidth, float maximumHeight) {
  if (image.Empty()) {
    CLog::Line("CImaging::ScaleAndAutoRotate: empty image");
    return {};
  }
  if (!(maximumWidth > 0.0f) || !(maximumHeight > 0.0f)) {
    CLog::Line("CImaging::ScaleAndAutoRotate: the maximum size must be positive");
    return {};
  }
  const EImageOrientation orientation = UsableOrientation(image.Orientation(), "ScaleAndAutoRotate");

  const double w = image.Width(), h = image.Height();
  std::uint32_t width = image.Width(), height = image.Height();
  if (w > maximumWidth || h > maximumHeight) {
    // Fit both maxima: the limiting side decides the scale.
    const double scale = std::min(double(maximumWidth) / w, double(maximumHeight) / h);
    const auto side = [](double scaled, float maximum) {
      const double limited = std::min(std::round(scaled), std::floor(double(maximum)));
      return static_cast<std::uint32_t>(std::max(limited, 1.0));
    };
    width = side(w * scale, maximumWidth);
    height = side(h * scale, maximumHeight);
  }

  const CImage upright = Upright(image, orientation);
  if (upright.Empty()) return upright;
  if (ImageOrientationSwapsSides(orientation)) std::swap(width, height);
  return Resample(upright, width, height);
}

CImage CImaging::TurnUpright(const CImage& image) {
  if (image.Empty()) return {};
  return Upright(image, UsableOrientation(image.Orientation(), "TurnUpright"));
}

CImage CImaging::FlipVertically(const CImage& image) {
  if (image.Empty()) return {};
  CImage result(image.Width(), image.Height(), image.Format());
  if (result.Empty()) return result;
  CopyDescription(image, result);
  result.SetOrientation(image.Orientation());
  const std::size_t rowBytes = std::size_t(image.Width()) * image.BytesPerPixel();
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    std::memcpy(result.Row(image.Height() - 1 - y), image.Row(y), rowBytes);
  return result;
}

namespace {

// Whether 8-bit pixels of the format can be read by the bitmap info.
bool BitmapInfoFitsFormat(std::uint32_t info, CImage::EFormat format) {
  if ((info & CBitmapInfo::FloatComponents) != 0) return false;
  if ((info & CBitmapInfo::PixelFormatMask) != CBitmapInfo::PixelFormatPacked) return false;
  const std::uint32_t order = info & CBitmapInfo::ByteOrderMask;
  if (order != CBitmapInfo::ByteOrderDefault && order != CBitmapInfo::ByteOrder32Little &&
      order != CBitmapInfo::ByteOrder32Big)
    return false;
  if ((info & ~(CBitmapInfo::AlphaInfoMask | CBitmapInfo::FloatComponents | CBitmapInfo::ByteOrderMask |
                CBitmapInfo::PixelFormatMask)) != 0)
    return false;
  const std::uint32_t alpha = info & CBitmapInfo::AlphaInfoMask;
  if (format == CImage::EFormat::Grey8)
    return alpha == CBitmapInfo::AlphaNone || alpha == CBitmapInfo::AlphaOnly;
  return alpha >= CBitmapInfo::AlphaPremultipliedLast && alpha <= CBitmapInfo::AlphaNoneSkipFirst;
}

}  // namespace

CImage CImaging::ChangeBitmapInfo(const CImage& image, std::uint32_t bitmapInfo) {
  if (image.Empty()) return {};
  const std::uint32_t info = (image.BitmapInfo() & ~CBitmapInfo::PixelFormatMask) | bitmapInfo;
  if (!BitmapInfoFitsFormat(info, image.Format())) {
    CLog::Format("CImaging::ChangeBitmapInfo: bitmap info 0x%x does not fit %u-byte pixels", info,
                 image.BytesPerPixel());
    return {};
  }
  CImage result = image;
  result.SetBitmapInfo(info);
  return result;
}

bool CImaging::P3(std::string_view colorSpaceName) {
  return !colorSpaceName.empty() && colorSpaceName == CColorSpaceName::DisplayP3;
}

std::string_view CImaging::LinearColorSpaceName(bool displayP3, unsigned long componentCount) {
  switch (componentCount) {
    case 1: return displayP3 ? CColorSpaceName::GreyGamma22 : CColorSpaceName::LinearGrey;
    case 3: return displayP3 ? CColorSpaceName::LinearDisplayP3 : CColorSpaceName::LinearSRGB;
    default: return CColorSpaceName::GenericLinearRGB;
  }
}

std::string_view CImaging::LinearColorSpaceName(std::string_view colorSpaceName, unsigned long componentCount) {
  return LinearColorSpaceName(P3(colorSpaceName), componentCount);
}

std::string_view CImaging::LinearColorSpaceName(const char* colorSpaceName, unsigned long componentCount) {
  return LinearColorSpaceName(std::string_view(colorSpaceName != nullptr ? colorSpaceName : ""), componentCount);
}

CImage ScaleAndAutoRotate(const CImage& image, float maximumWidth, float maximumHeight) {
  return CImaging::ScaleAndAutoRotate(image, maximumWidth, maximumHeight);
}

CImage TurnUpright(const CImage& image) { return CImaging::TurnUpright(image); }

CImage FlipVertically(const CImage& image) { return CImaging::FlipVertically(image); }

CImage ChangeBitmapInfo(const CImage& image, std::uint32_t bitmapInfo) {
  return CImaging::ChangeBitmapInfo(image, bitmapInfo);
}

std::string_view LinearColorSpaceName(std::string_view colorSpaceName, unsigned long componentCount) {
  return CImaging::LinearColorSpaceName(colorSpaceName, componentCount);
}

}  // namespace QV::Foundation
