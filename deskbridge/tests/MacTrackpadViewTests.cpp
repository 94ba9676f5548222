// The trackpad capture view on the offscreen platform: the pointer's relative motion as one finger, the
// following of one finger among several, the reports' delivery, the ways a capture ends and the cursor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "deskbridge/MacTrackpadView.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using Report = MacTrackpadView::Report;
using Touch = MacTrackpadView::Touch;

// A window that counts the keys that reach it.
class TrackpadTestWindow : public QWidget {
public:
  int keys = 0;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++keys;
    event->accept();
  }
};

class MacTrackpadViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    m_window = std::make_unique<TrackpadTestWindow>();
    m_window->setGeometry(100, 80, 400, 300);
    m_window->show();
    deliver();
  }
  void TearDown() override {
    delete m_view.data();
    m_window.reset();
    deliver();
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    tk::testing::ToolkitTest::TearDown();
  }

  // A listening view over (50, 40, 200, 100) of the window, recording its reports.
  MacTrackpadView& listen() {
    m_view = new MacTrackpadView(m_window.get(), QRectF(50, 40, 200, 100));
    m_view->setBlock([this](const Report& report) { reports.push_back(report); });
    m_view->beginListeningForTrackpadEvents();
    return *m_view;
  }

  // Runs what is queued: the reports, the cursor's moves, the deletions.
  static void deliver() {
    for (int round = 0; round < 3; ++round) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }

  // A mouse event at the global point, sent to the view.
  void mouse(QEvent::Type type, const QPoint& global, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(m_view, nullptr);
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, m_view->mapFromGlobal(QPointF(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.data(), &event);
  }
  // Moves the pointer by (dx, dy) from where the view holds it.
  void moveBy(int dx, int dy) { mouse(QEvent::MouseMove, m_view->centerInGlobal() + QPoint(dx, dy)); }

  static Touch finger(int identity, double x, double y) { return Touch{identity, QPointF(x, y), QSizeF(16, 10)}; }

  static void expectZero(const Report& report) {
    EXPECT_EQ(report.point, QPointF(0, 0));
    EXPECT_EQ(report.deviceSize, QSizeF(0, 0));
  }

public:
  std::unique_ptr<TrackpadTestWindow> m_window;
  QPointer<MacTrackpadView> m_view;
  std::vector<Report> reports;
};

// One finger lands, moves and lifts: began and moves carry its position on the pad (the view's size, y
// up), moved by the pointer's motion; the lift reports no position; the cursor stays at the centre.
TEST_F(MacTrackpadViewTest, ThePointerWithItsButtonDownIsOneFingerMovedByTheRelativeMotion) {
  MacTrackpadView& view = listen();
  const QPoint center = view.centerInGlobal();
  EXPECT_EQ(center, QPoint(100 + 50 + 100, 80 + 40 + 50));
  deliver();
  EXPECT_EQ(QCursor::pos(), center);
  mouse(QEvent::MouseButtonPress, center);
  moveBy(20, 10);
  deliver();
  EXPECT_EQ(QCursor::pos(), center);
  const std::size_t delivered = reports.size();
  moveBy(20, -30);
  mouse(QEvent::MouseButtonRelease, center);
  EXPECT_EQ(reports.size(), delivered) << "reports come later, never inside the call";
  deliver();
  ASSERT_EQ(reports.size(), 4u);
  const int states[] = {1, 2, 2, 3};
  const QPointF points[] = {{0.5, 0.5}, {0.6, 0.4}, {0.7, 0.7}, {0, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reports[i].state, states[i]);
    EXPECT_NEAR(reports[i].point.x(), points[i].x(), 1e-9);
    EXPECT_NEAR(reports[i].point.y(), points[i].y(), 1e-9);
    EXPECT_EQ(reports[i].deviceSize, i < 3 ? QSizeF(200, 100) : QSizeF(0, 0));
    EXPECT_FALSE(reports[i].finished);
    if (i > 0) {
      EXPECT_GE(reports[i].timestamp, reports[i - 1].timestamp);
    }
  }
  EXPECT_EQ(QCursor::pos(), center);
}

// Motion without the button moves the unseen finger too (it lands where the pointer has taken it), kept
// inside the pad; the cursor goes back to the centre after every move.
TEST_F(MacTrackpadViewTest, MotionWithoutTheButtonPlacesTheFingerInsideThePad) {
  MacTrackpadView& view = listen();
  const QPoint center = view.centerInGlobal();
  moveBy(-40, 0);
  deliver();
  EXPECT_EQ(QCursor::pos(), center);
  moveBy(-500, 20);
  EXPECT_EQ(view.fingerPosition(), QPointF(0, 70));
  mouse(QEvent::MouseButtonPress, center);
  deliver();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, 1);
  EXPECT_NEAR(reports[0].point.x(), 0.0, 1e-9);
  EXPECT_NEAR(reports[0].point.y(), 0.3, 1e-9);
  EXPECT_EQ(QCursor::pos(), center);
}

// Other buttons are not the finger; a lift of a button pressed before listening finds no finger.
TEST_F(MacTrackpadViewTest, OnlyTheLeftButtonTouches) {
  MacTrackpadView& view = listen();
  const QPoint center = view.centerInGlobal();
  mouse(QEvent::MouseButtonPress, center, Qt::RightButton);
  moveBy(5, 5);
  mouse(QEvent::MouseButtonRelease, center, Qt::RightButton);
  deliver();
  EXPECT_TRUE(reports.empty());
  mouse(QEvent::MouseButtonRelease, center);
  deliver();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, 3);
  expectZero(reports[0]);
}

// Several fingers: the followed one stays followed when another lands (the report has its position and
// the state of the event); when it lifts, the report has no position, and the other finger's moves report
// nothing until a new began event.
TEST_F(MacTrackpadViewTest, OneFingerIsFollowedAmongSeveral) {
  MacTrackpadView& view = listen();
  view.handleTouches({finger(1, 0.1, 0.2)}, MacTrackpadView::Began, 1.0);
  view.handleTouches({finger(1, 0.15, 0.2), finger(2, 0.8, 0.8)}, MacTrackpadView::Began, 2.0);
  EXPECT_EQ(view.activeTouchIdentity(), 1);
  view.handleTouches({finger(2, 0.8, 0.7)}, MacTrackpadView::Ended, 3.0);
  EXPECT_FALSE(view.activeTouchIdentity());
  view.handleTouches({finger(2, 0.7, 0.7)}, MacTrackpadView::Moved, 4.0);
  view.handleTouches({finger(2, 0.6, 0.7)}, MacTrackpadView::Began, 5.0);
  EXPECT_EQ(view.activeTouchIdentity(), 2);
  deliver();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].state, 1);
  EXPECT_EQ(reports[0].point, QPointF(0.1, 0.2));
  EXPECT_EQ(reports[0].deviceSize, QSizeF(16, 10));
  EXPECT_EQ(reports[1].state, 1);
  EXPECT_EQ(reports[1].point, QPointF(0.15, 0.2));
  EXPECT_EQ(reports[2].state, 3);
  expectZero(reports[2]);
  EXPECT_EQ(reports[2].timestamp, 3.0);
  EXPECT_EQ(reports[3].state, 1);
  EXPECT_EQ(reports[3].point, QPointF(0.6, 0.7));
}

TEST_F(MacTrackpadViewTest, TwoFingersLandingTogetherFollowEitherOne) {
  MacTrackpadView& view = listen();
  view.handleTouches({finger(7, 0.1, 0.1), finger(8, 0.9, 0.9)}, MacTrackpadView::Began, 1.0);
  ASSERT_TRUE(view.activeTouchIdentity());
  EXPECT_TRUE(*view.activeTouchIdentity() == 7 || *view.activeTouchIdentity() == 8);
  deliver();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].point, *view.activeTouchIdentity() == 7 ? QPointF(0.1, 0.1) : QPointF(0.9, 0.9));
}

// Events that find no followed finger: only ends and cancellations report, without a position.
TEST_F(MacTrackpadViewTest, EventsWithoutAFollowedFinger) {
  MacTrackpadView& view = listen();
  view.handleTouches({}, MacTrackpadView::Began, 1.0);
  view.handleTouches({finger(3, 0.5, 0.5)}, MacTrackpadView::Moved, 2.0);
  view.handleTouches({}, MacTrackpadView::Cancelled, 3.0);
  view.handleTouches({finger(3, 0.5, 0.5)}, MacTrackpadView::Ended, 4.0);
  deliver();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].state, 4);
  expectZero(reports[0]);
  EXPECT_EQ(reports[1].state, 3);
  expectZero(reports[1]);
}

TEST_F(MacTrackpadViewTest, TouchesBeforeListeningAreIgnoredAndTheCursorIsLeftAlone) {
  m_view = new MacTrackpadView(m_window.get(), QRectF(0, 0, 100, 100));
  m_view->setBlock([this](const Report& report) { reports.push_back(report); });
  m_view->handleTouches({finger(1, 0.5, 0.5)}, MacTrackpadView::Began, 1.0);
  mouse(QEvent::MouseButtonPress, m_view->centerInGlobal());
  deliver();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The block is read when a report is delivered; without one the report is dropped.
TEST_F(MacTrackpadViewTest, TheBlockIsReadWhenAReportIsDelivered) {
  MacTrackpadView& view = listen();
  view.handleTouches({finger(1, 0.5, 0.5)}, MacTrackpadView::Began, 1.0);
  std::vector<int> later;
  view.setBlock([&later](const Report& report) { later.push_back(report.state); });
  view.handleTouches({finger(1, 0.5, 0.5)}, MacTrackpadView::Moved, 2.0);
  deliver();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(later, (std::vector<int>{1, 2}));
  view.setBlock(nullptr);
  view.handleTouches({finger(1, 0.5, 0.5)}, MacTrackpadView::Moved, 3.0);
  deliver();
  EXPECT_EQ(later.size(), 2u);
}

// Every way a capture ends: one last report (no position, state 3, finished), the cursor back, the view
// gone from the window, later input reporting nothing.
TEST_F(MacTrackpadViewTest, EveryEndOfTheCaptureReportsOnceAndRestoresTheCursor) {
  struct Case {
    const char* name;
    std::function<void(MacTrackpadViewTest&)> end;
  };
  const Case cases[] = {
      {"key press",
       [](MacTrackpadViewTest& t) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
         QCoreApplication::sendEvent(t.m_window.get(), &key);
         EXPECT_EQ(t.m_window->keys, 1) << "the key goes on to the application";
       }},
      {"window deactivated",
       [](MacTrackpadViewTest& t) {
         QEvent deactivate(QEvent::WindowDeactivate);
         QCoreApplication::sendEvent(t.m_window.get(), &deactivate);
       }},
      {"window hidden", [](MacTrackpadViewTest& t) { t.m_window->hide(); }},
      {"window closed",
       [](MacTrackpadViewTest& t) {
         QCloseEvent close;
         QCoreApplication::sendEvent(t.m_window.get(), &close);
       }},
      {"finished on request", [](MacTrackpadViewTest& t) { t.m_view->finishListeningForTrackpadEvents(); }},
      {"view destroyed", [](MacTrackpadViewTest& t) { delete t.m_view.data(); }},
      {"window destroyed", [](MacTrackpadViewTest& t) { t.m_window.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (m_window == nullptr) {
      m_window = std::make_unique<TrackpadTestWindow>();
      m_window->setGeometry(100, 80, 400, 300);
    }
    m_window->show();
    reports.clear();
    MacTrackpadView& view = listen();
    view.handleTouches({finger(1, 0.5, 0.5)}, MacTrackpadView::Began, MacTrackpadView::monotonicSeconds());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    c.end(*this);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    if (m_window != nullptr) {
      EXPECT_TRUE(m_window->findChildren<MacTrackpadView*>().empty());
    }
    deliver();
    EXPECT_EQ(m_view, nullptr) << "the view deletes itself";
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].state, 3);
    expectZero(reports[1]);
    EXPECT_TRUE(reports[1].finished);
    EXPECT_GE(reports[1].timestamp, reports[0].timestamp) << "one clock for every report";
    if (m_window != nullptr) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
      QCoreApplication::sendEvent(m_window.get(), &key);
      deliver();
      EXPECT_EQ(reports.size(), 2u);
    }
  }
}

// A finished view stays finished: a second finish and later touches report nothing.
TEST_F(MacTrackpadViewTest, AFinishedCaptureReportsNothingMore) {
  MacTrackpadView& view = listen();
  view.finishListeningForTrackpadEvents();
  EXPECT_TRUE(view.finishedListening());
  view.finishListeningForTrackpadEvents();
  view.handleTouches({finger(1, 0.5, 0.5)}, MacTrackpadView::Began, 1.0);
  view.beginListeningForTrackpadEvents();
  EXPECT_FALSE(view.listeningForTrackpadEvents());
  deliver();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].finished);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
