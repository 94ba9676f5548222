#pragma once

// A layer animation through a list of values, or along a path.
//
// Values: the animation passes through values in order. keyTimes (one per value, non-decreasing, each in
// 0...1; a discrete animation may give one more, ending at 1) say when each value is reached, as
// fractions of a pass; without them, or when they do not fit, the values are spaced evenly (a log line
// says why the given ones were not used). Before the first key time the first value shows, after the
// last one the last value. timingFunctions pace each segment between two values (missing ones are
// linear). The calculation mode decides what happens in between:
// - Linear: straight interpolation between neighbouring values;
// - Discrete: each value is held until the next key time, without interpolation;
// - Paced: key times and segment timing are ignored; the time of each segment follows its distance, so
//   the value moves at an even speed (numbers, points, sizes and rectangles; other kinds are spaced
//   evenly);
// - Cubic: a smooth Catmull-Rom curve through the values (numbers, points, sizes and rectangles; other
//   kinds are interpolated linearly).
//
// Path: a non-empty path replaces the values of a point-valued key path ("position"). The path's line
// and curve segments are its stretches: in Linear and Cubic mode each stretch takes an even share of the
// pass (or the span between the key times of its ends, with one key time per vertex), in Paced mode the
// time follows the length of the whole path, in Discrete mode the value jumps from vertex to vertex. A
// move inside the path jumps. With a rotation mode other than None, the layer also turns to follow the
// path's direction (Auto), or the opposite direction (AutoReverse); the turn is put before the layer's
// transform.
//
// The timing of the whole pass (duration, repeats, the animation's timingFunction, fill mode) is that of
// every animation.

#include <QPainterPath>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/animation/Animation.h"

namespace tk {

class KeyframeAnimation : public PropertyAnimation {
public:
  enum class CalculationMode { Linear, Discrete, Paced, Cubic };
  enum class RotationMode { None, Auto, AutoReverse };

  explicit KeyframeAnimation(std::string keyPath = {});
  static std::shared_ptr<KeyframeAnimation> make(std::string keyPath);
  // The copy that runs on a layer; key times or timing functions that do not fit are reported here,
  // once for every copy added.
  AnimationPtr clone() const override;

  std::vector<AnimValue> values;
  std::vector<double> keyTimes;
  std::vector<TimingFunction> timingFunctions;
  CalculationMode calculationMode = CalculationMode::Linear;
  QPainterPath path;
  RotationMode rotationMode = RotationMode::None;

  void apply(double sinceBegin, LayerState& state, const LayerState& model) const override;

  // The key times that are used for count points (values or path vertices): the given ones when they
  // fit, else evenly spaced; the paced mode's own spacing is not applied here. problem (may be null)
  // receives why the given ones do not fit.
  std::vector<double> effectiveKeyTimes(std::size_t count, std::string* problem = nullptr) const;

private:
  AnimValue valueAt(double progress) const;
  void applyPath(double progress, LayerState& state) const;
};

}  // namespace tk
