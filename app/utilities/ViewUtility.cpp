#include "app/utilities/ViewUtility.h"

#include "app/utilities/AnimationUtility.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/TargetActionEventBlock.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/input/Event.h"
#include "platform/toolkit/views/Window.h"

using QV::Foundation::CLog;

namespace {

struct Overlays {
  std::weak_ptr<tk::View> fullScreenView;
  TargetActionEventBlockPtr dismissTarget;
  ViewUtility::DismissAction dismissAction;
  tk::Point lastTouchedPoint;
  std::weak_ptr<tk::View> activityOverlay;
};

Overlays& overlays() {
  static Overlays s_overlays;
  return s_overlays;
}

tk::ButtonPtr makeOverlay(tk::Window& window, const tk::Color& color) {
  auto overlay = tk::Button::make(tk::ButtonType::Custom, window.bounds());
  overlay->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  overlay->setBackgroundColor(color);
  return overlay;
}

void removeFullScreenView(const tk::ViewPtr& overlay) {
  overlay->removeFromSuperview();
  Overlays& state = overlays();
  if (state.fullScreenView.lock() != overlay) return;
  state.fullScreenView.reset();
  state.dismissTarget.reset();
  state.dismissAction = nullptr;
}

}  // namespace

void ViewUtility::presentFullScreenView(bool animated, const tk::Color& backgroundColor, PresentCompletion completion,
                                        DismissAction dismissAction) {
  Overlays& state = overlays();
  if (tk::ViewPtr existing = state.fullScreenView.lock()) {
    if (completion) completion(existing);
    return;
  }
  tk::Window* window = ApplicationUtility::keyWindow();
  if (window == nullptr) {
    CLog::Line("ViewUtility: no key window to present a full-screen view in");
    return;
  }
  tk::ButtonPtr overlay = makeOverlay(*window, backgroundColor);
  state.lastTouchedPoint = tk::Point();
  state.fullScreenView = overlay;
  if (dismissAction) {
    state.dismissAction = dismissAction;
    state.dismissTarget = TargetActionEventBlock::targetActionEventBlock(
        [dismissAction](tk::Object& sender, const tk::Event* event) {
          auto* view = dynamic_cast<tk::View*>(&sender);
          if (event != nullptr && view != nullptr) {
            const tk::TouchSet touches = event->touchesForView(view);
            if (!touches.empty()) overlays().lastTouchedPoint = touches.front()->locationIn(view);
          }
          dismissAction(view);
        });
    state.dismissTarget->addToControl(*overlay, tk::ControlEvents::TouchUpInside);
  }
  window->addSubview(overlay);
  if (!animated) {
    if (completion) completion(overlay);
    return;
  }
  AnimationUtility::animateView(overlay, AnimationUtility::fadeIn(), [overlay, completion](bool) {
    if (completion) completion(overlay);
  });
}

void ViewUtility::presentFullScreenView(bool animated, PresentCompletion completion, DismissAction dismissAction) {
  presentFullScreenView(animated, AppearanceUtility::colorWithColor(tk::Color::black(), 0.4), std::move(completion),
                        std::move(dismissAction));
}

void ViewUtility::presentFullScreenView(PresentCompletion completion, DismissAction dismissAction) {
  presentFullScreenView(true, std::move(completion), std::move(dismissAction));
}

void ViewUtility::dismissFullScreenViewAnimated(bool animated) {
  tk::ViewPtr overlay = overlays().fullScreenView.lock();
  if (overlay == nullptr) return;
  if (!animated) {
    removeFullScreenView(overlay);
    return;
  }
  AnimationUtility::animateView(overlay, AnimationUtility::fadeOut(), [overlay](bool) { removeFullScreenView(overlay); });
}

void ViewUtility::dismissFullScreenView() { dismissFullScreenViewAnimated(true); }

void ViewUtility::dismissFullScreenViewWithDismissAction() {
  const Overlays& state = overlays();
  if (state.dismissTarget == nullptr || !state.dismissAction) return;
  DismissAction action = state.dismissAction;
  action(nullptr);
}

tk::ViewPtr ViewUtility::fullScreenView() { return overlays().fullScreenView.lock(); }

tk::Point ViewUtility::lastTouchedPointInFullScreenView() { return overlays().lastTouchedPoint; }

tk::ActivityIndicatorViewPtr ViewUtility::presentFullScreenActivityIndicator(bool show, const tk::Color& color,
                                                                             Completion completion) {
  Overlays& state = overlays();
  tk::ViewPtr existing = state.activityOverlay.lock();
  if (!show) {
    if (existing == nullptr) return nullptr;
    AnimationUtility::animateView(existing, AnimationUtility::fadeOut(), [existing, completion](bool finished) {
      existing->removeFromSuperview();
      if (overlays().activityOverlay.lock() == existing) overlays().activityOverlay.reset();
      if (completion) completion(finished);
    });
    return nullptr;
  }
  if (existing != nullptr) return nullptr;
  tk::Window* window = ApplicationUtility::keyWindow();
  if (window == nullptr) {
    CLog::Line("ViewUtility: no key window to present an activity indicator in");
    return nullptr;
  }
  tk::ButtonPtr overlay = makeOverlay(*window, tk::Color::white(0.0, 0.5));
  auto indicator = tk::ActivityIndicatorView::make(tk::ActivityIndicatorStyle::LargeWhite);
  indicator->setColor(color);
  indicator->setCenter(PositioningRectCenter(overlay->bounds()));
  overlay->addSubview(indicator);
  indicator->startAnimating();
  state.activityOverlay = overlay;
  window->addSubview(overlay);
  AnimationUtility::animateView(overlay, AnimationUtility::fadeIn(), [completion](bool finished) {
    if (completion) completion(finished);
  });
  return indicator;
}

tk::ViewPtr ViewUtility::activityOverlay() { return overlays().activityOverlay.lock(); }

void ViewUtility::resetForTesting() { overlays() = Overlays(); }
