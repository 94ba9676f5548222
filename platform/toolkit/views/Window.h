#pragma once

// A window: the root of a view tree, which it lays out, draws and delivers events to. Main thread.
//
// In the application a WindowHost (a QWidget) shows the window, turning Qt's input into the window's
// events; in tests the window draws into a QImage and events are injected with the send... calls.
// Events: a touch is delivered to the view the hit test finds where it begins, and stays with that view
// until it ends; scrolling goes to the view under the pointer and key presses to the first responder (the
// window itself when there is none), each passed up the responder chain until someone handles it. Key
// commands on that chain come before presses. Touches, touchpad pinches and rotations (transform events)
// and the hovering pointer also go to the gesture recognisers of the view under them and its superviews,
// which the window's gesture arena settles (GestureRecognizer.h); recognisers see a touch before its view.
// While the application ignores interaction events, new touches, gestures, hovering and scrolling are
// dropped (touches already down still end normally). A window that goes away cancels the touches still
// down first, so that nothing that follows them outlives it.

#include <QImage>

#include <functional>
#include <map>
#include <memory>

#include <set>

#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/values/TraitCollection.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class DropRouter;
class GestureArena;
class Window;
using WindowPtr = std::shared_ptr<Window>;

class Window : public View, public LayerTreeHost {
public:
  explicit Window(const Rect& frame = Rect());
  ~Window() override;
  static WindowPtr make(const Rect& frame = Rect());

  // Shows the window and makes it the application's key window.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;

  // The controller whose view fills the window (resizing with it) and appears; the previous one's view
  // leaves the window (and disappears). Null takes the root controller away.
  const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // The traits the tree starts from (views may override the style below).
  const TraitCollection& windowTraits() const { return m_traits; }
  void setWindowTraits(const TraitCollection& traits);

  // --- Display ---
  // Called (at most once until the next draw) when something in the tree must be drawn again.
  void setDisplayRequestHandler(std::function<void()> handler);
  bool needsDisplay() const { return m_needsDisplay; }
  void layerTreeNeedsDisplay() override;
  // Lays the tree out and draws it: bounds size at the content scale factor, transparent where nothing
  // is drawn, as shown at the clock's time.
  QImage renderToImage();
  void render(QPainter& painter);

  // --- Events (window coordinates) ---
  // False when nothing received the event (no view there, or interaction is ignored). A touch that is
  // already down with the id and begins again is cancelled first; a move or end of a touch that is not
  // down is dropped.
  bool sendTouch(TouchPhase phase, const Point& location, int touchId = 0, unsigned modifierFlags = 0);
  bool sendTouch(const TouchInput& input);
  bool sendScroll(const Point& location, const Point& delta, unsigned modifierFlags = 0);
  // A touchpad pinch or rotation step: scaleStep multiplies the scale, rotationStep (radians, clockwise)
  // adds to the angle. A gesture that begins while another is running ends the old one first; steps of
  // no running gesture are dropped.
  bool sendTransform(GesturePhase phase, const Point& location, double scaleStep, double rotationStep,
                     unsigned modifierFlags = 0);
  bool isTransformGestureActive() const { return m_transformActive; }
  // The pointer hovering at location without a button down; sendHoverExit when it leaves the window.
  bool sendHover(const Point& location, unsigned modifierFlags = 0);
  void sendHoverExit();
  // Key presses: a key command on the responder chain takes a key that goes down (and its later phases);
  // then previewing may take it (ViewControllerPreviewing::handleKey); other keys go to the responders as
  // presses. A text input responder's typing keys are its own. False when nothing took the key.
  bool sendKey(PressPhase phase, const Key& key);
  // A secondary click (the right button) at location: the context-menu interaction of the deepest view
  // there that has one decides whether a menu opens (ContextMenuInteraction.h). False when none opened.
  bool sendContextMenuRequest(const Point& location);
  // A shake of the device, began then ended, to the first responder (the window when there is none) and
  // up its chain. Nothing on a desktop shakes: only tests send it.
  void sendShake();
  // Cancels every touch that is down (the window lost the pointer), and every key held (it lost the
  // keyboard).
  void cancelAllTouches();
  void cancelAllPresses();
  std::size_t activeTouchCount() const { return m_touches.size(); }
  GestureArena& gestureArena() const { return *m_arena; }

  // Drag and drop over the window (DropRouter.h); made on first use.
  DropRouter& dropRouter();

  Responder* firstResponder() const;
  // Null clears it. The previous responder is asked to resign first and may refuse (false).
  bool makeFirstResponder(Responder* responder);
  // Called after the first responder changed (the host tells the input method).
  void setFirstResponderChangeHandler(std::function<void()> handler) { m_firstResponderChanged = std::move(handler); }

  // --- Text input ---
  // The first responder when it takes text input, else null.
  Responder* textInputResponder() const;
  // What the input method committed and what it is still composing, to the text input responder. False
  // when there is none.
  bool sendTextInput(const std::string& committed, const std::string& composing);

private:
  // An event of the pointer's (hover, scroll, transform) at location, stamped now.
  static Event pointerEvent(Event::Type type, const Point& location, unsigned modifierFlags);
  TouchPtr touchFor(int touchId) const;
  void deliverTouch(const TouchPtr& touch, TouchPhase phase, const Event& event);

  TraitCollection m_traits;
  std::shared_ptr<ViewController> m_rootViewController;
  std::function<void()> m_displayRequest;
  bool m_needsDisplay = true;
  std::map<int, TouchPtr> m_touches;
  std::unique_ptr<GestureArena> m_arena;
  bool m_transformActive = false;
  Point m_transformLocation;
  // Keys down (by usage code) and whether a key command took them.
  std::map<int, std::pair<Key, bool>> m_keysDown;
  std::weak_ptr<Object> m_firstResponder;
  Responder* m_firstResponderRaw = nullptr;
  // Taps that follow each other closely count up.
  double m_lastTapTime = -1.0;
  Point m_lastTapLocation;
  int m_lastTapCount = 0;
  std::unique_ptr<DropRouter> m_dropRouter;
  std::function<void()> m_firstResponderChanged;
};

}  // namespace tk
