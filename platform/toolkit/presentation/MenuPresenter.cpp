#include "platform/toolkit/presentation/MenuPresenter.h"

#include <algorithm>

#include "platform/toolkit/presentation/QtMenuPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

MenuPresenter::~MenuPresenter() = default;

TK_DEFINE_SHARED_PRESENTER(MenuPresenter, QtMenuPresenter)

void MenuPresenter::showMenuBeside(MenuPtr menu, View* view, const Anchor& anchor, Closed closed) {
  showMenu(std::move(menu), view, Point(anchor.rect.minX(), anchor.rect.maxY()), std::move(closed));
}

Point MenuPresenter::menuOrigin(const Size& menu, const Rect& anchor, const Rect& screen, const std::vector<Rect>& keepClear) {
  const Point candidates[] = {
      {anchor.minX(), anchor.maxY()},               // below, from its left edge
      {anchor.maxX() - menu.width, anchor.maxY()},  // below, up to its right edge
      {anchor.minX() - menu.width, anchor.minY()},  // left of it
      {anchor.maxX(), anchor.minY()},               // right of it
  };
  const auto clear = [&](const Rect& place) {
    if (place.intersects(anchor)) return false;
    return std::none_of(keepClear.begin(), keepClear.end(), [&place](const Rect& keep) { return place.intersects(keep); });
  };
  const auto intoScreen = [&](Point origin) {
    if (screen.isEmpty()) return origin;
    origin.x = std::max(screen.minX(), std::min(origin.x, screen.maxX() - menu.width));
    origin.y = std::max(screen.minY(), std::min(origin.y, screen.maxY() - menu.height));
    return origin;
  };
  for (const Point& origin : candidates) {
    const Rect place(origin, menu);
    if ((screen.isEmpty() || screen.contains(place)) && clear(place)) return origin;
  }
  for (const Point& origin : candidates) {
    const Point moved = intoScreen(origin);
    if (clear(Rect(moved, menu))) return moved;
  }
  return candidates[0];
}

void MenuPresenter::complete(const MenuElementPtr& chosen, const Closed& closed) {
  if (chosen) chosen->perform();
  if (closed) closed(chosen.get());
}

}  // namespace tk
