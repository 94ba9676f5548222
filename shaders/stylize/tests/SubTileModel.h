#pragma once

// Double-precision models, written from the formulas, of what the flow-aligned programs compute: the
// minor eigenvector of a structure tensor, the sub-tile coordinates and seam weight of a pixel, and nearest
// sampling of a small repeating texture. The stylisation tests compare the device's results with them.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "shaders/stylize/CShaderProgramsSubTiles.h"
#include "shaders/testsupport/GPUEvaluation.h"

namespace QV::Shaders::Testing {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

// The unit minor eigenvector of the tensor with rows (E, F) and (F, G); (0, 1) when it has no direction.
inline Vec2 MinorEigenvector(double e, double g, double f) {
  const double d = 0.5 * (e - g);
  const double r = std::sqrt(d * d + f * f);
  if (!(e > -g) || !(r > 0.0)) return {0.0, 1.0};
  const double n = r + std::fabs(d);
  Vec2 v = d >= 0.0 ? Vec2{-f, n} : Vec2{-n, f};
  const double length = std::sqrt(f * f + n * n);
  return {v.x / length, v.y / length};
}

struct SubTilePoint {
  Vec2 coordinate0;  // flowFieldAlignedTexCoord0
  Vec2 coordinate1;  // flowFieldAlignedTexCoord1
  Vec2 centre0;
  Vec2 relative0;  // texCoordRelativeToTileCenter0
  double alpha = 0.0;
};

struct SubTileModel {
  double s;
  ESubTilesScaleMethod scale;
  int orientation;
  bool half;
  ESubTilesAlphaMethod alpha;
  double exponent;

  double Scale(const Vec2& flow) const {
    const double minimum = std::max(2.0 * std::min(std::fabs(flow.x), std::fabs(flow.y)), 0.001);
    switch (scale) {
      case ESubTilesScaleMethod::SumOfComponents:
        return 1.0 / (std::fabs(flow.x) + std::fabs(flow.y));
      case ESubTilesScaleMethod::MinimumComponent:
        return 1.0 / minimum;
      case ESubTilesScaleMethod::SubTilesOverMinimumComponent:
        return s / minimum;
      default:
        return 1.0;
    }
  }
  Vec2 Rotate(const Vec2& flow, const Vec2& v) const {
    if (orientation == 1) return {flow.y * v.x - flow.x * v.y, flow.x * v.x + flow.y * v.y};
    return {flow.y * v.x + flow.x * v.y, -flow.x * v.x + flow.y * v.y};
  }
  double Centre(double t) const { return half ? (std::floor(s * t) + 0.5) / s : std::floor(s * t + 0.5) / s; }

  SubTilePoint At(const Vec2& t, const Vec2& flow) const {
    const auto sign = [](double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); };
    SubTilePoint p;
    const double k = Scale(flow);
    p.centre0 = {Centre(t.x), Centre(t.y)};
    p.relative0 = {t.x - p.centre0.x, t.y - p.centre0.y};
    Vec2 delta;
    if (std::fabs(p.relative0.x) > std::fabs(p.relative0.y))
      delta.x = sign(p.relative0.x) / s;
    else
      delta.y = sign(p.relative0.y) / s;
    const Vec2 centre1{p.centre0.x + delta.x, p.centre0.y + delta.y};
    const Vec2 relative1{t.x - centre1.x, t.y - centre1.y};
    const Vec2 a0 = Rotate(flow, {k * p.relative0.x, k * p.relative0.y});
    const Vec2 a1 = Rotate(flow, {k * relative1.x, k * relative1.y});
    p.coordinate0 = {p.centre0.x + a0.x, p.centre0.y + a0.y};
    p.coordinate1 = {centre1.x + a1.x, centre1.y + a1.y};
    const double chebyshev = std::max(std::fabs(p.relative0.x), std::fabs(p.relative0.y));
    switch (alpha) {
      case ESubTilesAlphaMethod::MaxNorm:
        p.alpha = 2.0 * s * chebyshev;
        break;
      case ESubTilesAlphaMethod::HalfMaxNorm:
        p.alpha = s * chebyshev;
        break;
      default: {
        const double l0 = std::hypot(p.relative0.x, p.relative0.y);
        const double l1 = std::hypot(relative1.x, relative1.y);
        p.alpha = l0 > 0.0 ? l0 / (l0 + l1) : 0.0;
      }
    }
    if (exponent != 1.0) p.alpha = std::pow(p.alpha, exponent);
    return p;
  }
};

// A small texture sampled nearest with repeat, as the device samples it; texel (x, y) from the bottom left.
struct RepeatingTexture {
  int width;
  int height;
  std::vector<std::array<double, 4>> texels;

  const std::array<double, 4>& At(const Vec2& t) const {
    const auto wrap = [](double u, int n) {
      const int i = static_cast<int>(std::floor(u * n));
      return ((i % n) + n) % n;
    };
    return texels[static_cast<std::size_t>(wrap(t.y, height) * width + wrap(t.x, width))];
  }
  // True when the coordinate lies within margin (in texels) of a texel edge, where the device and the model
  // may round to different texels.
  bool NearEdge(const Vec2& t, double margin) const {
    const auto near = [margin](double u, int n) {
      const double f = u * n - std::floor(u * n);
      return f < margin || f > 1.0 - margin;
    };
    return near(t.x, width) || near(t.y, height);
  }
};

}  // namespace QV::Shaders::Testing
