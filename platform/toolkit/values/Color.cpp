#include "platform/toolkit/values/Color.h"

#include <QBrush>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace tk {

namespace {
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
}  // namespace

Color Color::rgb(double red, double green, double blue, double alpha) {
  Color c;
  c.m_model = Model::RGB;
  c.m_r = red;
  c.m_g = green;
  c.m_b = blue;
  c.m_a = alpha;
  return c;
}

Color Color::white(double w, double alpha) {
  Color c;
  c.m_model = Model::Monochrome;
  c.m_r = c.m_g = c.m_b = w;
  c.m_a = alpha;
  return c;
}

Color Color::hsb(double hue, double saturation, double brightness, double alpha) {
  double h = hue - std::floor(hue);
  const double s = clamp01(saturation), v = clamp01(brightness);
  if (s == 0.0) return rgb(v, v, v, alpha);
  h *= 6.0;
  const int sector = static_cast<int>(std::floor(h)) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return rgb(v, t, p, alpha);
    case 1: return rgb(q, v, p, alpha);
    case 2: return rgb(p, v, t, alpha);
    case 3: return rgb(p, q, v, alpha);
    case 4: return rgb(t, p, v, alpha);
    default: return rgb(v, p, q, alpha);
  }
}

Color Color::fromQt(const QColor& color) {
  const QColor c = color.toRgb();
  return rgb(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

Color Color::pattern(const QImage& image) {
  Color c;
  c.m_model = Model::Pattern;
  c.m_a = 1.0;
  c.m_pattern = std::make_shared<const QImage>(image);
  return c;
}

Color Color::dynamic(const Color& light, const Color& dark) {
  // Nested variants are resolved now: a dynamic colour has exactly two plain variants.
  TraitCollection lightTraits, darkTraits;
  lightTraits.userInterfaceStyle = UserInterfaceStyle::Light;
  darkTraits.userInterfaceStyle = UserInterfaceStyle::Dark;
  Color c = light.resolved(lightTraits);
  c.m_dark = std::make_shared<const Color>(dark.resolved(darkTraits));
  return c;
}

Color Color::systemBackground() { return dynamic(white(1.0), white(0.0)); }

Color Color::systemBlue() { return rgb(0.0, 0.478, 1.0); }

Color Color::systemGray5() {
  return dynamic(rgb(229 / 255.0, 229 / 255.0, 234 / 255.0), rgb(44 / 255.0, 44 / 255.0, 46 / 255.0));
}

Color Color::label() { return dynamic(white(0.0), white(1.0)); }

Color Color::resolved(const TraitCollection& traits) const {
  if (!m_dark) return *this;
  if (traits.userInterfaceStyle == UserInterfaceStyle::Dark) return *m_dark;
  Color light = *this;
  light.m_dark.reset();
  return light;
}

Color::Model Color::model() const { return resolved().m_model; }

bool Color::getRed(double* red, double* green, double* blue, double* alpha) const {
  const Color c = resolved();
  if (c.m_model == Model::Pattern) return false;
  if (red) *red = c.m_r;
  if (green) *green = c.m_g;
  if (blue) *blue = c.m_b;
  if (alpha) *alpha = c.m_a;
  return true;
}

bool Color::getWhite(double* w, double* alpha) const {
  const Color c = resolved();
  if (c.m_model != Model::Monochrome) return false;
  if (w) *w = c.m_r;
  if (alpha) *alpha = c.m_a;
  return true;
}

bool Color::getHue(double* hue, double* saturation, double* brightness, double* alpha) const {
  const Color c = resolved();
  if (c.m_model == Model::Pattern) return false;
  const double mx = std::max({c.m_r, c.m_g, c.m_b}), mn = std::min({c.m_r, c.m_g, c.m_b});
  const double delta = mx - mn;
  double h = 0.0;
  if (delta > 0) {
    if (mx == c.m_r)
      h = (c.m_g - c.m_b) / delta;
    else if (mx == c.m_g)
      h = 2.0 + (c.m_b - c.m_r) / delta;
    else
      h = 4.0 + (c.m_r - c.m_g) / delta;
    h /= 6.0;
    if (h < 0) h += 1.0;
  }
  if (hue) *hue = h;
  if (saturation) *saturation = mx > 0 ? delta / mx : 0.0;
  if (brightness) *brightness = mx;
  if (alpha) *alpha = c.m_a;
  return true;
}

double Color::alpha() const { return resolved().m_a; }

Color Color::withAlpha(double alpha) const {
  Color c = *this;
  c.m_a = alpha;
  if (m_dark) c.m_dark = std::make_shared<const Color>(m_dark->withAlpha(alpha));
  return c;
}

bool Color::operator==(const Color& o) const {
  if (m_model != o.m_model || m_r != o.m_r || m_g != o.m_g || m_b != o.m_b || m_a != o.m_a) return false;
  if (m_pattern != o.m_pattern) return false;
  if (!m_dark || !o.m_dark) return !m_dark && !o.m_dark;
  return *m_dark == *o.m_dark;
}

QColor Color::toQt(const TraitCollection& traits) const {
  const Color c = resolved(traits);
  if (c.m_model == Model::Pattern) return QColor::fromRgbF(0, 0, 0, 1);
  return QColor::fromRgbF(float(clamp01(c.m_r)), float(clamp01(c.m_g)), float(clamp01(c.m_b)),
                          float(clamp01(c.m_a)));
}

QColor Color::toQt() const { return toQt(TraitCollection::current()); }

QBrush Color::toBrush(const TraitCollection& traits) const {
  const Color c = resolved(traits);
  if (c.m_model == Model::Pattern && c.m_pattern) return QBrush(*c.m_pattern);
  return QBrush(c.toQt(traits));
}

std::ostream& operator<<(std::ostream& out, const Color& c) {
  double r = 0, g = 0, b = 0, a = 0;
  if (!c.getRed(&r, &g, &b, &a)) return out << "pattern";
  out << "rgba(" << r << ", " << g << ", " << b << ", " << a << ")";
  if (c.isDynamic()) out << " dynamic";
  return out;
}

}  // namespace tk
