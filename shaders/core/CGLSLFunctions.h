#pragma once

// The few GLSL built-ins that CPU code needs with the GPU's exact meaning, so that a value computed on the
// CPU for a pass agrees with what a shader would compute.

namespace QV::Shaders {

struct CGLSLFunctions {
  // a + (b − a) t, as GLSL's mix.
  static constexpr float mix(float a, float b, float t) { return a + (b - a) * t; }
  static constexpr double mix(double a, double b, double t) { return a + (b - a) * t; }
};

}  // namespace QV::Shaders
