#include "platform/toolkit/input/ContextMenuAnimator.h"

#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"

namespace tk {

ContextMenuAnimator::ContextMenuAnimator(std::shared_ptr<View> preview) : m_preview(std::move(preview)) {}

ContextMenuAnimator::~ContextMenuAnimator() = default;

void ContextMenuAnimator::addAnimations(std::function<void()> animations) {
  if (animations) m_animations.push_back(std::move(animations));
}

void ContextMenuAnimator::addCompletion(std::function<void()> completion) {
  if (completion) m_completions.push_back(std::move(completion));
}

void ContextMenuAnimator::runAnimations() {
  auto animations = std::move(m_animations);
  m_animations.clear();
  for (auto& animation : animations) animation();
}

void ContextMenuAnimator::scheduleCompletions() {
  auto completions = std::move(m_completions);
  m_completions.clear();
  if (completions.empty()) return;
  MainQueue::async([completions = std::move(completions)] {
    for (const auto& completion : completions) completion();
  });
}

}  // namespace tk
