#include "platform/toolkit/WindowHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/toolkit/Cursor.h"
#include "platform/toolkit/Layer.h"

namespace tk {

namespace {

// A wheel notch (120 eighths of a degree) scrolls this many points; touchpads report points themselves.
constexpr double kPointsPerWheelNotch = 40.0;

// The keyboard usage codes the toolkit reports for the keys the screens care about.
int usageCode(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 4 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9) return 30 + (qtKey - Qt::Key_1);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 58 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_0: return 39;
    case Qt::Key_Return: return 40;
    case Qt::Key_Enter: return 88;
    case Qt::Key_Escape: return 41;
    case Qt::Key_Backspace: return 42;
    case Qt::Key_Tab: return 43;
    case Qt::Key_Space: return 44;
    case Qt::Key_Minus: return 45;
    case Qt::Key_Equal: return 46;
    case Qt::Key_Plus: return 46;
    case Qt::Key_BracketLeft: return 47;
    case Qt::Key_BracketRight: return 48;
    case Qt::Key_Comma: return 54;
    case Qt::Key_Period: return 55;
    case Qt::Key_Slash: return 56;
    case Qt::Key_Delete: return 76;
    case Qt::Key_Home: return 74;
    case Qt::Key_End: return 77;
    case Qt::Key_PageUp: return 75;
    case Qt::Key_PageDown: return 78;
    case Qt::Key_Right: return 79;
    case Qt::Key_Left: return 80;
    case Qt::Key_Down: return 81;
    case Qt::Key_Up: return 82;
    case Qt::Key_Shift: return 225;
    case Qt::Key_Control: return 224;
    case Qt::Key_Alt: return 226;
    case Qt::Key_Meta: return 227;
    default: return 0;
  }
}

}  // namespace

WindowHost::WindowHost(WindowPtr window, QWidget* parent) : QWidget(parent), m_window(std::move(window)) {
  if (!m_window) m_window = Window::make(Rect(0, 0, width(), height()));
  // The widget is the window's place on the desktop: whatever it shows is visible.
  m_window->setHidden(false);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  m_window->setDisplayRequestHandler([this] { update(); });
  // While layers animate, every refresh draws a new frame.
  m_ticker = DisplayLink::make([this](DisplayLink&) {
    if (Layer::runningAnimationCount() > 0 || m_window->needsDisplay()) update();
  });
  m_ticker->add();
  syncGeometry();
  // The process's current cursor shows over the window.
  setCursor(Cursor::currentQt());
  Cursor::observe(this, [this] { setCursor(Cursor::currentQt()); });
}

WindowHost::~WindowHost() {
  Cursor::stopObserving(this);
  m_ticker->invalidate();
  m_window->setDisplayRequestHandler(nullptr);
  m_window->cancelAllTouches();
}

void WindowHost::syncGeometry() {
  m_window->setContentScaleFactor(devicePixelRatioF());
  m_window->setFrame(Rect(0, 0, width(), height()));
}

void WindowHost::paintEvent(QPaintEvent*) {
  syncGeometry();
  const QImage frame = m_window->renderToImage();
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!frame.isNull()) painter.drawImage(QPointF(0, 0), frame);
}

void WindowHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  syncGeometry();
}

unsigned WindowHost::modifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= KeyModifierFlags::Shift;
  if (modifiers & Qt::ControlModifier) flags |= KeyModifierFlags::Command;
  if (modifiers & Qt::MetaModifier) flags |= KeyModifierFlags::Control;
  if (modifiers & Qt::AltModifier) flags |= KeyModifierFlags::Alternate;
  if (modifiers & Qt::KeypadModifier) flags |= KeyModifierFlags::NumericPad;
  return flags;
}

Key WindowHost::keyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
  Key key;
  key.keyCode = usageCode(qtKey);
  key.modifierFlags = modifierFlagsFromQt(modifiers);
  key.characters = text.toStdString();
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    key.charactersIgnoringModifiers = std::string(1, static_cast<char>('a' + (qtKey - Qt::Key_A)));
  else if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
    key.charactersIgnoringModifiers = std::string(1, static_cast<char>(qtKey));
  else
    key.charactersIgnoringModifiers = key.characters;
  return key;
}

void WindowHost::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  m_pressed = true;
  syncGeometry();
  m_window->sendTouch(TouchPhase::Began, Point::fromQt(event->position()), 0, modifierFlagsFromQt(event->modifiers()));
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent* event) {
  // The window counts taps itself; the second press is an ordinary press.
  mousePressEvent(event);
}

void WindowHost::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed) return;
  m_window->sendTouch(TouchPhase::Moved, Point::fromQt(event->position()), 0, modifierFlagsFromQt(event->modifiers()));
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  m_pressed = false;
  m_window->sendTouch(TouchPhase::Ended, Point::fromQt(event->position()), 0, modifierFlagsFromQt(event->modifiers()));
}

void WindowHost::wheelEvent(QWheelEvent* event) {
  Point delta;
  if (!event->pixelDelta().isNull())
    delta = Point(event->pixelDelta().x(), event->pixelDelta().y());
  else
    delta = Point(event->angleDelta().x() / 120.0 * kPointsPerWheelNotch,
                  event->angleDelta().y() / 120.0 * kPointsPerWheelNotch);
  if (!m_window->sendScroll(Point::fromQt(event->position()), delta, modifierFlagsFromQt(event->modifiers())))
    event->ignore();
}

void WindowHost::keyPressEvent(QKeyEvent* event) {
  m_window->sendKey(event->isAutoRepeat() ? PressPhase::Changed : PressPhase::Began,
                    keyFromQt(event->key(), event->modifiers(), event->text()));
}

void WindowHost::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  m_window->sendKey(PressPhase::Ended, keyFromQt(event->key(), event->modifiers(), event->text()));
}

void WindowHost::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (m_pressed) {
    m_pressed = false;
    m_window->cancelAllTouches();
  }
}

}  // namespace tk
