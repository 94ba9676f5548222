#pragma once

// Vibrancy: a saturation change that depends on how saturated a colour already is, as the GLSL function
// "vec3 Vibrancy(vec3 c)" in three methods, and the program that applies only it. One group of
// CShaderPrograms (shaders/core/QVShaderPrograms.h).

#include <cstdint>

#include "graphics/CSource.h"
#include "graphics/GraphicsDeclarations.h"
#include "shaders/core/QVShaderTypes.h"

namespace QV::Shaders {

// With v the strength:
//  0 the components are pushed away from (v > 0) or pulled toward (v < 0) the largest one, by 3 v times
//    the distance of the largest from the mean;
//  1 mixed from the luma by 1 + v (1 - sign(v) chroma): positive v saturates dull colours most, negative v
//    dulls saturated colours most;
//  2 mixed from the luma by 1 + v (1 - luma of the part above the luma);
//  3 none (no function).
enum class EVibrancyMethod : std::int32_t { Intensity = 0, Chroma = 1, LumaMask = 2, None = 3 };

struct CShaderProgramsVibrancy {
  // The function text; uniform takes the strength from "uniform float uVibrancy" (declared by the program),
  // otherwise the strength is written in. Method 3 and unknown methods give empty text.
  static QV::Graphics::CSource FragmentShaderFunctionVibrancyString(EVibrancyMethod method, bool uniform,
                                                                    float strength);
  // img0 -> vec4(Vibrancy(rgb), alpha), the strength written in. Methods other than 0 to 2 are refused with
  // a log line.
  static void CreateColorMiscShader(QV::Graphics::IShaderProgram*& program, EVibrancyMethod method, float strength,
                                    int varyingLimit, EShaderPrecision precision);
};

}  // namespace QV::Shaders
