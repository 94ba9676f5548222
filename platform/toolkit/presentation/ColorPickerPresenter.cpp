#include "platform/toolkit/presentation/ColorPickerPresenter.h"

#include "platform/toolkit/presentation/QtColorPickerPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"

namespace tk {

ColorPickerPresenter::~ColorPickerPresenter() = default;

ColorPickerPresenter& ColorPickerPresenter::shared() { return SharedPresenter<ColorPickerPresenter, QtColorPickerPresenter>::get(); }

std::shared_ptr<ColorPickerPresenter> ColorPickerPresenter::setShared(std::shared_ptr<ColorPickerPresenter> presenter) {
  return SharedPresenter<ColorPickerPresenter, QtColorPickerPresenter>::set(std::move(presenter));
}

}  // namespace tk
