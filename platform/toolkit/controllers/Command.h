#pragma once

// A menu command: a menu element that names an action (such as "saveProject:") for the application to
// perform rather than running a closure of its own, with an optional property list (any value that tells
// commands of one action apart), attribute bits and a state, which validation may change before the menu
// shows, along with the title.
//
// Choosing a command performs its action: a command made with a handler runs it; any other goes to the
// process's dispatcher, which the application installs to send actions to its controller. Without either
// nothing happens (a log line). Main thread.

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/controllers/MenuElement.h"

namespace tk {

class Command;
using CommandPtr = std::shared_ptr<Command>;

class Command : public ChoosableMenuElement {
public:
  using Handler = std::function<void(Command& command)>;
  // Answers whether someone performed the command's action.
  using Dispatcher = std::function<bool(Command& command)>;

  Command(std::string title, ImagePtr image, std::string actionName, std::any propertyList = {});
  ~Command() override;
  static CommandPtr make(std::string title, ImagePtr image, std::string actionName, std::any propertyList = {});

  const std::string& actionName() const { return m_actionName; }
  const std::any& propertyList() const { return m_propertyList; }
  void setPropertyList(std::any propertyList) { m_propertyList = std::move(propertyList); }
  // A closure run instead of the dispatcher.
  const Handler& handler() const { return m_handler; }
  void setHandler(Handler handler) { m_handler = std::move(handler); }

  // The handler, else the dispatcher; false when neither ran it, or while disabled or hidden.
  bool perform() override;

  // The process's dispatcher (empty: none); returns the one it replaces.
  static Dispatcher setDispatcher(Dispatcher dispatcher);

private:
  std::string m_actionName;
  std::any m_propertyList;
  Handler m_handler;
};

}  // namespace tk
