#pragma once

// A label whose text is drawn with an outline under the fill, which thickens the glyphs. The outline
// is strokeWidth wide with round joins, in strokeColor (none: the text colour); a stroke width of 0
// draws only the fill. Main thread.

#include <memory>
#include <optional>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"

class BoldLabel;
using BoldLabelPtr = std::shared_ptr<BoldLabel>;

class BoldLabel : public tk::Label {
public:
  explicit BoldLabel(const tk::Rect& frame = tk::Rect());
  static BoldLabelPtr make(const tk::Rect& frame = tk::Rect());

  double strokeWidth() const { return m_strokeWidth; }
  // Negative or not finite: 0 (a log line).
  void setStrokeWidth(double width);
  const std::optional<tk::Color>& strokeColor() const { return m_strokeColor; }
  void setStrokeColor(const std::optional<tk::Color>& color);

  void drawTextInRect(QPainter& painter, const tk::Rect& rect) override;

private:
  double m_strokeWidth = 1.0;
  std::optional<tk::Color> m_strokeColor;
};
