#pragma once

// The window's referee between gesture recognisers (the rules are in GestureRecognizer.h). The window
// feeds it every touch before the touch's view sees it, every touchpad transform step and every hover
// move; recognisers bring it their state changes. Recognisers join the arena when they first see input
// and leave it, reset, once they are finished and their input is over. Main thread.

#include <memory>
#include <vector>

#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/input/GestureRecognizer.h"

namespace tk {

class View;
class Window;

class GestureArena {
public:
  explicit GestureArena(Window& window);
  ~GestureArena();
  GestureArena(const GestureArena&) = delete;
  GestureArena& operator=(const GestureArena&) = delete;

  // --- Input, from the window ---
  void touchBegan(const TouchPtr& touch, View* hitView, const Event& event);
  void touchMoved(const TouchPtr& touch, const Event& event);
  void touchEnded(const TouchPtr& touch, const Event& event);
  void touchCancelled(const TouchPtr& touch, const Event& event);
  // hitView: where a gesture begins (ignored for later phases).
  void transform(View* hitView, const Event& event);
  // hitView null: the pointer left the window.
  void hover(View* hitView, const Event& event);
  // Resets the recognisers that are finished with their input and lets go of them.
  void settle();

  // --- From recognisers and views ---
  void requestState(GestureRecognizer& recognizer, GestureRecognizerState state);
  // The recogniser leaves (its view dropped it, or the view left the window): running, it is cancelled.
  void remove(GestureRecognizer& recognizer);
  // Every recogniser of view's subtree leaves.
  void removeRecognizersIn(const View* view);

  const std::vector<GestureRecognizerPtr>& participants() const { return m_participants; }

private:
  using State = GestureRecognizerState;

  void join(const GestureRecognizerPtr& recognizer);
  bool contains(const GestureRecognizer& recognizer) const;
  void tryBegin(GestureRecognizer& recognizer, State target, bool endAfterBegin);
  void fail(GestureRecognizer& recognizer);
  void finish(GestureRecognizer& recognizer, State state);
  void releaseWaiters();
  void cancelTouchesInView(GestureRecognizer& recognizer);
  bool waitsFor(const GestureRecognizer& recognizer, const GestureRecognizer& other) const;
  static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
  static bool isActive(State state) { return state == State::Began || state == State::Changed; }
  static bool isFinal(State state) { return state == State::Ended || state == State::Cancelled || state == State::Failed; }
  std::vector<GestureRecognizerPtr> snapshot() const { return m_participants; }
  // A touch's last phase (touchesEnded or touchesCancelled) for every recogniser tracking it, which then
  // lets the touch go.
  void touchFinished(const TouchPtr& touch, const Event& event,
                     void (GestureRecognizer::*phase)(const TouchSet&, const Event&));

  Window& m_window;
  std::vector<GestureRecognizerPtr> m_participants;
  std::vector<GestureRecognizer*> m_inTransform;
  std::vector<GestureRecognizer*> m_hovering;
  int m_depth = 0;  // settle only at the outermost call
};

}  // namespace tk
