#pragma once

// Conversions of whole rows of numbers.
//
// Halves are the 16 bits of IEEE 754 binary16 values (see CHalf for the rounding), held as std::uint16_t so
// that callers need neither a compiler's half type nor a vector library.

#include <cstddef>
#include <cstdint>

namespace QV::Foundation {

class CConvert {
public:
  // Converts count floats to halves. Fails with a log line, writing nothing, when a buffer is null and count
  // is not 0; a count of 0 succeeds without touching either buffer.
  static bool FloatToHalfFloat(const float* source, std::uint16_t* destination, std::size_t count);
  // In place: the halves of the first count floats are packed into the first half of the same buffer's
  // bytes (half i at byte 2 i); the rest of the buffer keeps what it held.
  static bool FloatToHalfFloat(float* buffer, std::size_t count);
};

}  // namespace QV::Foundation
