#pragma once

// The per-channel tone curves of the basic colour stage. Each channel's curve is the natural cubic spline
// through a few control points (x, y in [0, 1]), sampled at the whole input levels 0 to 255 and kept as
// offsets (output level minus input level). The three curves make a 256-entry lookup table of four bytes
// an entry in the order blue, green, red, alpha (alpha 255), which the current basic colour stage uploads
// as its 256 x 1 BGRA texture, so its shader reads the red curve from the red channel and so on.
//
// Rules: one object for each painting thread (the render queue, the selection thumbnails' thread), made on
// first use there, starting with the identity (0, 0), (0.5, 0.5), (1, 1) on every channel; it hands its
// table to that thread's current basic colour stage. Every setter replaces the channel's points and curve and rebuilds the table at
// once. A curve with fewer than 256 samples (no points, one point, points that do not span 0..1) leaves
// the table and the texture as they were until all three channels are full again. Painting threads only (the
// upload needs the painting device current).

#include <array>
#include <cstdint>
#include <vector>

#include "math/CVector.h"

struct ToneCurveGraphicsControllerTestAccess;

class ToneCurveGraphicsController {
public:
  using Point = QV::Math::CVector2<float>;
  static constexpr int kSampleCount = 256;
  static constexpr int kTableSize = 4 * kSampleCount;
  using Table = std::array<std::uint8_t, kTableSize>;

  static ToneCurveGraphicsController& sharedInstance();

  ToneCurveGraphicsController(const ToneCurveGraphicsController&) = delete;
  ToneCurveGraphicsController& operator=(const ToneCurveGraphicsController&) = delete;

  // Replace one channel's control points (any order), prepare its curve and rebuild the table. Points with
  // a coordinate outside [0, 1] (or not a number) are refused (false, a log line, nothing changed). Of points
  // that share an x the one given last stands, so the spline always has strictly increasing x.
  bool setRedControlPoints(const std::vector<Point>& points);
  bool setGreenControlPoints(const std::vector<Point>& points);
  bool setBlueControlPoints(const std::vector<Point>& points);
  // The same points for all three channels; the table is rebuilt once.
  bool setRGBControlPoints(const std::vector<Point>& points);

  const std::vector<Point>& redControlPoints() const { return m_channels[0].points; }
  const std::vector<Point>& greenControlPoints() const { return m_channels[1].points; }
  const std::vector<Point>& blueControlPoints() const { return m_channels[2].points; }
  // Offsets in levels, one a sample (0 everywhere for the identity); empty for no curve.
  const std::vector<float>& redCurve() const { return m_channels[0].curve; }
  const std::vector<float>& greenCurve() const { return m_channels[1].curve; }
  const std::vector<float>& blueCurve() const { return m_channels[2].curve; }
  // The lookup table as last rebuilt: entry i is bytes 4i..4i+3, blue, green, red, alpha.
  const Table& toneCurveByteArray() const { return m_table; }

  // Rebuild the table from the three curves (only when each has 256 samples) and hand it to the current
  // basic colour stage, when there is one.
  void updateToneCurveTexture();

  // Control points in 0..1 to offsets: sorted by x, scaled to levels, sampled (splineCurve), y - x for each
  // sample. Empty for fewer than two points.
  static std::vector<float> getPreparedSplineCurve(const std::vector<Point>& points);
  // The natural cubic spline through points in levels (x strictly increasing in 0..255, else no samples
  // and a log line) sampled at whole levels:
  // each segment from trunc(x_i) while below x_{i+1}, values limited to 0..255; when exactly 255 samples
  // came, the last point is appended as the 256th.
  static std::vector<Point> splineCurve(const std::vector<Point>& points);
  // Second derivatives of the natural cubic spline (zero at both ends) at each point; empty for fewer
  // than two points.
  static std::vector<double> secondDerivative(const std::vector<Point>& points);

private:
  friend struct ToneCurveGraphicsControllerTestAccess;

  ToneCurveGraphicsController();

  struct sChannel {
    std::vector<Point> points;
    std::vector<float> curve;
  };

  bool SetControlPoints(int channel, const std::vector<Point>& points, const char* setter);
  bool Prepare(int channel, const std::vector<Point>& points, const char* setter);

  std::array<sChannel, 3> m_channels{};
  Table m_table{};
};
