#include "platform/toolkit/presentation/PresentationController.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/presentation/PopoverPresentationController.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

// The container lays the presented view out again when it is resized.
class PresentationContainerView : public View {
public:
  explicit PresentationContainerView(PresentationController& owner) : m_owner(owner) {}
  void layoutSubviews() override { m_owner.containerViewWillLayoutSubviews(); }

private:
  PresentationController& m_owner;
};

ModalPresentationStyle resolved(ModalPresentationStyle style) {
  return style == ModalPresentationStyle::Automatic
             ? static_cast<ModalPresentationStyle>(DesktopFacts::kAutomaticPresentationStyle)
             : style;
}

}  // namespace

PresentationController::PresentationController(ViewController& presented, ModalPresentationStyle style)
    : m_presented(&presented), m_style(resolved(style)) {}

PresentationController::~PresentationController() {
  if (m_container) m_container->removeFromSuperview();
}

std::shared_ptr<PresentationController> PresentationController::make(ViewController& presented,
                                                                    ModalPresentationStyle style) {
  if (resolved(style) == ModalPresentationStyle::Popover)
    return std::make_shared<PopoverPresentationController>(presented);
  return std::make_shared<PresentationController>(presented, style);
}

bool PresentationController::shouldRemovePresentersView() const {
  return m_style == ModalPresentationStyle::FullScreen || m_style == ModalPresentationStyle::CurrentContext;
}

Rect PresentationController::containerFrame() const {
  View* presentingView = m_presenting ? m_presenting->viewIfLoaded() : nullptr;
  Window* window = presentingView ? presentingView->window() : nullptr;
  if (!window) return Rect();
  if (m_style == ModalPresentationStyle::CurrentContext || m_style == ModalPresentationStyle::OverCurrentContext)
    return presentingView->convertRect(presentingView->bounds(), nullptr);
  return window->bounds();
}

Rect PresentationController::frameOfPresentedViewInContainerView() const {
  const Rect bounds = m_container ? m_container->bounds() : Rect();
  if (m_style != ModalPresentationStyle::PageSheet && m_style != ModalPresentationStyle::FormSheet) return bounds;
  Size size = m_presented->preferredContentSize();
  if (size.width <= 0 || size.height <= 0) {
    size = m_style == ModalPresentationStyle::FormSheet
               ? Size(kFormSheetWidth, kFormSheetHeight)
               : Size(kPageSheetWidth, bounds.height() - 2 * kPageSheetVerticalMargin);
  }
  return centredPanel(bounds, size);
}

Rect PresentationController::centredPanel(const Rect& bounds, Size size) {
  size.width = std::min(size.width, bounds.width());
  size.height = std::min(size.height, bounds.height());
  return Rect(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
}

void PresentationController::installChrome() {
  if (m_style != ModalPresentationStyle::PageSheet && m_style != ModalPresentationStyle::FormSheet) return;
  m_dimming = View::make(m_container->bounds());
  m_dimming->setBackgroundColor(Color::black().withAlpha(kDimmingAlpha));
  m_dimming->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  m_container->addSubview(m_dimming);
}

std::shared_ptr<ViewControllerAnimatedTransitioning> PresentationController::defaultAnimator(bool presenting) {
  using Kind = DefaultTransitionAnimator::Kind;
  return std::make_shared<DefaultTransitionAnimator>(presenting ? Kind::SlideUp : Kind::SlideDown, m_dimming.get());
}

void PresentationController::containerViewWillLayoutSubviews() {
  if (!m_container || isTransitioning()) return;
  View* view = m_presented->viewIfLoaded();
  if (view && view->superview() == m_container.get()) view->setFrame(frameOfPresentedViewInContainerView());
}

void PresentationController::present(ViewController& presenting, bool animated, ViewController::Completion completion) {
  auto keep = shared_from_this();
  auto keepPresented = m_presented->sharedAs<ViewController>();
  m_presenting = &presenting;
  presenting.m_presented = keepPresented;
  m_presented->m_presenting = &presenting;
  m_presented->m_beingPresented = true;

  Window* window = presenting.viewIfLoaded()->window();
  m_container = std::make_shared<PresentationContainerView>(*this);
  m_container->setFrame(containerFrame());
  m_container->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  window->addSubview(m_container);
  installChrome();

  const bool removes = shouldRemovePresentersView();
  const ViewPtr& presentedView = m_presented->view();
  const Rect finalFrame = frameOfPresentedViewInContainerView();
  View* presentingView = presenting.viewIfLoaded();

  if (removes) presenting.beginAppearanceTransition(false, animated);
  m_presented->beginAppearanceTransition(true, animated);

  TransitionContext::Side from{&presenting, removes ? presentingView : nullptr,
                               presentingView->convertRect(presentingView->bounds(), m_container.get()), Rect()};
  TransitionContext::Side to{m_presented, presentedView.get(), Rect(), finalFrame};
  runTransition(true, from, to, animated, removes, std::move(completion));
  if (!animated) {
    presentedView->setFrame(finalFrame);
    m_container->addSubview(presentedView);
  }
}

void PresentationController::runTransition(bool presenting, const TransitionContext::Side& from,
                                           const TransitionContext::Side& to, bool animated, bool removes,
                                           ViewController::Completion completion) {
  // The controllers may be gone when a transition ends late (their window went mid-animation).
  auto finish = [weak = weak_from_this(), presenting, removes, completion = std::move(completion)](bool didComplete) mutable {
    auto self = weak.lock();
    if (!self) return;
    if (presenting)
      self->finishPresentation(didComplete, removes, std::move(completion));
    else
      self->finishDismissal(didComplete, removes, std::move(completion));
  };
  m_context = std::make_shared<TransitionContext>(m_container.get(), from, to, animated, std::move(finish));
  if (!animated) {
    MainQueue::async([context = m_context] {
      if (!context->isComplete()) context->completeTransition(true);
    });
    return;
  }
  m_animator = nullptr;
  if (ViewControllerTransitioningDelegate* delegate = m_presented->transitioningDelegate())
    m_animator = presenting ? delegate->animationControllerForPresented(*m_presented, *m_presenting, *m_presenting)
                            : delegate->animationControllerForDismissed(*m_presented);
  if (!m_animator) m_animator = defaultAnimator(presenting);
  auto context = m_context;
  m_animator->animateTransition(*context);
}

void PresentationController::finishPresentation(bool didComplete, bool removes, ViewController::Completion completion) {
  const TransitionEnd end = endTransition();
  ViewController* presenting = end.presenting;
  const AnimatedTransitioningPtr& animator = end.animator;
  if (!didComplete) {
    // The presentation did not happen: everything goes back as it was; the completion does not run.
    removeFromScreen();
    m_presented->m_beingPresented = false;
    m_presented->beginAppearanceTransition(false, false);
    m_presented->endAppearanceTransition();
    if (removes) {
      presenting->beginAppearanceTransition(true, false);
      presenting->endAppearanceTransition();
    }
    unlink();
    if (animator) animator->animationEnded(false);
    return;
  }
  // A custom animator may leave the presented view elsewhere; it belongs in the container.
  if (View* view = m_presented->viewIfLoaded(); view && view->superview() != m_container.get()) {
    view->setFrame(frameOfPresentedViewInContainerView());
    m_container->addSubview(view->sharedAs<View>());
  }
  if (removes) {
    View* presentingView = presenting->viewIfLoaded();
    if (View* superview = presentingView->superview()) {
      m_presenterSuperview = superview->sharedAs<View>();
      const auto& list = superview->subviews();
      m_presenterIndex = static_cast<std::size_t>(
          std::find_if(list.begin(), list.end(), [&](const ViewPtr& v) { return v.get() == presentingView; }) - list.begin());
      m_presenterFrame = presentingView->frame();
      m_presenterRemoved = true;
      presentingView->removeFromSuperview();
    }
  }
  if (m_style == ModalPresentationStyle::PageSheet || m_style == ModalPresentationStyle::FormSheet)
    if (View* view = m_presented->viewIfLoaded()) {
      // A sheet is a panel with rounded corners.
      view->setClipsToBounds(true);
      view->layer().setCornerRadius(kSheetCornerRadius);
    }
  m_presented->endAppearanceTransition();
  if (removes) presenting->endAppearanceTransition();
  m_presented->m_beingPresented = false;
  presentationDidEnd();
  if (animator) animator->animationEnded(true);
  if (completion) completion();
}

PresentationController::TransitionEnd PresentationController::endTransition() {
  TransitionEnd end{shared_from_this(), m_presented->sharedAs<ViewController>(), m_presenting, nullptr};
  m_context.reset();
  end.animator = std::move(m_animator);
  return end;
}

void PresentationController::removeFromScreen() {
  if (View* view = m_presented->viewIfLoaded()) view->removeFromSuperview();
  if (m_container) m_container->removeFromSuperview();
  m_container.reset();
  m_dimming.reset();
}

void PresentationController::unlink() {
  m_presenting->m_presented.reset();
  m_presented->m_presenting = nullptr;
  m_presenting = nullptr;
}

void PresentationController::restorePresentersView() {
  if (!m_presenterRemoved) return;
  m_presenterRemoved = false;
  View* presentingView = m_presenting->viewIfLoaded();
  auto superview = m_presenterSuperview.lock();
  if (!presentingView || !superview) return;
  presentingView->setFrame(m_presenterFrame);
  superview->insertSubview(presentingView->sharedAs<View>(), std::min(m_presenterIndex, superview->subviews().size()));
}

void PresentationController::dismiss(bool animated, ViewController::Completion completion) {
  if (!m_presenting || !m_container) {
    CLog::Line("PresentationController: nothing is presented; nothing was dismissed");
    return;
  }
  if (isTransitioning()) {
    CLog::Line("PresentationController: cannot dismiss during a transition; the dismissal was refused");
    return;
  }
  auto keep = shared_from_this();
  ViewController& presenting = *m_presenting;
  const bool removes = shouldRemovePresentersView();
  m_presented->m_beingDismissed = true;
  m_presented->beginAppearanceTransition(false, animated);
  if (removes) {
    presenting.beginAppearanceTransition(true, animated);
    restorePresentersView();
  }
  View* presentedView = m_presented->viewIfLoaded();
  View* presentingView = presenting.viewIfLoaded();
  TransitionContext::Side from{m_presented, presentedView, presentedView ? presentedView->frame() : Rect(), Rect()};
  TransitionContext::Side to{&presenting, removes ? presentingView : nullptr, Rect(),
                             presentingView ? presentingView->convertRect(presentingView->bounds(), m_container.get()) : Rect()};
  runTransition(false, from, to, animated, removes, std::move(completion));
}

void PresentationController::dismissAtOnce() {
  if (ViewController* above = m_presented->m_presented.get())
    if (above->m_presentation) above->m_presentation->dismissAtOnce();
  if (isTransitioning()) m_context->completeTransition(true);
  dismiss(false, {});
  if (m_context) m_context->completeTransition(true);
}

void PresentationController::finishDismissal(bool didComplete, bool removes, ViewController::Completion completion) {
  const TransitionEnd end = endTransition();
  ViewController* presenting = end.presenting;
  const AnimatedTransitioningPtr& animator = end.animator;
  if (!didComplete) {
    // The dismissal did not happen: the presented controller stays.
    m_presented->m_beingDismissed = false;
    m_presented->beginAppearanceTransition(true, false);
    m_presented->endAppearanceTransition();
    if (animator) animator->animationEnded(false);
    return;
  }
  View* presentingView = presenting->viewIfLoaded();
  // A custom animator may have taken the presenting view into the container; it goes back.
  if (removes && presentingView && presentingView->superview() == m_container.get()) {
    m_presenterRemoved = true;
    restorePresentersView();
  }
  removeFromScreen();
  unlink();
  if (removes) presenting->endAppearanceTransition();
  m_presented->endAppearanceTransition();
  m_presented->m_beingDismissed = false;
  dismissalDidEnd();
  // A popover keeps its controller (and its anchor) for the next presentation; other styles start afresh.
  if (m_presented->m_modalStyle != ModalPresentationStyle::Popover) m_presented->m_presentation.reset();
  if (animator) animator->animationEnded(true);
  if (completion) completion();
}

}  // namespace tk
