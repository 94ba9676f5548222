#pragma once

// A control: a view that turns touches into control events and hands them to its actions. Main thread.
//
// State: enabled, selected and highlighted, read together as state() with the toolkit's bits. The
// setters are virtual so that subclasses (and screens' own controls) are told of every change; each
// returns early when nothing changes and redraws. A disabled control takes no touches: the hit test
// passes over it and its subviews, and a control disabled while a touch is down stops tracking it.
//
// Actions: closures (sender, event) added for a mask of control events, optionally under a target
// identity (any object's address, never dereferenced) and an action name, so that a screen can list its
// targets and their actions for an event and remove one target-action pair or everything of a target.
// setAction replaces "the block for these events": the first target-less action that answers any of the
// events goes before the new one is added. sendActionsForControlEvents calls every action whose mask
// meets the events, once each, in the order they were added; an action removed by an earlier one in the
// same send is not called. The event is the touch event that caused the send, or null when code sent it.
//
// Tracking follows the toolkit: the control tracks the first touch that begins in it (other touches
// are ignored until it ends). Touch down highlights the control and sends TouchDown (with
// TouchDownRepeat when the tap count is above 1). Each move sends TouchDragInside or TouchDragOutside,
// preceded by TouchDragEnter or TouchDragExit when the move crossed the edge; while tracking, "inside"
// means within the bounds grown by kTrackingMargin on every side, and the highlight follows it. Touch up
// sends touchUpInsideEvents() (TouchUpInside; buttons add PrimaryActionTriggered) inside, or
// TouchUpOutside; a cancelled touch sends TouchCancel. The highlight is off after both. The virtual
// begin/continue/end/cancelTracking hooks run before the events of their phase are sent; when
// beginTracking or continueTracking answers false, continueTracking is not called again for the touch
// (the events are still sent). Touches are never passed up the responder chain: a control swallows them.
//
// Gestures: a control that acts on a single tap (buttons, segmented and page controls) keeps a one-touch
// single-tap recogniser of a superview from recognising a tap on it, so that its own action runs instead.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class Control;
using ControlPtr = std::shared_ptr<Control>;

// The toolkit's control events.
struct ControlEvents {
  static constexpr unsigned TouchDown = 1u << 0;
  static constexpr unsigned TouchDownRepeat = 1u << 1;
  static constexpr unsigned TouchDragInside = 1u << 2;
  static constexpr unsigned TouchDragOutside = 1u << 3;
  static constexpr unsigned TouchDragEnter = 1u << 4;
  static constexpr unsigned TouchDragExit = 1u << 5;
  static constexpr unsigned TouchUpInside = 1u << 6;
  static constexpr unsigned TouchUpOutside = 1u << 7;
  static constexpr unsigned TouchCancel = 1u << 8;
  static constexpr unsigned ValueChanged = 1u << 12;
  static constexpr unsigned PrimaryActionTriggered = 1u << 13;
  static constexpr unsigned MenuActionTriggered = 1u << 14;
  static constexpr unsigned AllTouchEvents = 0xFFFu;
  static constexpr unsigned AllEvents = 0xFFFFFFFFu;
};

// The toolkit's control states (bits; Normal is none of them).
struct ControlState {
  static constexpr unsigned Normal = 0;
  static constexpr unsigned Highlighted = 1u << 0;
  static constexpr unsigned Disabled = 1u << 1;
  static constexpr unsigned Selected = 1u << 2;
};

// Values a control keeps per state (titles, colours, images), with the toolkit's fallback: a state
// without a value of its own shows the normal state's.
template <class T>
class PerState {
public:
  // None removes the state's own value.
  void set(unsigned state, std::optional<T> value) {
    if (value)
      m_values[state] = std::move(*value);
    else
      m_values.erase(state);
  }
  const T* exact(unsigned state) const {
    auto it = m_values.find(state);
    return it == m_values.end() ? nullptr : &it->second;
  }
  const T* get(unsigned state) const {
    if (const T* value = exact(state)) return value;
    return exact(ControlState::Normal);
  }
  // get as a value (none where neither the state nor the normal state has one).
  std::optional<T> value(unsigned state) const {
    if (const T* found = get(state)) return *found;
    return std::nullopt;
  }
  // set, when it changes the state's own value; returns whether it did.
  bool change(unsigned state, std::optional<T> value) {
    const T* old = exact(state);
    if (old != nullptr ? value && *old == *value : !value) return false;
    set(state, std::move(value));
    return true;
  }
  // For pointers, an empty one standing for none: change, and get as a pointer (empty for none).
  bool changePointer(unsigned state, T value) {
    return change(state, value ? std::optional<T>(std::move(value)) : std::nullopt);
  }
  T pointerFor(unsigned state) const {
    const T* value = get(state);
    return value ? *value : T();
  }

private:
  std::map<unsigned, T> m_values;
};

enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3, Leading = 4, Trailing = 5 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };
// Whether content is laid out left to right (the desktop's only language direction) or forced either way.
enum class SemanticContentAttribute { Unspecified = 0, Playback = 1, Spatial = 2, ForceLeftToRight = 3, ForceRightToLeft = 4 };

class Control : public View {
public:
  using Action = std::function<void(Control& sender, const Event* event)>;
  using ActionId = std::uint64_t;  // 0 is never an action

  // How far outside its bounds a tracked touch still counts as inside (the toolkit's usual margin).
  static constexpr double kTrackingMargin = 70.0;

  // What a screen can learn about an action.
  struct ActionInfo {
    ActionId id = 0;
    unsigned events = 0;
    const void* target = nullptr;
    std::string name;
  };

  explicit Control(const Rect& frame = Rect());
  ~Control() override;
  static ControlPtr make(const Rect& frame = Rect());

  // The toolkit's default tint (its system blue), for controls and images without a tint of their own.
  static Color defaultTintColor();

  // --- State ---
  bool isEnabled() const { return m_enabled; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return m_selected; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return m_highlighted; }
  virtual void setHighlighted(bool highlighted);
  unsigned state() const;
  bool isTracking() const { return m_tracking; }
  // Whether the tracked touch is inside (with the margin) now.
  bool isTouchInside() const { return m_touchInside; }

  // --- Content ---
  ContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
  ContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
  void setContentVerticalAlignment(ContentVerticalAlignment alignment);
  // Leading and Trailing resolved for the layout direction: Left, Right, Center or Fill.
  ContentHorizontalAlignment effectiveContentHorizontalAlignment() const;
  SemanticContentAttribute semanticContentAttribute() const { return m_semantic; }
  void setSemanticContentAttribute(SemanticContentAttribute attribute);
  bool isRightToLeft() const { return m_semantic == SemanticContentAttribute::ForceRightToLeft; }
  // None: defaultTintColor().
  const std::optional<Color>& tintColor() const { return m_tintColor; }
  virtual void setTintColor(const std::optional<Color>& color);
  Color effectiveTintColor() const;

  // --- Actions ---
  // An empty action or an empty mask is refused (0, a log line).
  ActionId addAction(unsigned events, Action action, const void* target = nullptr, std::string name = {});
  // True when the action was there.
  bool removeAction(ActionId id);
  // Removes the target's actions that answer any of events (an empty name: all its actions, else only
  // those of that name). A null target removes every action that answers any of events.
  void removeTarget(const void* target, unsigned events = ControlEvents::AllEvents, const std::string& name = {});
  // Replaces the target-less action for these events (see above); returns the new action's id.
  ActionId setAction(unsigned events, Action action);
  // The distinct targets of the actions, in the order they were first added (target-less actions have none).
  std::vector<const void*> allTargets() const;
  // The names of target's actions that answer event, in the order they were added.
  std::vector<std::string> actionsForTarget(const void* target, unsigned event) const;
  // The actions that answer any of events.
  std::vector<ActionInfo> actions(unsigned events = ControlEvents::AllEvents) const;
  // The union of every action's events.
  unsigned allControlEvents() const;
  void sendActionsForControlEvents(unsigned events, const Event* event = nullptr);

  // --- Tracking ---
  virtual bool beginTracking(const Touch& touch, const Event* event);
  virtual bool continueTracking(const Touch& touch, const Event* event);
  virtual void endTracking(const Touch* touch, const Event* event);
  virtual void cancelTracking(const Event* event);

  // --- Events ---
  View* hitTest(const Point& point, const Event* event) override;
  bool overridesGestureRecognizer(const GestureRecognizer& recognizer) const override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
  // Whether the control's own action is a single tap (see Gestures above).
  virtual bool actsOnSingleTaps() const { return false; }
  // What a touch lifted inside sends.
  virtual unsigned touchUpInsideEvents() const { return ControlEvents::TouchUpInside; }
  // Whether a point (this control's coordinates) counts as inside for the tracked touch.
  bool isInsideForTracking(const Point& point) const;
  // Called after the state changed (enabled, selected or highlighted): redraws and lays out.
  virtual void stateDidChange();

private:
  struct Entry {
    ActionInfo info;
    Action action;
    bool removed = false;
  };
  // The tracked touch among touches, or null.
  TouchPtr trackedIn(const TouchSet& touches) const;
  void stopTracking();

  bool m_enabled = true;
  bool m_selected = false;
  bool m_highlighted = false;
  bool m_touchInside = false;
  bool m_continueTracking = false;
  bool m_tracking = false;
  std::weak_ptr<Touch> m_trackedTouch;
  ContentHorizontalAlignment m_horizontalAlignment = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment m_verticalAlignment = ContentVerticalAlignment::Center;
  SemanticContentAttribute m_semantic = SemanticContentAttribute::Unspecified;
  std::optional<Color> m_tintColor;
  std::vector<std::shared_ptr<Entry>> m_entries;
  ActionId m_nextId = 1;
};

}  // namespace tk
