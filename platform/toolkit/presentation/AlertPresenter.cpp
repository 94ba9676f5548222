#include "platform/toolkit/presentation/AlertPresenter.h"

#include "platform/toolkit/presentation/QtAlertPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

AlertPresenter::~AlertPresenter() = default;

AlertPresenter& AlertPresenter::shared() { return SharedPresenter<AlertPresenter, QtAlertPresenter>::get(); }

std::shared_ptr<AlertPresenter> AlertPresenter::setShared(std::shared_ptr<AlertPresenter> presenter) {
  return SharedPresenter<AlertPresenter, QtAlertPresenter>::set(std::move(presenter));
}

}  // namespace tk
