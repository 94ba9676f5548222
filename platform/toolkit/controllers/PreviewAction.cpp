#include "platform/toolkit/controllers/PreviewAction.h"

namespace tk {

PreviewAction::PreviewAction(std::string title, PreviewActionStyle style, Handler handler)
    : m_title(std::move(title)), m_style(style), m_handler(std::move(handler)) {}

PreviewActionPtr PreviewAction::make(std::string title, PreviewActionStyle style, Handler handler) {
  return std::make_shared<PreviewAction>(std::move(title), style, std::move(handler));
}

bool PreviewAction::perform(ViewController& previewViewController) {
  if (!m_handler) return false;
  // The handler may drop the last other reference to the action.
  auto keep = sharedAs<PreviewAction>();
  m_handler(*this, previewViewController);
  return true;
}

}  // namespace tk
