#include "platform/toolkit/MenuPresenter.h"

#include "platform/toolkit/QtMenuPresenter.h"

namespace tk {

namespace {

std::shared_ptr<MenuPresenter>& sharedPresenter() {
  static std::shared_ptr<MenuPresenter> presenter;
  return presenter;
}

}  // namespace

MenuPresenter::~MenuPresenter() = default;

MenuPresenter& MenuPresenter::shared() {
  auto& presenter = sharedPresenter();
  if (!presenter) presenter = std::make_shared<QtMenuPresenter>();
  return *presenter;
}

std::shared_ptr<MenuPresenter> MenuPresenter::setShared(std::shared_ptr<MenuPresenter> presenter) {
  auto previous = std::move(sharedPresenter());
  sharedPresenter() = std::move(presenter);
  return previous;
}

void MenuPresenter::complete(const MenuElementPtr& chosen, const Closed& closed) {
  if (chosen) chosen->perform();
  if (closed) closed(chosen.get());
}

}  // namespace tk
