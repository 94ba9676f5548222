#include "platform/toolkit/AlertPresenter.h"

#include "platform/toolkit/QtAlertPresenter.h"
#include "platform/toolkit/SharedPresenter.h"

namespace tk {

AlertPresenter::~AlertPresenter() = default;

AlertPresenter& AlertPresenter::shared() { return SharedPresenter<AlertPresenter, QtAlertPresenter>::get(); }

std::shared_ptr<AlertPresenter> AlertPresenter::setShared(std::shared_ptr<AlertPresenter> presenter) {
  return SharedPresenter<AlertPresenter, QtAlertPresenter>::set(std::move(presenter));
}

}  // namespace tk
