#include "app/utilities/TransitionFactory.h"

#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "platform/toolkit/views/ActivityIndicatorView.h"

using QV::Foundation::CLog;

namespace {

tk::ViewPtr& lastTransitionRecord() {
  static tk::ViewPtr s_last;
  return s_last;
}

tk::ViewPtr startedIndicator() {
  auto indicator = tk::ActivityIndicatorView::make(tk::ActivityIndicatorStyle::LargeWhite);
  indicator->startAnimating();
  return indicator;
}

tk::ViewPtr withContent(const tk::ViewPtr& transition, const tk::ViewPtr& content, const char* operation) {
  if (transition == nullptr || content == nullptr) {
    CLog::Format("TransitionFactory: %s needs a transition and its content", operation);
    return nullptr;
  }
  TransitionFactory::setLastTransition(transition);
  content->setTag(TransitionFactory::kContentTag);
  transition->addSubview(content);
  return transition;
}

}  // namespace

tk::ViewPtr TransitionFactory::colorTransition(const tk::Color& color) {
  auto transition = tk::View::make();
  transition->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  transition->setBackgroundColor(color);
  setLastTransition(transition);
  return transition;
}

tk::ViewPtr TransitionFactory::blackTransition() { return colorTransition(tk::Color::black()); }

tk::ViewPtr TransitionFactory::blackTransitionWithAlpha(double alpha) {
  tk::ViewPtr transition = colorTransition(tk::Color::white(0.0, alpha));
  transition->setOpaque(false);
  return transition;
}

tk::ViewPtr TransitionFactory::activityTransitionFor(const tk::ViewPtr& transition) {
  return withContent(transition, startedIndicator(), "activityTransitionFor");
}

tk::ViewPtr TransitionFactory::activityTransitionFor(const tk::ViewPtr& transition, const std::string& text) {
  return withContent(transition, transitionWithString(startedIndicator(), text), "activityTransitionFor");
}

tk::ViewPtr TransitionFactory::customTransitionFor(const tk::ViewPtr& transition, const ViewBlock& viewBlock) {
  return withContent(transition, viewBlock ? viewBlock() : nullptr, "customTransitionFor");
}

tk::ViewPtr TransitionFactory::customTransitionFor(const tk::ViewPtr& transition, const ViewBlock& viewBlock,
                                                   const std::string& text) {
  tk::ViewPtr view = viewBlock ? viewBlock() : nullptr;
  if (view == nullptr) return withContent(transition, nullptr, "customTransitionFor");
  return withContent(transition, transitionWithString(view, text), "customTransitionFor");
}

tk::ViewPtr TransitionFactory::transitionWithString(const tk::ViewPtr& view, const std::string& text) {
  auto box = tk::View::make(tk::Rect(0, 0, kCaptionBoxSide, kCaptionBoxSide));
  box->setBackgroundColor(tk::Color::clear());
  box->setOpaque(false);
  box->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin | tk::AutoresizingMask::FlexibleRightMargin |
                           tk::AutoresizingMask::FlexibleTopMargin | tk::AutoresizingMask::FlexibleBottomMargin);
  const tk::Point middle(kCaptionBoxSide / 2.0, kCaptionBoxSide / 2.0);
  const double viewHeight = view != nullptr ? view->bounds().size.height : 0.0;
  if (view != nullptr) {
    view->setCenter(middle);
    box->addSubview(view);
  }
  auto label = tk::Label::make(tk::Rect(0, 0, kCaptionBoxSide, kCaptionHeight));
  label->setCenter(tk::Point(middle.x, middle.y + viewHeight));
  label->setTextAlignment(tk::TextAlignment::Center);
  label->setBackgroundColor(tk::Color::clear());
  label->setOpaque(false);
  label->setFont(AppAppearance::defaultFont());
  label->setTextColor(tk::Color::whiteColor());
  label->setShadowColor(tk::Color::black());
  label->setText(text);
  box->addSubview(label);
  return box;
}

tk::Label* TransitionFactory::captionLabel(const tk::View* transition) {
  if (transition == nullptr || transition->subviews().empty()) return nullptr;
  const tk::ViewPtr& content = transition->subviews().back();
  if (content->subviews().empty()) return nullptr;
  return dynamic_cast<tk::Label*>(content->subviews().back().get());
}

const tk::ViewPtr& TransitionFactory::lastTransition() { return lastTransitionRecord(); }

void TransitionFactory::setLastTransition(tk::ViewPtr transition) { lastTransitionRecord() = std::move(transition); }
