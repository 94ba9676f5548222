#include "foundation/CWhiteBalance.h"

#include "foundation/CLog.h"

#include <algorithm>
#include <cmath>

namespace QV::Foundation {

namespace {

using Vec3 = CWhiteBalance::Vec3;
using Mat3 = CWhiteBalance::Mat3;

// The number of pixels to read, or -1 (logged) when the size is negative or the buffer too short.
std::int64_t CheckedPixelCount(const char* caller, int width, int height, std::size_t available) {
  if (width < 0 || height < 0) {
    CLog::Format("CWhiteBalance::%s: invalid image size %d x %d", caller, width, height);
    return -1;
  }
  const std::int64_t count = static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height);
  if (static_cast<std::uint64_t>(count) > available) {
    CLog::Format("CWhiteBalance::%s: %d x %d image but only %zu pixels", caller, width, height, available);
    return -1;
  }
  return count;
}

// Component-wise reciprocal; components that are not positive (or NaN) give 0.
Vec3 Reciprocal(const Vec3& v) {
  auto r = [](float x) { return x > 0.0f ? 1.0f / x : 0.0f; };
  return Vec3(r(v.x), r(v.y), r(v.z));
}

Vec3 Maximum(const Vec3& a, const Vec3& b) {
  return Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

bool IsFinite(const Mat3& matrix) {
  return std::all_of(std::begin(matrix.m), std::end(matrix.m), [](float e) { return std::isfinite(e); });
}

bool Identity(Mat3& matrix) {
  matrix.Identity();
  return false;
}

// A float channel to a byte; NaN and negatives give 0.
unsigned char TruncateToByte(float v) {
  const float scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  return static_cast<unsigned char>(std::min(scaled, 255.0f));
}

}  // namespace

bool CWhiteBalance::GrayWorld(CColor::EIlluminant illuminant, bool, bool displayP3, int width, int height,
                              const PixelBuffer& pixels, Mat3& matrix) {
  const std::int64_t count = CheckedPixelCount("GrayWorld", width, height, pixels.size());
  if (count <= 0) return Identity(matrix);
  double r = 0.0, g = 0.0, b = 0.0;
  for (std::int64_t i = 0; i < count; ++i) {
    const Vec3& p = pixels[static_cast<std::size_t>(i)];
    r += p.x;
    g += p.y;
    b += p.z;
  }
  const double n = static_cast<double>(count);
  const Vec3 mean(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n));
  return ChromaticAdaptationMatrix(mean, illuminant, displayP3, matrix);
}

bool CWhiteBalance::MaxGray(CColor::EIlluminant illuminant, bool, bool displayP3, int width, int height,
                            const PixelBuffer& pixels, Mat3& matrix) {
  const std::int64_t count = CheckedPixelCount("MaxGray", width, height, pixels.size());
  if (count <= 0) return Identity(matrix);
  Vec3 maximum(0.0f, 0.0f, 0.0f);
  for (std::int64_t i = 0; i < count; ++i) maximum = Maximum(maximum, pixels[static_cast<std::size_t>(i)]);
  return ChromaticAdaptationMatrix(maximum, illuminant, displayP3, matrix);
}

bool CWhiteBalance::LSRS(CColor::EIlluminant illuminant, bool, bool displayP3, bool smallTiles, int width,
                         int height, const PixelBuffer& pixels, Mat3& matrix) {
  const std::int64_t count = CheckedPixelCount("LSRS", width, height, pixels.size());
  if (count <= 0) return Identity(matrix);

  // Tiles are laid from the last rows upwards and from the first column rightwards, so the partial tiles
  // fall on the first rows and the last columns.
  const std::int64_t d = LSRSTileDimension(smallTiles, width, height);
  Vec3 A(0.0f, 0.0f, 0.0f);
  Vec3 B(0.0f, 0.0f, 0.0f);
  for (std::int64_t bottom = height; bottom > 0; bottom -= d) {
    const std::int64_t top = std::max<std::int64_t>(bottom - d, 0);
    for (std::int64_t left = 0; left < width; left += d) {
      const std::int64_t right = std::min<std::int64_t>(left + d, width);
      Vec3 maximum(0.0f, 0.0f, 0.0f);
      Vec3 sum(0.0f, 0.0f, 0.0f);
      for (std::int64_t y = top; y < bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * width);
        for (std::int64_t x = left; x < right; ++x) {
          const Vec3& p = pixels[row + static_cast<std::size_t>(x)];
          maximum = Maximum(maximum, p);
          sum += p;
        }
      }
      A += sum * Reciprocal(maximum);
      B += sum;
    }
  }
  return ChromaticAdaptationMatrix(B * Reciprocal(A), illuminant, displayP3, matrix);
}

bool CWhiteBalance::LSRS(CColor::EIlluminant illuminant, bool, bool displayP3, const PixelBuffer& tileMaxima,
                         const PixelBuffer& tileSums, Mat3& matrix) {
  if (tileMaxima.size() != tileSums.size()) {
    CLog::Format("CWhiteBalance::LSRS: %zu tile maxima but %zu tile sums; using the common tiles",
                 tileMaxima.size(), tileSums.size());
  }
  const std::size_t tiles = std::min(tileMaxima.size(), tileSums.size());
  if (tiles == 0) return Identity(matrix);
  Vec3 A(0.0f, 0.0f, 0.0f);
  Vec3 B(0.0f, 0.0f, 0.0f);
  for (std::size_t t = 0; t < tiles; ++t) {
    A += tileSums[t] * Reciprocal(tileMaxima[t]);
    B += tileSums[t];
  }
  return ChromaticAdaptationMatrix(B * Reciprocal(A), illuminant, displayP3, matrix);
}

int CWhiteBalance::LSRSTileDimension(bool smallTiles, int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  const std::int64_t area = static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height);
  const float k = smallTiles ? 2.75f : 22.5f;
  const float edge = std::floor(std::sqrt(static_cast<float>(area) / k) + 0.5f);
  return std::max(static_cast<int>(edge), 1);
}

void CWhiteBalance::SourceIlluminant(const Vec3& estimate, CColor::EIlluminant illuminant, bool displayP3,
                                     Vec3& xyz) {
  Vec3 white;
  if (displayP3) {
    CColor::LinearDisplayP3ToXYZ(illuminant, estimate, white);
  } else {
    CColor::LinearRGBToXYZ(illuminant, estimate, white);
  }
  CColor::XYZtoXYZWithModifiedY(illuminant, white, 1.0f, xyz);
}

bool CWhiteBalance::ChromaticAdaptationMatrix(const Vec3& estimate, CColor::EIlluminant illuminant,
                                              bool displayP3, Mat3& matrix) {
  // No light at all (a black image) carries no colour cast.
  if (estimate.x == 0.0f && estimate.y == 0.0f && estimate.z == 0.0f) return Identity(matrix);
  Vec3 source;
  SourceIlluminant(estimate, illuminant, displayP3, source);
  const Mat3 adaptation = CColor::ChromaticAdaptationMatrix(source, CColor::XYZReference(illuminant));
  if (!IsFinite(adaptation)) return Identity(matrix);
  matrix = adaptation;
  return true;
}

bool CWhiteBalance::UCharToCVector3fBuffer(bool encoded, int width, int height, const unsigned char* rgba,
                                           PixelBuffer& pixels) {
  if (width < 0 || height < 0) {
    CLog::Format("CWhiteBalance::UCharToCVector3fBuffer: invalid image size %d x %d", width, height);
    pixels.clear();
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count > 0 && rgba == nullptr) {
    CLog::Line("CWhiteBalance::UCharToCVector3fBuffer: no pixels given");
    pixels.clear();
    return false;
  }
  pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = rgba + 4 * i;
    const Vec3 value(static_cast<float>(p[0]) * 0.003921569f, static_cast<float>(p[1]) * 0.003921569f,
                     static_cast<float>(p[2]) * 0.003921569f);
    if (encoded) {
      CColor::NonlinearToLinearToneCurve(false, false, value, pixels[i]);
    } else {
      pixels[i] = value;
    }
  }
  return true;
}

bool CWhiteBalance::Balance(CColor::EIlluminant illuminant, bool encodedOutput, bool displayP3Output,
                            const Vec3& sourceWhite, int width, int height, const PixelBuffer& pixels,
                            unsigned char* rgba) {
  const std::int64_t count = CheckedPixelCount("Balance", width, height, pixels.size());
  if (count <= 0) return false;
  if (rgba == nullptr) {
    CLog::Line("CWhiteBalance::Balance: no output buffer");
    return false;
  }
  const Mat3 adaptation = CColor::ChromaticAdaptationMatrix(sourceWhite, CColor::XYZReference(illuminant));
  if (!IsFinite(adaptation)) {
    CLog::Line("CWhiteBalance::Balance: the source white cannot be adapted");
    return false;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    Vec3 xyz;
    CColor::LinearRGBToXYZ(illuminant, pixels[static_cast<std::size_t>(i)], xyz);
    xyz = adaptation * xyz;
    Vec3 colour;
    if (displayP3Output) {
      if (encodedOutput) {
        CColor::XYZToDisplayP3(false, illuminant, xyz, colour);
      } else {
        CColor::XYZToLinearDisplayP3(illuminant, xyz, colour);
      }
    } else if (encodedOutput) {
      CColor::XYZToSRGB(false, false, illuminant, xyz, colour);
    } else {
      CColor::XYZToLinearRGB(false, illuminant, xyz, colour);
    }
    unsigned char* out = rgba + 4 * i;
    out[0] = TruncateToByte(colour.x);
    out[1] = TruncateToByte(colour.y);
    out[2] = TruncateToByte(colour.z);
    out[3] = 255;
  }
  return true;
}

}  // namespace QV::Foundation
