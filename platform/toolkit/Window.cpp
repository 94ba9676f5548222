#include "platform/toolkit/Window.h"

#include <QPainter>

#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Clock.h"
#include "platform/toolkit/LayerRenderer.h"

namespace tk {

using QV::Foundation::CLog;

namespace {
// A press that begins this soon after the last tap ended, this close to it, counts as its next tap
// (a double click of the desktop).
constexpr double kMultipleTapInterval = 0.4;
constexpr double kMultipleTapDistance = 10.0;
}  // namespace

Window::Window(const Rect& frame) : View(frame) {
  layer().setTreeHost(this);
  setHidden(true);
}

Window::~Window() {
  layer().setTreeHost(nullptr);
  // Views keep their touches alive; let go of them with the window.
  m_touches.clear();
}

WindowPtr Window::make(const Rect& frame) { return std::make_shared<Window>(frame); }

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() { Application::shared().setKeyWindow(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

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
  const double now = Clock::shared().now();
  TouchPtr touch = touchFor(touchId);
  if (phase == TouchPhase::Began) {
    if (touch) sendTouch(TouchPhase::Cancelled, touch->m_location, touchId, modifierFlags);
    if (Application::shared().isIgnoringInteractionEvents()) return false;
    layoutIfNeeded();
    View* hit = hitTest(location, nullptr);
    if (hit == nullptr) return false;
    auto target = hit->sharedAs<View>();
    if (!target) return false;
    touch = std::make_shared<Touch>();
    touch->m_view = target;
    touch->m_window = this;
    touch->m_location = touch->m_previousLocation = location;
    const bool follows = m_lastTapTime >= 0 && now - m_lastTapTime <= kMultipleTapInterval &&
                         std::hypot(location.x - m_lastTapLocation.x, location.y - m_lastTapLocation.y) <=
                             kMultipleTapDistance;
    touch->m_tapCount = follows ? m_lastTapCount + 1 : 1;
    m_touches[touchId] = touch;
  } else {
    if (!touch) return false;
    touch->m_previousLocation = touch->m_location;
    touch->m_location = location;
  }
  touch->m_phase = phase;
  touch->m_timestamp = now;

  Event event;
  event.m_type = Event::Type::Touches;
  event.m_timestamp = now;
  event.m_modifierFlags = modifierFlags;
  for (const auto& [id, t] : m_touches) event.m_touches.push_back(t);
  event.m_location = location;
  const TouchSet touches{touch};
  View* view = touch->view();
  switch (phase) {
    case TouchPhase::Began: view->touchesBegan(touches, event); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: view->touchesMoved(touches, event); break;
    case TouchPhase::Ended: view->touchesEnded(touches, event); break;
    case TouchPhase::Cancelled: view->touchesCancelled(touches, event); break;
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    if (phase == TouchPhase::Ended) {
      m_lastTapTime = now;
      m_lastTapLocation = location;
      m_lastTapCount = touch->m_tapCount;
    }
    auto it = m_touches.find(touchId);
    if (it != m_touches.end() && it->second == touch) m_touches.erase(it);
  }
  return true;
}

void Window::cancelAllTouches() {
  std::vector<std::pair<int, Point>> down;
  for (const auto& [id, touch] : m_touches) down.emplace_back(id, touch->m_location);
  for (const auto& [id, location] : down) sendTouch(TouchPhase::Cancelled, location, id);
}

bool Window::sendScroll(const Point& location, const Point& delta, unsigned modifierFlags) {
  if (Application::shared().isIgnoringInteractionEvents()) return false;
  layoutIfNeeded();
  View* hit = hitTest(location, nullptr);
  if (hit == nullptr) return false;
  auto keep = hit->sharedAs<View>();
  Event event;
  event.m_type = Event::Type::Scroll;
  event.m_timestamp = Clock::shared().now();
  event.m_modifierFlags = modifierFlags;
  event.m_location = location;
  event.m_scrollDelta = delta;
  hit->scrollWheel(event);
  return true;
}

bool Window::sendKey(PressPhase phase, const Key& key) {
  auto press = std::make_shared<Press>();
  press->m_phase = phase;
  press->m_timestamp = Clock::shared().now();
  press->m_key = key;
  Event event;
  event.m_type = Event::Type::Presses;
  event.m_timestamp = press->m_timestamp;
  event.m_modifierFlags = key.modifierFlags;
  event.m_presses.push_back(press);
  Responder* responder = firstResponder();
  if (responder == nullptr) responder = this;
  auto keep = responder->sharedAs<Object>();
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
  return true;
}

}  // namespace tk
