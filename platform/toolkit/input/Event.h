#pragma once

// Events as the toolkit delivers them: touches (a mouse is one touch, a touch screen's fingers are
// touches, a tablet's pen is a touch that keeps its pressure), presses of keys, scrolling (the mouse wheel
// and touchpad scrolling), the pointer hovering without a button down, and the touchpad's pinch and
// rotation (transform events). Touches of the mouse and of fingers measure no pressure: they report the
// resting force (DesktopFacts).

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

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

// Presses that follow each other within this time, this close, count as taps of one gesture (the
// desktop's double-click interval and distance).
inline constexpr double kMultipleTapInterval = 0.4;
inline constexpr double kMultipleTapDistance = 10.0;

class Touch : public Object {
public:
  TouchPhase phase() const { return m_phase; }
  TouchType type() const { return m_type; }
  double timestamp() const { return m_timestamp; }
  int tapCount() const { return m_tapCount; }
  // A pen's pressure (0...maximumPossibleForce); touches without pressure report the resting force.
  double force() const;
  double maximumPossibleForce() const;
  // The id the touch was sent with (the window's touch identity).
  int identifier() const { return m_identifier; }
  // The view the touch began in (it keeps it until it ends), and its window.
  View* view() const;
  Window* window() const { return m_window; }
  // In view's coordinates (null: the window's).
  Point locationIn(const View* view) const;
  Point previousLocationIn(const View* view) const;

private:
  friend class Window;
  friend class GestureArena;
  TouchPhase m_phase = TouchPhase::Began;
  TouchType m_type = TouchType::IndirectPointer;
  double m_timestamp = 0.0;
  int m_tapCount = 1;
  int m_identifier = 0;
  double m_force = -1.0;  // below zero: the resting force
  bool m_deliveredToView = false;  // the view has had touchesBegan
  bool m_cancelledForView = false;  // a recogniser took the touch from its view
  // The view the touch began in, kept until the touch ends; null when that view is the window itself,
  // which owns its touches and so is not owned by them.
  std::shared_ptr<View> m_view;
  Window* m_window = nullptr;
  Point m_location;  // window coordinates
  Point m_previousLocation;
};
using TouchPtr = std::shared_ptr<Touch>;
using TouchSet = std::vector<TouchPtr>;

// One touch as an input source reports it to a window.
struct TouchInput {
  TouchPhase phase = TouchPhase::Began;
  Point location;  // window coordinates
  int touchId = 0;
  unsigned modifierFlags = 0;
  TouchType type = TouchType::IndirectPointer;
  double force = -1.0;  // a pen's pressure in 0...1; below zero: none
};

// The phases of a gesture that arrives whole from the input device (a touchpad's pinch or rotation).
enum class GesturePhase { Began = 1, Changed = 2, Ended = 3, Cancelled = 4 };

// Special keys as a key's charactersIgnoringModifiers and a key command's input name them: the control
// characters for Return, Tab, Backspace and Escape, words for the keys that type nothing.
namespace KeyInput {
inline constexpr const char* UpArrow = "ArrowUp";
inline constexpr const char* DownArrow = "ArrowDown";
inline constexpr const char* LeftArrow = "ArrowLeft";
inline constexpr const char* RightArrow = "ArrowRight";
inline constexpr const char* Escape = "\x1b";
inline constexpr const char* PageUp = "PageUp";
inline constexpr const char* PageDown = "PageDown";
inline constexpr const char* Home = "Home";
inline constexpr const char* End = "End";
inline constexpr const char* Delete = "Delete";
inline constexpr const char* Return = "\r";
inline constexpr const char* Tab = "\t";
inline constexpr const char* Backspace = "\b";
inline constexpr const char* Space = " ";
}  // namespace KeyInput

// A key as the toolkit reports it: its keyboard usage code, the text it types with and without the
// modifiers, and the modifier flags held.
struct Key {
  int keyCode = 0;
  std::string characters;
  std::string charactersIgnoringModifiers;
  unsigned modifierFlags = 0;
};

// The toolkit's event subtypes; a desktop has no motion sensor, so a shake reaches responders only when
// a test sends one (DesktopFacts).
enum class EventSubtype { None = 0, MotionShake = 1 };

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
  EventSubtype subtype() const { return m_subtype; }
  double timestamp() const { return m_timestamp; }
  unsigned modifierFlags() const { return m_modifierFlags; }
  const TouchSet& allTouches() const { return m_touches; }
  TouchSet touchesForView(const View* view) const;
  TouchSet touchesForWindow(const Window* window) const;
  const PressSet& allPresses() const { return m_presses; }
  // Scroll, hover and transform events: where the pointer is (window coordinates). Scroll events: how
  // far to scroll, in points (positive y moves the content down, as a wheel turned away from the user
  // does).
  const Point& location() const { return m_location; }
  const Point& scrollDelta() const { return m_scrollDelta; }
  // Transform events: the phase of the touchpad gesture, the factor by which this step scales (1: none)
  // and the angle it turns by, in radians (positive: clockwise on the screen).
  GesturePhase transformPhase() const { return m_transformPhase; }
  double scaleStep() const { return m_scaleStep; }
  double rotationStep() const { return m_rotationStep; }

private:
  friend class Window;
  friend class GestureArena;
  Type m_type = Type::Touches;
  EventSubtype m_subtype = EventSubtype::None;
  double m_timestamp = 0.0;
  unsigned m_modifierFlags = 0;
  TouchSet m_touches;
  PressSet m_presses;
  Point m_location;
  Point m_scrollDelta;
  GesturePhase m_transformPhase = GesturePhase::Began;
  double m_scaleStep = 1.0;
  double m_rotationStep = 0.0;
};

}  // namespace tk
