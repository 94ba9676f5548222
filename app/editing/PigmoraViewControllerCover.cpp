#include "app/editing/PigmoraViewController.h"

#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionUtility.h"

void PigmoraViewController::beginEditViewControllerTransition(Block block) {
  tk::ViewPtr cover = TransitionFactory::blackTransitionWithAlpha(kCoverAlpha);
  TransitionFactory::customTransitionFor(
      cover,
      [] {
        PigmoraHorizontalActivityViewPtr activity = PigmoraHorizontalActivityView::activityView();
        activity->startAnimating();
        return tk::ViewPtr(activity);
      },
      kPaintingCaption);
  ApplicationUtility::beginIgnoringInteractionEvents();
  // The fade reports whether it finished; the caller's road goes on either way.
  TransitionUtility::fadeToFullScreenTransition(cover, kCoverFadeDuration, [block = std::move(block)](bool) {
    if (block) block();
  });
}

void PigmoraViewController::finishEditViewControllerTransition() {
  TransitionUtility::fadeFromLastFullScreenTransition(kCoverFadeDuration, 0.0, true,
                                                      [](bool) { ApplicationUtility::endIgnoringInteractionEvents(); });
}
