#include "app/media/ToneCurveGraphicsController.h"

#include <algorithm>
#include <cmath>

#include "app/renderer/BasicColorGraphicsController.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

static_assert(ToneCurveGraphicsController::kSampleCount == BasicColorGraphicsController::kToneCurveSize,
              "the stage's lookup texture holds one texel per curve sample");

namespace {

const char* const kChannelNames[3] = {"red", "green", "blue"};

std::vector<ToneCurveGraphicsController::Point> IdentityPoints() {
  return {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
}

// Tangents of the Fritsch-Carlson monotone cubic through the points (x strictly increasing).
std::vector<double> MonotoneTangents(const std::vector<ToneCurveGraphicsController::Point>& points) {
  const std::size_t n = points.size();
  std::vector<double> secant(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k)
    secant[k] = (double(points[k + 1].y) - points[k].y) / (double(points[k + 1].x) - points[k].x);
  std::vector<double> tangent(n);
  tangent[0] = secant[0];
  tangent[n - 1] = secant[n - 2];
  // At a local extremum the curve stays flat, so it cannot overshoot the point.
  for (std::size_t k = 1; k + 1 < n; ++k)
    tangent[k] = secant[k - 1] * secant[k] <= 0.0 ? 0.0 : 0.5 * (secant[k - 1] + secant[k]);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (secant[k] == 0.0) {
      tangent[k] = tangent[k + 1] = 0.0;
      continue;
    }
    const double a = tangent[k] / secant[k], b = tangent[k + 1] / secant[k];
    const double r = a * a + b * b;
    // Outside the circle of radius 3 the segment would overshoot; the tangents are scaled back onto it.
    if (r > 9.0) {
      const double t = 3.0 / std::sqrt(r);
      tangent[k] = t * a * secant[k];
      tangent[k + 1] = t * b * secant[k];
    }
  }
  return tangent;
}

}  // namespace

ToneCurveGraphicsController& ToneCurveGraphicsController::sharedInstance() {
  static ToneCurveGraphicsController instance;
  return instance;
}

ToneCurveGraphicsController::ToneCurveGraphicsController() {
  for (sChannel& channel : m_channels) {
    channel.points = IdentityPoints();
    channel.samples = SplineCurve(channel.points);
  }
}

bool ToneCurveGraphicsController::setRedControlPoints(const std::vector<Point>& points) {
  return SetControlPoints(0, points, "setRedControlPoints");
}

bool ToneCurveGraphicsController::setGreenControlPoints(const std::vector<Point>& points) {
  return SetControlPoints(1, points, "setGreenControlPoints");
}

bool ToneCurveGraphicsController::setBlueControlPoints(const std::vector<Point>& points) {
  return SetControlPoints(2, points, "setBlueControlPoints");
}

const std::vector<float>& ToneCurveGraphicsController::curve(int channel) const {
  static const std::vector<float> none;
  if (channel < 0 || channel > 2) return none;
  return m_channels[std::size_t(channel)].samples;
}

bool ToneCurveGraphicsController::SetControlPoints(int channel, const std::vector<Point>& points,
                                                   const char* setter) {
  if (points.size() < 2) {
    CLog::Format("ToneCurveGraphicsController::%s: %zu %s control points; a curve needs two; curve kept", setter,
                 points.size(), kChannelNames[channel]);
    return false;
  }
  for (const Point& p : points)
    if (!(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f)) {
      CLog::Format("ToneCurveGraphicsController::%s: a %s control point lies outside [0, 1]; curve kept", setter,
                   kChannelNames[channel]);
      return false;
    }
  std::vector<Point> sorted = points;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  // A curve has one value per x: of points that share an x, the one given last stands.
  std::vector<Point> merged;
  for (const Point& p : sorted) {
    if (!merged.empty() && merged.back().x == p.x)
      merged.back() = p;
    else
      merged.push_back(p);
  }
  if (merged.size() < 2) {
    CLog::Format("ToneCurveGraphicsController::%s: the %s control points share one x; curve kept", setter,
                 kChannelNames[channel]);
    return false;
  }
  sorted = std::move(merged);
  sChannel& target = m_channels[std::size_t(channel)];
  target.points = std::move(sorted);
  target.samples = SplineCurve(target.points);
  updateToneCurveTexture();
  return true;
}

std::vector<float> ToneCurveGraphicsController::SplineCurve(const std::vector<Point>& points) {
  std::vector<float> samples(kSampleCount, 0.0f);
  if (points.empty()) return samples;
  if (points.size() == 1) {
    std::fill(samples.begin(), samples.end(), std::clamp(points[0].y, 0.0f, 1.0f));
    return samples;
  }
  const std::vector<double> tangent = MonotoneTangents(points);
  std::size_t segment = 0;
  for (int i = 0; i < kSampleCount; ++i) {
    const double x = double(i) / (kSampleCount - 1);
    double y;
    if (x <= points.front().x) {
      y = points.front().y;
    } else if (x >= points.back().x) {
      y = points.back().y;
    } else {
      while (segment + 2 < points.size() && x > points[segment + 1].x) ++segment;
      const Point& p0 = points[segment];
      const Point& p1 = points[segment + 1];
      const double h = double(p1.x) - p0.x;
      const double t = (x - p0.x) / h;
      const double t2 = t * t, t3 = t2 * t;
      // Cubic Hermite basis.
      y = (2.0 * t3 - 3.0 * t2 + 1.0) * p0.y + (t3 - 2.0 * t2 + t) * h * tangent[segment] +
          (-2.0 * t3 + 3.0 * t2) * p1.y + (t3 - t2) * h * tangent[segment + 1];
    }
    samples[std::size_t(i)] = float(std::clamp(y, 0.0, 1.0));
  }
  return samples;
}

std::array<std::uint8_t, 4 * ToneCurveGraphicsController::kSampleCount>
ToneCurveGraphicsController::toneCurveTexels() const {
  std::array<std::uint8_t, 4 * kSampleCount> texels{};
  for (std::size_t i = 0; i < std::size_t(kSampleCount); ++i) {
    for (std::size_t c = 0; c < 3; ++c)
      texels[4 * i + c] = std::uint8_t(std::lround(std::clamp(m_channels[c].samples[i], 0.0f, 1.0f) * 255.0f));
    texels[4 * i + 3] = 255;
  }
  return texels;
}

void ToneCurveGraphicsController::updateToneCurveTexture() const {
  for (const sChannel& channel : m_channels)
    if (channel.samples.size() < std::size_t(kSampleCount)) return;
  BasicColorGraphicsController* stage = BasicColorGraphicsController::Instance();
  if (stage == nullptr) return;
  const auto texels = toneCurveTexels();
  stage->UpdateToneCurveTexture(texels.data());
}
