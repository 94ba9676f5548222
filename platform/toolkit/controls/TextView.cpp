#include "platform/toolkit/controls/TextView.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/Pasteboard.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

namespace {

// Where a selection is painted, and what the placeholder is written in.
const Color kSelectionColor = Color::rgb(0.70, 0.84, 1.0);
const Color kPlaceholderColor = Color::white(0.70);

bool isNamed(const Key& key, const char* name) { return key.charactersIgnoringModifiers == name; }

// A key that moves the caret or edits around it.
bool isEditingKey(const Key& key) {
  for (const char* name : {KeyInput::LeftArrow, KeyInput::RightArrow, KeyInput::UpArrow, KeyInput::DownArrow,
                           KeyInput::Home, KeyInput::End, KeyInput::Backspace, KeyInput::Delete, KeyInput::Return})
    if (isNamed(key, name)) return true;
  return false;
}

constexpr unsigned kShortcutFlags = KeyModifierFlags::Command | KeyModifierFlags::Control;

// The text a key types: printable characters with neither Ctrl nor Meta held.
QString typedText(const Key& key) {
  if ((key.modifierFlags & kShortcutFlags) != 0 || isEditingKey(key)) return {};
  const QString text = QString::fromStdString(key.characters);
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
  // Named keys that type nothing report their names as their characters.
  if (isNamed(key, KeyInput::PageUp) || isNamed(key, KeyInput::PageDown)) return {};
  return text;
}

// Ctrl with a letter the view answers: select all, copy, cut, paste, undo (and redo with Shift).
char editShortcut(const Key& key) {
  if ((key.modifierFlags & KeyModifierFlags::Command) == 0 || (key.modifierFlags & KeyModifierFlags::Control) != 0 ||
      (key.modifierFlags & KeyModifierFlags::Alternate) != 0 || key.charactersIgnoringModifiers.size() != 1)
    return 0;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(key.charactersIgnoringModifiers[0])));
  const bool shift = (key.modifierFlags & KeyModifierFlags::Shift) != 0;
  if (letter == 'z') return shift ? 'Z' : 'z';
  if (shift) return 0;
  return letter == 'a' || letter == 'c' || letter == 'x' || letter == 'v' ? letter : 0;
}

// The nearest position at or before (or after) index that does not split a character.
int graphemeEdge(const QString& text, int index, bool after) {
  index = std::clamp(index, 0, static_cast<int>(text.size()));
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(index);
  if (finder.isAtBoundary()) return index;
  const qsizetype edge = after ? finder.toNextBoundary() : finder.toPreviousBoundary();
  return edge < 0 ? index : static_cast<int>(edge);
}

}  // namespace

TextView::TextView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  setClipsToBounds(true);
}

TextView::~TextView() { stopBlinking(); }

TextViewPtr TextView::make(const Rect& frame) { return std::make_shared<TextView>(frame); }

// --- Text ---

void TextView::setText(const std::string& text) {
  m_text = QString::fromStdString(text);
  m_anchor = m_position = length();
  m_marked.clear();
  m_undo.clear();
  m_redo.clear();
  m_lastEdit = EditKind::None;
  textDidChange();
  caretDidMove();
}

TextView::Range TextView::selectedRange() const {
  return Range{std::min(m_anchor, m_position), std::abs(m_position - m_anchor)};
}

void TextView::setSelectedRange(const Range& range) {
  const int start = graphemeEdge(m_text, range.location, false);
  const int end = graphemeEdge(m_text, range.location + std::max(0, range.length), true);
  m_anchor = start;
  m_position = std::max(start, end);
  m_goalX = -1.0;
  m_lastEdit = EditKind::None;
  caretDidMove();
}

// --- Appearance ---

void TextView::setFont(const Font& font) {
  m_font = font;
  setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
  m_textColor = color;
  setNeedsDisplay();
}

void TextView::setPlaceholder(const std::string& placeholder) {
  m_placeholder = placeholder;
  setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
  m_inset = inset;
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  m_editable = editable;
  if (!editable && isFirstResponder()) resignFirstResponder();
}

// --- Layout of the text ---

Rect TextView::textArea() const { return bounds().inset(m_inset); }

QString TextView::shownText() const {
  if (m_marked.isEmpty()) return m_text;
  QString shown = m_text;
  shown.insert(m_position, m_marked);
  return shown;
}

std::unique_ptr<QTextLayout> TextView::makeLayout(const QString& shown) const {
  QString lines = shown;
  // The same length: positions in the layout are positions in the text.
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  auto layout = std::make_unique<QTextLayout>(lines, m_font.qFont());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  const double width = std::max(1.0, textArea().width());
  layout->beginLayout();
  double y = 0.0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0.0, y));
    y += line.height();
  }
  layout->endLayout();
  return layout;
}

Rect TextView::caretRect() const {
  const auto layout = makeLayout(shownText());
  const int at = m_position + static_cast<int>(m_marked.size());
  const Rect area = textArea();
  const QTextLine line = layout->lineForTextPosition(at);
  if (!line.isValid()) return Rect(area.minX(), area.minY() - m_scrollY, kCaretWidth, m_font.lineHeight());
  const double x = line.cursorToX(at);
  return Rect(area.minX() + x, area.minY() + line.y() - m_scrollY, kCaretWidth, line.height());
}

int TextView::positionAt(const Point& point) const {
  const auto layout = makeLayout(m_text);
  if (layout->lineCount() == 0) return 0;
  const Rect area = textArea();
  const double y = point.y - area.minY() + m_scrollY;
  int index = 0;
  while (index + 1 < layout->lineCount() && layout->lineAt(index).y() + layout->lineAt(index).height() <= y) ++index;
  const QTextLine line = layout->lineAt(index);
  int position = line.xToCursor(point.x - area.minX());
  // A wrapped line's last position belongs to the next line's start: stay before the break.
  if (index + 1 < layout->lineCount() && position >= line.textStart() + line.textLength() && position > line.textStart())
    position = line.textStart() + line.textLength() - 1;
  return graphemeEdge(m_text, position, false);
}

void TextView::scrollToCaret() {
  const auto layout = makeLayout(shownText());
  double contentHeight = 0.0;
  for (int i = 0; i < layout->lineCount(); ++i) contentHeight = layout->lineAt(i).y() + layout->lineAt(i).height();
  const double visible = textArea().height();
  const Rect caret = caretRect();
  const double caretTop = caret.minY() - textArea().minY() + m_scrollY;
  double scroll = m_scrollY;
  if (caretTop + caret.height() > scroll + visible) scroll = caretTop + caret.height() - visible;
  if (caretTop < scroll) scroll = caretTop;
  m_scrollY = std::clamp(scroll, 0.0, std::max(0.0, contentHeight - visible));
}

void TextView::layoutSubviews() {
  View::layoutSubviews();
  scrollToCaret();
}

// --- Editing ---

void TextView::replaceSelection(const QString& text, EditKind kind) {
  if (!(kind == EditKind::Typing && m_lastEdit == EditKind::Typing)) m_undo.push_back({m_text, m_anchor, m_position});
  m_redo.clear();
  m_lastEdit = kind;
  const Range range = selectedRange();
  m_text.replace(range.location, range.length, text);
  m_anchor = m_position = range.location + static_cast<int>(text.size());
  m_goalX = -1.0;
  textDidChange();
  caretDidMove();
}

void TextView::insertText(const std::string& text) {
  if (!m_editable) return;
  QString typed = QString::fromStdString(text);
  typed.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (typed.isEmpty()) return;
  replaceSelection(typed, EditKind::Typing);
}

void TextView::setMarkedText(const std::string& text) {
  const QString marked = QString::fromStdString(text);
  if (marked == m_marked) return;
  m_marked = marked;
  caretDidMove();
}

void TextView::deleteBackward(bool forward) {
  Range range = selectedRange();
  if (range.length == 0) {
    if (forward && m_position >= length()) return;
    if (!forward && m_position <= 0) return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    finder.setPosition(m_position);
    const qsizetype other = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    if (other < 0) return;
    m_anchor = static_cast<int>(other);
  }
  replaceSelection(QString(), EditKind::Other);
}

void TextView::moveCaret(int position, bool extend) {
  m_position = std::clamp(position, 0, length());
  if (!extend) m_anchor = m_position;
  m_lastEdit = EditKind::None;
  caretDidMove();
}

int TextView::lineMove(int lines) const {
  const auto layout = makeLayout(m_text);
  const QTextLine line = layout->lineForTextPosition(m_position);
  if (!line.isValid()) return m_position;
  const int target = line.lineNumber() + lines;
  if (target < 0) return 0;
  if (target >= layout->lineCount()) return length();
  const double x = m_goalX >= 0.0 ? m_goalX : line.cursorToX(m_position);
  const QTextLine next = layout->lineAt(target);
  int position = next.xToCursor(x);
  if (target + 1 < layout->lineCount() && position >= next.textStart() + next.textLength() && position > next.textStart())
    position = next.textStart() + next.textLength() - 1;
  return graphemeEdge(m_text, position, false);
}

int TextView::lineEdge(bool end) const {
  const auto layout = makeLayout(m_text);
  const QTextLine line = layout->lineForTextPosition(m_position);
  if (!line.isValid()) return end ? length() : 0;
  if (!end) return line.textStart();
  int edge = line.textStart() + line.textLength();
  // Before the new line or the space the line wrapped at, except on the last line.
  if (line.lineNumber() + 1 < layout->lineCount() && edge > line.textStart()) --edge;
  return edge;
}

bool TextView::handleKey(const Key& key) {
  if (!m_editable) return false;
  const bool shift = (key.modifierFlags & KeyModifierFlags::Shift) != 0;
  switch (editShortcut(key)) {
    case 'a': selectAll(); return true;
    case 'c': copy(); return true;
    case 'x': cut(); return true;
    case 'v': paste(); return true;
    case 'z': undo(); return true;
    case 'Z': redo(); return true;
    default: break;
  }
  if ((key.modifierFlags & kShortcutFlags) != 0) return false;
  const Range range = selectedRange();
  if (isNamed(key, KeyInput::LeftArrow)) {
    const int to = range.length > 0 && !shift ? range.location : graphemeEdge(m_text, m_position - 1, false);
    moveCaret(to, shift);
  } else if (isNamed(key, KeyInput::RightArrow)) {
    const int to = range.length > 0 && !shift ? range.location + range.length : graphemeEdge(m_text, m_position + 1, true);
    moveCaret(to, shift);
  } else if (isNamed(key, KeyInput::UpArrow) || isNamed(key, KeyInput::DownArrow)) {
    const double goal = m_goalX >= 0.0 ? m_goalX : caretRect().minX() - textArea().minX();
    const int to = lineMove(isNamed(key, KeyInput::UpArrow) ? -1 : 1);
    moveCaret(to, shift);
    m_goalX = goal;
  } else if (isNamed(key, KeyInput::Home) || isNamed(key, KeyInput::End)) {
    moveCaret(lineEdge(isNamed(key, KeyInput::End)), shift);
  } else if (isNamed(key, KeyInput::Backspace) || isNamed(key, KeyInput::Delete)) {
    deleteBackward(isNamed(key, KeyInput::Delete));
  } else if (isNamed(key, KeyInput::Return)) {
    replaceSelection(QStringLiteral("\n"), EditKind::Other);
  } else {
    const QString typed = typedText(key);
    if (typed.isEmpty()) return false;
    replaceSelection(typed, EditKind::Typing);
  }
  return true;
}

bool TextView::takesKeyBeforeCommands(const Key& key) const {
  if (!m_editable) return false;
  if (editShortcut(key) != 0) return true;
  if ((key.modifierFlags & kShortcutFlags) != 0) return false;
  return isEditingKey(key) || !typedText(key).isEmpty();
}

void TextView::selectAll() {
  m_anchor = 0;
  m_position = length();
  m_lastEdit = EditKind::None;
  caretDidMove();
}

void TextView::copy() {
  const Range range = selectedRange();
  if (range.length > 0) Pasteboard::general().setString(m_text.mid(range.location, range.length).toStdString());
}

void TextView::cut() {
  if (selectedRange().length == 0) return;
  copy();
  replaceSelection(QString(), EditKind::Other);
}

void TextView::paste() {
  const std::optional<std::string> pasted = Pasteboard::general().string();
  if (!pasted || pasted->empty()) return;
  QString text = QString::fromStdString(*pasted);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  replaceSelection(text, EditKind::Other);
}

void TextView::undo() { stepBack(m_undo, m_redo); }

void TextView::redo() { stepBack(m_redo, m_undo); }

// Brings back the last state of from, keeping the present one on to.
void TextView::stepBack(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
  if (from.empty()) return;
  to.push_back({m_text, m_anchor, m_position});
  const Snapshot back = from.back();
  from.pop_back();
  m_text = back.text;
  m_anchor = back.anchor;
  m_position = back.position;
  m_lastEdit = EditKind::None;
  textDidChange();
  caretDidMove();
}

void TextView::textDidChange() {
  setNeedsDisplay();
  if (m_textChanged) {
    const std::function<void()> changed = m_textChanged;
    changed();
  }
}

// --- The caret ---

void TextView::caretDidMove() {
  if (m_goalX >= 0.0) m_goalX = -1.0;
  scrollToCaret();
  m_caretOn = true;
  // The caret shows for a whole interval after every edit or move before it blinks again.
  if (m_blinkTimer) m_blinkTimer->setFireDate(Clock::shared().now() + kCaretBlinkInterval);
  setNeedsDisplay();
}

bool TextView::isCaretVisible() const { return isFirstResponder() && m_caretOn && m_position == m_anchor; }

void TextView::startBlinking() {
  stopBlinking();
  m_caretOn = true;
  std::weak_ptr<TextView> weakSelf = sharedAs<TextView>();
  m_blinkTimer = Timer::scheduled(kCaretBlinkInterval, true, [weakSelf](Timer&) {
    if (const TextViewPtr self = weakSelf.lock()) {
      self->m_caretOn = !self->m_caretOn;
      self->setNeedsDisplay();
    }
  });
}

void TextView::stopBlinking() {
  if (m_blinkTimer) m_blinkTimer->invalidate();
  m_blinkTimer.reset();
}

// --- Responder ---

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!View::becomeFirstResponder()) return false;
  startBlinking();
  setNeedsDisplay();
  return true;
}

bool TextView::resignFirstResponder() {
  const bool was = isFirstResponder();
  if (!View::resignFirstResponder()) return false;
  if (was) {
    stopBlinking();
    m_marked.clear();
    setNeedsDisplay();
  }
  return true;
}

Rect TextView::textInputCaretRect() const { return convertRect(caretRect(), nullptr); }

void TextView::didMoveToWindow() {
  View::didMoveToWindow();
  if (window() == nullptr) stopBlinking();
}

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
  if (!m_editable || touches.empty()) return View::touchesBegan(touches, event);
  becomeFirstResponder();
  const Touch& touch = *touches.front();
  const int at = positionAt(touch.locationIn(this));
  m_tracking = true;
  m_lastEdit = EditKind::None;
  if (touch.tapCount() >= 3) {
    selectAll();
  } else if (touch.tapCount() == 2) {
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text);
    words.setPosition(at);
    const qsizetype start = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                                ? at
                                : words.toPreviousBoundary();
    words.setPosition(at);
    const qsizetype end = words.toNextBoundary();
    m_anchor = start < 0 ? 0 : static_cast<int>(start);
    m_position = end < 0 ? length() : static_cast<int>(end);
    caretDidMove();
  } else {
    moveCaret(at, (event.modifierFlags() & KeyModifierFlags::Shift) != 0);
  }
}

void TextView::touchesMoved(const TouchSet& touches, const Event& event) {
  if (!m_tracking || touches.empty()) return View::touchesMoved(touches, event);
  if (touches.front()->tapCount() > 1) return;
  const int at = positionAt(touches.front()->locationIn(this));
  if (at != m_position) moveCaret(at, true);
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
  if (!m_tracking) return View::touchesEnded(touches, event);
  m_tracking = false;
}

void TextView::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (!m_tracking) return View::touchesCancelled(touches, event);
  m_tracking = false;
}

void TextView::pressesBegan(const PressSet& presses, const Event& event) {
  if (presses.empty() || !handleKey(presses.front()->key())) View::pressesBegan(presses, event);
}

void TextView::pressesChanged(const PressSet& presses, const Event& event) {
  // A held key repeats.
  if (presses.empty() || !handleKey(presses.front()->key())) View::pressesChanged(presses, event);
}

void TextView::pressesEnded(const PressSet& presses, const Event& event) {
  if (presses.empty() || !takesKeyBeforeCommands(presses.front()->key())) View::pressesEnded(presses, event);
}

void TextView::pressesCancelled(const PressSet& presses, const Event& event) {
  if (presses.empty() || !takesKeyBeforeCommands(presses.front()->key())) View::pressesCancelled(presses, event);
}

void TextView::scrollWheel(const Event& event) {
  const auto layout = makeLayout(shownText());
  double contentHeight = 0.0;
  for (int i = 0; i < layout->lineCount(); ++i) contentHeight = layout->lineAt(i).y() + layout->lineAt(i).height();
  const double room = std::max(0.0, contentHeight - textArea().height());
  if (room <= 0.0) return View::scrollWheel(event);
  m_scrollY = std::clamp(m_scrollY - event.scrollDelta().y, 0.0, room);
  setNeedsDisplay();
}

// --- Drawing ---

void TextView::draw(QPainter& painter, const Rect&) {
  const Rect area = textArea();
  const TraitCollection traits = traitCollection();
  painter.save();
  painter.setClipRect(bounds().toQt(), Qt::IntersectClip);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const QPointF origin(area.minX(), area.minY() - m_scrollY);
  if (m_text.isEmpty() && m_marked.isEmpty()) {
    if (!m_placeholder.empty()) {
      const auto placeholder = makeLayout(QString::fromStdString(m_placeholder));
      painter.setPen(kPlaceholderColor.toQt(traits));
      placeholder->draw(&painter, origin);
    }
  } else {
    const auto layout = makeLayout(shownText());
    QList<QTextLayout::FormatRange> ranges;
    const Range selected = selectedRange();
    if (selected.length > 0) {
      QTextLayout::FormatRange selection;
      selection.start = selected.location;
      selection.length = selected.length;
      selection.format.setBackground(kSelectionColor.toQt(traits));
      ranges.append(selection);
    }
    if (!m_marked.isEmpty()) {
      QTextLayout::FormatRange composing;
      composing.start = m_position;
      composing.length = static_cast<int>(m_marked.size());
      composing.format.setFontUnderline(true);
      ranges.append(composing);
    }
    painter.setPen(m_textColor.toQt(traits));
    layout->draw(&painter, origin, ranges);
  }
  if (isCaretVisible()) painter.fillRect(caretRect().toQt(), Color::systemBlue().toQt(traits));
  painter.restore();
}

}  // namespace tk
