#pragma once

// IEEE 754 half precision (binary16) held as its 16 bits.
//
// The libraries store and upload tables as half floats but must not depend on a compiler's _Float16 or on
// a vector library, so the conversion is done on the bits here: float to half rounds to nearest, ties to
// even, overflows to infinity, keeps subnormals, signed zeros and NaN (as a quiet NaN).

#include <cstdint>

namespace QV::Foundation {

class CHalf {
public:
  static std::uint16_t FromFloat(float value);
  static float ToFloat(std::uint16_t half);
};

}  // namespace QV::Foundation
