#include "app/utilities/TargetActionBlock.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

TargetActionBlock::TargetActionBlock(Block block) : m_block(std::move(block)) {}

TargetActionBlock::~TargetActionBlock() = default;

TargetActionBlockPtr TargetActionBlock::targetActionBlock(Block block) {
  return std::make_shared<TargetActionBlock>(std::move(block));
}

void TargetActionBlock::action(tk::Object& sender) {
  if (m_block) m_block(sender);
}

TargetActionBlockPtr TargetActionBlock::wrapperOfControl(tk::Control& control, const void* target) {
  if (!target) return nullptr;
  const TargetActionBlockPtr* kept = control.associatedValue<TargetActionBlockPtr>(target);
  return kept ? *kept : nullptr;
}

TargetActionBlockPtr TargetActionBlock::setBlock(tk::Control& control, Block block, unsigned events) {
  if (events == 0) {
    CLog::Line("TargetActionBlock::setBlock: no control events given; the block is not added");
    return nullptr;
  }
  for (const void* target : control.allTargets()) {
    if (!wrapperOfControl(control, target)) continue;
    bool answers = false;
    for (const tk::Control::ActionInfo& info : control.actions(events))
      if (info.target == target && info.name == kActionName) answers = true;
    if (!answers) continue;
    control.removeTarget(target, events, kActionName);
    // A wrapper left without actions serves nothing any more: the control lets it go.
    bool stillServes = false;
    for (const tk::Control::ActionInfo& info : control.actions())
      if (info.target == target) stillServes = true;
    if (!stillServes) control.setAssociatedValue(target, std::any());
    break;
  }
  TargetActionBlockPtr wrapper = targetActionBlock(std::move(block));
  std::weak_ptr<TargetActionBlock> weak = wrapper;
  control.addAction(
      events,
      [weak](tk::Control& sender, const tk::Event*) {
        if (TargetActionBlockPtr kept = weak.lock()) kept->action(sender);
      },
      wrapper.get(), kActionName);
  control.setAssociatedValue(wrapper.get(), wrapper);
  return wrapper;
}

tk::BarButtonItemPtr TargetActionBlock::attach(const tk::BarButtonItemPtr& item, Block block) {
  TargetActionBlockPtr wrapper = targetActionBlock(std::move(block));
  std::weak_ptr<TargetActionBlock> weak = wrapper;
  item->setAction(
      [weak](tk::BarButtonItem& sender) {
        if (TargetActionBlockPtr kept = weak.lock()) kept->action(sender);
      },
      wrapper.get());
  item->setAssociatedValue(wrapper);
  return item;
}

tk::BarButtonItemPtr TargetActionBlock::barButtonItemWithSystemItem(tk::BarButtonSystemItem item, Block block) {
  return attach(tk::BarButtonItem::withSystemItem(item), std::move(block));
}

tk::BarButtonItemPtr TargetActionBlock::barButtonItemWithImage(tk::ImagePtr image, tk::BarButtonItemStyle style,
                                                               Block block) {
  return attach(tk::BarButtonItem::withImage(std::move(image), style), std::move(block));
}

tk::BarButtonItemPtr TargetActionBlock::barButtonItemWithTitle(const std::string& title, tk::BarButtonItemStyle style,
                                                               Block block) {
  return attach(tk::BarButtonItem::withTitle(title, style), std::move(block));
}

tk::DisplayLinkPtr TargetActionBlock::displayLinkWithBlock(Block block) {
  TargetActionBlockPtr wrapper = targetActionBlock(std::move(block));
  std::weak_ptr<TargetActionBlock> weak = wrapper;
  tk::DisplayLinkPtr link = tk::DisplayLink::make([weak](tk::DisplayLink& sender) {
    if (TargetActionBlockPtr kept = weak.lock()) kept->action(sender);
  });
  link->setAssociatedValue(wrapper);
  return link;
}
