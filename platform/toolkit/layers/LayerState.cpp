#include "platform/toolkit/layers/LayerState.h"

#include <cmath>

namespace tk {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The uniform scale and the turn about z that a transform shows in the plane.
double planeScale(const Transform3D& t) { return std::sqrt(t.m11 * t.m11 + t.m12 * t.m12); }
double planeRotation(const Transform3D& t) { return std::atan2(t.m12, t.m11); }

}  // namespace

AnimValue interpolate(const AnimValue& a, const AnimValue& b, double t) {
  if (a.index() != b.index()) return b;
  if (auto x = std::get_if<double>(&a)) return lerp(*x, std::get<double>(b), t);
  if (auto p = std::get_if<Point>(&a)) {
    const Point& q = std::get<Point>(b);
    return Point(lerp(p->x, q.x, t), lerp(p->y, q.y, t));
  }
  if (auto s = std::get_if<Size>(&a)) {
    const Size& q = std::get<Size>(b);
    return Size(lerp(s->width, q.width, t), lerp(s->height, q.height, t));
  }
  if (auto r = std::get_if<Rect>(&a)) {
    const Rect& q = std::get<Rect>(b);
    return Rect(lerp(r->origin.x, q.origin.x, t), lerp(r->origin.y, q.origin.y, t),
                lerp(r->size.width, q.size.width, t), lerp(r->size.height, q.size.height, t));
  }
  if (auto c = std::get_if<Color>(&a)) {
    double r0 = 0, g0 = 0, b0 = 0, a0 = 0, r1 = 0, g1 = 0, b1 = 0, a1 = 0;
    if (!c->getRed(&r0, &g0, &b0, &a0) || !std::get<Color>(b).getRed(&r1, &g1, &b1, &a1))
      return t < 0.5 ? a : b;
    return Color::rgb(lerp(r0, r1, t), lerp(g0, g1, t), lerp(b0, b1, t), lerp(a0, a1, t));
  }
  return Transform3D::interpolate(std::get<Transform3D>(a), std::get<Transform3D>(b), t);
}

bool addValues(const AnimValue& a, const AnimValue& b, AnimValue& sum) {
  if (a.index() != b.index()) return false;
  if (auto x = std::get_if<double>(&a)) {
    sum = *x + std::get<double>(b);
    return true;
  }
  if (auto p = std::get_if<Point>(&a)) {
    sum = *p + std::get<Point>(b);
    return true;
  }
  if (auto s = std::get_if<Size>(&a)) {
    const Size& q = std::get<Size>(b);
    sum = Size(s->width + q.width, s->height + q.height);
    return true;
  }
  if (auto r = std::get_if<Rect>(&a)) {
    const Rect& q = std::get<Rect>(b);
    sum = Rect(r->origin + q.origin, Size(r->size.width + q.size.width, r->size.height + q.size.height));
    return true;
  }
  if (auto m = std::get_if<Transform3D>(&a)) {
    sum = m->concat(std::get<Transform3D>(b));
    return true;
  }
  return false;
}

bool LayerState::isStandardKey(const std::string& k) {
  return k == "bounds" || k == "bounds.origin" || k == "bounds.size" || k == "position" || k == "position.x" ||
         k == "position.y" || k == "anchorPoint" || k == "transform" || k == "transform.scale" ||
         k == "transform.rotation.z" || k == "transform.rotation" || k == "opacity" || k == "backgroundColor" ||
         k == "cornerRadius" || k == "borderWidth" || k == "borderColor" || k == "shadowColor" ||
         k == "shadowOpacity" || k == "shadowOffset" || k == "shadowRadius";
}

bool LayerState::get(const std::string& k, AnimValue& v) const {
  if (k == "bounds") v = bounds;
  else if (k == "bounds.origin") v = bounds.origin;
  else if (k == "bounds.size") v = bounds.size;
  else if (k == "position") v = position;
  else if (k == "position.x") v = position.x;
  else if (k == "position.y") v = position.y;
  else if (k == "anchorPoint") v = anchorPoint;
  else if (k == "transform") v = transform;
  else if (k == "transform.scale") v = planeScale(transform);
  else if (k == "transform.rotation.z" || k == "transform.rotation") v = planeRotation(transform);
  else if (k == "opacity") v = opacity;
  else if (k == "backgroundColor") v = backgroundColor;
  else if (k == "cornerRadius") v = cornerRadius;
  else if (k == "borderWidth") v = borderWidth;
  else if (k == "borderColor") v = borderColor;
  else if (k == "shadowColor") v = shadowColor;
  else if (k == "shadowOpacity") v = shadowOpacity;
  else if (k == "shadowOffset") v = shadowOffset;
  else if (k == "shadowRadius") v = shadowRadius;
  else {
    auto it = custom.find(k);
    if (it == custom.end()) return false;
    v = it->second;
  }
  return true;
}

bool LayerState::set(const std::string& k, const AnimValue& v) {
  auto number = std::get_if<double>(&v);
  auto point = std::get_if<Point>(&v);
  auto size = std::get_if<Size>(&v);
  auto rect = std::get_if<Rect>(&v);
  auto color = std::get_if<Color>(&v);
  auto matrix = std::get_if<Transform3D>(&v);
  if (k == "bounds") {
    if (!rect) return false;
    bounds = *rect;
  } else if (k == "bounds.origin") {
    if (!point) return false;
    bounds.origin = *point;
  } else if (k == "bounds.size") {
    if (!size) return false;
    bounds.size = *size;
  } else if (k == "position") {
    if (!point) return false;
    position = *point;
  } else if (k == "position.x") {
    if (!number) return false;
    position.x = *number;
  } else if (k == "position.y") {
    if (!number) return false;
    position.y = *number;
  } else if (k == "anchorPoint") {
    if (!point) return false;
    anchorPoint = *point;
  } else if (k == "transform") {
    if (!matrix) return false;
    transform = *matrix;
  } else if (k == "transform.scale") {
    if (!number) return false;
    // Replaces the uniform scale, keeping the rest of the transform.
    const double current = planeScale(transform);
    const Transform3D unscaled = current != 0 ? transform.scaled(1 / current, 1 / current, 1) : transform;
    transform = unscaled.scaled(*number, *number, 1);
  } else if (k == "transform.rotation.z" || k == "transform.rotation") {
    if (!number) return false;
    transform = transform.rotated(-planeRotation(transform), 0, 0, 1).rotated(*number, 0, 0, 1);
  } else if (k == "opacity") {
    if (!number) return false;
    opacity = *number;
  } else if (k == "backgroundColor") {
    if (!color) return false;
    backgroundColor = *color;
  } else if (k == "cornerRadius") {
    if (!number) return false;
    cornerRadius = *number;
  } else if (k == "borderWidth") {
    if (!number) return false;
    borderWidth = *number;
  } else if (k == "borderColor") {
    if (!color) return false;
    borderColor = *color;
  } else if (k == "shadowColor") {
    if (!color) return false;
    shadowColor = *color;
  } else if (k == "shadowOpacity") {
    if (!number) return false;
    shadowOpacity = *number;
  } else if (k == "shadowOffset") {
    if (!size) return false;
    shadowOffset = *size;
  } else if (k == "shadowRadius") {
    if (!number) return false;
    shadowRadius = *number;
  } else {
    custom[k] = v;
  }
  return true;
}

}  // namespace tk
