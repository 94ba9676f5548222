#include "platform/toolkit/input/Event.h"

#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

double Touch::force() const { return m_force >= 0.0 ? m_force * maximumPossibleForce() : DesktopFacts::kTouchForce; }

double Touch::maximumPossibleForce() const { return DesktopFacts::kTouchMaximumPossibleForce; }

View* Touch::view() const { return m_view ? m_view.get() : m_window; }

Point Touch::locationIn(const View* view) const {
  if (view == nullptr || m_window == nullptr) return m_location;
  return view->convertPointFrom(m_location, m_window);
}

Point Touch::previousLocationIn(const View* view) const {
  if (view == nullptr || m_window == nullptr) return m_previousLocation;
  return view->convertPointFrom(m_previousLocation, m_window);
}

TouchSet Event::touchesForView(const View* view) const {
  TouchSet result;
  for (const TouchPtr& touch : m_touches)
    if (touch->view() == view) result.push_back(touch);
  return result;
}

TouchSet Event::touchesForWindow(const Window* window) const {
  TouchSet result;
  for (const TouchPtr& touch : m_touches)
    if (touch->window() == window) result.push_back(touch);
  return result;
}

}  // namespace tk
