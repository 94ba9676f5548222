#pragma once

// The window's commands as actions: one QAction per command, named by the command's stable identifier
// (MenuIdentifiers), which the menu bar, the toolbar and the context menu all show. Whatever is set on the
// action (enabled, text, key, tool tip, check mark) shows at once wherever the command does, as in Qt's
// own model. The toolbar's Undo button is the very action of Edit > Undo; its Import menu holds the actions
// of File > Import; the context menu holds the same imports and zoom commands.
//
// An action is made the first time it is asked for: its object name is the identifier and its text the
// identifier translated; who shows it sets what else it needs (the menu bar its title and key, the toolbar
// its glyph). Choosing an action, from wherever it shows, calls the chosen handler once with its
// identifier. What enables the actions is the window's one validation (setValidation), which anyone about
// to show some of them asks for (validate). The actions live as long as this object. Main thread.

#include <QObject>

#include <functional>
#include <map>
#include <string>

class QAction;

class CommandActions : public QObject {
public:
  using Chosen = std::function<void(const std::string& identifier)>;

  explicit CommandActions(QObject* owner = nullptr);

  // The command's action, made the first time it is asked for.
  QAction* action(const std::string& identifier);
  // The command's action when it has been made, else null.
  QAction* find(const std::string& identifier) const;
  // Every action made so far, by identifier.
  const std::map<std::string, QAction*>& all() const { return m_actions; }

  void setChosenHandler(Chosen handler) { m_chosen = std::move(handler); }
  // Sets the state of every action again (none: nothing happens).
  void setValidation(std::function<void()> validation) { m_validation = std::move(validation); }
  void validate() const;

private:
  std::map<std::string, QAction*> m_actions;
  Chosen m_chosen;
  std::function<void()> m_validation;
};
