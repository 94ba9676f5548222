#pragma once

// A closure standing in for an action sheet's delegate: it hears, as the sheet goes, which of its
// buttons was chosen, by index. Buttons are added and reported as for alerts (AlertViewBlock::addButton);
// the sheet is an alert controller of the action-sheet style. Main thread.

#include <memory>

#include "app/utilities/AlertViewBlock.h"

class ActionSheetBlock;
using ActionSheetBlockPtr = std::shared_ptr<ActionSheetBlock>;

class ActionSheetBlock : public AlertViewBlock {
public:
  explicit ActionSheetBlock(Block block);
  ~ActionSheetBlock() override;
  static ActionSheetBlockPtr actionSheetBlock(Block block);

  // The delegate's call: the sheet goes, with the button at buttonIndex chosen.
  void willDismissWithButtonIndex(tk::AlertController& actionSheet, int buttonIndex);

  // Makes a wrapper for the block the sheet's delegate, replacing any earlier one.
  static ActionSheetBlockPtr setBlock(tk::AlertController& actionSheet, Block block);

private:
  void report(tk::AlertController& alert, int buttonIndex) override { willDismissWithButtonIndex(alert, buttonIndex); }
};
