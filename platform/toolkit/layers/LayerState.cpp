#include "platform/toolkit/layers/LayerState.h"

#include <cmath>
#include <type_traits>
#include <utility>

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

namespace {

// How one standard key path reads and writes the state.
struct KeyPath {
  const char* name;
  AnimValue (*get)(const LayerState& state);
  // False (nothing changed) when the value's kind does not fit.
  bool (*set)(LayerState& state, const AnimValue& value);
};

// The field Member of the state, or its part Part (bounds.origin, position.x).
template <auto Member, auto Part = nullptr>
decltype(auto) place(auto& state) {
  if constexpr (std::is_null_pointer_v<decltype(Part)>)
    return (state.*Member);
  else
    return ((state.*Member).*Part);
}

// A key path that stands for one field (or part of one) as it is.
template <auto Member, auto Part = nullptr>
constexpr KeyPath field(const char* name) {
  using Value = std::remove_cvref_t<decltype(place<Member, Part>(std::declval<LayerState&>()))>;
  return {name, [](const LayerState& state) -> AnimValue { return place<Member, Part>(state); },
          [](LayerState& state, const AnimValue& value) {
            auto typed = std::get_if<Value>(&value);
            if (!typed) return false;
            place<Member, Part>(state) = *typed;
            return true;
          }};
}

AnimValue getScale(const LayerState& state) { return planeScale(state.transform); }

// Replaces the uniform scale, keeping the rest of the transform.
bool setScale(LayerState& state, const AnimValue& value) {
  auto number = std::get_if<double>(&value);
  if (!number) return false;
  const Transform3D& transform = state.transform;
  const double current = planeScale(transform);
  const Transform3D unscaled = current != 0 ? transform.scaled(1 / current, 1 / current, 1) : transform;
  state.transform = unscaled.scaled(*number, *number, 1);
  return true;
}

AnimValue getRotation(const LayerState& state) { return planeRotation(state.transform); }

bool setRotation(LayerState& state, const AnimValue& value) {
  auto number = std::get_if<double>(&value);
  if (!number) return false;
  state.transform = state.transform.rotated(-planeRotation(state.transform), 0, 0, 1).rotated(*number, 0, 0, 1);
  return true;
}

const KeyPath kKeyPaths[] = {
    field<&LayerState::bounds>("bounds"),
    field<&LayerState::bounds, &Rect::origin>("bounds.origin"),
    field<&LayerState::bounds, &Rect::size>("bounds.size"),
    field<&LayerState::position>("position"),
    field<&LayerState::position, &Point::x>("position.x"),
    field<&LayerState::position, &Point::y>("position.y"),
    field<&LayerState::anchorPoint>("anchorPoint"),
    field<&LayerState::transform>("transform"),
    {"transform.scale", getScale, setScale},
    {"transform.rotation.z", getRotation, setRotation},
    {"transform.rotation", getRotation, setRotation},
    field<&LayerState::opacity>("opacity"),
    field<&LayerState::backgroundColor>("backgroundColor"),
    field<&LayerState::cornerRadius>("cornerRadius"),
    field<&LayerState::borderWidth>("borderWidth"),
    field<&LayerState::borderColor>("borderColor"),
    field<&LayerState::shadowColor>("shadowColor"),
    field<&LayerState::shadowOpacity>("shadowOpacity"),
    field<&LayerState::shadowOffset>("shadowOffset"),
    field<&LayerState::shadowRadius>("shadowRadius"),
};

const KeyPath* findKeyPath(const std::string& name) {
  for (const KeyPath& path : kKeyPaths)
    if (name == path.name) return &path;
  return nullptr;
}

}  // namespace

bool LayerState::isStandardKey(const std::string& k) { return findKeyPath(k) != nullptr; }

bool LayerState::get(const std::string& k, AnimValue& v) const {
  if (const KeyPath* path = findKeyPath(k)) {
    v = path->get(*this);
    return true;
  }
  auto it = custom.find(k);
  if (it == custom.end()) return false;
  v = it->second;
  return true;
}

bool LayerState::set(const std::string& k, const AnimValue& v) {
  if (const KeyPath* path = findKeyPath(k)) return path->set(*this, v);
  custom[k] = v;
  return true;
}

}  // namespace tk
