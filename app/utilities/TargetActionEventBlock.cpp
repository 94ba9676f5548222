#include "app/utilities/TargetActionEventBlock.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

TargetActionEventBlock::TargetActionEventBlock(Block block) : m_block(std::move(block)) {}

TargetActionEventBlock::~TargetActionEventBlock() = default;

TargetActionEventBlockPtr TargetActionEventBlock::targetActionEventBlock(Block block) {
  return std::make_shared<TargetActionEventBlock>(std::move(block));
}

void TargetActionEventBlock::action(tk::Object& sender, const tk::Event* event) {
  if (m_block) m_block(sender, event);
}

bool TargetActionEventBlock::addToControl(tk::Control& control, unsigned events) {
  if (events == 0) {
    CLog::Line("TargetActionEventBlock::addToControl: no control events given; the wrapper is not added");
    return false;
  }
  TargetActionEventBlockPtr self = sharedAs<TargetActionEventBlock>();
  if (!self) {
    CLog::Line("TargetActionEventBlock::addToControl: the wrapper is not shared; it is not added");
    return false;
  }
  std::weak_ptr<TargetActionEventBlock> weak = self;
  control.addAction(
      events,
      [weak](tk::Control& sender, const tk::Event* event) {
        if (TargetActionEventBlockPtr kept = weak.lock()) kept->action(sender, event);
      },
      this, kActionName);
  control.setAssociatedValue(this, self);
  return true;
}
