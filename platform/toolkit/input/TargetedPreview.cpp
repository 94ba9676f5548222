#include "platform/toolkit/input/TargetedPreview.h"

#include "platform/toolkit/views/Window.h"

namespace tk {

TargetedPreview::TargetedPreview(ViewPtr view, PreviewParameters parameters)
    : m_view(std::move(view)), m_parameters(std::move(parameters)) {}

TargetedPreviewPtr TargetedPreview::make(ViewPtr view, PreviewParameters parameters) {
  return std::make_shared<TargetedPreview>(std::move(view), std::move(parameters));
}

std::optional<Rect> TargetedPreview::frameIn(const View* window) const {
  if (!m_view || window == nullptr || m_view->window() != window) return std::nullopt;
  return m_view->convertRect(m_view->bounds(), nullptr);
}

}  // namespace tk
