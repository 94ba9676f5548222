#include "platform/toolkit/presentation/FileDialogPresenter.h"

#include "platform/toolkit/presentation/QtFileDialogPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

FileDialogPresenter::~FileDialogPresenter() = default;

FileDialogPresenter& FileDialogPresenter::shared() { return SharedPresenter<FileDialogPresenter, QtFileDialogPresenter>::get(); }

std::shared_ptr<FileDialogPresenter> FileDialogPresenter::setShared(std::shared_ptr<FileDialogPresenter> presenter) {
  return SharedPresenter<FileDialogPresenter, QtFileDialogPresenter>::set(std::move(presenter));
}

}  // namespace tk
