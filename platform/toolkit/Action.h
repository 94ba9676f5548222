#pragma once

// A menu action: a menu element that runs its own handler when chosen, with an identifier (by which
// screens find it again), attribute bits (disabled, destructive, hidden) and a state (off, on, mixed).
// The handler is kept by the action and may be read back (a screen that shows the action itself runs
// it). Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/MenuElement.h"

namespace tk {

class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action : public MenuElement {
public:
  using Handler = std::function<void(Action& action)>;

  Action(std::string title, ImagePtr image, std::string identifier, Handler handler);
  ~Action() override;
  static ActionPtr make(std::string title, ImagePtr image = {}, std::string identifier = {}, Handler handler = {});

  const std::string& identifier() const { return m_identifier; }
  void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
  unsigned attributes() const { return m_attributes; }
  void setAttributes(unsigned attributes) { m_attributes = attributes; }
  MenuElementState state() const { return m_state; }
  void setState(MenuElementState state) { m_state = state; }
  const std::string& discoverabilityTitle() const { return m_discoverabilityTitle; }
  void setDiscoverabilityTitle(std::string title) { m_discoverabilityTitle = std::move(title); }
  const Handler& handler() const { return m_handler; }
  void setHandler(Handler handler) { m_handler = std::move(handler); }

  // Runs the handler (false without one, or while disabled or hidden).
  bool perform() override;
  bool isDisabled() const override { return (m_attributes & MenuElementAttributes::Disabled) != 0; }
  bool isHidden() const override { return (m_attributes & MenuElementAttributes::Hidden) != 0; }
  bool isDestructive() const { return (m_attributes & MenuElementAttributes::Destructive) != 0; }

private:
  std::string m_identifier;
  unsigned m_attributes = 0;
  MenuElementState m_state = MenuElementState::Off;
  std::string m_discoverabilityTitle;
  Handler m_handler;
};

}  // namespace tk
