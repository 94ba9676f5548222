#pragma once

// Pieces several generators share (not part of CShaderPrograms): a source holding one text, the channel
// letters, the opening of the unit-square quad's vertex main(), and the test of numbers before they are written.

#include <cmath>

#include "graphics/CSource.h"

namespace QV::Shaders {

inline QV::Graphics::CSource Text(const char* text) {
  QV::Graphics::CSource source;
  source << text;
  return source;
}

inline constexpr char kRgba[] = "rgba";

inline constexpr char kMainStart[] =
    "\nvoid main()\n{\n    gl_Position = uModelViewProjectionMatrix * vec4(vaPosition, 0.0, 1.0);\n";

inline bool Finite(float value) { return std::isfinite(value); }

}  // namespace QV::Shaders
