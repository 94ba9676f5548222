#include "app/controls/BoldLabel.h"

#include <cmath>
#include <string>

#include "foundation/CLog.h"
#include "platform/toolkit/values/Assign.h"

using QV::Foundation::CLog;

BoldLabel::BoldLabel(const tk::Rect& frame) : tk::Label(frame) {}

BoldLabelPtr BoldLabel::make(const tk::Rect& frame) { return std::make_shared<BoldLabel>(frame); }

void BoldLabel::setStrokeWidth(double width) {
  if (!std::isfinite(width) || width < 0.0) {
    CLog::Line("BoldLabel: a stroke width of " + std::to_string(width) + " was taken as 0");
    width = 0.0;
  }
  if (tk::assignChanged(m_strokeWidth, width)) setNeedsDisplay();
}

void BoldLabel::setStrokeColor(const std::optional<tk::Color>& color) {
  if (tk::assignChanged(m_strokeColor, color)) setNeedsDisplay();
}

void BoldLabel::drawTextInRect(QPainter& painter, const tk::Rect& rect) {
  if (m_strokeWidth > 0.0) {
    // The outline first, under the fill.
    setTextDrawingMode(TextDrawingMode::Stroke, m_strokeWidth, m_strokeColor);
    tk::Label::drawTextInRect(painter, rect);
    setTextDrawingMode(TextDrawingMode::Fill);
  }
  tk::Label::drawTextInRect(painter, rect);
}
