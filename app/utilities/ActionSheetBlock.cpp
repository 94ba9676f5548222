#include "app/utilities/ActionSheetBlock.h"

ActionSheetBlock::ActionSheetBlock(Block block) : AlertViewBlock(std::move(block)) {}

ActionSheetBlock::~ActionSheetBlock() = default;

ActionSheetBlockPtr ActionSheetBlock::actionSheetBlock(Block block) {
  return std::make_shared<ActionSheetBlock>(std::move(block));
}

void ActionSheetBlock::willDismissWithButtonIndex(tk::AlertController& actionSheet, int buttonIndex) {
  call(actionSheet, buttonIndex);
}

ActionSheetBlockPtr ActionSheetBlock::setBlock(tk::AlertController& actionSheet, Block block) {
  ActionSheetBlockPtr wrapper = actionSheetBlock(std::move(block));
  install(actionSheet, wrapper);
  return wrapper;
}
