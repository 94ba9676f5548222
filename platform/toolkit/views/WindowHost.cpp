#include "platform/toolkit/views/WindowHost.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QTabletEvent>
#include <QToolTip>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

#include "platform/toolkit/input/DropRouter.h"
#include "platform/toolkit/input/ItemProvider.h"
#include "platform/toolkit/input/ToolTipInteraction.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/services/Cursor.h"
#include "platform/toolkit/services/MainQueue.h"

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
  // Moves without a button hover.
  setMouseTracking(true);
  setAttribute(Qt::WA_AcceptTouchEvents, true);
  m_window->setDisplayRequestHandler([this] { update(); });
  // The input method is on exactly while the first responder takes text.
  setAttribute(Qt::WA_InputMethodEnabled, true);
  m_window->setFirstResponderChangeHandler([this] {
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
  });
  // While layers of this window animate, every refresh draws a new frame (animations elsewhere, in other
  // windows or in hidden layers, change nothing here).
  m_ticker = DisplayLink::make([this](DisplayLink&) {
    if (m_window->needsDisplay() || (Layer::runningAnimationCount() > 0 && m_window->layer().treeHasRunningAnimations()))
      update();
  });
  m_ticker->add();
  syncGeometry();
  // The process's current cursor shows over the window.
  setCursor(Cursor::currentQt());
  Cursor::observe(this, [this] { setCursor(Cursor::currentQt()); });
  // Drags come in from the desktop, and drags of the window go out to it.
  setAcceptDrops(true);
  QPointer<WindowHost> self(this);
  m_window->dropRouter().setExternalDragHandler([self](const DragSessionPtr& session, std::function<void(DropOperation)> done) {
    // After the move that left the window has been delivered: Qt's drag runs an event loop of its own.
    MainQueue::async([self, session, done] {
      if (self) self->runExternalDrag(session, done);
      else done(DropOperation::Cancel);
    });
  });
}

WindowHost::~WindowHost() {
  Cursor::stopObserving(this);
  m_window->dropRouter().setExternalDragHandler(nullptr);
  if (m_incomingDrop) m_window->dropRouter().end(m_incomingDrop);
  m_wheelGestureEnd.cancel();
  m_ticker->invalidate();
  m_window->setDisplayRequestHandler(nullptr);
  m_window->setFirstResponderChangeHandler(nullptr);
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
  // Keys that type nothing (or a control character) are named as key commands name them.
  const char* named = nullptr;
  switch (qtKey) {
    case Qt::Key_Up: named = KeyInput::UpArrow; break;
    case Qt::Key_Down: named = KeyInput::DownArrow; break;
    case Qt::Key_Left: named = KeyInput::LeftArrow; break;
    case Qt::Key_Right: named = KeyInput::RightArrow; break;
    case Qt::Key_PageUp: named = KeyInput::PageUp; break;
    case Qt::Key_PageDown: named = KeyInput::PageDown; break;
    case Qt::Key_Home: named = KeyInput::Home; break;
    case Qt::Key_End: named = KeyInput::End; break;
    case Qt::Key_Delete: named = KeyInput::Delete; break;
    case Qt::Key_Escape: named = KeyInput::Escape; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: named = KeyInput::Return; break;
    case Qt::Key_Tab: named = KeyInput::Tab; break;
    case Qt::Key_Backspace: named = KeyInput::Backspace; break;
    default: break;
  }
  if (named != nullptr) {
    key.charactersIgnoringModifiers = named;
    if (key.characters.empty()) key.characters = named;
  } else if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    key.charactersIgnoringModifiers = std::string(1, static_cast<char>('a' + (qtKey - Qt::Key_A)));
  else if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
    key.charactersIgnoringModifiers = std::string(1, static_cast<char>(qtKey));
  else
    key.charactersIgnoringModifiers = key.characters;
  return key;
}

WindowHost* WindowHost::hostOf(const Window* window) {
  if (window == nullptr) return nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* host = dynamic_cast<WindowHost*>(widget); host != nullptr && host->m_window.get() == window) return host;
  return nullptr;
}

void WindowHost::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && !m_pressed) {
    syncGeometry();
    m_window->sendContextMenuRequest(Point::fromQt(event->position()));
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  m_pressed = true;
  syncGeometry();
  m_window->sendTouch(TouchPhase::Began, Point::fromQt(event->position()), kMouseTouchId,
                      modifierFlagsFromQt(event->modifiers()));
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent* event) {
  // The window counts taps itself; the second press is an ordinary press.
  mousePressEvent(event);
}

void WindowHost::mouseMoveEvent(QMouseEvent* event) {
  const unsigned flags = modifierFlagsFromQt(event->modifiers());
  if (m_pressed)
    m_window->sendTouch(TouchPhase::Moved, Point::fromQt(event->position()), kMouseTouchId, flags);
  else if (event->buttons() == Qt::NoButton)
    m_window->sendHover(Point::fromQt(event->position()), flags);
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  m_pressed = false;
  m_window->sendTouch(TouchPhase::Ended, Point::fromQt(event->position()), kMouseTouchId,
                      modifierFlagsFromQt(event->modifiers()));
}

void WindowHost::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  m_window->sendHoverExit();
}

void WindowHost::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    wheelGesture(event);
    return;
  }
  Point delta;
  if (!event->pixelDelta().isNull())
    delta = Point(event->pixelDelta().x(), event->pixelDelta().y());
  else
    delta = Point(event->angleDelta().x() / 120.0 * kPointsPerWheelNotch,
                  event->angleDelta().y() / 120.0 * kPointsPerWheelNotch);
  if (!m_window->sendScroll(Point::fromQt(event->position()), delta, modifierFlagsFromQt(event->modifiers())))
    event->ignore();
}

void WindowHost::wheelGesture(QWheelEvent* event) {
  // Shift may turn the wheel sideways on some desktops: either axis counts.
  const QPoint angle = event->angleDelta();
  const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
  if (notches == 0.0) return;
  const bool rotate = event->modifiers() & Qt::ShiftModifier;
  const double scaleStep = rotate ? 1.0 : std::pow(kWheelZoomPerNotch, notches);
  const double rotationStep = rotate ? notches * kWheelRotationPerNotch : 0.0;
  const Point location = Point::fromQt(event->position());
  const unsigned flags = modifierFlagsFromQt(event->modifiers());
  const GesturePhase phase = m_window->isTransformGestureActive() ? GesturePhase::Changed : GesturePhase::Began;
  if (!m_window->sendTransform(phase, location, scaleStep, rotationStep, flags)) {
    event->ignore();
    return;
  }
  m_wheelGestureEnd.schedule(Clock::shared().now() + kWheelGestureEnd, [this, location] {
    m_wheelGestureEnd.fired();
    if (m_window->isTransformGestureActive()) m_window->sendTransform(GesturePhase::Ended, location, 1.0, 0.0);
  }, this);
}

bool WindowHost::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::NativeGesture:
      if (nativeGestureEvent(event)) return true;
      break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      if (touchScreenEvent(event)) return true;
      break;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      if (tabletEvent(event)) return true;
      break;
    case QEvent::ShortcutOverride: {
      // A key the text input responder takes is not a shortcut: Qt then delivers it as a key press.
      auto* key = static_cast<QKeyEvent*>(event);
      const Responder* typing = m_window->textInputResponder();
      if (typing != nullptr && typing->takesKeyBeforeCommands(keyFromQt(key->key(), key->modifiers(), key->text()))) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::ToolTip: {
      // The window's views carry their tool tips (ToolTipInteraction); the widget has none of its own.
      auto* help = static_cast<QHelpEvent*>(event);
      const std::string text = ToolTipInteraction::toolTipAt(*m_window, Point::fromQt(QPointF(help->pos())));
      if (text.empty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        // As rich text, so that a long tip is wrapped into lines rather than run across the screen.
        const QString tip = QString::fromStdString(text).toHtmlEscaped();
        QToolTip::showText(help->globalPos(), QStringLiteral("<qt>%1</qt>").arg(tip), this);
      }
      return true;
    }
    default: break;
  }
  return QWidget::event(event);
}

bool WindowHost::nativeGestureEvent(QEvent* qtEvent) {
  auto* event = static_cast<QNativeGestureEvent*>(qtEvent);
  const Point location = Point::fromQt(event->position());
  const unsigned flags = modifierFlagsFromQt(event->modifiers());
  const bool active = m_window->isTransformGestureActive();
  const GesturePhase step = active ? GesturePhase::Changed : GesturePhase::Began;
  switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
      syncGeometry();
      m_window->sendTransform(GesturePhase::Began, location, 1.0, 0.0, flags);
      return true;
    case Qt::ZoomNativeGesture:
      // The value is the change of scale of this step.
      m_window->sendTransform(step, location, std::max(0.01, 1.0 + event->value()), 0.0, flags);
      return true;
    case Qt::RotateNativeGesture:
      // Qt reports degrees, counter-clockwise positive; the toolkit turns clockwise in radians.
      m_window->sendTransform(step, location, 1.0, -event->value() * std::numbers::pi / 180.0, flags);
      return true;
    case Qt::EndNativeGesture:
      if (active) m_window->sendTransform(GesturePhase::Ended, location, 1.0, 0.0, flags);
      return true;
    default: return false;
  }
}

bool WindowHost::touchScreenEvent(QEvent* qtEvent) {
  auto* event = static_cast<QTouchEvent*>(qtEvent);
  // A touchpad's points are not positions on the screen; they arrive as scrolling and gestures.
  if (event->device() && event->device()->type() == QInputDevice::DeviceType::TouchPad) return false;
  syncGeometry();
  const unsigned flags = modifierFlagsFromQt(event->modifiers());
  for (const QEventPoint& point : event->points()) {
    TouchInput input;
    input.location = Point::fromQt(point.position());
    input.touchId = kFirstScreenTouchId + point.id();
    input.modifierFlags = flags;
    input.type = TouchType::Direct;
    if (event->type() == QEvent::TouchCancel) {
      input.phase = TouchPhase::Cancelled;
    } else {
      switch (point.state()) {
        case QEventPoint::Pressed: input.phase = TouchPhase::Began; break;
        case QEventPoint::Updated: input.phase = TouchPhase::Moved; break;
        case QEventPoint::Released: input.phase = TouchPhase::Ended; break;
        default: continue;  // stationary points say nothing new
      }
    }
    m_window->sendTouch(input);
  }
  event->accept();
  return true;
}

bool WindowHost::tabletEvent(QEvent* qtEvent) {
  auto* event = static_cast<QTabletEvent*>(qtEvent);
  TouchInput input;
  input.location = Point::fromQt(event->position());
  input.touchId = kPenTouchId;
  input.modifierFlags = modifierFlagsFromQt(event->modifiers());
  input.type = TouchType::Pencil;
  input.force = std::clamp(event->pressure(), 0.0, 1.0);
  switch (event->type()) {
    case QEvent::TabletPress:
      syncGeometry();
      input.phase = TouchPhase::Began;
      m_penDown = m_window->sendTouch(input);
      break;
    case QEvent::TabletMove:
      if (!m_penDown) {
        // A pen above the tablet hovers like the pointer.
        m_window->sendHover(input.location, input.modifierFlags);
        break;
      }
      input.phase = TouchPhase::Moved;
      m_window->sendTouch(input);
      break;
    default:
      if (!m_penDown) break;
      m_penDown = false;
      input.phase = TouchPhase::Ended;
      m_window->sendTouch(input);
      break;
  }
  // Taken: Qt makes no mouse events of it.
  event->accept();
  return true;
}

void WindowHost::keyPressEvent(QKeyEvent* event) {
  m_window->sendKey(event->isAutoRepeat() ? PressPhase::Changed : PressPhase::Began,
                    keyFromQt(event->key(), event->modifiers(), event->text()));
}

void WindowHost::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  m_window->sendKey(PressPhase::Ended, keyFromQt(event->key(), event->modifiers(), event->text()));
}

void WindowHost::inputMethodEvent(QInputMethodEvent* event) {
  if (m_window->sendTextInput(event->commitString().toStdString(), event->preeditString().toStdString()))
    event->accept();
  else
    event->ignore();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QVariant WindowHost::inputMethodQuery(Qt::InputMethodQuery query) const {
  const Responder* typing = m_window->textInputResponder();
  switch (query) {
    case Qt::ImEnabled: return typing != nullptr;
    case Qt::ImCursorRectangle: return typing != nullptr ? typing->textInputCaretRect().toQt() : QRectF();
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    default: return QWidget::inputMethodQuery(query);
  }
}

void WindowHost::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (m_pressed || m_penDown) {
    m_pressed = false;
    m_penDown = false;
    m_window->cancelAllTouches();
  }
  m_window->cancelAllPresses();
}

// --- Drag and drop ---

namespace {

DropOperation operationOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction:
    case Qt::LinkAction: return DropOperation::Copy;
    case Qt::MoveAction:
    case Qt::TargetMoveAction: return DropOperation::Move;
    default: return DropOperation::Cancel;
  }
}

// Lets Qt know what the window would do with the drag; false when it would take nothing.
bool answer(QDropEvent* event, DropOperation operation) {
  if (operation == DropOperation::Copy || operation == DropOperation::Move) {
    const Qt::DropAction action = operation == DropOperation::Move ? Qt::MoveAction : Qt::CopyAction;
    event->setDropAction(event->possibleActions() & action ? action : event->proposedAction());
    event->accept();
    return true;
  }
  event->setDropAction(Qt::IgnoreAction);
  event->ignore();
  return false;
}

}  // namespace

void WindowHost::dragEnterEvent(QDragEnterEvent* event) {
  syncGeometry();
  if (m_incomingDrop) m_window->dropRouter().end(m_incomingDrop);
  m_incomingDrop.reset();
  // A drag of this window that came back keeps its own session and items.
  if (m_outgoingDrag && event->source() == this) {
    m_incomingDrop = DropSession::make({}, m_outgoingDrag);
  } else if (event->mimeData() != nullptr) {
    std::vector<DragItemPtr> items;
    for (const ItemProviderPtr& provider : ItemProvider::fromMimeData(*event->mimeData()))
      items.push_back(DragItem::make(provider));
    if (!items.empty())
      m_incomingDrop = DropSession::make(std::move(items), nullptr, (event->possibleActions() & Qt::MoveAction) != 0);
  }
  if (!m_incomingDrop) {
    event->ignore();
    return;
  }
  const DropProposal proposal = m_window->dropRouter().update(m_incomingDrop, Point::fromQt(event->position()));
  // Entering is always accepted, so that the moves that follow arrive; the action says what a drop here does.
  if (!answer(event, proposal.operation())) event->accept();
}

void WindowHost::dragMoveEvent(QDragMoveEvent* event) {
  if (!m_incomingDrop) {
    event->ignore();
    return;
  }
  answer(event, m_window->dropRouter().update(m_incomingDrop, Point::fromQt(event->position())).operation());
}

void WindowHost::dragLeaveEvent(QDragLeaveEvent* event) {
  QWidget::dragLeaveEvent(event);
  if (!m_incomingDrop) return;
  DropSessionPtr session = std::move(m_incomingDrop);
  m_incomingDrop.reset();
  m_window->dropRouter().exit(session);
  m_window->dropRouter().end(session);
}

void WindowHost::dropEvent(QDropEvent* event) {
  if (!m_incomingDrop) {
    event->ignore();
    return;
  }
  DropSessionPtr session = std::move(m_incomingDrop);
  m_incomingDrop.reset();
  answer(event, m_window->dropRouter().drop(session, Point::fromQt(event->position())));
}

void WindowHost::runExternalDrag(const DragSessionPtr& session, const std::function<void(DropOperation)>& done) {
  auto* drag = new QDrag(this);
  drag->setMimeData(session->mimeData());
  if (!session->previewImage().isNull()) drag->setPixmap(QPixmap::fromImage(session->previewImage()));
  Qt::DropActions actions = Qt::CopyAction;
  if (session->allowsMoveOperation()) actions |= Qt::MoveAction;
  m_outgoingDrag = session;
  const Qt::DropAction result = drag->exec(actions, Qt::CopyAction);
  m_outgoingDrag.reset();
  // Qt's drag took the release of the button: the touch that lifted the drag is over.
  if (m_pressed) {
    m_pressed = false;
    m_window->cancelAllTouches();
  }
  done(operationOf(result));
}

}  // namespace tk
