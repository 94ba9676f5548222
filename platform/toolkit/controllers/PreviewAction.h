#pragma once

// An action offered under a preview (a view controller's previewActionItems): a title, a style and a
// handler that is told the action and the previewed view controller. Shown as rows under the preview,
// it runs once the preview has gone (ViewControllerPreviewing.h). Main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/values/Object.h"

namespace tk {

class PreviewAction;
class ViewController;
using PreviewActionPtr = std::shared_ptr<PreviewAction>;

// The toolkit's values. Selected shows a check mark; destructive shows in red.
enum class PreviewActionStyle { Default = 0, Selected = 1, Destructive = 2 };

class PreviewAction : public Object {
public:
  using Handler = std::function<void(PreviewAction& action, ViewController& previewViewController)>;

  PreviewAction(std::string title, PreviewActionStyle style, Handler handler);
  static PreviewActionPtr make(std::string title, PreviewActionStyle style, Handler handler);

  const std::string& title() const { return m_title; }
  PreviewActionStyle style() const { return m_style; }
  const Handler& handler() const { return m_handler; }

  // Runs the handler for the previewed controller (false without one).
  bool perform(ViewController& previewViewController);

private:
  std::string m_title;
  PreviewActionStyle m_style;
  Handler m_handler;
};

}  // namespace tk
