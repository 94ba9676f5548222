#pragma once

// How an animation's progress (0 at its start, 1 at its end) is paced: the toolkit's named curves
// (cubic Bézier curves through (0, 0) and (1, 1)), and the damped spring of spring animations, shaped to
// come to rest within the animation's duration and to end exactly at 1 when the duration is over.

namespace tk {

class TimingFunction {
public:
  enum class Name { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

  TimingFunction() = default;  // linear
  static TimingFunction named(Name name);
  // Control points (x1, y1) and (x2, y2); x is clamped to 0...1.
  static TimingFunction cubic(double x1, double y1, double x2, double y2);
  // damping: the damping ratio (1 comes to rest without overshoot, less overshoots); initialVelocity: in
  // whole animation distances per second; duration: seconds, for the velocity's scale.
  static TimingFunction spring(double damping, double initialVelocity, double duration);

  // The paced progress; may leave 0...1 inside for a spring or a curve with control points outside.
  double evaluate(double progress) const;

  bool isSpring() const { return m_kind == Kind::Spring; }
  bool operator==(const TimingFunction&) const = default;

private:
  enum class Kind { Linear, Cubic, Spring };
  Kind m_kind = Kind::Linear;
  double m_p[4] = {0, 0, 1, 1};  // cubic control points, or spring damping, velocity, duration
};

}  // namespace tk
