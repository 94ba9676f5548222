#include "app/utilities/NavigationBarUtility.h"

#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

NavigationViewDisappearing::~NavigationViewDisappearing() = default;

namespace {

// The bar's delegate that applies the rule for its navigation controller (held weakly: the controller
// keeps the delegate).
class RuleDelegate : public tk::NavigationBarDelegate {
public:
  explicit RuleDelegate(std::weak_ptr<tk::NavigationController> controller) : m_controller(std::move(controller)) {}
  bool navigationBarShouldPopItem(tk::NavigationBar& bar, tk::NavigationItem& item) override {
    auto controller = m_controller.lock();
    return controller ? NavigationBarUtility::navigationBarShouldPopItem(*controller, bar, item) : true;
  }

private:
  std::weak_ptr<tk::NavigationController> m_controller;
};

// The key under which a navigation controller keeps its rule delegate.
const char kRuleDelegateKey = 0;

}  // namespace

bool NavigationBarUtility::navigationBarShouldPopItem(tk::NavigationController& controller, tk::NavigationBar& bar,
                                                      tk::NavigationItem&) {
  if (controller.viewControllers().size() < bar.items().size()) return true;
  if (auto* disappearing = dynamic_cast<NavigationViewDisappearing*>(controller.topViewController()))
    if (!disappearing->navigationViewShouldDisappear()) return false;
  std::weak_ptr<tk::NavigationController> weak = controller.sharedAs<tk::NavigationController>();
  tk::MainQueue::async([weak] {
    if (auto kept = weak.lock()) kept->popViewController(true);
  });
  return false;
}

void NavigationBarUtility::install(tk::NavigationController& controller) {
  auto shared = controller.sharedAs<tk::NavigationController>();
  if (!shared) {
    CLog::Line("NavigationBarUtility::install: the navigation controller is not shared; its bar keeps its delegate");
    return;
  }
  auto delegate = std::make_shared<RuleDelegate>(shared);
  controller.navigationBar().setDelegate(delegate.get());
  controller.setAssociatedValue(&kRuleDelegateKey, std::shared_ptr<tk::NavigationBarDelegate>(delegate));
}
