#pragma once

// The per-channel tone curves of the basic colour stage: control points for red, green and blue, each
// turned into a monotone cubic curve sampled at 256 input levels, and the 256-texel RGBA lookup that the
// current basic colour stage draws with. One object for the process, made on first use. Render queue.

#include <array>
#include <cstdint>
#include <vector>

#include "math/CVector.h"

struct ToneCurveGraphicsControllerTestAccess;

class ToneCurveGraphicsController {
public:
  using Point = QV::Math::CVector2<float>;
  static constexpr int kSampleCount = 256;

  // Made on first use with the identity curve (0, 0), (0.5, 0.5), (1, 1) for every channel.
  static ToneCurveGraphicsController& sharedInstance();

  ToneCurveGraphicsController(const ToneCurveGraphicsController&) = delete;
  ToneCurveGraphicsController& operator=(const ToneCurveGraphicsController&) = delete;

  // Keep a copy of the points (ordered by x), rebuild the channel's curve and update the stage's lookup.
  // Of points that share an x the one given last stands. Points are refused, with a log line and nothing
  // changed, when fewer than two different x remain or a coordinate lies outside [0, 1] or is not a number.
  bool setRedControlPoints(const std::vector<Point>& points);
  bool setGreenControlPoints(const std::vector<Point>& points);
  bool setBlueControlPoints(const std::vector<Point>& points);

  const std::vector<Point>& redControlPoints() const { return m_channels[0].points; }
  const std::vector<Point>& greenControlPoints() const { return m_channels[1].points; }
  const std::vector<Point>& blueControlPoints() const { return m_channels[2].points; }
  // A channel's curve at input level i / 255, in [0, 1]; channel 0 red, 1 green, 2 blue.
  const std::vector<float>& curve(int channel) const;

  // The three curves as kSampleCount RGBA texels (alpha 255).
  std::array<std::uint8_t, 4 * kSampleCount> toneCurveTexels() const;
  // Hands toneCurveTexels() to the current basic colour stage, when there is one.
  void updateToneCurveTexture() const;

  // The monotone cubic through the points (ordered by strictly increasing x, at least two) at input levels
  // i / (kSampleCount - 1), held flat beyond the end points and limited to [0, 1]. Monotone between points:
  // it never overshoots the values of two neighbouring points.
  static std::vector<float> SplineCurve(const std::vector<Point>& points);

private:
  friend struct ToneCurveGraphicsControllerTestAccess;

  ToneCurveGraphicsController();

  struct sChannel {
    std::vector<Point> points;
    std::vector<float> samples;
  };

  bool SetControlPoints(int channel, const std::vector<Point>& points, const char* setter);

  std::array<sChannel, 3> m_channels{};
};
