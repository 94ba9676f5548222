#pragma once

// A label whose text casts a coloured glow: the text is drawn with a shadow of glowColor, blurred by
// glowAmount and moved by glowOffset, under it. With the initial settings (amount 0, clear colour, no
// offset) it draws like a plain label. The glow colour is always taken as red, green, blue and alpha.
// Main thread.

#include <memory>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/Label.h"

class GlowLabel;
using GlowLabelPtr = std::shared_ptr<GlowLabel>;

class GlowLabel : public tk::Label {
public:
  explicit GlowLabel(const tk::Rect& frame = tk::Rect());
  static GlowLabelPtr make(const tk::Rect& frame = tk::Rect());

  // The blur radius, in points (twice the Gaussian's standard deviation, as layer shadows take it).
  double glowAmount() const { return m_glowAmount; }
  void setGlowAmount(double amount);
  const tk::Color& glowColor() const { return m_glowColor; }
  void setGlowColor(const tk::Color& color);
  const tk::Size& glowOffset() const { return m_glowOffset; }
  void setGlowOffset(const tk::Size& offset);

  void drawTextInRect(QPainter& painter, const tk::Rect& rect) override;

private:
  double m_glowAmount = 0.0;
  tk::Color m_glowColor;  // clear
  // glowColor as drawn: red, green, blue and alpha (a grey or pattern colour is read through getRed).
  tk::Color m_glowColorRGB;
  tk::Size m_glowOffset;
};
