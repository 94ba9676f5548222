#include "platform/toolkit/KeyCommand.h"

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
    : m_input(std::move(input)), m_modifierFlags(modifierFlags & kMatchedModifiers), m_action(std::move(action)),
      m_title(std::move(title)) {}

KeyCommandPtr KeyCommand::make(std::string input, unsigned modifierFlags, Action action, std::string title) {
  return std::make_shared<KeyCommand>(std::move(input), modifierFlags, std::move(action), std::move(title));
}

bool KeyCommand::matches(const Key& key) const {
  if (m_input.empty()) return false;
  if ((key.modifierFlags & kMatchedModifiers) != m_modifierFlags) return false;
  return lowered(key.charactersIgnoringModifiers) == lowered(m_input);
}

void KeyCommand::perform() {
  if (m_action) m_action(*this);
}

}  // namespace tk
