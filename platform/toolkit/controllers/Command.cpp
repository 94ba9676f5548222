#include "platform/toolkit/controllers/Command.h"

#include "foundation/CLog.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

Command::Dispatcher& dispatcher() {
  static Command::Dispatcher instance;
  return instance;
}

}  // namespace

Command::Command(std::string title, ImagePtr image, std::string actionName, std::any propertyList)
    : ChoosableMenuElement(std::move(title), std::move(image)), m_actionName(std::move(actionName)),
      m_propertyList(std::move(propertyList)) {}

Command::~Command() = default;

CommandPtr Command::make(std::string title, ImagePtr image, std::string actionName, std::any propertyList) {
  return std::make_shared<Command>(std::move(title), std::move(image), std::move(actionName), std::move(propertyList));
}

bool Command::perform() {
  if (isDisabled() || isHidden()) return false;
  auto keep = sharedAs<Command>();
  if (m_handler) {
    m_handler(*this);
    return true;
  }
  // A copy: the dispatcher may replace itself.
  if (Dispatcher target = dispatcher(); target && target(*this)) return true;
  CLog::Line("Command: nobody performed \"" + m_actionName + "\" of \"" + title() + "\"");
  return false;
}

Command::Dispatcher Command::setDispatcher(Dispatcher replacement) {
  Dispatcher previous = std::move(dispatcher());
  dispatcher() = std::move(replacement);
  return previous;
}

}  // namespace tk
