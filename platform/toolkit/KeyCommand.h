#pragma once

// A command with a key equivalent: the input (the key's characters without modifiers, or one of
// KeyInput's names), the exact set of modifier flags it needs, a title for menus and the action it runs.
// Matching ignores caps lock and the numeric-pad flag, and compares letters without case. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/Event.h"

namespace tk {

class KeyCommand;
using KeyCommandPtr = std::shared_ptr<KeyCommand>;

class KeyCommand {
public:
  using Action = std::function<void(KeyCommand& command)>;

  KeyCommand(std::string input, unsigned modifierFlags, Action action, std::string title = {});
  static KeyCommandPtr make(std::string input, unsigned modifierFlags, Action action, std::string title = {});

  const std::string& input() const { return m_input; }
  unsigned modifierFlags() const { return m_modifierFlags; }
  const std::string& title() const { return m_title; }
  void setTitle(std::string title) { m_title = std::move(title); }
  const std::string& discoverabilityTitle() const { return m_discoverabilityTitle; }
  void setDiscoverabilityTitle(std::string title) { m_discoverabilityTitle = std::move(title); }

  // Whether a key (with its flags) is this command's.
  bool matches(const Key& key) const;
  void perform();

  // The flags that take part in matching.
  static constexpr unsigned kMatchedModifiers =
      KeyModifierFlags::Shift | KeyModifierFlags::Control | KeyModifierFlags::Alternate | KeyModifierFlags::Command;

private:
  std::string m_input;
  unsigned m_modifierFlags;
  Action m_action;
  std::string m_title;
  std::string m_discoverabilityTitle;
};

}  // namespace tk
