#include "platform/toolkit/views/Window.h"

#include <QPainter>

#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/input/DropRouter.h"
#include "platform/toolkit/input/GestureArena.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/Clock.h"

namespace tk {

using QV::Foundation::CLog;

Window::Window(const Rect& frame) : View(frame), m_arena(std::make_unique<GestureArena>(*this)) {
  layer().setTreeHost(this);
  setHidden(true);
}

Window::~Window() {
  // Touches still down are cancelled while the window is whole, so that the recognisers following them
  // finish and let go of them (a recogniser keeps its touches, and a touch keeps its view).
  cancelAllTouches();
  // The root controller (and what it presents) lets go of its views while the window is whole.
  m_rootViewController.reset();
  layer().setTreeHost(nullptr);
  m_touches.clear();
  m_arena.reset();
}

WindowPtr Window::make(const Rect& frame) { return std::make_shared<Window>(frame); }

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() { Application::shared().setKeyWindow(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == m_rootViewController) return;
  if (controller && (controller->parent() || controller->presentingViewController())) {
    CLog::Line("Window: a child or presented controller cannot be the root controller");
    return;
  }
  const std::shared_ptr<ViewController> old = std::move(m_rootViewController);
  m_rootViewController = controller;
  if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview() == this) old->viewIfLoaded()->removeFromSuperview();
  if (!controller) return;
  const ViewPtr& view = controller->view();
  view->setFrame(bounds());
  view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  insertSubview(view, 0);
}

void Window::setWindowTraits(const TraitCollection& traits) {
  if (traits == m_traits) return;
  const TraitSnapshot before = snapshotTraits(this);
  m_traits = traits;
  notifyTraitChanges(before);
  layerTreeNeedsDisplay();
}

void Window::setDisplayRequestHandler(std::function<void()> handler) { m_displayRequest = std::move(handler); }

void Window::layerTreeNeedsDisplay() {
  if (m_needsDisplay) return;
  m_needsDisplay = true;
  if (m_displayRequest) m_displayRequest();
}

void Window::render(QPainter& painter) {
  layoutIfNeeded();
  m_needsDisplay = false;
  const TraitCollection traits = traitCollection();
  LayerRenderer::renderInContext(painter, layer(), traits);
}

QImage Window::renderToImage() {
  layoutIfNeeded();
  m_needsDisplay = false;
  const TraitCollection traits = traitCollection();
  // A hidden window (not made visible) still draws its tree: tests render windows that are not shown.
  const bool hidden = isHidden();
  if (hidden) layer().setHidden(false);
  QImage image = LayerRenderer::renderToImage(layer(), bounds().size, contentScaleFactor(), traits);
  if (hidden) layer().setHidden(true);
  m_needsDisplay = false;
  return image;
}

// --- Events ---

TouchPtr Window::touchFor(int touchId) const {
  auto it = m_touches.find(touchId);
  return it == m_touches.end() ? nullptr : it->second;
}

bool Window::sendTouch(TouchPhase phase, const Point& location, int touchId, unsigned modifierFlags) {
  TouchInput input;
  input.phase = phase;
  input.location = location;
  input.touchId = touchId;
  input.modifierFlags = modifierFlags;
  return sendTouch(input);
}

bool Window::sendTouch(const TouchInput& input) {
  const double now = Clock::shared().now();
  const TouchPhase phase = input.phase;
  const Point& location = input.location;
  TouchPtr touch = touchFor(input.touchId);
  if (phase == TouchPhase::Began) {
    if (touch) {
      TouchInput cancel = input;
      cancel.phase = TouchPhase::Cancelled;
      cancel.location = touch->m_location;
      sendTouch(cancel);
    }
    if (Application::shared().isIgnoringInteractionEvents()) return false;
    layoutIfNeeded();
    View* hit = hitTest(location, nullptr);
    if (hit == nullptr) return false;
    auto target = hit->sharedAs<View>();
    if (!target) return false;
    touch = std::make_shared<Touch>();
    if (hit != this) touch->m_view = target;
    touch->m_window = this;
    touch->m_identifier = input.touchId;
    touch->m_type = input.type;
    touch->m_location = touch->m_previousLocation = location;
    const bool follows = m_lastTapTime >= 0 && now - m_lastTapTime <= kMultipleTapInterval &&
                         std::hypot(location.x - m_lastTapLocation.x, location.y - m_lastTapLocation.y) <=
                             kMultipleTapDistance;
    touch->m_tapCount = follows ? m_lastTapCount + 1 : 1;
    m_touches[input.touchId] = touch;
  } else {
    if (!touch) return false;
    touch->m_previousLocation = touch->m_location;
    touch->m_location = location;
  }
  touch->m_phase = phase;
  touch->m_timestamp = now;
  touch->m_force = input.force >= 0.0 ? std::min(input.force, 1.0) : -1.0;

  Event event;
  event.m_type = Event::Type::Touches;
  event.m_timestamp = now;
  event.m_modifierFlags = input.modifierFlags;
  for (const auto& [id, t] : m_touches) event.m_touches.push_back(t);
  event.m_location = location;
  deliverTouch(touch, phase, event);
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    if (phase == TouchPhase::Ended) {
      m_lastTapTime = now;
      m_lastTapLocation = location;
      m_lastTapCount = touch->m_tapCount;
    }
    auto it = m_touches.find(input.touchId);
    if (it != m_touches.end() && it->second == touch) m_touches.erase(it);
  }
  m_arena->settle();
  return true;
}

void Window::deliverTouch(const TouchPtr& touch, TouchPhase phase, const Event& event) {
  const ViewPtr keepView = touch->view()->sharedAs<View>();
  // The recognisers see the touch first; one of them may take it from the view on the way.
  switch (phase) {
    case TouchPhase::Began: m_arena->touchBegan(touch, touch->view(), event); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: m_arena->touchMoved(touch, event); break;
    case TouchPhase::Ended: m_arena->touchEnded(touch, event); break;
    case TouchPhase::Cancelled: m_arena->touchCancelled(touch, event); break;
  }
  touch->m_phase = phase;
  if (touch->m_cancelledForView) return;
  const TouchSet touches{touch};
  View* view = touch->view();
  switch (phase) {
    case TouchPhase::Began:
      touch->m_deliveredToView = true;
      view->touchesBegan(touches, event);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: view->touchesMoved(touches, event); break;
    case TouchPhase::Ended: view->touchesEnded(touches, event); break;
    case TouchPhase::Cancelled: view->touchesCancelled(touches, event); break;
  }
}

void Window::cancelAllTouches() {
  std::vector<std::pair<int, Point>> down;
  for (const auto& [id, touch] : m_touches) down.emplace_back(id, touch->m_location);
  for (const auto& [id, location] : down) sendTouch(TouchPhase::Cancelled, location, id);
  if (m_transformActive) sendTransform(GesturePhase::Cancelled, m_transformLocation, 1.0, 0.0);
}

bool Window::sendTransform(GesturePhase phase, const Point& location, double scaleStep, double rotationStep,
                           unsigned modifierFlags) {
  if (!std::isfinite(scaleStep) || scaleStep <= 0 || !std::isfinite(rotationStep)) {
    CLog::Line("Window: a touchpad gesture step must be a positive scale and a finite angle");
    return false;
  }
  View* hit = nullptr;
  if (phase == GesturePhase::Began) {
    if (m_transformActive) sendTransform(GesturePhase::Ended, m_transformLocation, 1.0, 0.0, modifierFlags);
    if (Application::shared().isIgnoringInteractionEvents()) return false;
    layoutIfNeeded();
    hit = hitTest(location, nullptr);
    if (hit == nullptr) return false;
    m_transformActive = true;
  } else if (!m_transformActive) {
    return false;
  }
  m_transformLocation = location;
  Event event = pointerEvent(Event::Type::Transform, location, modifierFlags);
  event.m_transformPhase = phase;
  event.m_scaleStep = scaleStep;
  event.m_rotationStep = rotationStep;
  if (phase == GesturePhase::Ended || phase == GesturePhase::Cancelled) m_transformActive = false;
  m_arena->transform(hit, event);
  m_arena->settle();
  return true;
}

Event Window::pointerEvent(Event::Type type, const Point& location, unsigned modifierFlags) {
  Event event;
  event.m_type = type;
  event.m_timestamp = Clock::shared().now();
  event.m_modifierFlags = modifierFlags;
  event.m_location = location;
  return event;
}

bool Window::sendHover(const Point& location, unsigned modifierFlags) {
  if (Application::shared().isIgnoringInteractionEvents()) return false;
  layoutIfNeeded();
  View* hit = hitTest(location, nullptr);
  Event event = pointerEvent(Event::Type::Hover, location, modifierFlags);
  m_arena->hover(hit, event);
  m_arena->settle();
  return hit != nullptr;
}

void Window::sendHoverExit() {
  m_arena->hover(nullptr, pointerEvent(Event::Type::Hover, Point(), 0));
  m_arena->settle();
}

bool Window::sendScroll(const Point& location, const Point& delta, unsigned modifierFlags) {
  if (Application::shared().isIgnoringInteractionEvents()) return false;
  layoutIfNeeded();
  View* hit = hitTest(location, nullptr);
  if (hit == nullptr) return false;
  auto keep = hit->sharedAs<View>();
  Event event = pointerEvent(Event::Type::Scroll, location, modifierFlags);
  event.m_scrollDelta = delta;
  hit->scrollWheel(event);
  return true;
}

namespace {

// The identity of a key while it is down: its usage code, or its text for keys without one.
std::string keyIdentity(const Key& key) {
  return key.keyCode != 0 ? std::to_string(key.keyCode) : "#" + key.charactersIgnoringModifiers;
}

}  // namespace

bool Window::sendKey(PressPhase phase, const Key& key) {
  Responder* responder = firstResponder();
  if (responder == nullptr) responder = this;
  auto keep = responder->sharedAs<Object>();
  const int id = static_cast<int>(std::hash<std::string>{}(keyIdentity(key)) & 0x7fffffff);
  auto down = m_keysDown.find(id);
  if (phase == PressPhase::Began) {
    // A key that is already down goes on (the keyboard's repeat): it does not begin again.
    if (down != m_keysDown.end()) {
      phase = PressPhase::Changed;
    } else {
      // Typing and editing keys of a text input responder are its own, whatever commands match them.
      const bool typed = responder->takesKeyBeforeCommands(key);
      for (Responder* r = typed ? nullptr : responder; r != nullptr; r = r->nextResponder())
        for (const KeyCommandPtr& command : r->keyCommands())
          if (command && command->matches(key)) {
            m_keysDown[id] = {key, true};
            auto hold = command;
            hold->perform();
            return true;
          }
      // A preview over the window (or Space on a previewable item) comes before the responders.
      if (!typed && ViewControllerPreviewing::handleKey(*this, key)) {
        m_keysDown[id] = {key, true};
        return true;
      }
      m_keysDown[id] = {key, false};
    }
  } else if (down != m_keysDown.end()) {
    const bool takenByCommand = down->second.second;
    if (phase == PressPhase::Ended || phase == PressPhase::Cancelled) m_keysDown.erase(down);
    if (takenByCommand) return true;
  } else if (phase == PressPhase::Ended || phase == PressPhase::Cancelled) {
    // The end of a key that went down elsewhere (before this window had the keyboard).
    return false;
  }
  auto press = std::make_shared<Press>();
  press->m_phase = phase;
  press->m_timestamp = Clock::shared().now();
  press->m_key = key;
  Event event;
  event.m_type = Event::Type::Presses;
  event.m_timestamp = press->m_timestamp;
  event.m_modifierFlags = key.modifierFlags;
  event.m_presses.push_back(press);
  const PressSet presses{press};
  switch (phase) {
    case PressPhase::Began: responder->pressesBegan(presses, event); break;
    case PressPhase::Changed:
    case PressPhase::Stationary: responder->pressesChanged(presses, event); break;
    case PressPhase::Ended: responder->pressesEnded(presses, event); break;
    case PressPhase::Cancelled: responder->pressesCancelled(presses, event); break;
  }
  return true;
}

bool Window::sendContextMenuRequest(const Point& location) {
  return ContextMenuInteraction::openMenuAt(*this, location);
}

void Window::sendShake() {
  Responder* responder = firstResponder();
  if (responder == nullptr) responder = this;
  auto keep = responder->sharedAs<Object>();
  Event event;
  event.m_type = Event::Type::Motion;
  event.m_subtype = EventSubtype::MotionShake;
  event.m_timestamp = Clock::shared().now();
  responder->motionBegan(EventSubtype::MotionShake, event);
  responder->motionEnded(EventSubtype::MotionShake, event);
}

void Window::cancelAllPresses() {
  std::vector<Key> held;
  for (const auto& [id, entry] : m_keysDown) held.push_back(entry.first);
  for (const Key& key : held) sendKey(PressPhase::Cancelled, key);
}

DropRouter& Window::dropRouter() {
  if (!m_dropRouter) m_dropRouter = std::make_unique<DropRouter>(*this);
  return *m_dropRouter;
}

Responder* Window::firstResponder() const { return m_firstResponder.expired() ? nullptr : m_firstResponderRaw; }

bool Window::makeFirstResponder(Responder* responder) {
  Responder* current = firstResponder();
  if (current == responder) return true;
  if (responder != nullptr && !responder->sharedAs<Object>()) {
    CLog::Line("Window: only a shared object can be the first responder");
    return false;
  }
  // The old responder is cleared first, so that its resignFirstResponder does not come back here.
  m_firstResponder.reset();
  m_firstResponderRaw = nullptr;
  if (current != nullptr && !current->resignFirstResponder()) {
    m_firstResponder = current->sharedAs<Object>();
    m_firstResponderRaw = current;
    return false;
  }
  if (responder != nullptr) {
    m_firstResponder = responder->sharedAs<Object>();
    m_firstResponderRaw = responder;
  }
  if (m_firstResponderChanged) {
    const std::function<void()> changed = m_firstResponderChanged;
    changed();
  }
  return true;
}

Responder* Window::textInputResponder() const {
  Responder* responder = firstResponder();
  return responder != nullptr && responder->acceptsTextInput() ? responder : nullptr;
}

bool Window::sendTextInput(const std::string& committed, const std::string& composing) {
  Responder* responder = textInputResponder();
  if (responder == nullptr) return false;
  auto keep = responder->sharedAs<Object>();
  if (!committed.empty()) responder->insertText(committed);
  responder->setMarkedText(composing);
  return true;
}

}  // namespace tk
