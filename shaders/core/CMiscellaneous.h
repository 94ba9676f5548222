#pragma once

// Processor-side encoding of a real value into four 8-bit RGBA channels (as channel values b / 255 in
// [0, 1]) and decoding back, matching how shaders read such texels. Static functions, no state.

#include "math/CVector.h"

namespace QV::Shaders {

struct CMiscellaneous {
  // The bytes of value in base 256, most significant first: value in [0, 1), or in [0, 2) with
  // doubleRange (each channel then worth half as much). A value of 1 (2 with doubleRange) wraps to zeros. A
  // channel just below a carry may round up to 256 / 255; decoding still returns the value.
  static QV::Math::CVector4<double> EncodeFloatToRGBA(double value, bool doubleRange);
  // The inverse: channel values rounded to bytes and weighted 2^-8 ... 2^-32 (2^-7 ... 2^-31 with
  // doubleRange). Encoding then decoding returns a value to within 2^-32.
  static double DecodeRGBAToFloat(const QV::Math::CVector4<double>& rgba, bool doubleRange);
};

}  // namespace QV::Shaders
