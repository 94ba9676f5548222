#include "platform/toolkit/controls/BarView.h"

#include <QPainter>

#include "platform/toolkit/values/Assign.h"

namespace tk {

BarView::BarView(const Rect& frame, bool shadowOnTop) : View(frame), m_shadowOnTop(shadowOnTop) {}

void BarView::setTranslucent(bool translucent) {
  if (assignChanged(m_translucent, translucent)) setNeedsDisplay();
}

void BarView::setBarTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_barTintColor, color)) setNeedsDisplay();
}

Color BarView::tintColor() const { return m_tintColor.value_or(Color::systemBlue()); }

void BarView::setTintColor(const std::optional<Color>& color) {
  if (color == m_tintColor) return;
  m_tintColor = color;
  tintColorDidChange();
  setNeedsLayout();
}

void BarView::setStandardAppearance(const std::optional<BarAppearance>& appearance) {
  m_standard = appearance;
  setNeedsDisplay();
  standardAppearanceDidChange();
}

BarAppearance BarView::effectiveAppearance() const {
  return BarAppearance::effective(m_standard, m_barTintColor, m_translucent);
}

Size BarView::sizeThatFits(const Size& size) const { return Size(size.width, kHeight); }

void BarView::draw(QPainter& painter, const Rect&) {
  effectiveAppearance().draw(painter, bounds(), m_shadowOnTop, traitCollection());
}

}  // namespace tk
