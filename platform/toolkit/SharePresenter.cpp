#include "platform/toolkit/SharePresenter.h"

#include "platform/toolkit/QtSharePresenter.h"

namespace tk {

namespace {

std::shared_ptr<SharePresenter>& sharedPresenter() {
  static std::shared_ptr<SharePresenter> presenter;
  return presenter;
}

}  // namespace

SharePresenter::~SharePresenter() = default;

SharePresenter& SharePresenter::shared() {
  auto& presenter = sharedPresenter();
  if (!presenter) presenter = std::make_shared<QtSharePresenter>();
  return *presenter;
}

std::shared_ptr<SharePresenter> SharePresenter::setShared(std::shared_ptr<SharePresenter> presenter) {
  auto previous = std::move(sharedPresenter());
  sharedPresenter() = std::move(presenter);
  return previous;
}

}  // namespace tk
