#include "platform/toolkit/animation/MediaTiming.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

double bezier(double a, double b, double s) {
  // One coordinate of the cubic through 0, a, b, 1.
  const double u = 1.0 - s;
  return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s) {
  const double u = 1.0 - s;
  return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

// The damped oscillator's remaining distance u(t) (1 at t = 0, slope -v at t = 0).
double springRemaining(double zeta, double omega, double v, double t) {
  if (zeta < 1.0) {
    const double wd = omega * std::sqrt(1.0 - zeta * zeta);
    return std::exp(-zeta * omega * t) * (std::cos(wd * t) + ((zeta * omega - v) / wd) * std::sin(wd * t));
  }
  if (zeta == 1.0) return std::exp(-omega * t) * (1.0 + (omega - v) * t);
  const double root = std::sqrt(zeta * zeta - 1.0);
  const double r1 = -omega * (zeta - root), r2 = -omega * (zeta + root);
  const double a = (-v - r2) / (r1 - r2);
  return a * std::exp(r1 * t) + (1.0 - a) * std::exp(r2 * t);
}

}  // namespace

TimingFunction TimingFunction::named(Name name) {
  switch (name) {
    case Name::Linear: return {};
    case Name::EaseIn: return cubic(0.42, 0.0, 1.0, 1.0);
    case Name::EaseOut: return cubic(0.0, 0.0, 0.58, 1.0);
    case Name::EaseInEaseOut: return cubic(0.42, 0.0, 0.58, 1.0);
    case Name::Default: return cubic(0.25, 0.1, 0.25, 1.0);
  }
  return {};
}

TimingFunction TimingFunction::cubic(double x1, double y1, double x2, double y2) {
  TimingFunction f;
  f.m_kind = Kind::Cubic;
  f.m_p[0] = std::clamp(x1, 0.0, 1.0);
  f.m_p[1] = y1;
  f.m_p[2] = std::clamp(x2, 0.0, 1.0);
  f.m_p[3] = y2;
  return f;
}

TimingFunction TimingFunction::spring(double damping, double initialVelocity, double duration) {
  TimingFunction f;
  f.m_kind = Kind::Spring;
  f.m_p[0] = std::isfinite(damping) && damping > 0 ? damping : 1.0;
  f.m_p[1] = std::isfinite(initialVelocity) ? initialVelocity : 0.0;
  f.m_p[2] = std::isfinite(duration) && duration > 0 ? duration : 0.25;
  return f;
}

double TimingFunction::evaluate(double progress) const {
  if (!(progress > 0.0)) return 0.0;
  if (progress >= 1.0) return 1.0;
  switch (m_kind) {
    case Kind::Linear: return progress;
    case Kind::Cubic: {
      // Finds the curve parameter whose x is the progress: Newton's method, bisection as a fallback.
      const double x1 = m_p[0], y1 = m_p[1], x2 = m_p[2], y2 = m_p[3];
      double s = progress;
      for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, s) - progress;
        if (std::fabs(error) < 1e-9) return bezier(y1, y2, s);
        const double slope = bezierSlope(x1, x2, s);
        if (std::fabs(slope) < 1e-9) break;
        s -= error / slope;
      }
      double lo = 0.0, hi = 1.0;
      s = progress;
      for (int i = 0; i < 60; ++i) {
        const double x = bezier(x1, x2, s);
        if (std::fabs(x - progress) < 1e-10) break;
        if (x < progress)
          lo = s;
        else
          hi = s;
        s = (lo + hi) / 2;
      }
      return bezier(y1, y2, s);
    }
    case Kind::Spring: {
      const double zeta = m_p[0], velocity = m_p[1], duration = m_p[2];
      // The stiffness is chosen so that the swing has died down to a thousandth at the end; very light
      // damping is given a floor so that the spring does not oscillate faster than frames can show.
      const double omega = std::log(1000.0) / (std::max(zeta, 0.1) * duration);
      return 1.0 - springRemaining(zeta, omega, velocity, progress * duration);
    }
  }
  return progress;
}

}  // namespace tk
