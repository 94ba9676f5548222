#include "app/renderer/ToneCurveGraphicsController.h"

#include <algorithm>
#include <cmath>

#include "app/renderer/BasicColorGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "foundation/CLog.h"

static_assert(ToneCurveGraphicsController::kSampleCount == BasicColorGraphicsController::kToneCurveSize,
              "the stage's lookup texture holds one texel per table entry");

namespace {

const char* const kChannelNames[3] = {"red", "green", "blue"};

std::vector<ToneCurveGraphicsController::Point> IdentityPoints() {
  return {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
}

// One table byte: the level plus its offset, formed in single precision and cut toward zero; a sum beyond
// 0..255 (a repeated level next to a saturated end) is limited to the byte's range.
std::uint8_t TableByte(int level, float offset) {
  const float sum = float(level) + offset;
  return std::uint8_t(std::clamp(int(std::trunc(sum)), 0, 255));
}

}  // namespace

ToneCurveGraphicsController& ToneCurveGraphicsController::sharedInstance() {
  thread_local ToneCurveGraphicsController instance;
  return instance;
}

ToneCurveGraphicsController::ToneCurveGraphicsController() {
  for (sChannel& channel : m_channels) {
    channel.points = IdentityPoints();
    channel.curve = getPreparedSplineCurve(channel.points);
  }
  updateToneCurveTexture();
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

bool ToneCurveGraphicsController::setRGBControlPoints(const std::vector<Point>& points) {
  for (int channel = 0; channel < 3; ++channel)
    if (!Prepare(channel, points, "setRGBControlPoints")) return false;
  updateToneCurveTexture();
  return true;
}

bool ToneCurveGraphicsController::SetControlPoints(int channel, const std::vector<Point>& points,
                                                   const char* setter) {
  if (!Prepare(channel, points, setter)) return false;
  updateToneCurveTexture();
  return true;
}

bool ToneCurveGraphicsController::Prepare(int channel, const std::vector<Point>& points, const char* setter) {
  for (const Point& p : points)
    if (!(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f)) {
      CLog::Format("ToneCurveGraphicsController::%s: a %s control point lies outside [0, 1]; curve kept", setter,
                   kChannelNames[channel]);
      return false;
    }
  sChannel& target = m_channels[std::size_t(channel)];
  target.points = points;
  target.curve = getPreparedSplineCurve(points);
  return true;
}

std::vector<float> ToneCurveGraphicsController::getPreparedSplineCurve(const std::vector<Point>& points) {
  if (points.empty()) return {};
  std::vector<Point> sorted = points;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  // The spline needs strictly increasing x: of points sharing an x the one given last stands.
  std::vector<Point> levels;
  for (const Point& p : sorted) {
    const Point scaled(p.x * 255.0f, p.y * 255.0f);
    if (!levels.empty() && levels.back().x == scaled.x)
      levels.back() = scaled;
    else
      levels.push_back(scaled);
  }
  const std::vector<Point> samples = splineCurve(levels);
  std::vector<float> offsets;
  offsets.reserve(samples.size());
  for (const Point& s : samples) offsets.push_back(s.y - s.x);
  return offsets;
}

std::vector<double> ToneCurveGraphicsController::secondDerivative(const std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 2) return {};
  // Rows (a, b, c | r) of the tridiagonal system; the first and last rows hold the ends' second
  // derivatives at zero.
  std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 0.0), r(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double x0 = points[i - 1].x, x1 = points[i].x, x2 = points[i + 1].x;
    const double y0 = points[i - 1].y, y1 = points[i].y, y2 = points[i + 1].y;
    a[i] = (x1 - x0) / 6.0;
    b[i] = (x2 - x0) / 3.0;
    c[i] = (x2 - x1) / 6.0;
    r[i] = (y2 - y1) / (x2 - x1) - (y1 - y0) / (x1 - x0);
  }
  for (std::size_t i = 1; i < n; ++i) {
    const double k = a[i] / b[i - 1];
    b[i] -= k * c[i - 1];
    a[i] = 0.0;
    r[i] -= k * r[i - 1];
  }
  for (std::size_t i = n - 1; i-- > 0;) {
    const double k = c[i] / b[i + 1];
    b[i] -= k * a[i + 1];
    c[i] = 0.0;
    r[i] -= k * r[i + 1];
  }
  std::vector<double> result(n);
  for (std::size_t i = 0; i < n; ++i) result[i] = r[i] / b[i];
  return result;
}

std::vector<ToneCurveGraphicsController::Point> ToneCurveGraphicsController::splineCurve(
    const std::vector<Point>& points) {
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!(points[i].x >= 0.0f && points[i].x <= 255.0f && std::isfinite(points[i].y)) ||
        (i > 0 && !(points[i].x > points[i - 1].x))) {
      CLog::Line("ToneCurveGraphicsController::splineCurve: the points need finite levels in 0..255 with x strictly "
                 "increasing; no samples");
      return {};
    }
  const std::vector<double> s = secondDerivative(points);
  if (s.empty()) return {};
  std::vector<Point> samples;
  samples.reserve(kSampleCount);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double x0 = points[i].x, x1 = points[i + 1].x;
    const double y0 = points[i].y, y1 = points[i + 1].y;
    const double h = x1 - x0;
    for (double x = std::trunc(x0); x < x1; x += 1.0) {
      const double t = (x - x0) / h;
      const double wa = 1.0 - t, wb = t;
      const double y =
          wa * y0 + wb * y1 + ((wa * wa * wa - wa) * s[i] + (wb * wb * wb - wb) * s[i + 1]) * h * h / 6.0;
      samples.emplace_back(float(x), float(std::clamp(y, 0.0, 255.0)));
    }
  }
  if (samples.size() == std::size_t(kSampleCount - 1)) samples.push_back(points.back());
  return samples;
}

void ToneCurveGraphicsController::updateToneCurveTexture() {
  for (const sChannel& channel : m_channels)
    if (channel.curve.size() < std::size_t(kSampleCount)) return;
  const std::vector<float>& red = m_channels[0].curve;
  const std::vector<float>& green = m_channels[1].curve;
  const std::vector<float>& blue = m_channels[2].curve;
  for (int i = 0; i < kSampleCount; ++i) {
    const std::size_t k = std::size_t(i);
    m_table[4 * k] = TableByte(i, blue[k]);
    m_table[4 * k + 1] = TableByte(i, green[k]);
    m_table[4 * k + 2] = TableByte(i, red[k]);
    m_table[4 * k + 3] = 255;
  }
  if (BasicColorGraphicsController* stage = BasicColorGraphicsController::Instance())
    stage->UpdateToneCurveTexture(m_table.data());
}
