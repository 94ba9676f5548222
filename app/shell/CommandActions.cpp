#include "app/shell/CommandActions.h"

#include <QAction>

#include "app/shell/MenuBarTable.h"

CommandActions::CommandActions(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("CommandActions"));
}

QAction* CommandActions::action(const std::string& identifier) {
  if (QAction* made = find(identifier)) return made;
  auto* action = new QAction(MenuBarTable::translate(identifier.c_str()), this);
  action->setObjectName(QString::fromStdString(identifier));
  connect(action, &QAction::triggered, this, [this, identifier] {
    // A copy: the handler may replace itself.
    const Chosen chosen = m_chosen;
    if (chosen) chosen(identifier);
  });
  m_actions.emplace(identifier, action);
  return action;
}

QAction* CommandActions::find(const std::string& identifier) const {
  const auto found = m_actions.find(identifier);
  return found == m_actions.end() ? nullptr : found->second;
}

void CommandActions::validate() const {
  if (m_validation) m_validation();
}
