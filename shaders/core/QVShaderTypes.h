#pragma once

// The two enumerations every generator of the shader library takes. Their values index the keyword tables
// of CShaderProgramsTables, so they are fixed: never reorder or insert.

#include <cstdint>

namespace QV::Shaders {

// Precision qualifier written into generated text: 0 lowp, 1 mediump, 2 highp.
enum class EShaderPrecision : std::int32_t { Lowp = 0, Mediump = 1, Highp = 2 };

// Data a program reads and writes: 0 float (sampler2D, vec4 result), 1 int (isampler2D, ivec4), 2 unsigned
// int (usampler2D, uvec4).
enum class EShaderDataType : std::int32_t { Float = 0, Int = 1, UInt = 2 };

}  // namespace QV::Shaders
