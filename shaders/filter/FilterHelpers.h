#pragma once

// Small helpers several filter sources share (not part of CShaderPrograms): the channel test of the generators
// and the index of a pixel in the row-major images of the reference filters.

#include <cstddef>

namespace QV::Shaders {

inline bool IsChannel(int channel) { return channel >= 0 && channel <= 3; }

inline std::size_t Index(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

}  // namespace QV::Shaders
