#pragma once

// The menu presenter of the application: a QMenu built from the menu's elements, popped up (without
// blocking) where the view's point lies on screen. Actions and commands are items with the element's
// title and image (the subtitle as the tool tip), greyed when disabled, left out when hidden, checkable
// with a check mark when on; a key command's key equivalent shows as the item's shortcut. Inline menus
// are groups between separators; other menus are submenus. A view whose window no WindowHost shows has
// nowhere to show a menu: it closes at once without a choice (a log line). Main thread.

#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <functional>

#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/presentation/MenuPresenter.h"

namespace tk {

class QtMenuPresenter : public MenuPresenter {
public:
  QtMenuPresenter();
  ~QtMenuPresenter() override;

  void showMenu(MenuPtr menu, View* view, const Point& location, Closed closed = {}) override;
  void showMenuBeside(MenuPtr menu, View* view, const Anchor& anchor, Closed closed = {}) override;
  bool isShowingMenu() const override;
  void dismissMenu() override;
  // The QMenu that shows, or null.
  QMenu* shownMenu() const { return m_shown.data(); }

  // Adds menu's elements to qmenu (see above); chosen is told the element of an item that is triggered.
  static void fillMenu(QMenu& qmenu, const Menu& menu, const std::function<void(const MenuElementPtr&)>& chosen);
  // The key equivalent as a Qt shortcut: the command flag is Ctrl, the control flag Meta. Empty for an
  // input Qt has no key for.
  static QKeySequence shortcutFor(const KeyCommand& command);

private:
  QPointer<QMenu> m_shown;
};

}  // namespace tk
