#pragma once

// What shows a menu on screen: a pop-up of the menu's elements at a point of a view. The choice is
// made in the menu; once it has closed, on a later turn of the main queue, the chosen element is
// performed (MenuElement::perform) and then the closure given with the menu is told what was chosen
// (null: the menu was dismissed without a choice). Disabled elements cannot be chosen; hidden ones are
// not shown. One menu shows at a time: showing another dismisses the first.
//
// The process has one shared presenter, the Qt one (QtMenuPresenter) unless a test replaced it with a
// recording one (testsupport/RecordingMenuPresenter.h). Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/values/Geometry.h"

namespace tk {

class View;

class MenuPresenter {
public:
  using Closed = std::function<void(MenuElement* chosen)>;

  virtual ~MenuPresenter();

  // location is in view's coordinates. A null menu or view is refused (a log line; closed runs with
  // null on the next turn).
  virtual void showMenu(MenuPtr menu, View* view, const Point& location, Closed closed = {}) = 0;
  // Opens the menu beside a rect of the view (the button it belongs to, which may lie outside the view's
  // bounds), keeping clear of other rects of the view (controls it must not cover). By default at the
  // rect's bottom left; the Qt presenter places it by menuOrigin.
  struct Anchor {
    Rect rect;
    std::vector<Rect> keepClear;
  };
  virtual void showMenuBeside(MenuPtr menu, View* view, const Anchor& anchor, Closed closed = {});

  // Where a menu of that size opens beside anchor, all in one coordinate space: below it from its left
  // edge, below it up to its right edge, left of it from its top, right of it from its top: the first
  // that lies inside screen and covers none of keepClear (nor the anchor). When none does, the first
  // that covers none of keepClear, moved into the screen; else below from its left edge.
  static Point menuOrigin(const Size& menu, const Rect& anchor, const Rect& screen, const std::vector<Rect>& keepClear);
  virtual bool isShowingMenu() const = 0;
  // Closes the menu that shows, as if dismissed without a choice.
  virtual void dismissMenu() = 0;

  static MenuPresenter& shared();
  // Null brings back the Qt presenter. Returns the presenter replaced.
  static std::shared_ptr<MenuPresenter> setShared(std::shared_ptr<MenuPresenter> presenter);

protected:
  // What presenters do on the turn after a menu closed: performs chosen (when there is one and it is
  // still enabled), then calls closed.
  static void complete(const MenuElementPtr& chosen, const Closed& closed);
};

}  // namespace tk
