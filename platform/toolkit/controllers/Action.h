#pragma once

// A menu action: a menu element that runs its own handler when chosen, with an identifier (by which
// screens find it again), attribute bits (disabled, destructive, hidden) and a state (off, on, mixed).
// The handler is kept by the action and may be read back (a screen that shows the action itself runs
// it). Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controllers/MenuElement.h"

namespace tk {

class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action : public ChoosableMenuElement {
public:
  using Handler = std::function<void(Action& action)>;

  Action(std::string title, ImagePtr image, std::string identifier, Handler handler);
  ~Action() override;
  static ActionPtr make(std::string title, ImagePtr image = {}, std::string identifier = {}, Handler handler = {});

  const std::string& identifier() const { return m_identifier; }
  void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
  const Handler& handler() const { return m_handler; }
  void setHandler(Handler handler) { m_handler = std::move(handler); }

  // Runs the handler (false without one, or while disabled or hidden).
  bool perform() override;

private:
  std::string m_identifier;
  Handler m_handler;
};

}  // namespace tk
