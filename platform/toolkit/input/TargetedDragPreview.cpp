#include "platform/toolkit/input/TargetedDragPreview.h"

#include "foundation/CLog.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

TargetedDragPreview::TargetedDragPreview(ViewPtr view)
    : TargetedDragPreview(view, std::nullopt, view ? view->superview() : nullptr, view ? view->center() : Point()) {}

TargetedDragPreview::TargetedDragPreview(ViewPtr view, std::optional<Color> backgroundColor, View* container,
                                         const Point& center)
    : m_view(std::move(view)), m_backgroundColor(std::move(backgroundColor)), m_center(center) {
  if (!m_view) {
    QV::Foundation::CLog::Line("TargetedDragPreview: a preview needs a view; an empty one is shown");
    m_view = View::make();
  }
  if (container != nullptr) m_container = container->sharedAs<View>();
}

TargetedDragPreviewPtr TargetedDragPreview::make(ViewPtr view) { return std::make_shared<TargetedDragPreview>(std::move(view)); }

std::optional<Point> TargetedDragPreview::centerInWindow() const {
  View* container = this->container();
  if (container == nullptr || container->window() == nullptr) return std::nullopt;
  return container->convertPoint(m_center, nullptr);
}

}  // namespace tk
