#include "app/utilities/TransitionUtility.h"

#include "app/utilities/AnimationHelpers.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionPositioning.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/views/Label.h"

using QV::Foundation::CLog;

namespace {

tk::View* s_transitionView = nullptr;

// The transition's caption; null, with a note in the log, when it has none.
tk::Label* captionToChange(const tk::View* transition) {
  tk::Label* label = TransitionFactory::captionLabel(transition);
  if (label == nullptr) CLog::Line("TransitionUtility: the transition has no caption to change");
  return label;
}

// Puts the transition over view, positioned for it, at the alpha its fade starts from. Without a
// transition or a view, logs refusal, completes with false and answers false.
bool placeTransition(const tk::ViewPtr& transition, tk::View* view, double alpha, const char* refusal,
                     const TransitionUtility::Completion& completion) {
  if (transition == nullptr || view == nullptr) {
    CLog::Line(refusal);
    complete(completion, false);
    return false;
  }
  transition->setAlpha(alpha);
  TransitionPositioning::positionTransition(transition.get(), view);
  view->addSubview(transition);
  return true;
}

}  // namespace

void TransitionUtility::setViewForTransition(tk::View* view) { s_transitionView = view; }

tk::View* TransitionUtility::transitionView() {
  if (s_transitionView != nullptr) return s_transitionView;
  tk::ViewController* root = ApplicationUtility::rootViewController();
  return root != nullptr ? root->view().get() : nullptr;
}

void TransitionUtility::setStringForTransition(const std::string& text, const tk::View* transition) {
  if (tk::Label* label = captionToChange(transition)) label->setText(text);
}

void TransitionUtility::setStringForTransition(const std::string& text, const tk::View* transition, double delay) {
  tk::Label* found = captionToChange(transition);
  if (found == nullptr) return;
  auto label = found->sharedAs<tk::Label>();
  tk::View::animate(kCaptionFadeDuration, delay, 0, [label] { label->setAlpha(0.0); }, [label, text](bool) {
    label->setText(text);
    tk::View::animate(kCaptionFadeDuration, [label] { label->setAlpha(1.0); });
  });
}

void TransitionUtility::fadeToTransition(const tk::ViewPtr& transition, tk::View* view, double duration,
                                         Completion completion) {
  if (!placeTransition(transition, view, 0.0, "TransitionUtility: a fade-in needs a transition and a view", completion))
    return;
  tk::View::animate(duration, [transition] { transition->setAlpha(1.0); },
                    [completion = std::move(completion)](bool finished) { complete(completion, finished); });
}

void TransitionUtility::fadeToFullScreenTransition(const tk::ViewPtr& transition, double duration,
                                                   Completion completion) {
  fadeToTransition(transition, transitionView(), duration, std::move(completion));
}

void TransitionUtility::fadeFromLastTransitionForView(tk::View* view, double duration, Completion completion) {
  fadeFromLastTransitionForView(view, duration, 0.0, true, std::move(completion));
}

void TransitionUtility::fadeFromLastTransitionForView(tk::View* view, double duration, double delay,
                                                      bool /*allowAnimation*/, Completion completion) {
  tk::ViewPtr transition = TransitionFactory::lastTransition();
  if (!placeTransition(transition, view, 1.0, "TransitionUtility: a fade-out needs a last transition and a view",
                       completion))
    return;
  tk::View::animate(duration, delay, 0, [transition] { transition->setAlpha(0.0); },
                    [transition, completion = std::move(completion)](bool finished) {
                      complete(completion, finished);
                      transition->removeFromSuperview();
                      if (TransitionFactory::lastTransition() == transition) TransitionFactory::setLastTransition(nullptr);
                    });
}

void TransitionUtility::fadeFromLastFullScreenTransition(double duration, Completion completion) {
  fadeFromLastTransitionForView(transitionView(), duration, 0.0, true, std::move(completion));
}

void TransitionUtility::fadeFromLastFullScreenTransition(double duration, double delay, bool allowAnimation,
                                                         Completion completion) {
  fadeFromLastTransitionForView(transitionView(), duration, delay, allowAnimation, std::move(completion));
}

void TransitionUtility::resetForTesting() {
  s_transitionView = nullptr;
  TransitionFactory::setLastTransition(nullptr);
}
