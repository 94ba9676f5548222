#pragma once

// Double-precision models of the noise functions of the GLSL library, for tests that compare the device
// with them: simplex noise, the random number of a coordinate and smoothstep, with the helpers they use.

#include <algorithm>
#include <cmath>

namespace QV::Shaders::NoiseModels {

inline double Fract(double x) { return x - std::floor(x); }
inline double Mod289(double x) { return x - std::floor(x * (1.0 / 289.0)) * 289.0; }
inline double Permute(double x) { return Mod289(((x * 34.0) + 1.0) * x); }
inline double Dot2(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
inline double Fourth(double t) { return t * t * t * t; }

inline double SNoise(double vx, double vy) {
  const double C[4] = {0.211324865405187, 0.366025403784439, -0.577350269189626, 0.024390243902439};
  const double s = (vx + vy) * C[1];
  double ix = std::floor(vx + s), iy = std::floor(vy + s);
  const double u = (ix + iy) * C[0];
  const double x0[2] = {vx - ix + u, vy - iy + u};
  const double i1[2] = {x0[0] > x0[1] ? 1.0 : 0.0, x0[0] > x0[1] ? 0.0 : 1.0};
  const double x12[4] = {x0[0] + C[0] - i1[0], x0[1] + C[0] - i1[1], x0[0] + C[2], x0[1] + C[2]};
  ix = Mod289(ix);
  iy = Mod289(iy);
  double p[3];
  const double oy[3] = {0.0, i1[1], 1.0}, ox[3] = {0.0, i1[0], 1.0};
  for (int k = 0; k < 3; ++k) p[k] = Permute(Permute(iy + oy[k]) + ix + ox[k]);
  const double d[3] = {Dot2(x0[0], x0[1], x0[0], x0[1]), Dot2(x12[0], x12[1], x12[0], x12[1]),
                       Dot2(x12[2], x12[3], x12[2], x12[3])};
  double result = 0.0;
  const double gx[3] = {x0[0], x12[0], x12[2]}, gy[3] = {x0[1], x12[1], x12[3]};
  for (int k = 0; k < 3; ++k) {
    double m = Fourth(std::max(0.5 - d[k], 0.0));
    const double x = 2.0 * Fract(p[k] * C[3]) - 1.0;
    const double h = std::abs(x) - 0.5;
    const double a0 = x - std::floor(x + 0.5);
    m *= 1.79284291400159 - 0.85373472095314 * (a0 * a0 + h * h);
    result += m * (a0 * gx[k] + h * gy[k]);
  }
  return 130.0 * result;
}

inline double Smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// rand2D(co) = fract(sin(dot(co, (12.9898, 78.233))) * 43758.5453); the device's sine keeps only about six
// digits, so the device agrees with this only where the sine's argument is small.
inline double Rand2D(double x, double y) { return Fract(std::sin(12.9898 * x + 78.233 * y) * 43758.5453); }

}  // namespace QV::Shaders::NoiseModels
