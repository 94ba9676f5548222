#include "platform/toolkit/controllers/Menu.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Command.h"

namespace tk {

using QV::Foundation::CLog;

Menu::Menu(std::string title, ImagePtr image, std::string identifier, unsigned options,
           std::vector<MenuElementPtr> children)
    : MenuElement(std::move(title), std::move(image)), m_identifier(std::move(identifier)), m_options(options),
      m_children(std::move(children)) {
  const auto nulls = std::erase(m_children, nullptr);
  if (nulls > 0) CLog::Line("Menu: " + std::to_string(nulls) + " null children of \"" + this->title() + "\" dropped");
}

Menu::~Menu() = default;

MenuPtr Menu::make(std::string title, std::vector<MenuElementPtr> children, std::string identifier, unsigned options,
                   ImagePtr image) {
  return std::make_shared<Menu>(std::move(title), std::move(image), std::move(identifier), options, std::move(children));
}

MenuPtr Menu::menuByReplacingChildren(std::vector<MenuElementPtr> children) const {
  auto menu = make(title(), std::move(children), m_identifier, m_options, image());
  menu->setSubtitle(subtitle());
  return menu;
}

std::vector<MenuElementPtr> Menu::leafElements() const {
  std::vector<MenuElementPtr> leaves;
  for (const MenuElementPtr& child : m_children) {
    if (auto* menu = dynamic_cast<const Menu*>(child.get())) {
      auto inner = menu->leafElements();
      leaves.insert(leaves.end(), inner.begin(), inner.end());
    } else {
      leaves.push_back(child);
    }
  }
  return leaves;
}

MenuElementPtr Menu::findElement(const std::string& text) const {
  for (const MenuElementPtr& child : m_children) {
    if (child->title() == text || (!text.empty() && menuElementIdentifier(*child) == text)) return child;
    if (auto* menu = dynamic_cast<const Menu*>(child.get()))
      if (MenuElementPtr found = menu->findElement(text)) return found;
  }
  return nullptr;
}

std::string menuElementIdentifier(const MenuElement& element) {
  if (auto* action = dynamic_cast<const Action*>(&element)) return action->identifier();
  if (auto* command = dynamic_cast<const Command*>(&element)) return command->actionName();
  if (auto* menu = dynamic_cast<const Menu*>(&element)) return menu->identifier();
  return {};
}

}  // namespace tk
