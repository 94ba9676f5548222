#include "platform/toolkit/ColorPickerPresenter.h"

#include "platform/toolkit/QtColorPickerPresenter.h"

namespace tk {

namespace {

std::shared_ptr<ColorPickerPresenter>& sharedPresenter() {
  static std::shared_ptr<ColorPickerPresenter> presenter;
  return presenter;
}

}  // namespace

ColorPickerPresenter::~ColorPickerPresenter() = default;

ColorPickerPresenter& ColorPickerPresenter::shared() {
  auto& presenter = sharedPresenter();
  if (!presenter) presenter = std::make_shared<QtColorPickerPresenter>();
  return *presenter;
}

std::shared_ptr<ColorPickerPresenter> ColorPickerPresenter::setShared(std::shared_ptr<ColorPickerPresenter> presenter) {
  auto previous = std::move(sharedPresenter());
  sharedPresenter() = std::move(presenter);
  return previous;
}

}  // namespace tk
