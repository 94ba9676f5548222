#include "app/help/NewsAnimationController.h"

#include "app/help/NewsItemViewController.h"
#include "app/help/NewsViewController.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"

using QV::Foundation::CLog;

NewsAnimationController::NewsAnimationController() { setDuration(kNewsTransitionDuration); }

void NewsAnimationController::animateTransition(tk::ViewControllerContextTransitioning& context,
                                                tk::ViewController* from, tk::ViewController* to, tk::View* fromView,
                                                tk::View* toView) {
  const bool presenting = !reverse();
  tk::View* container = context.containerView();
  auto* sheet = dynamic_cast<NewsItemViewController*>(presenting ? to : from);
  const std::shared_ptr<NewsViewController> list = sheet ? sheet->newsViewController() : nullptr;
  NewsItemView* listCard = list ? list->selectedNewsItemView() : nullptr;
  NewsItemView* sheetCard = sheet ? sheet->newsItemView().get() : nullptr;
  if (!container || !toView || !sheet || !listCard || !sheetCard) {
    CLog::Line("NewsAnimationController: the transition has no container, sheet or card; it completes at once");
    if (container && toView && !toView->superview()) {
      container->addSubview(toView->sharedAs<tk::View>());
      toView->setFrame(context.finalFrameForViewController(to));
    }
    context.completeTransition(!context.transitionWasCancelled());
    return;
  }

  const tk::ViewPtr toShared = toView->sharedAs<tk::View>();
  container->addSubview(toShared);
  if (!presenting) toView->setAlpha(0.0);
  toView->setFrame(context.finalFrameForViewController(to));

  const NewsItemViewPtr moving = NewsItemView::initWithNewsItem(sheet->newsItem());
  NewsItemView* source = presenting ? listCard : sheetCard;
  NewsItemView* target = presenting ? sheetCard : listCard;
  target->setNewsItemExpanded(presenting);

  const tk::Rect start = source->convertRect(source->bounds(), container);
  tk::Rect end = target->convertRect(target->bounds(), container);
  if (presenting) end.origin.y += AppConstants::defaultExtendedNavigationBarHeightOffset();

  container->addSubview(moving);
  moving->setFrame(start);
  source->setAlpha(0.0);
  target->setAlpha(0.0);

  const double springDuration = transitionDuration(&context) * kSpringFactor;
  const std::shared_ptr<NewsItemExtendedView> extended = sheet->newsItemExtendedView();
  if (presenting) {
    if (extended) extended->setAlpha(0.0);
    moving->setTransform(tk::AffineTransform::makeScale(kPressedScale, kPressedScale));
    if (fromView) tk::View::animate(springDuration / 2.0, [fromView] { fromView->setAlpha(0.0); });
  } else {
    tk::View::animate(springDuration / 2.0, springDuration / 2.0, 0, [toView] { toView->setAlpha(1.0); });
  }

  const tk::ViewPtr fromShared = fromView ? fromView->sharedAs<tk::View>() : nullptr;
  const tk::ViewPtr sourceShared = source->sharedAs<tk::View>();
  const tk::ViewPtr targetShared = target->sharedAs<tk::View>();
  auto ctx = tk::retainContext(context);
  tk::View::animateSpring(
      springDuration, 0.0, kSpringDamping, 1.0, 0,
      [extended, moving, presenting, end] {
        if (extended) extended->setAlpha(presenting ? 1.0 : 0.0);
        moving->setTransform(tk::AffineTransform());
        moving->setNewsItemExpanded(presenting);
        moving->setFrame(end);
      },
      [ctx, presenting, fromShared, toShared, sourceShared, targetShared, moving](bool) {
        const bool cancelled = ctx->transitionWasCancelled();
        // The toolkit takes the presenting view away (or puts it back) as the transition ends; here
        // both sides only get their full opacity again.
        if (fromShared) fromShared->setAlpha(1.0);
        if (!cancelled) toShared->setAlpha(1.0);
        // Once the list has gone, the sheet stands on the list's backdrop.
        if (presenting && !cancelled) toShared->setBackgroundColor(NewsViewController::backdropColor());
        for (const tk::ViewPtr& card : {sourceShared, targetShared}) {
          card->setAlpha(1.0);
          card->setTransform(tk::AffineTransform());
        }
        moving->removeFromSuperview();
        ctx->completeTransition(!cancelled);
      });
}
