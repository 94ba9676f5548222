#include "app/controls/GlowLabel.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/CLog.h"
#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/values/Assign.h"

using QV::Foundation::CLog;

GlowLabel::GlowLabel(const tk::Rect& frame) : tk::Label(frame) {}

GlowLabelPtr GlowLabel::make(const tk::Rect& frame) { return std::make_shared<GlowLabel>(frame); }

void GlowLabel::setGlowAmount(double amount) {
  if (!std::isfinite(amount) || amount < 0.0) {
    CLog::Line("GlowLabel: a glow amount of " + std::to_string(amount) + " was taken as 0");
    amount = 0.0;
  }
  if (tk::assignChanged(m_glowAmount, amount)) setNeedsDisplay();
}

void GlowLabel::setGlowColor(const tk::Color& color) {
  if (color == m_glowColor) return;
  m_glowColor = color;
  double r = 0, g = 0, b = 0, a = 0;
  m_glowColorRGB = color.getRed(&r, &g, &b, &a) ? tk::Color::rgb(r, g, b, a) : tk::Color::clear();
  setNeedsDisplay();
}

void GlowLabel::setGlowOffset(const tk::Size& offset) {
  if (tk::assignChanged(m_glowOffset, offset)) setNeedsDisplay();
}

void GlowLabel::drawTextInRect(QPainter& painter, const tk::Rect& rect) {
  const QColor glow = m_glowColorRGB.toQt(traitCollection());
  if (glow.alpha() == 0 || rect.isEmpty()) {
    tk::Label::drawTextInRect(painter, rect);
    return;
  }
  // The shadow is the text's own alpha, drawn apart at the painter's pixel scale, coloured and blurred.
  const double scale = tk::LayerRenderer::pixelScale(painter);
  const double sigma = m_glowAmount / 2.0;
  const double margin = tk::LayerRenderer::blurMargin(sigma);
  QImage text = tk::LayerRenderer::pictureApart(tk::Size(rect.width() + 2 * margin, rect.height() + 2 * margin), scale);
  if (text.isNull()) {
    CLog::Line("GlowLabel: the label is too large for a glow; drawn without it");
    tk::Label::drawTextInRect(painter, rect);
    return;
  }
  {
    QPainter p(&text);
    p.scale(scale, scale);
    p.translate(margin - rect.minX(), margin - rect.minY());
    tk::Label::drawTextInRect(p, rect);
  }
  for (int y = 0; y < text.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(text.scanLine(y));
    for (int x = 0; x < text.width(); ++x) {
      const int a = qAlpha(row[x]) * glow.alpha() / 255;
      row[x] = qRgba(glow.red() * a / 255, glow.green() * a / 255, glow.blue() * a / 255, a);
    }
  }
  tk::LayerRenderer::drawBlurredApart(
      painter, text, sigma, scale,
      QPointF(rect.minX() - margin + m_glowOffset.width, rect.minY() - margin + m_glowOffset.height));
  tk::Label::drawTextInRect(painter, rect);
}
