#pragma once

// Gesture recognisers: objects attached to a view that watch the input delivered in its subtree
// (touches, a touchpad's pinch and rotation, the hovering pointer) and turn it into a gesture that they
// report to their targets. Main thread only.
//
// State machine: every recogniser starts Possible. A discrete one (tap) goes to Recognized (the same
// value as Ended) or Failed; a continuous one (pan, pinch, long press...) goes Began, Changed..., then
// Ended or Cancelled, or Failed before it begins. Targets are called on Began, Changed, Ended (Recognized)
// and Cancelled, never on Failed. After a final state the recogniser is reset to Possible once the input
// it tracks is over (its touches have all ended).
//
// Subclasses say what they see by calling setState; the window's gesture arena decides whether the
// change takes effect:
// - A recogniser that must wait for another to fail (requireGestureRecognizerToFail, the delegate's
//   shouldRequireFailureOf / shouldBeRequiredToFailBy, or the subclass's own rules) is held while that
//   one is still Possible: it takes the state it asked for when the other fails, and fails when the
//   other recognises.
// - Before it begins (or recognises) the delegate's gestureRecognizerShouldBegin and the view's
//   gestureRecognizerShouldBegin are asked; a control under the touch may keep a recogniser of one of its
//   superviews from acting on its own kind of gesture (View::overridesGestureRecognizer).
// - When one begins, every other recogniser in the arena that may not run with it (the delegates'
//   shouldRecognizeSimultaneouslyWith, asked both ways) and that it can prevent (canPrevent /
//   canBePreventedBy) fails; one that asks to begin while another is running that may not run with it
//   fails instead.
// - A recogniser that begins with cancelsTouchesInView takes its touches from the view: the view gets
//   touchesCancelled and nothing more of them.
//
// Which recognisers see a touch: those of the view the touch begins in and of its superviews (deepest
// first), enabled, whose delegate accepts the touch (shouldReceiveTouch), and that are not finished.
// Recognisers keep tracking their touches when they leave the view.
//
// Ownership: a view owns its recognisers; a recogniser knows its view without owning it. The delegate is
// not owned: it must outlive the recogniser or be cleared.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

namespace tk {

class GestureArena;
class GestureRecognizer;
class View;
using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

// The toolkit's states, with its values.
enum class GestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5, Recognized = 3 };

// What a screen may decide about a recogniser. The defaults are the answers of a delegate that does not
// answer the question.
class GestureRecognizerDelegate {
public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);
  virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch);
  virtual bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer, GestureRecognizer& other);
  virtual bool shouldRequireFailureOf(GestureRecognizer& recognizer, GestureRecognizer& other);
  virtual bool shouldBeRequiredToFailBy(GestureRecognizer& recognizer, GestureRecognizer& other);
};

class GestureRecognizer : public Object {
public:
  using State = GestureRecognizerState;
  using Action = std::function<void(GestureRecognizer& recognizer)>;
  using TargetId = std::uint64_t;  // 0 is never a valid id

  GestureRecognizer();
  // With one target.
  explicit GestureRecognizer(Action action);
  ~GestureRecognizer() override;

  State state() const { return m_state; }
  View* view() const { return m_view; }

  // A disabled recogniser takes no new input; disabling one that is running cancels it (fails it when it
  // has not begun).
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled);

  GestureRecognizerDelegate* delegate() const { return m_delegate; }
  void setDelegate(GestureRecognizerDelegate* delegate) { m_delegate = delegate; }

  // Targets: called in the order added. target (may be null) groups actions for removeTargets.
  TargetId addTarget(Action action, const void* target = nullptr);
  void removeTarget(TargetId id);
  void removeTargets(const void* target);
  std::size_t targetCount() const { return m_targets.size(); }

  // This recogniser recognises only after other has failed (held weakly).
  void requireGestureRecognizerToFail(const GestureRecognizerPtr& other);

  bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
  void setCancelsTouchesInView(bool value) { m_cancelsTouchesInView = value; }

  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }

  // Where the gesture is, in view's coordinates (null: the window's): the centre of the touches it
  // tracks, or where its input last was once they have ended.
  virtual Point locationInView(const View* view) const;
  std::size_t numberOfTouches() const { return m_touches.size(); }
  Point locationOfTouch(std::size_t index, const View* view) const;

  // Whether this recogniser may keep other from recognising, and the other way round (both are asked).
  virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const;
  virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const;
  // A subclass's own failure requirements, besides the explicit ones and the delegate's.
  virtual bool shouldRequireFailureOfGestureRecognizer(const GestureRecognizer& other) const;
  virtual bool shouldBeRequiredToFailByGestureRecognizer(const GestureRecognizer& other) const;

  // --- What the recogniser sees (called by the window's arena; subclasses override) ---
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // A touchpad pinch or rotation step; only for recognisers that accept them.
  virtual void transformChanged(const Event& event);
  virtual bool acceptsTouches() const { return true; }
  virtual bool acceptsTransformEvents() const { return false; }
  // The pointer hovering without a button down; only for recognisers that accept it.
  virtual void hoverChanged(const Event& event, bool inside);
  virtual bool acceptsHover() const { return false; }

  // Back to Possible, forgetting the gesture. Subclasses call the base.
  virtual void reset();

  // The touches this recogniser tracks (those of the current gesture that have not ended).
  const TouchSet& trackedTouches() const { return m_touches; }

  // Whether the arena holds the recogniser, waiting for others to fail.
  bool isWaitingForFailures() const { return m_waiting; }

protected:
  // Asks for a new state (the arena decides, see above). Asking for the state the recogniser is in does
  // nothing, except Changed, which calls the targets again.
  void setState(State state);
  // Stops delivering this touch to the recogniser.
  void ignoreTouch(const Touch& touch);
  // Moves the recogniser to a moment of the clock: action runs then unless the recogniser is reset first.
  Clock::EventId scheduleAfter(double delay, std::function<void()> action);
  // Where the recogniser's input was last seen (window coordinates), for after its touches ended.
  void setLastLocation(const Point& windowLocation) { m_lastLocation = windowLocation; }
  Window* windowOfView() const;

private:
  friend class GestureArena;
  friend class View;

  struct Target {
    TargetId id;
    Action action;
    const void* target;
  };

  void callTargets();
  bool hasScheduledEvents();
  void trackTouch(const TouchPtr& touch);
  void untrackTouch(const Touch* touch);
  bool isRequiredToFail(const GestureRecognizer& other) const;

  State m_state = State::Possible;
  View* m_view = nullptr;
  GestureArena* m_arena = nullptr;
  bool m_enabled = true;
  bool m_cancelsTouchesInView = true;
  bool m_waiting = false;
  State m_pendingState = State::Possible;
  bool m_pendingEnd = false;  // a continuous gesture that ended while held
  std::vector<Clock::EventId> m_scheduled;
  GestureRecognizerDelegate* m_delegate = nullptr;
  std::vector<Target> m_targets;
  TargetId m_nextTargetId = 1;
  std::vector<std::weak_ptr<GestureRecognizer>> m_failureRequirements;
  std::string m_name;
  TouchSet m_touches;
  Point m_lastLocation;
};

}  // namespace tk
