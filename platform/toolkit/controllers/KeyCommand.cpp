#include "platform/toolkit/controllers/KeyCommand.h"

#include <algorithm>
#include <cctype>

namespace tk {

namespace {

std::string lowered(std::string text) {
  if (text.size() == 1) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

KeyCommand::KeyCommand(std::string input, unsigned modifierFlags, Action action, std::string title)
    : Command(std::move(title), {}, {}), m_input(std::move(input)), m_modifierFlags(modifierFlags & kMatchedModifiers) {
  if (action)
    setHandler([action = std::move(action)](Command& command) { action(static_cast<KeyCommand&>(command)); });
}

KeyCommandPtr KeyCommand::make(std::string input, unsigned modifierFlags, Action action, std::string title) {
  return std::make_shared<KeyCommand>(std::move(input), modifierFlags, std::move(action), std::move(title));
}

KeyCommand::KeyCommand(std::string title, ImagePtr image, std::string actionName, std::string input,
                       unsigned modifierFlags, std::any propertyList)
    : Command(std::move(title), std::move(image), std::move(actionName), std::move(propertyList)),
      m_input(std::move(input)), m_modifierFlags(modifierFlags & kMatchedModifiers) {}

KeyCommandPtr KeyCommand::makeCommand(std::string title, ImagePtr image, std::string actionName, std::string input,
                                      unsigned modifierFlags, std::any propertyList) {
  return std::make_shared<KeyCommand>(std::move(title), std::move(image), std::move(actionName), std::move(input),
                                      modifierFlags, std::move(propertyList));
}

KeyCommand::~KeyCommand() = default;

bool KeyCommand::matches(const Key& key) const {
  if (m_input.empty()) return false;
  if ((key.modifierFlags & kMatchedModifiers) != m_modifierFlags) return false;
  return lowered(key.charactersIgnoringModifiers) == lowered(m_input);
}

}  // namespace tk
