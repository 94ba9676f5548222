#include "app/utilities/AlertViewBlock.h"

#include "foundation/CLog.h"

using QV::Foundation::CLog;

AlertViewBlock::AlertViewBlock(Block block) : m_block(std::move(block)) {}

AlertViewBlock::~AlertViewBlock() = default;

AlertViewBlockPtr AlertViewBlock::alertViewBlock(Block block) { return std::make_shared<AlertViewBlock>(std::move(block)); }

void AlertViewBlock::clickedButtonAtIndex(tk::AlertController& alert, int buttonIndex) { call(alert, buttonIndex); }

void AlertViewBlock::call(tk::AlertController& alert, int buttonIndex) {
  if (m_block) m_block(alert, buttonIndex);
}

void AlertViewBlock::install(tk::AlertController& alert, const AlertViewBlockPtr& wrapper) {
  alert.setAssociatedValue(wrapper);
}

AlertViewBlockPtr AlertViewBlock::setBlock(tk::AlertController& alert, Block block) {
  AlertViewBlockPtr wrapper = alertViewBlock(std::move(block));
  install(alert, wrapper);
  return wrapper;
}

AlertViewBlockPtr AlertViewBlock::delegateOf(tk::AlertController& alert) {
  const AlertViewBlockPtr* kept = alert.associatedValue<AlertViewBlockPtr>();
  return kept ? *kept : nullptr;
}

int AlertViewBlock::addButton(tk::AlertController& alert, const std::string& title, tk::AlertActionStyle style) {
  std::shared_ptr<tk::AlertController> shared = alert.sharedAs<tk::AlertController>();
  if (!shared) {
    CLog::Format("AlertViewBlock::addButton: the alert is not shared; the button \"%s\" is not added", title.c_str());
    return -1;
  }
  std::weak_ptr<tk::AlertController> weak = shared;
  auto action = tk::AlertAction::make(title, style, [weak](tk::AlertAction& chosen) {
    std::shared_ptr<tk::AlertController> owner = weak.lock();
    if (!owner) return;
    const auto& actions = owner->actions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].get() != &chosen) continue;
      if (AlertViewBlockPtr wrapper = delegateOf(*owner)) wrapper->report(*owner, static_cast<int>(i));
      return;
    }
  });
  const std::size_t before = alert.actions().size();
  alert.addAction(action);
  if (alert.actions().size() == before) return -1;  // refused (the alert logged why)
  return static_cast<int>(before);
}
