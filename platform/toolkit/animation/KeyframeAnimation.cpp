#include "platform/toolkit/animation/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/CLog.h"

namespace tk {

namespace {

// The numbers of a value that distances and curves are measured in; false for colours and transforms.
bool components(const AnimValue& value, std::vector<double>& out) {
  out.clear();
  if (auto x = std::get_if<double>(&value)) {
    out = {*x};
  } else if (auto p = std::get_if<Point>(&value)) {
    out = {p->x, p->y};
  } else if (auto s = std::get_if<Size>(&value)) {
    out = {s->width, s->height};
  } else if (auto r = std::get_if<Rect>(&value)) {
    out = {r->origin.x, r->origin.y, r->size.width, r->size.height};
  } else {
    return false;
  }
  return true;
}

// A value of like's kind from its numbers.
AnimValue fromComponents(const AnimValue& like, const std::vector<double>& c) {
  if (std::holds_alternative<double>(like)) return c[0];
  if (std::holds_alternative<Point>(like)) return Point(c[0], c[1]);
  if (std::holds_alternative<Size>(like)) return Size(c[0], c[1]);
  return Rect(c[0], c[1], c[2], c[3]);
}

// The distance between two values of the same measurable kind, or a negative number.
double distance(const AnimValue& a, const AnimValue& b) {
  std::vector<double> ca, cb;
  if (a.index() != b.index() || !components(a, ca) || !components(b, cb)) return -1.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < ca.size(); ++i) sum += (ca[i] - cb[i]) * (ca[i] - cb[i]);
  return std::sqrt(sum);
}

// The key times of a paced animation: each segment's share of the pass is its share of the distance.
// Empty when a distance cannot be measured or there is no distance at all.
std::vector<double> pacedTimes(const std::vector<double>& lengths) {
  double total = 0.0;
  for (double length : lengths) {
    if (length < 0) return {};
    total += length;
  }
  if (!(total > 0)) return {};
  std::vector<double> times{0.0};
  double sum = 0.0;
  for (double length : lengths) {
    sum += length;
    times.push_back(sum / total);
  }
  times.back() = 1.0;
  return times;
}

// The segment of times (count two or more) that holds progress, with the fraction of the way through
// it. Outside the times: the first or the last segment, at its start or end.
void locate(const std::vector<double>& times, double progress, std::size_t& segment, double& fraction) {
  const std::size_t last = times.size() - 1;
  if (progress <= times.front()) {
    segment = 0;
    fraction = 0.0;
    return;
  }
  if (progress >= times[last]) {
    segment = last - 1;
    fraction = 1.0;
    return;
  }
  segment = 0;
  while (segment + 1 < last && progress >= times[segment + 1]) ++segment;
  const double span = times[segment + 1] - times[segment];
  fraction = span > 0 ? (progress - times[segment]) / span : 1.0;
}

// The value a fraction t between b and c on the Catmull-Rom curve through a, b, c and d.
AnimValue catmullRom(const AnimValue& a, const AnimValue& b, const AnimValue& c, const AnimValue& d, double t) {
  std::vector<double> ca, cb, cc, cd;
  const bool same = a.index() == b.index() && b.index() == c.index() && c.index() == d.index();
  if (!same || !components(a, ca) || !components(b, cb) || !components(c, cc) || !components(d, cd))
    return interpolate(b, c, t);
  const double t2 = t * t, t3 = t2 * t;
  std::vector<double> out(cb.size());
  for (std::size_t i = 0; i < cb.size(); ++i)
    out[i] = 0.5 * ((2 * cb[i]) + (-ca[i] + cc[i]) * t + (2 * ca[i] - 5 * cb[i] + 4 * cc[i] - cd[i]) * t2 +
                    (-ca[i] + 3 * cb[i] - 3 * cc[i] + cd[i]) * t3);
  return fromComponents(b, out);
}

// One line or curve of a path, as a path of its own.
struct Stretch {
  QPainterPath piece;
  double length = 0.0;
};

std::vector<Stretch> stretchesOf(const QPainterPath& path, QPointF& start) {
  std::vector<Stretch> stretches;
  QPointF current;
  bool started = false;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (!started) {
      start = QPointF(e.x, e.y);
      started = true;
    }
    if (e.isMoveTo()) {
      current = QPointF(e.x, e.y);
      continue;
    }
    Stretch stretch;
    stretch.piece.moveTo(current);
    if (e.isLineTo()) {
      current = QPointF(e.x, e.y);
      stretch.piece.lineTo(current);
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      current = QPointF(end.x, end.y);
      stretch.piece.cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), current);
      i += 2;
    } else {
      continue;
    }
    stretch.length = stretch.piece.length();
    stretches.push_back(std::move(stretch));
  }
  return stretches;
}

// The point a fraction of the way along a stretch (by length), and the direction it moves there.
QPointF pointOn(const Stretch& stretch, double fraction, double* angle) {
  const double f = std::clamp(fraction, 0.0, 1.0);
  const QPointF point = stretch.piece.pointAtPercent(f);
  if (angle != nullptr) {
    constexpr double kStep = 1e-3;
    const QPointF ahead = stretch.piece.pointAtPercent(std::min(1.0, f + kStep));
    const QPointF behind = stretch.piece.pointAtPercent(std::max(0.0, f - kStep));
    const QPointF d = ahead - behind;
    if (d.x() != 0.0 || d.y() != 0.0) *angle = std::atan2(d.y(), d.x());
  }
  return point;
}

}  // namespace

KeyframeAnimation::KeyframeAnimation(std::string path) { keyPath = std::move(path); }

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath) {
  return std::make_shared<KeyframeAnimation>(std::move(keyPath));
}

AnimationPtr KeyframeAnimation::clone() const {
  std::size_t points = values.size();
  if (!path.isEmpty()) {
    QPointF start;
    points = stretchesOf(path, start).size() + 1;
  }
  std::string problem;
  if (calculationMode != CalculationMode::Paced && points > 0) {
    effectiveKeyTimes(points, &problem);
    if (!problem.empty())
      QV::Foundation::CLog::Format("KeyframeAnimation \"%s\": %s; the values are spaced evenly", keyPath.c_str(),
                                   problem.c_str());
    const std::size_t segments = points > 1 ? points - 1 : 0;
    if (timingFunctions.size() > segments)
      QV::Foundation::CLog::Format("KeyframeAnimation \"%s\": %zu timing functions for %zu segments; the extra "
                                   "ones are ignored",
                                   keyPath.c_str(), timingFunctions.size(), segments);
  }
  return std::make_shared<KeyframeAnimation>(*this);
}

std::vector<double> KeyframeAnimation::effectiveKeyTimes(std::size_t count, std::string* problem) const {
  const bool discrete = calculationMode == CalculationMode::Discrete;
  if (!keyTimes.empty()) {
    std::string why;
    if (keyTimes.size() != count && !(discrete && keyTimes.size() == count + 1)) {
      why = std::to_string(keyTimes.size()) + " key times for " + std::to_string(count) + " values";
    } else {
      for (std::size_t i = 0; i < keyTimes.size() && why.empty(); ++i) {
        const double t = keyTimes[i];
        if (!std::isfinite(t) || t < 0.0 || t > 1.0)
          why = "a key time outside 0...1";
        else if (i > 0 && t < keyTimes[i - 1])
          why = "key times that go back";
      }
    }
    if (why.empty()) return keyTimes;
    if (problem != nullptr) *problem = why;
  }
  std::vector<double> times(count);
  if (discrete) {
    for (std::size_t i = 0; i < count; ++i) times[i] = double(i) / double(count);
  } else {
    for (std::size_t i = 0; i < count; ++i) times[i] = count > 1 ? double(i) / double(count - 1) : 0.0;
  }
  return times;
}

AnimValue KeyframeAnimation::valueAt(double p) const {
  const std::size_t n = values.size();
  if (n == 1) return values[0];
  if (calculationMode == CalculationMode::Discrete) {
    const std::vector<double> times = effectiveKeyTimes(n);
    std::size_t i = 0;
    while (i + 1 < n && p >= times[i + 1]) ++i;
    return values[i];
  }
  std::vector<double> times;
  if (calculationMode == CalculationMode::Paced) {
    std::vector<double> lengths;
    for (std::size_t i = 0; i + 1 < n; ++i) lengths.push_back(distance(values[i], values[i + 1]));
    times = pacedTimes(lengths);
  }
  if (times.empty()) times = effectiveKeyTimes(n);
  std::size_t segment;
  double f;
  locate(times, p, segment, f);
  if (calculationMode != CalculationMode::Paced && segment < timingFunctions.size() && f > 0.0 && f < 1.0)
    f = timingFunctions[segment].evaluate(f);
  if (calculationMode == CalculationMode::Cubic) {
    const AnimValue& before = values[segment > 0 ? segment - 1 : segment];
    const AnimValue& after = values[segment + 2 < n ? segment + 2 : segment + 1];
    return catmullRom(before, values[segment], values[segment + 1], after, f);
  }
  return interpolate(values[segment], values[segment + 1], f);
}

void KeyframeAnimation::applyPath(double p, LayerState& state) const {
  QPointF start;
  const std::vector<Stretch> stretches = stretchesOf(path, start);
  QPointF point = start;
  double angle = 0.0;
  if (!stretches.empty()) {
    const std::size_t vertices = stretches.size() + 1;
    if (calculationMode == CalculationMode::Discrete) {
      const std::vector<double> times = effectiveKeyTimes(vertices);
      std::size_t i = 0;
      while (i + 1 < vertices && p >= times[i + 1]) ++i;
      const Stretch& stretch = stretches[i == 0 ? 0 : i - 1];
      point = pointOn(stretch, i == 0 ? 0.0 : 1.0, &angle);
    } else {
      std::vector<double> times;
      if (calculationMode == CalculationMode::Paced) {
        std::vector<double> lengths;
        for (const Stretch& stretch : stretches) lengths.push_back(stretch.length);
        times = pacedTimes(lengths);
      }
      const bool paced = !times.empty();
      if (!paced) times = effectiveKeyTimes(vertices);
      std::size_t segment;
      double f;
      locate(times, p, segment, f);
      if (!paced && segment < timingFunctions.size() && f > 0.0 && f < 1.0) f = timingFunctions[segment].evaluate(f);
      point = pointOn(stretches[segment], f, &angle);
    }
  }
  store(state, Point::fromQt(point));
  if (rotationMode != RotationMode::None) {
    const double turn = rotationMode == RotationMode::AutoReverse ? angle + std::numbers::pi : angle;
    state.transform = state.transform.rotated(turn, 0, 0, 1);
  }
}

void KeyframeAnimation::apply(double sinceBegin, LayerState& state, const LayerState&) const {
  double paced;
  if (keyPath.empty() || !progress(sinceBegin, paced)) return;
  const double p = std::clamp(paced, 0.0, 1.0);
  if (!path.isEmpty()) {
    applyPath(p, state);
    return;
  }
  if (values.empty()) return;
  store(state, valueAt(p));
}

}  // namespace tk
