#pragma once

// Events as the toolkit delivers them: touches (a mouse is one touch), presses of keys, and scrolling
// (the mouse wheel and touchpad scrolling). The desktop has no force touch, so every touch reports the
// resting force (DesktopFacts).

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/Object.h"

namespace tk {

class View;
class Window;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };
enum class TouchType { Direct = 0, Indirect = 1, Pencil = 2, IndirectPointer = 3 };

// The toolkit's modifier flags.
struct KeyModifierFlags {
  static constexpr unsigned AlphaShift = 1u << 16;
  static constexpr unsigned Shift = 1u << 17;
  static constexpr unsigned Control = 1u << 18;
  static constexpr unsigned Alternate = 1u << 19;
  static constexpr unsigned Command = 1u << 20;
  static constexpr unsigned NumericPad = 1u << 21;
};

class Touch : public Object {
public:
  TouchPhase phase() const { return m_phase; }
  TouchType type() const { return m_type; }
  double timestamp() const { return m_timestamp; }
  int tapCount() const { return m_tapCount; }
  double force() const;
  double maximumPossibleForce() const;
  // The view the touch began in (it keeps it until it ends), and its window.
  View* view() const { return m_view.get(); }
  Window* window() const { return m_window; }
  // In view's coordinates (null: the window's).
  Point locationIn(const View* view) const;
  Point previousLocationIn(const View* view) const;

private:
  friend class Window;
  TouchPhase m_phase = TouchPhase::Began;
  TouchType m_type = TouchType::IndirectPointer;
  double m_timestamp = 0.0;
  int m_tapCount = 1;
  std::shared_ptr<View> m_view;
  Window* m_window = nullptr;
  Point m_location;  // window coordinates
  Point m_previousLocation;
};
using TouchPtr = std::shared_ptr<Touch>;
using TouchSet = std::vector<TouchPtr>;

// A key as the toolkit reports it: its keyboard usage code, the text it types with and without the
// modifiers, and the modifier flags held.
struct Key {
  int keyCode = 0;
  std::string characters;
  std::string charactersIgnoringModifiers;
  unsigned modifierFlags = 0;
};

enum class PressPhase { Began = 0, Changed = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Press : public Object {
public:
  PressPhase phase() const { return m_phase; }
  double timestamp() const { return m_timestamp; }
  const Key& key() const { return m_key; }

private:
  friend class Window;
  PressPhase m_phase = PressPhase::Began;
  double m_timestamp = 0.0;
  Key m_key;
};
using PressPtr = std::shared_ptr<Press>;
using PressSet = std::vector<PressPtr>;

class Event {
public:
  // The toolkit's event types.
  enum class Type { Touches = 0, Motion = 1, RemoteControl = 2, Presses = 3, Scroll = 10, Hover = 11, Transform = 14 };

  Type type() const { return m_type; }
  double timestamp() const { return m_timestamp; }
  unsigned modifierFlags() const { return m_modifierFlags; }
  const TouchSet& allTouches() const { return m_touches; }
  TouchSet touchesForView(const View* view) const;
  TouchSet touchesForWindow(const Window* window) const;
  const PressSet& allPresses() const { return m_presses; }
  // Scroll events: where the pointer is (window coordinates) and how far to scroll, in points
  // (positive y moves the content down, as a wheel turned away from the user does).
  const Point& location() const { return m_location; }
  const Point& scrollDelta() const { return m_scrollDelta; }

private:
  friend class Window;
  Type m_type = Type::Touches;
  double m_timestamp = 0.0;
  unsigned m_modifierFlags = 0;
  TouchSet m_touches;
  PressSet m_presses;
  Point m_location;
  Point m_scrollDelta;
};

}  // namespace tk
