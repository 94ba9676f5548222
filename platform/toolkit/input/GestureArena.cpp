#include "platform/toolkit/input/GestureArena.h"

#include <algorithm>

#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

namespace {

// Holds off settling until the outermost arena call is over, so that no recogniser is reset while a
// call further up still works with it.
struct Depth {
  explicit Depth(int& depth) : m_depth(depth) { ++m_depth; }
  ~Depth() { --m_depth; }
  int& m_depth;
};

// The recognisers of view and its superviews, deepest first, in the order each view added them.
std::vector<GestureRecognizerPtr> chainOf(View* view) {
  std::vector<GestureRecognizerPtr> chain;
  for (View* v = view; v != nullptr; v = v->superview())
    for (const GestureRecognizerPtr& r : v->gestureRecognizers()) chain.push_back(r);
  return chain;
}

}  // namespace

GestureArena::GestureArena(Window& window) : m_window(window) {}

GestureArena::~GestureArena() {
  for (const GestureRecognizerPtr& r : m_participants) r->m_arena = nullptr;
}

bool GestureArena::contains(const GestureRecognizer& recognizer) const {
  return std::any_of(m_participants.begin(), m_participants.end(),
                     [&](const GestureRecognizerPtr& r) { return r.get() == &recognizer; });
}

void GestureArena::join(const GestureRecognizerPtr& recognizer) {
  if (contains(*recognizer)) return;
  if (recognizer->m_arena != nullptr && recognizer->m_arena != this) recognizer->m_arena->remove(*recognizer);
  recognizer->m_arena = this;
  m_participants.push_back(recognizer);
}

// --- Touches ---

void GestureArena::touchBegan(const TouchPtr& touch, View* hitView, const Event& event) {
  Depth depth(m_depth);
  std::vector<GestureRecognizerPtr> receivers;
  for (const GestureRecognizerPtr& r : chainOf(hitView)) {
    if (!r->isEnabled() || !r->acceptsTouches() || isFinal(r->m_state)) continue;
    if (r->m_delegate && !r->m_delegate->shouldReceiveTouch(*r, *touch)) continue;
    join(r);
    r->trackTouch(touch);
    receivers.push_back(r);
  }
  const TouchSet touches{touch};
  for (const GestureRecognizerPtr& r : receivers)
    if (std::find(r->m_touches.begin(), r->m_touches.end(), touch) != r->m_touches.end()) r->touchesBegan(touches, event);
}

void GestureArena::touchMoved(const TouchPtr& touch, const Event& event) {
  Depth depth(m_depth);
  const TouchSet touches{touch};
  for (const GestureRecognizerPtr& r : snapshot())
    if (std::find(r->m_touches.begin(), r->m_touches.end(), touch) != r->m_touches.end()) r->touchesMoved(touches, event);
}

void GestureArena::touchEnded(const TouchPtr& touch, const Event& event) {
  touchFinished(touch, event, &GestureRecognizer::touchesEnded);
}

void GestureArena::touchCancelled(const TouchPtr& touch, const Event& event) {
  touchFinished(touch, event, &GestureRecognizer::touchesCancelled);
}

void GestureArena::touchFinished(const TouchPtr& touch, const Event& event,
                                 void (GestureRecognizer::*phase)(const TouchSet&, const Event&)) {
  Depth depth(m_depth);
  const TouchSet touches{touch};
  for (const GestureRecognizerPtr& r : snapshot()) {
    if (std::find(r->m_touches.begin(), r->m_touches.end(), touch) == r->m_touches.end()) continue;
    ((*r).*phase)(touches, event);
    r->untrackTouch(touch.get());
  }
}

// --- Touchpad transforms and hovering ---

void GestureArena::transform(View* hitView, const Event& event) {
  Depth depth(m_depth);
  if (event.transformPhase() == GesturePhase::Began) {
    m_inTransform.clear();
    for (const GestureRecognizerPtr& r : chainOf(hitView)) {
      if (!r->isEnabled() || !r->acceptsTransformEvents() || isFinal(r->m_state)) continue;
      join(r);
      r->m_lastLocation = event.location();
      m_inTransform.push_back(r.get());
    }
  }
  for (const GestureRecognizerPtr& r : snapshot()) {
    if (std::find(m_inTransform.begin(), m_inTransform.end(), r.get()) == m_inTransform.end()) continue;
    r->m_lastLocation = event.location();
    r->transformChanged(event);
  }
  if (event.transformPhase() == GesturePhase::Ended || event.transformPhase() == GesturePhase::Cancelled)
    m_inTransform.clear();
}

void GestureArena::hover(View* hitView, const Event& event) {
  Depth depth(m_depth);
  std::vector<GestureRecognizerPtr> over;
  for (const GestureRecognizerPtr& r : chainOf(hitView))
    if (r->isEnabled() && r->acceptsHover()) over.push_back(r);
  // Those the pointer left end first.
  for (const GestureRecognizerPtr& r : snapshot()) {
    if (std::find(m_hovering.begin(), m_hovering.end(), r.get()) == m_hovering.end()) continue;
    if (std::find(over.begin(), over.end(), r) != over.end()) continue;
    std::erase(m_hovering, r.get());
    r->m_lastLocation = event.location();
    r->hoverChanged(event, false);
  }
  for (const GestureRecognizerPtr& r : over) {
    if (isFinal(r->m_state)) continue;
    join(r);
    if (std::find(m_hovering.begin(), m_hovering.end(), r.get()) == m_hovering.end()) m_hovering.push_back(r.get());
    r->m_lastLocation = event.location();
    r->hoverChanged(event, true);
  }
}

// --- States ---

bool GestureArena::waitsFor(const GestureRecognizer& recognizer, const GestureRecognizer& other) const {
  auto& r = const_cast<GestureRecognizer&>(recognizer);
  auto& o = const_cast<GestureRecognizer&>(other);
  if (r.isRequiredToFail(o)) return true;
  if (r.shouldRequireFailureOfGestureRecognizer(o) || o.shouldBeRequiredToFailByGestureRecognizer(r)) return true;
  if (r.m_delegate && r.m_delegate->shouldRequireFailureOf(r, o)) return true;
  if (o.m_delegate && o.m_delegate->shouldBeRequiredToFailBy(o, r)) return true;
  return false;
}

bool GestureArena::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
  if (a.m_delegate && a.m_delegate->shouldRecognizeSimultaneouslyWith(a, b)) return true;
  if (b.m_delegate && b.m_delegate->shouldRecognizeSimultaneouslyWith(b, a)) return true;
  return false;
}

void GestureArena::requestState(GestureRecognizer& recognizer, State state) {
  Depth depth(m_depth);
  auto keep = recognizer.sharedAs<GestureRecognizer>();
  GestureRecognizer& r = recognizer;
  if (isFinal(r.m_state) || state == State::Possible) return;
  if (r.m_waiting) {
    switch (state) {
      case State::Failed:
      case State::Cancelled: fail(r); break;
      case State::Ended:
        if (r.m_pendingState == State::Began) r.m_pendingEnd = true;
        break;
      default: break;
    }
    return;
  }
  switch (state) {
    case State::Began:
      if (r.m_state == State::Possible) tryBegin(r, State::Began, false);
      break;
    case State::Changed:
      if (isActive(r.m_state)) {
        r.m_state = State::Changed;
        r.callTargets();
      }
      break;
    case State::Ended:
      if (r.m_state == State::Possible)
        tryBegin(r, State::Ended, false);
      else if (isActive(r.m_state))
        finish(r, State::Ended);
      break;
    case State::Cancelled:
    case State::Failed:
      // A recogniser under way is cancelled either way; one that had not begun fails.
      if (isActive(r.m_state))
        finish(r, State::Cancelled);
      else
        fail(r);
      break;
    case State::Possible: break;
  }
}

void GestureArena::tryBegin(GestureRecognizer& r, State target, bool endAfterBegin) {
  // Recognisers this one waits for: one that has recognised makes it fail, one still undecided holds it.
  bool hold = false;
  for (const GestureRecognizerPtr& other : snapshot()) {
    if (other.get() == &r || !waitsFor(r, *other)) continue;
    if (other->m_state == State::Possible) hold = true;
    else if (other->m_state != State::Failed) {
      fail(r);
      return;
    }
  }
  if (hold) {
    r.m_waiting = true;
    r.m_pendingState = target;
    r.m_pendingEnd = endAfterBegin;
    return;
  }
  if (r.m_delegate && !r.m_delegate->gestureRecognizerShouldBegin(r)) {
    fail(r);
    return;
  }
  if (r.m_view && !r.m_view->gestureRecognizerShouldBegin(r)) {
    fail(r);
    return;
  }
  // A control between the touch and the recogniser's view may keep its own kind of gesture.
  for (const TouchPtr& touch : r.m_touches)
    for (View* v = touch->view(); v != nullptr && v != r.m_view; v = v->superview())
      if (v->overridesGestureRecognizer(r)) {
        fail(r);
        return;
      }
  for (const GestureRecognizerPtr& other : snapshot()) {
    if (other.get() == &r || !isActive(other->m_state) || simultaneous(r, *other)) continue;
    if (other->canPreventGestureRecognizer(r) && r.canBePreventedByGestureRecognizer(*other)) {
      fail(r);
      return;
    }
  }
  r.m_state = target == State::Ended ? State::Ended : State::Began;
  // Everything that may not run alongside it, or that waited for it to fail, fails now.
  for (const GestureRecognizerPtr& other : snapshot()) {
    if (other.get() == &r || other->m_state != State::Possible) continue;
    const bool excluded = !simultaneous(r, *other) && r.canPreventGestureRecognizer(*other) &&
                          other->canBePreventedByGestureRecognizer(r);
    if (excluded || waitsFor(*other, r)) fail(*other);
  }
  if (r.m_cancelsTouchesInView) cancelTouchesInView(r);
  r.callTargets();
  if (r.m_state == State::Began && endAfterBegin) finish(r, State::Ended);
}

void GestureArena::fail(GestureRecognizer& r) {
  if (isFinal(r.m_state)) return;
  r.m_state = State::Failed;
  r.m_waiting = false;
  releaseWaiters();
}

void GestureArena::finish(GestureRecognizer& r, State state) {
  r.m_state = state;
  r.callTargets();
}

void GestureArena::releaseWaiters() {
  bool changed = true;
  while (changed) {
    changed = false;
    for (const GestureRecognizerPtr& w : snapshot()) {
      if (!w->m_waiting) continue;
      bool stillHeld = false;
      for (const GestureRecognizerPtr& other : m_participants)
        if (other != w && other->m_state == State::Possible && waitsFor(*w, *other)) stillHeld = true;
      if (stillHeld) continue;
      w->m_waiting = false;
      tryBegin(*w, w->m_pendingState, w->m_pendingEnd);
      changed = true;
      break;
    }
  }
}

void GestureArena::cancelTouchesInView(GestureRecognizer& r) {
  for (const TouchPtr& touch : TouchSet(r.m_touches)) {
    if (touch->m_cancelledForView) continue;
    touch->m_cancelledForView = true;
    View* view = touch->view();
    if (!touch->m_deliveredToView || view == nullptr) continue;
    Event event;
    event.m_type = Event::Type::Touches;
    event.m_timestamp = Clock::shared().now();
    event.m_touches = {touch};
    event.m_location = touch->locationIn(nullptr);
    const TouchPhase phase = touch->m_phase;
    touch->m_phase = TouchPhase::Cancelled;
    auto keep = view->sharedAs<View>();
    view->touchesCancelled({touch}, event);
    touch->m_phase = phase;
  }
}

// --- Leaving ---

void GestureArena::settle() {
  if (m_depth > 0) return;
  Depth depth(m_depth);
  const bool touchesDown = m_window.activeTouchCount() > 0;
  for (const GestureRecognizerPtr& r : snapshot()) {
    const bool inTransform = std::find(m_inTransform.begin(), m_inTransform.end(), r.get()) != m_inTransform.end();
    const bool hovering = std::find(m_hovering.begin(), m_hovering.end(), r.get()) != m_hovering.end();
    // Undecided with nothing more to come (no touches, no timer, no touchpad gesture): it fails.
    if (r->m_state == State::Possible && !r->m_waiting && r->m_touches.empty() && !inTransform && !hovering &&
        !touchesDown && !r->hasScheduledEvents())
      requestState(*r, State::Failed);
  }
  bool removed = false;
  for (const GestureRecognizerPtr& r : snapshot()) {
    const bool inTransform = std::find(m_inTransform.begin(), m_inTransform.end(), r.get()) != m_inTransform.end();
    if (!isFinal(r->m_state) || !r->m_touches.empty() || inTransform || r->m_waiting) continue;
    std::erase(m_participants, r);
    std::erase(m_hovering, r.get());
    r->m_arena = nullptr;
    r->reset();
    removed = true;
  }
  if (removed) releaseWaiters();
}

void GestureArena::remove(GestureRecognizer& recognizer) {
  auto keep = recognizer.sharedAs<GestureRecognizer>();
  if (!contains(recognizer)) return;
  {
    Depth depth(m_depth);
    if (isActive(recognizer.m_state))
      finish(recognizer, State::Cancelled);
    else if (recognizer.m_state == State::Possible)
      fail(recognizer);
    std::erase_if(m_participants, [&](const GestureRecognizerPtr& r) { return r.get() == &recognizer; });
    std::erase(m_inTransform, &recognizer);
    std::erase(m_hovering, &recognizer);
    recognizer.m_arena = nullptr;
    recognizer.reset();
    releaseWaiters();
  }
  settle();
}

void GestureArena::removeRecognizersIn(const View* view) {
  for (const GestureRecognizerPtr& r : snapshot())
    if (r->view() != nullptr && r->view()->isDescendantOf(view)) remove(*r);
}

}  // namespace tk
