#pragma once

// What a context menu's delegate gets when the preview is chosen: the preview being committed, and a
// place for animations (run as the menu goes) and completions (run on the main-queue turn after it has
// gone, in the order added). Main thread.

#include <functional>
#include <memory>
#include <vector>

namespace tk {

class View;

class ContextMenuAnimator {
public:
  explicit ContextMenuAnimator(std::shared_ptr<View> preview);
  ~ContextMenuAnimator();

  // The preview that was chosen (null when the menu had none).
  View* previewView() const { return m_preview.get(); }
  void addAnimations(std::function<void()> animations);
  void addCompletion(std::function<void()> completion);

  // Run by the menu: the animations at once, the completions on the next turn.
  void runAnimations();
  void scheduleCompletions();

private:
  std::shared_ptr<View> m_preview;
  std::vector<std::function<void()>> m_animations;
  std::vector<std::function<void()>> m_completions;
};

}  // namespace tk
