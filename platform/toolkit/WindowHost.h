#pragma once

// Shows a toolkit window in a Qt widget: paints the window's tree with QPainter (again on every refresh
// while animations run), keeps the window's size and scale those of the widget, and turns Qt's input
// into the window's events: the left mouse button is one touch, the wheel and touchpad scrolling are
// scroll events, keys are presses. Main thread.

#include <QWidget>

#include <memory>

#include "platform/toolkit/DisplayLink.h"
#include "platform/toolkit/Event.h"
#include "platform/toolkit/Window.h"

namespace tk {

class WindowHost : public QWidget {
public:
  explicit WindowHost(WindowPtr window, QWidget* parent = nullptr);
  ~WindowHost() override;

  Window& window() const { return *m_window; }

  // The key of a Qt key event as the toolkit reports it (usage code, texts, modifier flags).
  static Key keyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
  // Qt's modifiers as the toolkit's flags. Ctrl, the desktop's shortcut key, reports the toolkit's
  // command flag; the Meta key reports its control flag.
  static unsigned modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void syncGeometry();

  WindowPtr m_window;
  DisplayLinkPtr m_ticker;
  bool m_pressed = false;
};

}  // namespace tk
