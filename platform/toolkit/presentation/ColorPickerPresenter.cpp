#include "platform/toolkit/presentation/ColorPickerPresenter.h"

#include "platform/toolkit/presentation/QtColorPickerPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

ColorPickerPresenter::~ColorPickerPresenter() = default;

TK_DEFINE_SHARED_PRESENTER(ColorPickerPresenter, QtColorPickerPresenter)

}  // namespace tk
