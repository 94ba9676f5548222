#include "platform/toolkit/controllers/AlertAction.h"

namespace tk {

AlertAction::AlertAction(std::string title, AlertActionStyle style, Handler handler)
    : m_title(std::move(title)), m_style(style), m_handler(std::move(handler)) {}

AlertAction::~AlertAction() = default;

AlertActionPtr AlertAction::make(std::string title, AlertActionStyle style, Handler handler) {
  return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

void AlertAction::perform() {
  if (!m_enabled || !m_handler) return;
  auto keep = sharedAs<AlertAction>();
  m_handler(*this);
}

}  // namespace tk
