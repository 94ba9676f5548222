#pragma once

// Estimates the colour of the light in an image and turns the estimate into a Bradford chromatic-adaptation
// matrix (applied to XYZ) that takes the estimated white to the reference white D50 or D65. Estimates:
// grey world (mean), max grey (per-channel maximum) and LSRS (local surface reflectance statistics over
// square tiles). Also converts 8-bit RGBA images to float buffers and writes a balanced buffer back.
//
// Pixel buffers hold one RGB triple per pixel, rows one after another, in linear light (sRGB primaries, or
// Display P3 where a function's displayP3 flag says so). Pixel counts are 64-bit.
//
// An image with nothing to balance (no pixels, no light) gives the identity matrix and false; a buffer
// shorter than width x height is refused with a log line, never read past its end.

#include "foundation/CColor.h"

#include <cstdint>
#include <vector>

namespace QV::Foundation {

class CWhiteBalance {
public:
  using Vec3 = QV::Math::CVector3<float>;
  using Mat3 = QV::Math::CMatrix3<float>;
  using PixelBuffer = std::vector<Vec3>;

  // The second argument of the estimators is not used. Each writes the adaptation matrix; false means the
  // identity was written because there was nothing to balance.
  static bool GrayWorld(CColor::EIlluminant illuminant, bool unused, bool displayP3, int width, int height,
                        const PixelBuffer& pixels, Mat3& matrix);
  static bool MaxGray(CColor::EIlluminant illuminant, bool unused, bool displayP3, int width, int height,
                      const PixelBuffer& pixels, Mat3& matrix);
  static bool LSRS(CColor::EIlluminant illuminant, bool unused, bool displayP3, bool smallTiles, int width,
                   int height, const PixelBuffer& pixels, Mat3& matrix);
  // The same from per-tile maxima and sums computed elsewhere (the GPU), one entry per tile.
  static bool LSRS(CColor::EIlluminant illuminant, bool unused, bool displayP3, const PixelBuffer& tileMaxima,
                   const PixelBuffer& tileSums, Mat3& matrix);

  // The LSRS tile edge in pixels, round(sqrt(width * height / k)) with k = 2.75 when smallTiles is set and
  // 22.5 otherwise; at least 1 so that tiling always advances.
  static int LSRSTileDimension(bool smallTiles, int width, int height);

  // XYZ of the estimated white (linear RGB), scaled to Y = 1.
  static void SourceIlluminant(const Vec3& estimate, CColor::EIlluminant illuminant, bool displayP3, Vec3& xyz);
  // The matrix taking the estimated white to the reference white. False, with the identity written, when
  // the estimate has no usable white (the adaptation would not be finite).
  static bool ChromaticAdaptationMatrix(const Vec3& estimate, CColor::EIlluminant illuminant, bool displayP3,
                                        Mat3& matrix);

  // RGBA bytes to RGB floats (b / 255), decoded with the sRGB curve when encoded is set. The buffer is
  // resized to width x height; false (buffer emptied) for a null source or a negative size.
  static bool UCharToCVector3fBuffer(bool encoded, int width, int height, const unsigned char* rgba,
                                     PixelBuffer& pixels);

  // Adapts every pixel (read as linear sRGB) from sourceWhite (XYZ) to the reference white and writes RGBA
  // bytes (alpha 255) in sRGB or Display P3, encoded or linear. Writes nothing and returns false for an
  // empty size, a null output or a buffer shorter than width x height.
  static bool Balance(CColor::EIlluminant illuminant, bool encodedOutput, bool displayP3Output,
                      const Vec3& sourceWhite, int width, int height, const PixelBuffer& pixels,
                      unsigned char* rgba);
};

}  // namespace QV::Foundation
