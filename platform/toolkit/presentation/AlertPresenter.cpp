#include "platform/toolkit/presentation/AlertPresenter.h"

#include "platform/toolkit/presentation/QtAlertPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

AlertPresenter::~AlertPresenter() = default;

TK_DEFINE_SHARED_PRESENTER(AlertPresenter, QtAlertPresenter)

}  // namespace tk
