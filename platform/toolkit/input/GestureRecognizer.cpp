#include "platform/toolkit/input/GestureRecognizer.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/input/GestureArena.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

// --- Delegate defaults ---

bool GestureRecognizerDelegate::gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
bool GestureRecognizerDelegate::shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
bool GestureRecognizerDelegate::shouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) { return false; }
bool GestureRecognizerDelegate::shouldRequireFailureOf(GestureRecognizer&, GestureRecognizer&) { return false; }
bool GestureRecognizerDelegate::shouldBeRequiredToFailBy(GestureRecognizer&, GestureRecognizer&) { return false; }

// --- Creation ---

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() {
  for (Clock::EventId id : m_scheduled) Clock::shared().cancel(id);
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  if (enabled || m_arena == nullptr) return;
  if (m_state == State::Began || m_state == State::Changed)
    m_arena->requestState(*this, State::Cancelled);
  else if (m_state == State::Possible)
    m_arena->requestState(*this, State::Failed);
  m_touches.clear();
  if (m_arena) m_arena->settle();
}

// --- Targets ---

GestureRecognizer::TargetId GestureRecognizer::addTarget(Action action, const void* target) {
  if (!action) {
    CLog::Line("GestureRecognizer: an empty target action was refused");
    return 0;
  }
  const TargetId id = m_nextTargetId++;
  m_targets.push_back({id, std::move(action), target});
  return id;
}

void GestureRecognizer::removeTarget(TargetId id) {
  std::erase_if(m_targets, [&](const Target& t) { return t.id == id; });
}

void GestureRecognizer::removeTargets(const void* target) {
  std::erase_if(m_targets, [&](const Target& t) { return t.target == target; });
}

void GestureRecognizer::callTargets() {
  auto keep = sharedAs<GestureRecognizer>();
  // A target may add or remove targets; those removed before their turn are not called.
  std::vector<TargetId> ids;
  for (const Target& t : m_targets) ids.push_back(t.id);
  for (TargetId id : ids) {
    auto it = std::find_if(m_targets.begin(), m_targets.end(), [&](const Target& t) { return t.id == id; });
    if (it == m_targets.end()) continue;
    Action action = it->action;
    action(*this);
  }
}

void GestureRecognizer::requireGestureRecognizerToFail(const GestureRecognizerPtr& other) {
  if (!other || other.get() == this) {
    CLog::Line("GestureRecognizer: a recogniser cannot wait for itself or for nothing");
    return;
  }
  m_failureRequirements.push_back(other);
}

bool GestureRecognizer::isRequiredToFail(const GestureRecognizer& other) const {
  for (const auto& weak : m_failureRequirements)
    if (auto required = weak.lock(); required.get() == &other) return true;
  return false;
}

bool GestureRecognizer::canPreventGestureRecognizer(const GestureRecognizer&) const { return true; }
bool GestureRecognizer::canBePreventedByGestureRecognizer(const GestureRecognizer&) const { return true; }
bool GestureRecognizer::shouldRequireFailureOfGestureRecognizer(const GestureRecognizer&) const { return false; }
bool GestureRecognizer::shouldBeRequiredToFailByGestureRecognizer(const GestureRecognizer&) const { return false; }

// --- Location ---

Window* GestureRecognizer::windowOfView() const { return m_view ? m_view->window() : nullptr; }

Point GestureRecognizer::locationInView(const View* view) const {
  Point windowPoint = m_lastLocation;
  if (!m_touches.empty()) {
    Point sum;
    for (const TouchPtr& touch : m_touches) sum = sum + touch->locationIn(nullptr);
    windowPoint = sum * (1.0 / static_cast<double>(m_touches.size()));
  }
  if (view == nullptr) return windowPoint;
  return view->convertPointFrom(windowPoint, nullptr);
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
  if (index >= m_touches.size()) {
    CLog::Line("GestureRecognizer: no touch at index " + std::to_string(index));
    return locationInView(view);
  }
  return m_touches[index]->locationIn(view);
}

// --- Input ---

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {}
void GestureRecognizer::transformChanged(const Event&) {}
void GestureRecognizer::hoverChanged(const Event&, bool) {}

void GestureRecognizer::trackTouch(const TouchPtr& touch) {
  if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end()) m_touches.push_back(touch);
  m_lastLocation = touch->locationIn(nullptr);
}

void GestureRecognizer::untrackTouch(const Touch* touch) {
  auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const TouchPtr& t) { return t.get() == touch; });
  if (it == m_touches.end()) return;
  m_lastLocation = (*it)->locationIn(nullptr);
  m_touches.erase(it);
}

void GestureRecognizer::ignoreTouch(const Touch& touch) { untrackTouch(&touch); }

void GestureRecognizer::setState(State state) {
  if (m_arena != nullptr) {
    m_arena->requestState(*this, state);
    return;
  }
  // Not in an arena (driven by hand, or its view left the window): the state changes as asked, and the
  // targets hear of it.
  if (state == m_state && state != State::Changed) return;
  m_state = state;
  if (state != State::Failed && state != State::Possible) callTargets();
}

Clock::EventId GestureRecognizer::scheduleAfter(double delay, std::function<void()> action) {
  std::weak_ptr<Object> weak = weak_from_this();
  const Clock::EventId id = Clock::shared().schedule(
      Clock::shared().now() + std::max(0.0, delay),
      [weak, action = std::move(action)] {
        if (auto alive = weak.lock()) {
          action();
          auto* self = static_cast<GestureRecognizer*>(alive.get());
          if (self->m_arena) self->m_arena->settle();
        }
      },
      this);
  if (id != 0) m_scheduled.push_back(id);
  return id;
}

bool GestureRecognizer::hasScheduledEvents() {
  std::erase_if(m_scheduled, [](Clock::EventId id) { return !Clock::shared().isScheduled(id); });
  return !m_scheduled.empty();
}

void GestureRecognizer::reset() {
  for (Clock::EventId id : m_scheduled) Clock::shared().cancel(id);
  m_scheduled.clear();
  m_state = State::Possible;
  m_waiting = false;
  m_pendingState = State::Possible;
  m_pendingEnd = false;
  m_touches.clear();
}

}  // namespace tk
