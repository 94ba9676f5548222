#pragma once

// GLSL built-ins on the CPU with the GPU's meaning, so that a value computed on the CPU for a pass agrees with
// what a shader would compute, and CPU mirrors of shader arithmetic read like the shader text. Single
// precision, over float and the float vectors of the math library, vector functions working per component.
// Where GLSL leaves an edge open the behaviour here is fixed and stated: clamp gives lo for a NaN or an
// inverted range, max and min keep their first operand on ties and NaN, sign gives 0 for NaN, step 1.

#include <cmath>

#include "math/CVector.h"

namespace QV::Shaders {

struct CGLSLFunctions {
  using V2 = QV::Math::CVector2<float>;
  using V3 = QV::Math::CVector3<float>;
  using V4 = QV::Math::CVector4<float>;

  // The sign bit cleared: abs(-0) = +0.
  static float abs(float x) { return std::fabs(x); }
  static V2 abs(const V2& v) { return V2(abs(v.x), abs(v.y)); }
  static V3 abs(const V3& v) { return V3(abs(v.x), abs(v.y), abs(v.z)); }

  static float atan(float y, float x) { return std::atan2(y, x); }

  // hi when x is above it, then lo unless the value is above lo: lo > hi gives lo, a NaN x gives lo.
  static float clamp(float x, float lo, float hi) {
    const float t = hi < x ? hi : x;
    return t > lo ? t : lo;
  }
  static V3 clamp(const V3& v, float lo, float hi) { return V3(clamp(v.x, lo, hi), clamp(v.y, lo, hi), clamp(v.z, lo, hi)); }

  static V3 cross(const V3& a, const V3& b) {
    return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }

  static float distance(const V2& a, const V2& b) { return (a - b).Magnitude(); }

  static float dot(const V2& a, const V2& b) { return a.x * b.x + a.y * b.y; }
  static float dot(float a, float b) { return a * b; }
  static float dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

  static float floor(float x) { return std::floor(x); }
  static V2 floor(const V2& v) { return V2(floor(v.x), floor(v.y)); }
  static V3 floor(const V3& v) { return V3(floor(v.x), floor(v.y), floor(v.z)); }

  // x - floor(x): fract(-0.25) = 0.75.
  static float fract(float x) { return x - std::floor(x); }
  static V2 fract(const V2& v) { return V2(fract(v.x), fract(v.y)); }
  static V3 fract(const V3& v) { return V3(fract(v.x), fract(v.y), fract(v.z)); }

  // +infinity at 0, NaN below 0.
  static float inversesqrt(float x) { return 1.0f / std::sqrt(x); }

  static float length(const V2& v) { return v.Magnitude(); }
  static float length(const V3& v) { return v.Magnitude(); }

  // The second operand when it is greater (smaller), else the first: ties and NaN give the first.
  static float max(float a, float b) { return b > a ? b : a; }
  static V2 max(const V2& v, float b) { return V2(max(v.x, b), max(v.y, b)); }
  static V3 max(const V3& v, float b) { return V3(max(v.x, b), max(v.y, b), max(v.z, b)); }
  static V2 max(const V2& a, const V2& b) { return V2(max(a.x, b.x), max(a.y, b.y)); }
  static float min(float a, float b) { return b < a ? b : a; }
  static V3 min(const V3& v, float b) { return V3(min(v.x, b), min(v.y, b), min(v.z, b)); }
  static V2 min(const V2& a, const V2& b) { return V2(min(a.x, b.x), min(a.y, b.y)); }

  // a (1 - t) + b t.
  static constexpr float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
  static constexpr double mix(double a, double b, double t) { return a * (1.0 - t) + b * t; }
  static V3 mix(const V3& a, const V3& b, const V3& t) {
    return V3(mix(a.x, b.x, t.x), mix(a.y, b.y, t.y), mix(a.z, b.z, t.z));
  }
  static V2 mix(const V2& a, const V2& b, float t) { return V2(mix(a.x, b.x, t), mix(a.y, b.y, t)); }
  static V3 mix(const V3& a, const V3& b, float t) { return V3(mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t)); }
  static V4 mix(const V4& a, const V4& b, float t) {
    return V4(mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t), mix(a.w, b.w, t));
  }

  // a - b floor(a / b): the sign of b, mod(-1, 3) = 2; NaN when b is 0.
  static float mod(float a, float b) { return a - b * std::floor(a / b); }

  // A copy of unit length; a zero vector stays zero.
  static V2 normalize(const V2& v) {
    V2 n = v;
    n.Normalize();
    return n;
  }
  static V3 normalize(const V3& v) {
    V3 n = v;
    n.Normalize();
    return n;
  }

  static float pow(float x, float y) { return std::pow(x, y); }
  static V2 pow(const V2& x, const V2& y) { return V2(pow(x.x, y.x), pow(x.y, y.y)); }
  static V3 pow(const V3& x, const V3& y) { return V3(pow(x.x, y.x), pow(x.y, y.y), pow(x.z, y.z)); }

  // 1 above 0, -1 below, 0 for +-0 and NaN.
  static float sign(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }
  static V2 sign(const V2& v) { return V2(sign(v.x), sign(v.y)); }
  static V3 sign(const V3& v) { return V3(sign(v.x), sign(v.y), sign(v.z)); }

  // Equal edges give 1 above the edge and 0 at or below it.
  static float smoothstep(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = 1.0f < t ? 1.0f : t;
    t = t > 0.0f ? t : 0.0f;
    return t * t * (3.0f - 2.0f * t);
  }

  static float sqrt(float x) { return std::sqrt(x); }

  // 0 when x is below the edge, else 1 (NaN gives 1).
  static float step(float edge, float x) { return x < edge ? 0.0f : 1.0f; }
  static V3 step(float edge, const V3& x) { return V3(step(edge, x.x), step(edge, x.y), step(edge, x.z)); }
  static V3 step(const V3& edge, const V3& x) { return V3(step(edge.x, x.x), step(edge.y, x.y), step(edge.z, x.z)); }
};

}  // namespace QV::Shaders
