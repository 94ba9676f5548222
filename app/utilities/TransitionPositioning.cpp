#include "app/utilities/TransitionPositioning.h"

#include "app/utilities/AppConstants.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/TransitionFactory.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/NavigationController.h"

void TransitionPositioning::setPositionForTransition(int position, tk::View* view) {
  if (view == nullptr) {
    QV::Foundation::CLog::Line("TransitionPositioning: no view to mark");
    return;
  }
  view->setTag(position);
}

void TransitionPositioning::positionTransition(tk::View* transition, const tk::View* target) {
  if (transition == nullptr || target == nullptr) {
    QV::Foundation::CLog::Line("TransitionPositioning: a transition is placed only over a target view");
    return;
  }
  transition->setFrame(target->bounds());
  if (transition->subviews().empty()) return;
  const tk::ViewPtr& content = transition->subviews().front();
  if (content->tag() != TransitionFactory::kContentTag) return;
  double raise = transition->frame().origin.y;
  if (auto* navigation = dynamic_cast<tk::NavigationController*>(ApplicationUtility::rootViewController());
      navigation != nullptr && !navigation->isNavigationBarHidden())
    raise += AppConstants::defaultExtendedNavigationBarHeightOffset();
  const tk::Point middle = transition->center();
  content->setCenter(tk::Point(middle.x, middle.y - raise));
}
