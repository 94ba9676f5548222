#pragma once

// Shows a toolkit window in a Qt widget: paints the window's tree with QPainter (again on every refresh
// while animations run), keeps the window's size and scale those of the widget, and turns Qt's input
// into the window's events:
// - the left mouse button is one touch; the pointer moving with no button down hovers; the right
//   button asks for a context menu where it is pressed (Window::sendContextMenuRequest);
// - a touch screen's points are touches, and a tablet's pen is a touch that keeps its pressure;
// - the wheel and touchpad scrolling are scroll events;
// - the touchpad's pinch and rotation, where the platform reports them as gestures, are transform events;
//   where it does not, Ctrl+wheel pinches and Ctrl+Shift+wheel rotates, each ending kWheelGestureEnd
//   seconds of the clock after the last wheel step;
// - keys are presses (held keys repeat as changes, never as new presses); losing the focus cancels the
//   touch and the keys that are down;
// - while the window's first responder takes text input, the input method is on: what it commits and
//   composes goes to that responder (Window::sendTextInput), it is told where the caret is, and the keys
//   the responder takes before key commands (typing, editing, its Ctrl shortcuts) are kept from the
//   desktop's menu shortcuts, so that a menu never eats a typed letter;
// - drags from other applications (and from this one's other windows) are drop sessions of the window:
//   local files, URLs, images and text become its items; a drag from the window that leaves it goes on
//   as a drag of the desktop (QDrag) carrying the items' data;
// - when the pointer rests, the tool tip of the views under it (ToolTipInteraction) is shown.
// Main thread.

#include <QWidget>

#include <memory>

#include "platform/toolkit/input/DragSession.h"
#include "platform/toolkit/input/DropProposal.h"
#include "platform/toolkit/input/DropSession.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

class WindowHost : public QWidget {
public:
  explicit WindowHost(WindowPtr window, QWidget* parent = nullptr);
  ~WindowHost() override;

  Window& window() const { return *m_window; }
  // What the input method asks: whether it is on, where the caret is.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  // The host that shows window, or null (a window drawn only into images).
  static WindowHost* hostOf(const Window* window);

  // The key of a Qt key event as the toolkit reports it (usage code, texts, modifier flags).
  static Key keyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
  // Qt's modifiers as the toolkit's flags. Ctrl, the desktop's shortcut key, reports the toolkit's
  // command flag; the Meta key reports its control flag.
  static unsigned modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);

  // A wheel pinch or rotation ends this long after its last step.
  static constexpr double kWheelGestureEnd = 0.15;
  // One wheel notch (120 eighths of a degree) scales by this factor, or turns by this angle (radians).
  static constexpr double kWheelZoomPerNotch = 1.1;
  static constexpr double kWheelRotationPerNotch = 0.0872664625997165;  // 5 degrees

  // The ids the window's touches have by source.
  static constexpr int kMouseTouchId = 0;
  static constexpr int kFirstScreenTouchId = 1000;
  static constexpr int kPenTouchId = 100000;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void syncGeometry();
  bool nativeGestureEvent(QEvent* event);
  bool touchScreenEvent(QEvent* event);
  bool tabletEvent(QEvent* event);
  void wheelGesture(QWheelEvent* event);
  void runExternalDrag(const DragSessionPtr& session, const std::function<void(DropOperation)>& done);

  WindowPtr m_window;
  DisplayLinkPtr m_ticker;
  bool m_pressed = false;
  bool m_penDown = false;
  ScheduledEvent m_wheelGestureEnd;
  DropSessionPtr m_incomingDrop;  // a drag over the widget
  DragSessionPtr m_outgoingDrag;  // a drag of the window handed to the desktop
};

}  // namespace tk
