#include "platform/toolkit/controllers/Action.h"

namespace tk {

Action::Action(std::string title, ImagePtr image, std::string identifier, Handler handler)
    : ChoosableMenuElement(std::move(title), std::move(image)), m_identifier(std::move(identifier)),
      m_handler(std::move(handler)) {}

Action::~Action() = default;

ActionPtr Action::make(std::string title, ImagePtr image, std::string identifier, Handler handler) {
  return std::make_shared<Action>(std::move(title), std::move(image), std::move(identifier), std::move(handler));
}

bool Action::perform() {
  if (!m_handler || isDisabled() || isHidden()) return false;
  // The handler may drop the last other reference to the action.
  auto keep = sharedAs<Action>();
  m_handler(*this);
  return true;
}

}  // namespace tk
