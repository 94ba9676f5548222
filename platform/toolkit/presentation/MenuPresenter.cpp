#include "platform/toolkit/presentation/MenuPresenter.h"

#include "platform/toolkit/presentation/QtMenuPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

MenuPresenter::~MenuPresenter() = default;

TK_DEFINE_SHARED_PRESENTER(MenuPresenter, QtMenuPresenter)

void MenuPresenter::complete(const MenuElementPtr& chosen, const Closed& closed) {
  if (chosen) chosen->perform();
  if (closed) closed(chosen.get());
}

}  // namespace tk
