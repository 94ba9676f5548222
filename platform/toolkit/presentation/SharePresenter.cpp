#include "platform/toolkit/presentation/SharePresenter.h"

#include "platform/toolkit/presentation/QtSharePresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

SharePresenter::~SharePresenter() = default;

TK_DEFINE_SHARED_PRESENTER(SharePresenter, QtSharePresenter)

}  // namespace tk
