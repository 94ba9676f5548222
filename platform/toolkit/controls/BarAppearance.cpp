#include "platform/toolkit/controls/BarAppearance.h"

#include <QPainter>

#include "platform/toolkit/values/TraitCollection.h"

namespace tk {

void BarAppearance::configureWithDefaultBackground() {
  m_backgroundColor = Color::white(0.97, 0.92);
  m_backgroundImage = nullptr;
  m_shadowColor = Color::black().withAlpha(0.3);
}

void BarAppearance::configureWithOpaqueBackground() {
  m_backgroundColor = Color::systemBackground();
  m_backgroundImage = nullptr;
  m_shadowColor = Color::black().withAlpha(0.3);
}

void BarAppearance::configureWithTransparentBackground() {
  m_backgroundColor = std::nullopt;
  m_backgroundImage = nullptr;
  m_shadowColor = std::nullopt;
}

BarAppearance BarAppearance::effective(const std::optional<BarAppearance>& standard,
                                       const std::optional<Color>& barTint, bool translucent) {
  if (standard) return *standard;
  BarAppearance appearance;
  if (!translucent) appearance.configureWithOpaqueBackground();
  if (barTint) appearance.setBackgroundColor(translucent ? barTint->withAlpha(barTint->alpha() * 0.85) : barTint->withAlpha(1.0));
  return appearance;
}

void BarAppearance::draw(QPainter& painter, const Rect& rect, bool shadowOnTop, const TraitCollection& traits) const {
  if (m_backgroundColor) painter.fillRect(rect.toQt(), m_backgroundColor->toQt(traits));
  if (m_backgroundImage) m_backgroundImage->draw(painter, rect);
  if (m_shadowColor && m_shadowColor->alpha() > 0) {
    const double y = shadowOnTop ? rect.minY() : rect.maxY() - 1.0;
    painter.fillRect(Rect(rect.minX(), y, rect.width(), 1.0).toQt(), m_shadowColor->toQt(traits));
  }
}

}  // namespace tk
