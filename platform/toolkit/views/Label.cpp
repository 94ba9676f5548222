#include "platform/toolkit/views/Label.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/CLog.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

// Wider than any line: the width of "unlimited" (Qt's text layout keeps widths in 26.6 fixed point).
constexpr double kUnlimitedWidth = 1.0e6;
// Letter spacing taken away when a label tightens before truncating, in units of the font size.
constexpr double kTighteningPerPoint = 0.04;
// Fonts shrink at most to this part of their size when the minimum scale factor is 0.
constexpr double kSmallestScale = 0.1;
// What a disabled label draws its text in.
const Color kDisabledTextColor = Color::white(0.56);
const QChar kEllipsis(0x2026);

bool isTruncating(LineBreakMode mode) {
  return mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingMiddle ||
         mode == LineBreakMode::TruncatingTail;
}

// Text laid out for drawing: one or two Qt layouts (the text, and the truncated last line when there
// is one) and the lines shown, placed in a block whose top left is (0, 0).
struct TextBlock {
  struct Part {
    std::unique_ptr<QTextLayout> layout;
    AttributedString text;  // resolved: every run has a font and a colour
  };
  struct Line {
    int part = 0;
    int index = 0;
    double x = 0.0;  // where the layout's origin goes (alignment and block position included)
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
  };
  std::vector<Part> parts;
  std::vector<Line> lines;
  Size size;
  bool truncated = false;
  double scale = 1.0;
};

struct LayoutRequest {
  double width = kUnlimitedWidth;
  double height = std::numeric_limits<double>::infinity();
  int maxLines = 1;  // 0: unlimited
  LineBreakMode mode = LineBreakMode::TruncatingTail;
  TextAlignment alignment = TextAlignment::Natural;
};

std::unique_ptr<QTextLayout> makeLayout(const AttributedString& text, double scale, double tightening, bool wrap,
                                        bool anywhere) {
  QString string = text.text();
  string.replace(QLatin1Char('\n'), QChar::LineSeparator);
  auto layout = std::make_unique<QTextLayout>(string);
  QList<QTextLayout::FormatRange> formats;
  for (const AttributedString::Run& run : text.runs()) {
    const Font font = run.attributes.font->withSize(run.attributes.font->pointSize() * scale);
    QFont qfont = font.qFont();
    const double spacing = run.attributes.kern.value_or(0.0) * scale - tightening * font.pointSize();
    if (spacing != 0.0) qfont.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    if (run.attributes.underlineStyle.value_or(UnderlineStyle::None) != UnderlineStyle::None) qfont.setUnderline(true);
    QTextLayout::FormatRange range;
    range.start = run.start;
    range.length = run.length;
    range.format.setFont(qfont);
    formats.append(range);
    if (run.start == 0) layout->setFont(qfont);
  }
  layout->setFormats(formats);
  QTextOption option;
  option.setWrapMode(!wrap ? QTextOption::NoWrap
                           : anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  return layout;
}

// Creates the layout's lines, stacked from y = 0; returns how many.
int createLines(QTextLayout& layout, double width) {
  layout.beginLayout();
  double y = 0.0;
  int count = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0.0, y));
    y += line.height();
    ++count;
  }
  layout.endLayout();
  return count;
}

double singleLineWidth(const AttributedString& text, double scale, double tightening) {
  if (text.isEmpty()) return 0.0;
  auto layout = makeLayout(text, scale, tightening, false, false);
  createLines(*layout, kUnlimitedWidth);
  double width = 0.0;
  for (int i = 0; i < layout->lineCount(); ++i) width = std::max(width, layout->lineAt(i).naturalTextWidth());
  return width;
}

// Keeps a cut off a surrogate pair's middle.
int safeCut(const QString& text, int position) {
  if (position > 0 && position < text.size() && text.at(position).isLowSurrogate()) --position;
  return position;
}

AttributedString withEllipsis(const AttributedString& text, int keep, LineBreakMode mode) {
  const int length = text.length();
  auto ellipsisAt = [&](int index) {
    return AttributedString::fromQString(QString(kEllipsis), text.attributesAt(std::clamp(index, 0, length - 1)));
  };
  AttributedString result;
  if (mode == LineBreakMode::TruncatingHead) {
    const int from = length - keep;
    result = ellipsisAt(from);
    result.append(text.substring(from, keep));
  } else if (mode == LineBreakMode::TruncatingMiddle) {
    const int front = safeCut(text.text(), (keep + 1) / 2), back = keep - front;
    result = text.substring(0, front);
    result.append(ellipsisAt(front));
    result.append(text.substring(length - back, back));
  } else {
    int end = safeCut(text.text(), keep);
    while (end > 0 && text.text().at(end - 1).isSpace()) --end;
    result = text.substring(0, end);
    result.append(ellipsisAt(end > 0 ? end - 1 : 0));
  }
  return result;
}

// The longest form of text with an ellipsis that fits width (at least the ellipsis itself).
AttributedString elide(const AttributedString& text, double width, LineBreakMode mode, double scale, double tightening) {
  AttributedString flat = text;
  QString plain = flat.text();
  plain.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QChar::LineSeparator, QLatin1Char(' '));
  AttributedString oneLine = AttributedString::fromQString(plain);
  for (const AttributedString::Run& run : flat.runs()) oneLine.setAttributes(run.start, run.length, run.attributes);
  int low = 0, high = oneLine.length();
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (singleLineWidth(withEllipsis(oneLine, mid, mode), scale, tightening) <= width + 0.01)
      low = mid;
    else
      high = mid - 1;
  }
  return withEllipsis(oneLine, low, mode);
}

TextBlock layoutText(const AttributedString& text, const LayoutRequest& request, double scale, double tightening) {
  TextBlock block;
  block.scale = scale;
  if (text.isEmpty()) return block;
  const bool singleLine = request.maxLines == 1;
  const double width = request.width > 0 ? std::min(request.width, kUnlimitedWidth) : kUnlimitedWidth;
  TextBlock::Part main;
  main.text = text;
  main.layout = makeLayout(text, scale, tightening, !singleLine, request.mode == LineBreakMode::CharWrapping);
  const int total = createLines(*main.layout, width);
  QTextLayout& layout = *main.layout;
  block.parts.push_back(std::move(main));

  int shown = total;
  if (request.maxLines > 0) shown = std::min(shown, request.maxLines);
  if (std::isfinite(request.height)) {
    int fit = 0;
    for (int i = 0; i < shown; ++i) {
      const QTextLine line = layout.lineAt(i);
      if (line.y() + line.height() > request.height + 0.5) break;
      fit = i + 1;
    }
    shown = std::max(1, std::min(shown, fit));
  }
  const QTextLine last = layout.lineAt(shown - 1);
  const bool overflows = last.naturalTextWidth() > width + 0.5;
  block.truncated = shown < total || overflows;

  double y = 0.0;
  for (int i = 0; i < shown; ++i) {
    const QTextLine line = layout.lineAt(i);
    TextBlock::Line shownLine;
    shownLine.index = i;
    shownLine.y = y - line.y();
    shownLine.width = line.naturalTextWidth();
    shownLine.height = line.height();
    if (i == shown - 1 && block.truncated && isTruncating(request.mode)) {
      // What remains from this line on, shortened to one line with an ellipsis.
      const int from = line.textStart();
      TextBlock::Part tail;
      tail.text = elide(text.substring(from, text.length() - from), width, request.mode, scale, tightening);
      tail.layout = makeLayout(tail.text, scale, tightening, false, false);
      createLines(*tail.layout, kUnlimitedWidth);
      const QTextLine elided = tail.layout->lineAt(0);
      shownLine.part = int(block.parts.size());
      shownLine.index = 0;
      shownLine.y = y - elided.y();
      shownLine.width = elided.naturalTextWidth();
      shownLine.height = std::max(line.height(), elided.height());
      block.parts.push_back(std::move(tail));
    }
    y += shownLine.height;
    block.lines.push_back(shownLine);
  }
  double blockWidth = 0.0;
  for (const TextBlock::Line& line : block.lines) blockWidth = std::max(blockWidth, std::min(line.width, width));
  block.size = Size(blockWidth, y);
  return block;
}

// Positions the lines in a rectangle of width for the alignment.
void align(TextBlock& block, double width, TextAlignment alignment) {
  for (TextBlock::Line& line : block.lines) {
    const double room = width - std::min(line.width, width);
    switch (alignment) {
      case TextAlignment::Center: line.x = room / 2.0; break;
      case TextAlignment::Right: line.x = room; break;
      default: line.x = 0.0; break;
    }
  }
}

// Lays text out, shrinking and tightening it first when the label allows that and it does not fit.
TextBlock fitText(const AttributedString& text, const LayoutRequest& request, bool adjustsFontSize,
                  double minimumScale, bool tightening) {
  TextBlock block = layoutText(text, request, 1.0, 0.0);
  if (!block.truncated || request.width <= 0 || request.width >= kUnlimitedWidth) return block;
  double scale = 1.0;
  if (adjustsFontSize) {
    const double floor = minimumScale > 0 ? minimumScale : kSmallestScale;
    if (!layoutText(text, request, floor, 0.0).truncated) {
      double low = floor, high = 1.0;
      for (int i = 0; i < 10; ++i) {
        const double mid = (low + high) / 2.0;
        if (layoutText(text, request, mid, 0.0).truncated)
          high = mid;
        else
          low = mid;
      }
      return layoutText(text, request, low, 0.0);
    }
    scale = floor;
    block = layoutText(text, request, scale, 0.0);
  }
  if (tightening) return layoutText(text, request, scale, kTighteningPerPoint);
  return block;
}

}  // namespace

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  layer().setNeedsDisplayOnBoundsChange(true);
}

Label::~Label() = default;

LabelPtr Label::make(const Rect& frame) { return std::make_shared<Label>(frame); }

// --- Text ---

std::string Label::text() const { return (m_styled ? m_attributed.text() : m_text).toStdString(); }

void Label::setText(const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (!m_styled && value == m_text) return;
  m_text = value;
  m_styled = false;
  m_attributed = AttributedString();
  textDidChange();
}

AttributedString Label::attributedText() const { return resolvedText(); }

void Label::setAttributedText(const AttributedString& text) {
  m_attributed = text;
  m_styled = true;
  m_text = text.text();
  textDidChange();
}

AttributedString Label::resolvedText() const {
  TextAttributes base;
  base.font = m_font;
  base.foregroundColor = m_textColor;
  if (!m_styled) return AttributedString::fromQString(m_text, base);
  AttributedString resolved = AttributedString::fromQString(m_attributed.text(), base);
  for (const AttributedString::Run& run : m_attributed.runs()) {
    TextAttributes attributes = base;
    attributes.merge(run.attributes);
    resolved.setAttributes(run.start, run.length, attributes);
  }
  return resolved;
}

void Label::textDidChange() {
  setNeedsDisplay();
  if (superview()) superview()->setNeedsLayout();
}

// --- Appearance ---

void Label::setFont(const Font& font) {
  if (font.qFont() == m_font.qFont() && font.pointSize() == m_font.pointSize()) return;
  m_font = font;
  textDidChange();
}

void Label::setTextColor(const Color& color) {
  if (assignChanged(m_textColor, color)) setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  if (assignChanged(m_alignment, alignment)) setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  if (lines < 0) {
    CLog::Format("Label: %d lines taken as unlimited", lines);
    lines = 0;
  }
  if (assignChanged(m_numberOfLines, lines)) textDidChange();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  if (assignChanged(m_lineBreakMode, mode)) textDidChange();
}

void Label::setShadowColor(const std::optional<Color>& color) {
  if (assignChanged(m_shadowColor, color)) setNeedsDisplay();
}

void Label::setShadowOffset(const Size& offset) {
  if (assignChanged(m_shadowOffset, offset)) setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  if (assignChanged(m_adjustsFontSize, adjusts)) setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
  factor = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0.0;
  if (assignChanged(m_minimumScaleFactor, factor)) setNeedsDisplay();
}

void Label::setAllowsDefaultTighteningForTruncation(bool allows) {
  if (assignChanged(m_tightening, allows)) setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
  if (assignChanged(m_enabled, enabled)) setNeedsDisplay();
}

// --- Measuring and drawing ---

Size Label::sizeThatFits(const Size& size) const {
  LayoutRequest request;
  request.width = size.width > 0 && std::isfinite(size.width) ? size.width : kUnlimitedWidth;
  request.maxLines = m_numberOfLines;
  request.mode = m_lineBreakMode;
  const TextBlock block = layoutText(resolvedText(), request, 1.0, 0.0);
  return Size(std::ceil(block.size.width), std::ceil(block.size.height));
}

Size Label::intrinsicContentSize() const { return sizeThatFits(Size()); }

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const {
  LayoutRequest request;
  request.width = bounds.width();
  request.height = bounds.height();
  request.maxLines = numberOfLines > 0 ? numberOfLines : m_numberOfLines;
  request.mode = m_lineBreakMode;
  const TextBlock block =
      fitText(resolvedText(), request, m_adjustsFontSize, m_minimumScaleFactor, m_tightening);
  return Rect(bounds.minX(), bounds.minY(), block.size.width, block.size.height);
}

void Label::drawTextInRect(QPainter& painter, const Rect& rect) {
  const AttributedString text = resolvedText();
  if (text.isEmpty() || rect.isEmpty()) return;
  LayoutRequest request;
  request.width = rect.width();
  request.height = rect.height();
  request.maxLines = m_numberOfLines;
  request.mode = m_lineBreakMode;
  TextBlock block = fitText(text, request, m_adjustsFontSize, m_minimumScaleFactor, m_tightening);
  align(block, rect.width(), m_alignment);
  const QPointF origin(rect.minX(), rect.minY() + (rect.height() - block.size.height) / 2.0);
  const TraitCollection traits = traitCollection();

  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Text that the mode cuts rather than truncates stops at the rectangle's sides.
  painter.setClipRect(QRectF(rect.minX(), rect.minY() - rect.height(), rect.width(), rect.height() * 3.0),
                      Qt::IntersectClip);
  auto drawPass = [&](const QPointF& offset, const std::optional<Color>& only) {
    for (const TextBlock::Line& line : block.lines) {
      const TextBlock::Part& part = block.parts[std::size_t(line.part)];
      const QTextLine qline = part.layout->lineAt(line.index);
      const int lineStart = qline.textStart(), lineEnd = lineStart + qline.textLength();
      for (const AttributedString::Run& run : part.text.runs()) {
        const int from = std::max(run.start, lineStart), to = std::min(run.start + run.length, lineEnd);
        if (from >= to) continue;
        const Color color = only ? *only : m_enabled ? *run.attributes.foregroundColor : kDisabledTextColor;
        painter.setPen(color.toQt(traits));
        const double rise = run.attributes.baselineOffset.value_or(0.0) * block.scale;
        const QPointF at = origin + offset + QPointF(line.x, line.y - rise);
        for (const QGlyphRun& glyphs : qline.glyphRuns(from, to - from)) {
          if (m_drawingMode == TextDrawingMode::Fill) {
            painter.drawGlyphRun(at, glyphs);
            continue;
          }
          // Outlined: the glyphs' own outlines, stroked.
          const QRawFont font = glyphs.rawFont();
          const QList<quint32> indexes = glyphs.glyphIndexes();
          const QList<QPointF> positions = glyphs.positions();
          QPainterPath outline;
          for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g)
            outline.addPath(font.pathForGlyph(indexes[g]).translated(at + positions[g]));
          const Color stroke = !only && m_strokeColor ? *m_strokeColor : color;
          QPen pen(stroke.toQt(traits), std::max(0.0, m_strokeWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
          painter.setRenderHint(QPainter::Antialiasing, true);
          painter.strokePath(outline, pen);
        }
      }
    }
  };
  if (m_shadowColor) drawPass(QPointF(m_shadowOffset.width, m_shadowOffset.height), m_shadowColor);
  drawPass(QPointF(0, 0), std::nullopt);
  painter.restore();
}

void Label::draw(QPainter& painter, const Rect&) { drawTextInRect(painter, bounds()); }

std::vector<std::string> Label::visibleLines() const {
  LayoutRequest request;
  request.width = bounds().width();
  request.height = bounds().height();
  request.maxLines = m_numberOfLines;
  request.mode = m_lineBreakMode;
  const TextBlock block = fitText(resolvedText(), request, m_adjustsFontSize, m_minimumScaleFactor, m_tightening);
  std::vector<std::string> lines;
  for (const TextBlock::Line& line : block.lines) {
    const TextBlock::Part& part = block.parts[std::size_t(line.part)];
    const QTextLine qline = part.layout->lineAt(line.index);
    QString text = part.text.text().mid(qline.textStart(), qline.textLength());
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar::LineSeparator)) text.chop(1);
    lines.push_back(text.toStdString());
  }
  return lines;
}

double Label::actualScaleFactor() const {
  LayoutRequest request;
  request.width = bounds().width();
  request.height = bounds().height();
  request.maxLines = m_numberOfLines;
  request.mode = m_lineBreakMode;
  return fitText(resolvedText(), request, m_adjustsFontSize, m_minimumScaleFactor, m_tightening).scale;
}

}  // namespace tk
