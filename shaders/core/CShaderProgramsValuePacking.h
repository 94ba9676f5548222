#pragma once

// Moving real values through 8-bit channels: GLSL functions that pack a float into two, three or four bytes
// of a colour (and back), or a pair of floats into four bytes, optionally mapping a value range onto [0, 1]
// first. One of the groups of CShaderPrograms (shaders/core/QVShaderPrograms.h).
//
// A byte is the channel value b / 255 with b an integer in [0, 255], the most significant byte first. Every
// function name is a fixed stem followed by the caller's suffix, so several variants fit in one program. The
// range (0, 1), and any range of zero width, selects the plain form; any other range the scaling form, which
// maps [lower, upper] onto [0, 1] (clamping) before packing and back after unpacking. A range whose bounds or
// reciprocal width are not finite numbers has no text: the result is empty, with a log line.

#include <string>

#include "graphics/CSource.h"
#include "math/CVector.h"

namespace QV::Shaders {

struct CShaderProgramsValuePacking {
  // (-range, range + range / m) with m = 2^(4 bytes - 1) - 1: the packed codes then put 0 exactly on code m.
  static QV::Math::CVector2<float> PackRange(int bytes, float range);

  // vecN packFloatToBytesN<suffix>(float v), or scaleAndPackFloatToBytesN<suffix> for a scaling range, N = 2,
  // 3 or 4. Another byte count gives the four-byte plain form for a plain range and nothing (logged) for a
  // scaling one.
  static QV::Graphics::CSource PackFloatToBytes(int bytes, const QV::Math::CVector2<float>& range,
                                                const std::string& suffix);
  // float unpackBytesNToFloat<suffix>(vecN v), or unpackAndScaleBytesNToFloat<suffix>; N = 2 or 3, any other
  // count reads four bytes.
  static QV::Graphics::CSource UnpackBytesToFloat(int bytes, const QV::Math::CVector2<float>& range,
                                                  const std::string& suffix);
  // vec4 packVec2ToBytes4<suffix>(vec2 v) (or scaleAndPackVec2ToBytes4<suffix>): the high and low bytes of
  // the first value in x and y, of the second in z and w.
  static QV::Graphics::CSource PackVec2ToFourBytes(const QV::Math::CVector2<float>& range, const std::string& suffix);
  // vec2 unpackBytes2ToFloat<suffix>(vec4 v) (or unpackAndScaleBytes2ToFloat<suffix>), the inverse; it
  // overloads the scalar two-byte unpacker, which takes a vec2.
  static QV::Graphics::CSource UnpackFourBytesToVec2(const QV::Math::CVector2<float>& range,
                                                     const std::string& suffix);
};

}  // namespace QV::Shaders
