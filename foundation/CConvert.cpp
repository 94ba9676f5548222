#include "foundation/CConvert.h"

#include "foundation/CHalf.h"
#include "foundation/CLog.h"

#include <cstring>

namespace QV::Foundation {

bool CConvert::FloatToHalfFloat(const float* source, std::uint16_t* destination, std::size_t count) {
  if (count == 0) return true;
  if (source == nullptr || destination == nullptr) {
    CLog::Line("CConvert::FloatToHalfFloat: refused a null buffer");
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) destination[i] = CHalf::FromFloat(source[i]);
  return true;
}

bool CConvert::FloatToHalfFloat(float* buffer, std::size_t count) {
  if (count == 0) return true;
  if (buffer == nullptr) {
    CLog::Line("CConvert::FloatToHalfFloat: refused a null buffer");
    return false;
  }
  // Going forwards, half i (bytes 2i, 2i + 1) never lands on a float not yet read (bytes 4j with j > i).
  unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer);
  for (std::size_t i = 0; i < count; ++i) {
    float value;
    std::memcpy(&value, bytes + 4 * i, sizeof value);
    const std::uint16_t half = CHalf::FromFloat(value);
    std::memcpy(bytes + 2 * i, &half, sizeof half);
  }
  return true;
}

}  // namespace QV::Foundation
