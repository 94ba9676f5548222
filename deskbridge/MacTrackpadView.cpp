#include "deskbridge/MacTrackpadView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <chrono>

// Hides the cursor for as long as it lives.
class MacTrackpadView::HiddenCursor {
public:
  HiddenCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor)); }
  ~HiddenCursor() { QGuiApplication::restoreOverrideCursor(); }
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;
};

MacTrackpadView::MacTrackpadView(QWidget* window, const QRectF& rect, QObject* reportContext)
    : QWidget(window), m_reportContext(reportContext != nullptr ? reportContext : QCoreApplication::instance()),
      m_window(window != nullptr ? window->window() : nullptr) {
  setObjectName(QStringLiteral("MacTrackpadView"));
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setGeometry(rect.toRect());
  m_finger = QPointF(width() / 2.0, height() / 2.0);
  raise();
  show();
}

MacTrackpadView::~MacTrackpadView() { finish(true); }

void MacTrackpadView::setBlock(Block block) { *m_block = std::move(block); }

double MacTrackpadView::monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MacTrackpadView::beginListeningForTrackpadEvents() {
  if (m_phase != Phase::Made) return;
  m_phase = Phase::Listening;
  m_finger = QPointF(width() / 2.0, height() / 2.0);
  m_hiddenCursor = std::make_unique<HiddenCursor>();
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  centerMouseInView();
  // Motion that outruns the re-centring still comes here, not to whatever lies under the pointer (the
  // offscreen platform of the tests has no grab).
  if (isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) grabMouse();
}

void MacTrackpadView::finishListeningForTrackpadEvents() { finish(false); }

void MacTrackpadView::finish(bool destroying) {
  if (m_phase != Phase::Listening) return;
  m_phase = Phase::Finished;
  m_activeTouchIdentity.reset();
  m_buttonDown = false;
  Report last;
  last.state = Ended;
  last.timestamp = monotonicSeconds();
  last.finished = true;
  raiseReport(last);
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
  if (QWidget::mouseGrabber() == this) releaseMouse();
  m_hiddenCursor.reset();
  if (destroying) return;
  hide();
  setParent(nullptr);
  deleteLater();
}

void MacTrackpadView::raiseReport(const Report& report) {
  if (m_reportContext == nullptr) return;
  std::shared_ptr<Block> block = m_block;
  QMetaObject::invokeMethod(
      m_reportContext,
      [block, report] {
        if (*block) (*block)(report);
      },
      Qt::QueuedConnection);
}

void MacTrackpadView::handleTouches(const std::vector<Touch>& touching, State state, double timestamp) {
  if (m_phase != Phase::Listening) return;
  const Touch* candidate = nullptr;
  if (state == Began && !m_activeTouchIdentity) {
    if (!touching.empty()) {
      candidate = &touching.front();
      m_activeTouchIdentity = candidate->identity;
    }
  }
  const Touch* found = nullptr;
  if (m_activeTouchIdentity) {
    for (const Touch& touch : touching) {
      if (touch.identity == *m_activeTouchIdentity) {
        found = &touch;
        break;
      }
    }
  }
  if (found == nullptr) found = candidate;
  if (found == nullptr) m_activeTouchIdentity.reset();
  if (m_activeTouchIdentity) {
    centerMouseInView();
    Report report;
    report.point = found->normalizedPosition;
    report.deviceSize = found->deviceSize;
    report.state = state;
    report.timestamp = timestamp;
    raiseReport(report);
  } else if (state == Ended || state == Cancelled) {
    Report report;
    report.state = state;
    report.timestamp = timestamp;
    raiseReport(report);
  }
}

QPoint MacTrackpadView::centerInGlobal() const {
  return mapToGlobal(QPointF(width() / 2.0, height() / 2.0)).toPoint();
}

void MacTrackpadView::centerMouseInView() {
  const QPoint center = centerInGlobal();
  // The view's own screen, wherever the primary one is.
  if (QScreen* own = screen())
    QCursor::setPos(own, center);
  else
    QCursor::setPos(center);
  m_lastGlobal = center;
}

void MacTrackpadView::followPointer(const QPointF& global) {
  const QPointF delta = global - m_lastGlobal;
  m_lastGlobal = global;
  m_finger = QPointF(std::clamp(m_finger.x() + delta.x(), 0.0, double(std::max(0, width()))),
                     std::clamp(m_finger.y() + delta.y(), 0.0, double(std::max(0, height()))));
}

std::vector<MacTrackpadView::Touch> MacTrackpadView::touchingFingers() const {
  if (!m_buttonDown) return {};
  Touch finger;
  finger.identity = m_fingerIdentity;
  finger.normalizedPosition = QPointF(width() > 0 ? m_finger.x() / width() : 0.0,
                                      height() > 0 ? 1.0 - m_finger.y() / height() : 0.0);
  finger.deviceSize = QSizeF(size());
  return {finger};
}

bool MacTrackpadView::eventFilter(QObject* watched, QEvent* event) {
  if (m_phase != Phase::Listening) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
      // The key itself goes on to the application.
      finishListeningForTrackpadEvents();
      break;
    case QEvent::ApplicationStateChange:
      if (QGuiApplication::applicationState() != Qt::ApplicationActive) finishListeningForTrackpadEvents();
      break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
    case QEvent::Close:
      if (watched == m_window) finishListeningForTrackpadEvents();
      break;
    default:
      break;
  }
  return false;
}

void MacTrackpadView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (m_phase != Phase::Listening) return;
  followPointer(event->globalPosition());
  if (event->button() != Qt::LeftButton || m_buttonDown) return;
  m_buttonDown = true;
  ++m_fingerIdentity;
  handleTouches(touchingFingers(), Began, monotonicSeconds());
}

void MacTrackpadView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void MacTrackpadView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (m_phase != Phase::Listening) return;
  // The move that re-centring itself causes carries no motion.
  if (event->globalPosition() == m_lastGlobal) return;
  followPointer(event->globalPosition());
  if (m_buttonDown) handleTouches(touchingFingers(), Moved, monotonicSeconds());
  centerMouseInView();
}

void MacTrackpadView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (m_phase != Phase::Listening) return;
  followPointer(event->globalPosition());
  if (event->button() != Qt::LeftButton) return;
  m_buttonDown = false;
  handleTouches(touchingFingers(), Ended, monotonicSeconds());
}

void MacTrackpadView::paintEvent(QPaintEvent*) {
  // Transparent: the window shows through.
}
