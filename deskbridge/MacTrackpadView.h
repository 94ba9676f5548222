#pragma once

// The trackpad capture view: a transparent child of a window laid over a rectangle of it, that turns the
// pointer into one finger on a pad of the view's size. While it listens the cursor is hidden and held at
// the view's centre (on the view's own screen); each movement of the pointer moves an unseen finger
// position by the same amount (kept inside the view), and the pointer's left button down is the finger
// touching the pad. Touch events follow one finger (handleTouches) and raise reports for the block.
//
// Rules:
// - Reports are queued to the main thread and delivered in the order they were raised, never inside the
//   call that raised them; the block is read when a report is delivered, and a missing block drops it.
// - Listening ends (finishListeningForTrackpadEvents) at the first key press of the application (the key
//   goes on to the application), when the application or the view's window is deactivated, when that
//   window is hidden or closed, when the view is destroyed, and on request. It ends once, with a last
//   report: no position, state 3, finished. Then the mouse is let go, the cursor comes back, the view
//   leaves the window and deletes itself later; touches after that report nothing.
// - The cursor is hidden by a scope guard of the view: it comes back whichever way listening ends.
// - Every timestamp, the last report's too, is seconds of one monotonic clock (monotonicSeconds).
// Main thread.

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "deskbridge/DeskBridgeCommonInterface.h"

class MacTrackpadView : public QWidget {
  Q_OBJECT

public:
  using Report = DeskBridgeCommonInterface::TrackpadReport;
  using Block = DeskBridgeCommonInterface::TrackpadBlock;

  enum State { Began = 1, Moved = 2, Ended = 3, Cancelled = 4 };

  // A finger touching the pad as one touch event finds it.
  struct Touch {
    // Tells fingers apart: the same finger has the same identity for as long as it touches.
    int identity = 0;
    QPointF normalizedPosition;
    QSizeF deviceSize;
  };

  // A view over rect (in window's coordinates) of window, topmost among its children, not listening. The
  // reports are queued to reportContext (the application when null); they are dropped when it goes.
  MacTrackpadView(QWidget* window, const QRectF& rect, QObject* reportContext = nullptr);
  // Finishes listening first when it still listens.
  ~MacTrackpadView() override;

  void setBlock(Block block);

  // Hides and centres the cursor, takes the mouse and starts watching the application.
  void beginListeningForTrackpadEvents();
  void finishListeningForTrackpadEvents();
  bool listeningForTrackpadEvents() const { return m_phase == Phase::Listening; }
  bool finishedListening() const { return m_phase == Phase::Finished; }

  // One touch event: the fingers touching the pad and the kind of event. Follows one finger: a began
  // event with no finger followed follows one of its fingers; the followed finger stays followed while
  // the events find it. An event that finds the followed finger centres the cursor and reports its
  // position with the event's state; an ended or cancelled event that finds none reports no position;
  // other events without a followed finger report nothing. Ignored unless listening.
  void handleTouches(const std::vector<Touch>& touching, State state, double timestamp);
  std::optional<int> activeTouchIdentity() const { return m_activeTouchIdentity; }

  // Puts the cursor at the view's centre, on the view's screen.
  void centerMouseInView();
  // The view's centre in global coordinates.
  QPoint centerInGlobal() const;
  // The finger's position in the view (moved by the pointer's motion while listening).
  QPointF fingerPosition() const { return m_finger; }

  static double monotonicSeconds();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  enum class Phase { Made, Listening, Finished };
  class HiddenCursor;

  void finish(bool destroying);
  void raiseReport(const Report& report);
  // Moves the finger by the pointer's motion since the last position seen.
  void followPointer(const QPointF& global);
  std::vector<Touch> touchingFingers() const;

  Phase m_phase = Phase::Made;
  // Shared with the queued reports, so that a report delivered after the view is gone finds its block.
  std::shared_ptr<Block> m_block = std::make_shared<Block>();
  std::optional<int> m_activeTouchIdentity;
  std::unique_ptr<HiddenCursor> m_hiddenCursor;
  QPointer<QObject> m_reportContext;
  // The window the view lies in (the top-level widget).
  QPointer<QWidget> m_window;
  QPointF m_finger;
  QPointF m_lastGlobal;
  bool m_buttonDown = false;
  int m_fingerIdentity = 0;
};
