#pragma once

// Bytes as the foundation's colour code reads them: a byte b stands for b * kByteToUnit (1/255 rounded to a
// float), and a byte pixel for the colour of its first three bytes.

#include "foundation/CColor.h"

namespace QV::Foundation {

inline constexpr float kByteToUnit = 0.003921569f;

inline CColor::Vec3 ByteColour(const unsigned char* pixel) {
  return CColor::Vec3(pixel[0] * kByteToUnit, pixel[1] * kByteToUnit, pixel[2] * kByteToUnit);
}

}  // namespace QV::Foundation
