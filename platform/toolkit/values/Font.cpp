#include "platform/toolkit/values/Font.h"

#include <QFontMetricsF>
#include <QStringList>

#include <cmath>

namespace tk {

namespace {

QFont::Weight qtWeight(double weight) {
  if (weight <= -0.7) return QFont::ExtraLight;
  if (weight <= -0.5) return QFont::Thin;
  if (weight <= -0.2) return QFont::Light;
  if (weight < 0.2) return QFont::Normal;
  if (weight < 0.27) return QFont::Medium;
  if (weight < 0.35) return QFont::DemiBold;
  if (weight < 0.5) return QFont::Bold;
  if (weight < 0.6) return QFont::ExtraBold;
  return QFont::Black;
}

// Point sizes of QFont count 1/72 inch; the paint devices of the toolkit have 96 dots per inch, and a
// toolkit point is one of those dots.
constexpr double kQtPointsPerToolkitPoint = 72.0 / 96.0;

}  // namespace

Font::Font(const QFont& font, std::string name, double size) : m_font(font), m_name(std::move(name)), m_size(size) {
  m_font.setStyleHint(QFont::SansSerif);
  applySize();
}

Font::Font() : Font(QFont(), ".SystemFont", 17.0) {}

Font Font::systemFont(double size, double weight) {
  Font font = Font::named("", size);
  font.m_font.setWeight(qtWeight(weight));
  font.m_name = ".SystemFont";
  return font;
}

Font Font::named(std::string_view name, double size) {
  Font font(QFont(), std::string(name), 17.0);
  const QString full = QString::fromUtf8(name.data(), qsizetype(name.size()));
  const qsizetype dash = full.indexOf(QLatin1Char('-'));
  const QString family = dash < 0 ? full : full.left(dash);
  const QString style = dash < 0 ? QString() : full.mid(dash + 1).toLower();
  if (!family.isEmpty()) {
    QStringList families;
    families << family << QStringLiteral("DejaVu Sans") << QStringLiteral("sans-serif");
    font.m_font.setFamilies(families);
  }
  double weight = kWeightRegular;
  if (style.contains(QStringLiteral("ultralight"))) weight = kWeightUltraLight;
  else if (style.contains(QStringLiteral("thin"))) weight = kWeightThin;
  else if (style.contains(QStringLiteral("light"))) weight = kWeightLight;
  else if (style.contains(QStringLiteral("medium"))) weight = kWeightMedium;
  else if (style.contains(QStringLiteral("demibold")) || style.contains(QStringLiteral("semibold"))) weight = kWeightSemibold;
  else if (style.contains(QStringLiteral("heavy"))) weight = kWeightHeavy;
  else if (style.contains(QStringLiteral("black"))) weight = kWeightBlack;
  else if (style.contains(QStringLiteral("bold"))) weight = kWeightBold;
  font.m_font.setWeight(qtWeight(weight));
  font.m_font.setItalic(style.contains(QStringLiteral("italic")));
  font.m_size = size > 0 && std::isfinite(size) ? size : 17.0;
  font.applySize();
  return font;
}

Font Font::withSize(double size) const {
  Font font = *this;
  font.m_size = size > 0 && std::isfinite(size) ? size : m_size;
  font.applySize();
  return font;
}

void Font::applySize() { m_font.setPointSizeF(m_size * kQtPointsPerToolkitPoint); }

double Font::ascender() const { return QFontMetricsF(m_font).ascent(); }

double Font::descender() const { return -QFontMetricsF(m_font).descent(); }

double Font::lineHeight() const { return QFontMetricsF(m_font).height(); }

}  // namespace tk
