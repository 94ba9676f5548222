#include "platform/toolkit/controls/Control.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/values/Assign.h"

namespace tk {

using QV::Foundation::CLog;

Control::Control(const Rect& frame) : View(frame) {}

Control::~Control() = default;

ControlPtr Control::make(const Rect& frame) { return std::make_shared<Control>(frame); }

Color Control::defaultTintColor() { return Color::rgb(0.0, 122.0 / 255.0, 1.0); }

// --- State ---

void Control::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  if (!enabled) {
    // A control disabled under a touch lets go of it without sending anything more.
    stopTracking();
    setHighlighted(false);
  }
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (assignChanged(m_selected, selected)) stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (assignChanged(m_highlighted, highlighted)) stateDidChange();
}

unsigned Control::state() const {
  unsigned s = ControlState::Normal;
  if (m_highlighted) s |= ControlState::Highlighted;
  if (!m_enabled) s |= ControlState::Disabled;
  if (m_selected) s |= ControlState::Selected;
  return s;
}

void Control::stateDidChange() {
  setNeedsDisplay();
  setNeedsLayout();
}

// --- Content ---

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
  if (alignment == m_horizontalAlignment) return;
  m_horizontalAlignment = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
  if (alignment == m_verticalAlignment) return;
  m_verticalAlignment = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

ContentHorizontalAlignment Control::effectiveContentHorizontalAlignment() const {
  const bool rtl = isRightToLeft();
  switch (m_horizontalAlignment) {
    case ContentHorizontalAlignment::Leading: return rtl ? ContentHorizontalAlignment::Right : ContentHorizontalAlignment::Left;
    case ContentHorizontalAlignment::Trailing: return rtl ? ContentHorizontalAlignment::Left : ContentHorizontalAlignment::Right;
    default: return m_horizontalAlignment;
  }
}

void Control::setSemanticContentAttribute(SemanticContentAttribute attribute) {
  if (attribute == m_semantic) return;
  m_semantic = attribute;
  setNeedsLayout();
  setNeedsDisplay();
}

void Control::setTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_tintColor, color)) stateDidChange();
}

Color Control::effectiveTintColor() const { return m_tintColor ? *m_tintColor : defaultTintColor(); }

// --- Actions ---

Control::ActionId Control::addAction(unsigned events, Action action, const void* target, std::string name) {
  if (!action || events == 0) {
    CLog::Line(action ? "Control: an action for no events was refused" : "Control: an empty action was refused");
    return 0;
  }
  auto entry = std::make_shared<Entry>();
  entry->info.id = m_nextId++;
  entry->info.events = events;
  entry->info.target = target;
  entry->info.name = std::move(name);
  entry->action = std::move(action);
  m_entries.push_back(entry);
  return entry->info.id;
}

bool Control::removeAction(ActionId id) {
  auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->info.id == id; });
  if (it == m_entries.end()) return false;
  (*it)->removed = true;
  m_entries.erase(it);
  return true;
}

void Control::removeTarget(const void* target, unsigned events, const std::string& name) {
  std::erase_if(m_entries, [&](const std::shared_ptr<Entry>& e) {
    const bool match = (e->info.events & events) != 0 &&
                       (target == nullptr || (e->info.target == target && (name.empty() || e->info.name == name)));
    if (match) e->removed = true;
    return match;
  });
}

Control::ActionId Control::setAction(unsigned events, Action action) {
  if (!action || events == 0) {
    CLog::Line("Control: an empty block or a block for no events was refused");
    return 0;
  }
  auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const std::shared_ptr<Entry>& e) {
    return e->info.target == nullptr && (e->info.events & events) != 0;
  });
  if (it != m_entries.end()) {
    (*it)->removed = true;
    m_entries.erase(it);
  }
  return addAction(events, std::move(action));
}

std::vector<const void*> Control::allTargets() const {
  std::vector<const void*> targets;
  for (const auto& e : m_entries)
    if (e->info.target != nullptr && std::find(targets.begin(), targets.end(), e->info.target) == targets.end())
      targets.push_back(e->info.target);
  return targets;
}

std::vector<std::string> Control::actionsForTarget(const void* target, unsigned event) const {
  std::vector<std::string> names;
  for (const auto& e : m_entries)
    if (e->info.target == target && (e->info.events & event) != 0) names.push_back(e->info.name);
  return names;
}

std::vector<Control::ActionInfo> Control::actions(unsigned events) const {
  std::vector<ActionInfo> result;
  for (const auto& e : m_entries)
    if ((e->info.events & events) != 0) result.push_back(e->info);
  return result;
}

unsigned Control::allControlEvents() const {
  unsigned all = 0;
  for (const auto& e : m_entries) all |= e->info.events;
  return all;
}

void Control::sendActionsForControlEvents(unsigned events, const Event* event) {
  if (events == 0) return;
  // Actions may remove this control (or each other); both stay alive until the send is over.
  auto self = sharedAs<Control>();
  const std::vector<std::shared_ptr<Entry>> snapshot = m_entries;
  for (const auto& entry : snapshot) {
    if (entry->removed || (entry->info.events & events) == 0) continue;
    entry->action(*this, event);
  }
}

// --- Tracking ---

bool Control::beginTracking(const Touch&, const Event*) { return true; }
bool Control::continueTracking(const Touch&, const Event*) { return true; }
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

bool Control::isInsideForTracking(const Point& point) const {
  return bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(point);
}

TouchPtr Control::trackedIn(const TouchSet& touches) const {
  if (!m_tracking) return nullptr;
  const TouchPtr tracked = m_trackedTouch.lock();
  if (!tracked) return nullptr;
  for (const TouchPtr& touch : touches)
    if (touch == tracked) return touch;
  return nullptr;
}

void Control::stopTracking() {
  m_tracking = false;
  m_trackedTouch.reset();
  m_continueTracking = false;
  m_touchInside = false;
}

// --- Events ---

View* Control::hitTest(const Point& point, const Event* event) {
  if (!m_enabled) return nullptr;
  return View::hitTest(point, event);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
  if (m_tracking || !m_enabled || touches.empty()) return;
  auto self = sharedAs<Control>();
  const TouchPtr touch = touches.front();
  m_tracking = true;
  m_trackedTouch = touch;
  m_touchInside = true;
  m_continueTracking = beginTracking(*touch, &event);
  setHighlighted(true);
  unsigned events = ControlEvents::TouchDown;
  if (touch->tapCount() > 1) events |= ControlEvents::TouchDownRepeat;
  sendActionsForControlEvents(events, &event);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
  const TouchPtr touch = trackedIn(touches);
  if (!touch) return;
  auto self = sharedAs<Control>();
  const bool wasInside = m_touchInside;
  const bool inside = isInsideForTracking(touch->locationIn(this));
  m_touchInside = inside;
  if (m_continueTracking) m_continueTracking = continueTracking(*touch, &event);
  if (!m_tracking) return;  // the hook disabled the control
  setHighlighted(inside);
  if (inside != wasInside)
    sendActionsForControlEvents(inside ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit, &event);
  sendActionsForControlEvents(inside ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside, &event);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
  const TouchPtr touch = trackedIn(touches);
  if (!touch) return;
  auto self = sharedAs<Control>();
  const bool inside = isInsideForTracking(touch->locationIn(this));
  m_touchInside = inside;
  endTracking(touch.get(), &event);
  stopTracking();
  setHighlighted(false);
  sendActionsForControlEvents(inside ? touchUpInsideEvents() : ControlEvents::TouchUpOutside, &event);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
  const TouchPtr touch = trackedIn(touches);
  if (!touch) return;
  auto self = sharedAs<Control>();
  cancelTracking(&event);
  stopTracking();
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvents::TouchCancel, &event);
}

bool Control::overridesGestureRecognizer(const GestureRecognizer& recognizer) const {
  const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
  return tap != nullptr && actsOnSingleTaps() && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

}  // namespace tk
