#include "app/utilities/ColorPickerDelegateBlock.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

ColorPickerDelegateBlock::ColorPickerDelegateBlock(Block block) : m_block(std::move(block)) {}

ColorPickerDelegateBlock::~ColorPickerDelegateBlock() = default;

ColorPickerDelegateBlockPtr ColorPickerDelegateBlock::colorPickerDelegateBlock(Block block) {
  return std::make_shared<ColorPickerDelegateBlock>(std::move(block));
}

void ColorPickerDelegateBlock::didSelectColor(const tk::Color& color) {
  m_selectedColor = color;
  call();
}

void ColorPickerDelegateBlock::didFinish() {
  m_finished = true;
  call();
}

void ColorPickerDelegateBlock::call() {
  if (m_block) m_block(*this);
}

void ColorPickerDelegateBlock::pickColor(const ColorPickerDelegateBlockPtr& wrapper,
                                         tk::ColorPickerPresenter::Request request) {
  if (!wrapper) {
    CLog::Line("ColorPickerDelegateBlock::pickColor: no wrapper; the picker does not open");
    return;
  }
  wrapper->m_selectedColor = request.color;
  wrapper->m_finished = false;
  request.continuous = true;
  tk::ColorPickerPresenter::shared().pickColor(
      request, [wrapper](const tk::Color& color) { wrapper->didSelectColor(color); },
      [wrapper](const std::optional<tk::Color>& chosen) {
        if (chosen) wrapper->m_selectedColor = *chosen;
        wrapper->didFinish();
      });
}
