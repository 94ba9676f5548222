#include "platform/toolkit/presentation/SharePresenter.h"

#include "platform/toolkit/presentation/QtSharePresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

SharePresenter::~SharePresenter() = default;

SharePresenter& SharePresenter::shared() { return SharedPresenter<SharePresenter, QtSharePresenter>::get(); }

std::shared_ptr<SharePresenter> SharePresenter::setShared(std::shared_ptr<SharePresenter> presenter) {
  return SharedPresenter<SharePresenter, QtSharePresenter>::set(std::move(presenter));
}

}  // namespace tk
