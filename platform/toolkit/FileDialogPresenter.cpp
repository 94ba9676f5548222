#include "platform/toolkit/FileDialogPresenter.h"

#include "platform/toolkit/QtFileDialogPresenter.h"

namespace tk {

namespace {

std::shared_ptr<FileDialogPresenter>& sharedPresenter() {
  static std::shared_ptr<FileDialogPresenter> presenter;
  return presenter;
}

}  // namespace

FileDialogPresenter::~FileDialogPresenter() = default;

FileDialogPresenter& FileDialogPresenter::shared() {
  auto& presenter = sharedPresenter();
  if (!presenter) presenter = std::make_shared<QtFileDialogPresenter>();
  return *presenter;
}

std::shared_ptr<FileDialogPresenter> FileDialogPresenter::setShared(std::shared_ptr<FileDialogPresenter> presenter) {
  auto previous = std::move(sharedPresenter());
  sharedPresenter() = std::move(presenter);
  return previous;
}

}  // namespace tk
