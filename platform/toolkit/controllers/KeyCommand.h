#pragma once

// A command with a key equivalent: the input (the key's characters without modifiers, or one of
// KeyInput's names) and the exact set of modifier flags it needs. It is a menu command (Command.h): a
// title for menus, an action name for the application's dispatcher or a closure of its own, attributes
// and a state. A key command on the responder chain runs when its key goes down; in a menu its key
// equivalent shows as the item's shortcut. Matching ignores caps lock and the numeric-pad flag, and
// compares letters without case. A disabled or hidden command matches but does not perform. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controllers/Command.h"
#include "platform/toolkit/input/Event.h"

namespace tk {

class KeyCommand;
using KeyCommandPtr = std::shared_ptr<KeyCommand>;

class KeyCommand : public Command {
public:
  using Action = std::function<void(KeyCommand& command)>;

  // A command that runs a closure of its own.
  KeyCommand(std::string input, unsigned modifierFlags, Action action, std::string title = {});
  static KeyCommandPtr make(std::string input, unsigned modifierFlags, Action action, std::string title = {});
  // A menu command whose action goes to the dispatcher.
  KeyCommand(std::string title, ImagePtr image, std::string actionName, std::string input, unsigned modifierFlags,
             std::any propertyList = {});
  static KeyCommandPtr makeCommand(std::string title, ImagePtr image, std::string actionName, std::string input,
                                   unsigned modifierFlags, std::any propertyList = {});
  ~KeyCommand() override;

  const std::string& input() const { return m_input; }
  unsigned modifierFlags() const { return m_modifierFlags; }

  // Whether a key (with its flags) is this command's.
  bool matches(const Key& key) const;

  // The flags that take part in matching.
  static constexpr unsigned kMatchedModifiers =
      KeyModifierFlags::Shift | KeyModifierFlags::Control | KeyModifierFlags::Alternate | KeyModifierFlags::Command;

private:
  std::string m_input;
  unsigned m_modifierFlags;
};

}  // namespace tk
