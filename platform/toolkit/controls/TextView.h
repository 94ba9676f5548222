#pragma once

// A text view: text the user types, several lines wrapped at word boundaries (a word too long for a line
// breaks anywhere) within the bounds less the text insets, scrolled up and down so that the caret stays in
// sight. Main thread.
//
// Editing: a click (a touch) makes the view the first responder and puts the caret where it lands; Shift
// with a click, or dragging, selects from the caret; a double click selects a word, a triple click all.
// While it is the first responder:
// - keys that type (no Ctrl or Meta held) insert their text over the selection, Return a new line;
// - what the keyboard's input method commits is inserted the same way (dead keys, compose sequences);
//   what it is still composing is shown underlined at the caret, and is not yet part of the text;
// - Backspace and Delete remove the selection, or the character before or after the caret;
// - Left and Right move by a character, Up and Down by a line (keeping the caret's column), Home and End
//   to the start and end of the line; with Shift they extend the selection;
// - Ctrl+A selects all, Ctrl+C copies the selection to the clipboard, Ctrl+X cuts it, Ctrl+V pastes the
//   clipboard's text, Ctrl+Z undoes the last edit and Ctrl+Shift+Z does it again (typing that follows on
//   counts as one edit).
// These keys are the view's before any key command of its responder chain (takesKeyBeforeCommands);
// other keys (Tab, Escape, Ctrl with other letters) go up the chain.
//
// Positions and lengths count UTF-16 units, and never split a character. The caret blinks on the
// toolkit's clock (on and off every kCaretBlinkInterval seconds) while the view is the first responder,
// and shows steadily for a moment after every edit or move. An empty view shows its placeholder in grey.
// Every change of the text, by the user or by setText, is told to the text-change handler.

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/services/Timer.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"
#include "platform/toolkit/views/View.h"

class QTextLayout;

namespace tk {

class TextView;
using TextViewPtr = std::shared_ptr<TextView>;

class TextView : public View {
public:
  static constexpr double kCaretBlinkInterval = 0.5;
  static constexpr double kCaretWidth = 2.0;

  struct Range {
    int location = 0;
    int length = 0;
    bool operator==(const Range&) const = default;
  };

  explicit TextView(const Rect& frame = Rect());
  ~TextView() override;
  static TextViewPtr make(const Rect& frame = Rect());

  // --- Text ---
  std::string text() const { return m_text.toStdString(); }
  // Replaces the text, puts the caret at its end and forgets what could be undone.
  void setText(const std::string& text);
  // The text's length in UTF-16 units.
  int length() const { return static_cast<int>(m_text.size()); }
  Range selectedRange() const;
  // Clamped to the text; a range that would split a character is widened to hold it.
  void setSelectedRange(const Range& range);
  // What the input method is composing, shown but not yet in the text.
  std::string markedText() const { return m_marked.toStdString(); }
  void setTextDidChangeHandler(std::function<void()> handler) { m_textChanged = std::move(handler); }

  // --- Appearance ---
  const Font& font() const { return m_font; }
  void setFont(const Font& font);
  const Color& textColor() const { return m_textColor; }
  void setTextColor(const Color& color);
  const std::string& placeholder() const { return m_placeholder; }
  void setPlaceholder(const std::string& placeholder);
  const EdgeInsets& textContainerInset() const { return m_inset; }
  void setTextContainerInset(const EdgeInsets& inset);
  bool isEditable() const { return m_editable; }
  void setEditable(bool editable);

  // --- Caret ---
  // Whether the caret is drawn now (first responder, nothing selected, blink phase on).
  bool isCaretVisible() const;
  // Where the caret is drawn, in the view's coordinates.
  Rect caretRect() const;
  // The text position nearest a point of the view.
  int positionAt(const Point& point) const;
  double contentOffsetY() const { return m_scrollY; }

  // --- Editing, as the keys do it ---
  void selectAll();
  void copy();
  void cut();
  void paste();
  void undo();
  void redo();
  bool canUndo() const { return !m_undo.empty(); }
  bool canRedo() const { return !m_redo.empty(); }

  // --- Responder ---
  bool canBecomeFirstResponder() const override { return m_editable && isUserInteractionEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool acceptsTextInput() const override { return m_editable; }
  void insertText(const std::string& text) override;
  void setMarkedText(const std::string& text) override;
  bool takesKeyBeforeCommands(const Key& key) const override;
  Rect textInputCaretRect() const override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  void pressesBegan(const PressSet& presses, const Event& event) override;
  void pressesChanged(const PressSet& presses, const Event& event) override;
  void pressesEnded(const PressSet& presses, const Event& event) override;
  void pressesCancelled(const PressSet& presses, const Event& event) override;
  void scrollWheel(const Event& event) override;
  void didMoveToWindow() override;
  void layoutSubviews() override;
  void draw(QPainter& painter, const Rect& rect) override;

private:
  struct Snapshot {
    QString text;
    int anchor = 0;
    int position = 0;
  };
  enum class EditKind { None, Typing, Other };

  bool handleKey(const Key& key);
  // Replaces the selection with text (as one edit of kind), the caret after it.
  void replaceSelection(const QString& text, EditKind kind);
  void deleteBackward(bool forward);
  void stepBack(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
  void moveCaret(int position, bool extend);
  int lineMove(int lines) const;
  int lineEdge(bool end) const;
  void textDidChange();
  void caretDidMove();
  void startBlinking();
  void stopBlinking();
  void scrollToCaret();
  // The text as shown (with what is being composed at the caret), laid out at the text width.
  std::unique_ptr<QTextLayout> makeLayout(const QString& shown) const;
  QString shownText() const;
  Rect textArea() const;

  QString m_text;
  int m_anchor = 0;
  int m_position = 0;
  QString m_marked;
  std::vector<Snapshot> m_undo;
  std::vector<Snapshot> m_redo;
  EditKind m_lastEdit = EditKind::None;
  double m_goalX = -1.0;  // the column Up and Down keep; below zero: the caret's own
  std::function<void()> m_textChanged;

  Font m_font = Font::systemFont(17.0);
  Color m_textColor = Color::label();
  std::string m_placeholder;
  EdgeInsets m_inset{8.0, 4.0, 8.0, 4.0};
  bool m_editable = true;
  double m_scrollY = 0.0;

  TimerPtr m_blinkTimer;
  bool m_caretOn = true;
  bool m_tracking = false;
};

}  // namespace tk
