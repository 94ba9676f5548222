#include "platform/toolkit/presentation/MenuPresenter.h"

#include "platform/toolkit/presentation/QtMenuPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

MenuPresenter::~MenuPresenter() = default;

MenuPresenter& MenuPresenter::shared() { return SharedPresenter<MenuPresenter, QtMenuPresenter>::get(); }

std::shared_ptr<MenuPresenter> MenuPresenter::setShared(std::shared_ptr<MenuPresenter> presenter) {
  return SharedPresenter<MenuPresenter, QtMenuPresenter>::set(std::move(presenter));
}

void MenuPresenter::complete(const MenuElementPtr& chosen, const Closed& closed) {
  if (chosen) chosen->perform();
  if (closed) closed(chosen.get());
}

}  // namespace tk
