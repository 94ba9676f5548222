#pragma once

// A label: read-only text in a font and colour, or styled text, laid out with Qt's text layout over
// the label's width and centred vertically in its bounds. Main thread.
//
// Lines: numberOfLines limits them (0: as many as the text needs and the bounds' height shows, at least
// one). One line does not wrap; more lines wrap at word boundaries (a word too long for a line breaks
// anywhere), or anywhere with CharWrapping. When text is left over, the last shown line follows the
// line-break mode: the truncating modes put an ellipsis at the head, middle or tail of what remains;
// the wrapping and clipping modes cut it at the label's edge. Before truncating, a label may first
// shrink its fonts (adjustsFontSizeToFitWidth, down to minimumScaleFactor of their sizes, 0 meaning a
// tenth) and then tighten its letter spacing (allowsDefaultTighteningForTruncation). A newline always
// starts a new line.
//
// Styled text: runs keep their own attributes; what a run leaves unset comes from the label (font,
// text colour). Setting plain text replaces styled text and the other way round; attributedText()
// always answers the text as drawn, with the label's attributes filled in.
//
// Subclasses change the drawing in drawTextInRect (call the base to draw the text) and the placement
// in textRectForBounds. Labels take no touches by default (userInteractionEnabled is false).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/values/AttributedString.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class Label;
using LabelPtr = std::shared_ptr<Label>;

// The toolkit's text alignments (natural is left to right on the desktop; justified lines are drawn
// left aligned).
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

// The toolkit's line-break modes.
enum class LineBreakMode {
  WordWrapping = 0, CharWrapping = 1, Clipping = 2, TruncatingHead = 3, TruncatingTail = 4, TruncatingMiddle = 5
};

class Label : public View {
public:
  explicit Label(const Rect& frame = Rect());
  ~Label() override;
  static LabelPtr make(const Rect& frame = Rect());

  // --- Text ---
  std::string text() const;
  void setText(const std::string& text);
  AttributedString attributedText() const;
  void setAttributedText(const AttributedString& text);
  bool hasStyledText() const { return m_styled; }

  // --- Appearance ---
  const Font& font() const { return m_font; }
  void setFont(const Font& font);
  // The system label colour (black, white in the dark style) unless set.
  const Color& textColor() const { return m_textColor; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return m_alignment; }
  void setTextAlignment(TextAlignment alignment);
  int numberOfLines() const { return m_numberOfLines; }
  // Negative values are taken as 0 (unlimited), with a log line.
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
  void setLineBreakMode(LineBreakMode mode);
  // None: no shadow. The offset is in points, positive y downwards.
  const std::optional<Color>& shadowColor() const { return m_shadowColor; }
  void setShadowColor(const std::optional<Color>& color);
  const Size& shadowOffset() const { return m_shadowOffset; }
  void setShadowOffset(const Size& offset);
  bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return m_minimumScaleFactor; }
  // Clamped to 0...1.
  void setMinimumScaleFactor(double factor);
  bool allowsDefaultTighteningForTruncation() const { return m_tightening; }
  void setAllowsDefaultTighteningForTruncation(bool allows);
  // A disabled label draws its text greyed.
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled);

  // --- Measuring and drawing ---
  // The text's size within size.width (a width that is not positive or not finite: unlimited), with
  // numberOfLines; the height is not limited. Empty text measures zero.
  Size sizeThatFits(const Size& size) const override;
  Size intrinsicContentSize() const;
  // Where the text lands in bounds with at most numberOfLines lines (0: the label's own limit); the
  // size is the laid-out text's.
  virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
  // Draws the text laid out in rect, centred vertically in it.
  virtual void drawTextInRect(QPainter& painter, const Rect& rect);
  void draw(QPainter& painter, const Rect& rect) override;

  // The lines as they are shown in the current bounds (truncated lines with their ellipsis), and the
  // scale the fonts were shrunk to.
  std::vector<std::string> visibleLines() const;
  double actualScaleFactor() const;

  // How drawTextInRect paints the glyphs: filled (the default), or outlined along their edges with a
  // pen of the stroke width and round joins, in the stroke colour (none: each run's own colour).
  // Subclasses that outline or thicken their text switch it around a call of the base drawing; it
  // changes what is drawn, never the layout, and asks for no redraw.
  enum class TextDrawingMode { Fill, Stroke };

protected:
  TextDrawingMode textDrawingMode() const { return m_drawingMode; }
  void setTextDrawingMode(TextDrawingMode mode, double strokeWidth = 1.0,
                          const std::optional<Color>& strokeColor = std::nullopt) {
    m_drawingMode = mode;
    m_strokeWidth = strokeWidth;
    m_strokeColor = strokeColor;
  }

private:
  // The text with the label's attributes filled in where the runs leave them unset.
  AttributedString resolvedText() const;
  void textDidChange();

  QString m_text;
  AttributedString m_attributed;
  bool m_styled = false;
  Font m_font = Font::systemFont(17.0);
  Color m_textColor = Color::label();
  TextAlignment m_alignment = TextAlignment::Natural;
  int m_numberOfLines = 1;
  LineBreakMode m_lineBreakMode = LineBreakMode::TruncatingTail;
  std::optional<Color> m_shadowColor;
  Size m_shadowOffset{0.0, -1.0};
  bool m_adjustsFontSize = false;
  double m_minimumScaleFactor = 0.0;
  bool m_tightening = false;
  bool m_enabled = true;
  TextDrawingMode m_drawingMode = TextDrawingMode::Fill;
  double m_strokeWidth = 1.0;
  std::optional<Color> m_strokeColor;
};

}  // namespace tk
