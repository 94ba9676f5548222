#pragma once

// The animatable state of a layer, as one value: a layer keeps its model state (what was last set) and
// computes its presentation state (the model with running animations applied at the clock's time).
//
// Properties are named by the toolkit's key paths: "bounds" (with ".origin", ".size"), "position" (with
// ".x", ".y"), "anchorPoint", "transform" (with "transform.scale" and "transform.rotation.z", which
// read and write a uniform scale and a turn about z in front of the transform), "opacity",
// "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "shadowColor", "shadowOpacity",
// "shadowOffset", "shadowRadius". Any other key is a custom value of the layer.

#include <map>
#include <string>
#include <variant>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Transform3D.h"

namespace tk {

using AnimValue = std::variant<double, Point, Size, Rect, Color, Transform3D>;

// The value a fraction t of the way from a to b (b when the kinds differ). Colours are interpolated in
// their components as resolved against the current traits.
AnimValue interpolate(const AnimValue& a, const AnimValue& b, double t);
// a + b for numbers, points, sizes and rectangles; b applied after a for transforms; false otherwise.
bool addValues(const AnimValue& a, const AnimValue& b, AnimValue& sum);

struct LayerState {
  Rect bounds;
  Point position;
  Point anchorPoint{0.5, 0.5};
  Transform3D transform;
  double opacity = 1.0;
  Color backgroundColor;  // clear: no background
  double cornerRadius = 0.0;
  double borderWidth = 0.0;
  Color borderColor = Color::black();
  Color shadowColor = Color::black();
  double shadowOpacity = 0.0;
  Size shadowOffset{0.0, -3.0};
  double shadowRadius = 3.0;
  std::map<std::string, AnimValue> custom;

  // False for a custom key that has no value.
  bool get(const std::string& keyPath, AnimValue& value) const;
  // False (nothing changed) when the value's kind does not fit the key.
  bool set(const std::string& keyPath, const AnimValue& value);

  // True for the key paths of the list above (custom keys are animatable too, but not implicitly).
  static bool isStandardKey(const std::string& keyPath);
};

}  // namespace tk
