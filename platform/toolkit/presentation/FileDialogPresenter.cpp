#include "platform/toolkit/presentation/FileDialogPresenter.h"

#include "platform/toolkit/presentation/QtFileDialogPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

FileDialogPresenter::~FileDialogPresenter() = default;

TK_DEFINE_SHARED_PRESENTER(FileDialogPresenter, QtFileDialogPresenter)

}  // namespace tk
