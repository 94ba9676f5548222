#pragma once

// A font of the toolkit: a QFont with the toolkit's point size (one point is one pixel at scale 1).
// Families the system does not have fall back to the system's sans-serif family, so named fonts of the
// screens always give some font of the asked size and weight.

#include <QFont>

#include <string>
#include <string_view>

namespace tk {

class Font {
public:
  // The toolkit's weights (-1...1).
  static constexpr double kWeightUltraLight = -0.8;
  static constexpr double kWeightThin = -0.6;
  static constexpr double kWeightLight = -0.4;
  static constexpr double kWeightRegular = 0.0;
  static constexpr double kWeightMedium = 0.23;
  static constexpr double kWeightSemibold = 0.3;
  static constexpr double kWeightBold = 0.4;
  static constexpr double kWeightHeavy = 0.56;
  static constexpr double kWeightBlack = 0.62;

  Font();  // the system font at 17 points
  static Font systemFont(double size, double weight = kWeightRegular);
  // A name such as "Family-Style" ("AvenirNext-Medium"): the family before the dash, the style (weight,
  // italic) after it.
  static Font named(std::string_view name, double size);

  const std::string& fontName() const { return m_name; }
  double pointSize() const { return m_size; }
  Font withSize(double size) const;

  // Metrics in points.
  double ascender() const;
  double descender() const;  // negative, below the baseline
  double lineHeight() const;

  const QFont& qFont() const { return m_font; }

private:
  Font(const QFont& font, std::string name, double size);
  void applySize();

  QFont m_font;
  std::string m_name;
  double m_size = 17.0;
};

}  // namespace tk
