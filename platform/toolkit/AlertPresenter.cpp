#include "platform/toolkit/AlertPresenter.h"

#include "platform/toolkit/QtAlertPresenter.h"

namespace tk {

namespace {

std::shared_ptr<AlertPresenter>& sharedPresenter() {
  static std::shared_ptr<AlertPresenter> presenter;
  return presenter;
}

}  // namespace

AlertPresenter::~AlertPresenter() = default;

AlertPresenter& AlertPresenter::shared() {
  auto& presenter = sharedPresenter();
  if (!presenter) presenter = std::make_shared<QtAlertPresenter>();
  return *presenter;
}

std::shared_ptr<AlertPresenter> AlertPresenter::setShared(std::shared_ptr<AlertPresenter> presenter) {
  auto previous = std::move(sharedPresenter());
  sharedPresenter() = std::move(presenter);
  return previous;
}

}  // namespace tk
