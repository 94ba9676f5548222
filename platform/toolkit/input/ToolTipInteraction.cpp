#include "platform/toolkit/input/ToolTipInteraction.h"

#include <vector>

#include "platform/toolkit/views/View.h"

namespace tk {

namespace {

// The deepest shown view under point (in view's coordinates), the topmost where siblings overlap.
const View* deepestShownView(const View& view, const Point& point) {
  if (view.isHidden() || view.alpha() <= 0.0) return nullptr;
  if (!view.pointInside(point, nullptr)) return nullptr;
  const std::vector<ViewPtr>& children = view.subviews();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (const View* found = deepestShownView(**it, view.convertPoint(point, it->get()))) return found;
  }
  return &view;
}

}  // namespace

ToolTipInteraction::ToolTipInteraction(std::string text) : m_text(std::move(text)) {}

ToolTipInteractionPtr ToolTipInteraction::make(std::string text) {
  return std::make_shared<ToolTipInteraction>(std::move(text));
}

ToolTipInteraction& ToolTipInteraction::of(View& view) {
  if (auto existing = Interaction::first<ToolTipInteraction>(&view)) return *existing;
  auto made = make();
  Interaction::add(&view, made);
  return *made;
}

std::string ToolTipInteraction::toolTipAt(const View& root, const Point& point) {
  for (const View* view = deepestShownView(root, point); view != nullptr; view = view->superview()) {
    const auto tip = Interaction::first<ToolTipInteraction>(view);
    if (tip && tip->isEnabled() && !tip->defaultToolTip().empty()) return tip->defaultToolTip();
    if (view == &root) break;
  }
  return std::string();
}

}  // namespace tk
