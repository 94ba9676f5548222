#pragma once

// A menu: a titled group of menu elements (actions, commands, other menus), with an identifier and
// options. A submenu shows as an item that opens its children; one with the displayInline option shows
// its children in place, set apart from their neighbours by separators, and its title is not shown.
// The children are fixed once made: menuByReplacingChildren gives a new menu with the same title,
// image, identifier and options. A menu that must reflect the moment it opens is built again each time
// (a button asks for its menu when it is about to open it, see Button.h). Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/MenuElement.h"

namespace tk {

class Menu;
using MenuPtr = std::shared_ptr<Menu>;

// The toolkit's menu option bits.
struct MenuOptions {
  static constexpr unsigned DisplayInline = 1u << 0;
  static constexpr unsigned Destructive = 1u << 1;
  static constexpr unsigned SingleSelection = 1u << 5;
  static constexpr unsigned DisplayAsPalette = 1u << 7;
};

class Menu : public MenuElement {
public:
  // Null children are dropped (a log line).
  Menu(std::string title, ImagePtr image, std::string identifier, unsigned options,
       std::vector<MenuElementPtr> children);
  ~Menu() override;
  static MenuPtr make(std::string title = {}, std::vector<MenuElementPtr> children = {}, std::string identifier = {},
                      unsigned options = 0, ImagePtr image = {});

  const std::string& identifier() const { return m_identifier; }
  unsigned options() const { return m_options; }
  bool displaysInline() const { return (m_options & MenuOptions::DisplayInline) != 0; }
  const std::vector<MenuElementPtr>& children() const { return m_children; }

  MenuPtr menuByReplacingChildren(std::vector<MenuElementPtr> children) const;

  // Every element that is not a menu, depth first in menu order (submenus and inline groups alike).
  std::vector<MenuElementPtr> leafElements() const;
  // The first element (depth first, menus included) whose title or identifier is text; null when none.
  MenuElementPtr findElement(const std::string& text) const;

private:
  std::string m_identifier;
  unsigned m_options;
  std::vector<MenuElementPtr> m_children;
};

// The identifier of an element: an action's, a command's action name, a menu's; empty for others.
std::string menuElementIdentifier(const MenuElement& element);

}  // namespace tk
