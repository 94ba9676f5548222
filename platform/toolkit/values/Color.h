#pragma once

// A colour of the toolkit: red, green, blue and alpha (sRGB, components may leave 0...1 for extended
// colours), or a grey level, or a pattern image. A dynamic colour carries a light and a dark variant
// and is resolved against a trait collection when it is drawn or read.

#include <iosfwd>
#include <memory>

#include "platform/toolkit/values/TraitCollection.h"

class QBrush;
class QColor;
class QImage;

namespace tk {

class Color {
public:
  enum class Model { RGB, Monochrome, Pattern };

  // Clear: grey 0 at alpha 0.
  Color() = default;

  static Color rgb(double red, double green, double blue, double alpha = 1.0);
  static Color white(double white, double alpha = 1.0);
  // Hue, saturation and brightness in 0...1 (a hue of 1 is red again).
  static Color hsb(double hue, double saturation, double brightness, double alpha = 1.0);
  static Color fromQt(const QColor& color);
  // A colour that tiles an image.
  static Color pattern(const QImage& image);
  // light is used for light and unspecified styles, dark for the dark style.
  static Color dynamic(const Color& light, const Color& dark);

  static Color clear() { return {}; }
  static Color black() { return white(0.0); }
  static Color whiteColor() { return white(1.0); }
  static Color gray() { return white(0.5); }
  static Color red() { return rgb(1, 0, 0); }
  static Color green() { return rgb(0, 1, 0); }
  static Color blue() { return rgb(0, 0, 1); }
  // The adaptive system colours the screens use.
  static Color systemBackground();
  static Color systemGray5();
  static Color label();
  // The bars' default tint.
  static Color systemBlue();

  // The model of the colour as resolved against the current traits.
  Model model() const;
  bool isDynamic() const { return m_dark != nullptr; }
  // The variant for the traits (a colour that is not dynamic returns itself).
  Color resolved(const TraitCollection& traits) const;
  Color resolved() const { return resolved(TraitCollection::current()); }

  // The toolkit's readers, on the colour resolved against the current traits. Each answers false, and
  // leaves its arguments alone, where the colour's model has no such form: getWhite for colours that
  // are not grey, all of them for patterns.
  bool getRed(double* red, double* green, double* blue, double* alpha) const;
  bool getWhite(double* white, double* alpha) const;
  bool getHue(double* hue, double* saturation, double* brightness, double* alpha) const;
  double alpha() const;

  // The same colour at another alpha (both variants of a dynamic colour).
  Color withAlpha(double alpha) const;

  // Same model, same components, same variants (patterns: the same image object).
  bool operator==(const Color& other) const;

  // For drawing: clamped to 0...1. A pattern has no single colour and gives opaque black; its brush
  // tiles the image.
  QColor toQt(const TraitCollection& traits) const;
  QColor toQt() const;
  QBrush toBrush(const TraitCollection& traits) const;

private:
  Model m_model = Model::Monochrome;
  double m_r = 0, m_g = 0, m_b = 0, m_a = 0;
  std::shared_ptr<const Color> m_dark;
  std::shared_ptr<const QImage> m_pattern;
};

std::ostream& operator<<(std::ostream& out, const Color& c);

}  // namespace tk
