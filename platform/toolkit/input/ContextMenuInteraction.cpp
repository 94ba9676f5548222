#include "platform/toolkit/input/ContextMenuInteraction.h"

#include "foundation/CLog.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/presentation/MenuPresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

ContextMenuInteraction::ContextMenuInteraction(ContextMenuInteractionDelegate* delegate) : m_delegate(delegate) {}

ContextMenuInteraction::~ContextMenuInteraction() {
  if (m_press.recognizer) m_press.recognizer->removeTargets(this);
}

ContextMenuInteractionPtr ContextMenuInteraction::make(ContextMenuInteractionDelegate* delegate) {
  return std::make_shared<ContextMenuInteraction>(delegate);
}

void ContextMenuInteraction::attach(View& view, ContextMenuInteractionPtr interaction) {
  if (!interaction) {
    CLog::Line("ContextMenuInteraction: a null interaction was not attached");
    return;
  }
  if (auto old = Interaction::first<ContextMenuInteraction>(&view); old && old != interaction)
    Interaction::remove(&view, old.get());
  Interaction::add(&view, interaction);
}

void ContextMenuInteraction::detach(View& view) {
  if (auto interaction = Interaction::first<ContextMenuInteraction>(&view)) Interaction::remove(&view, interaction.get());
}

ContextMenuInteraction* ContextMenuInteraction::of(const View& view) {
  return Interaction::first<ContextMenuInteraction>(&view).get();
}

void ContextMenuInteraction::setOpensOnLongPress(bool opens) {
  if (opens == opensOnLongPress()) return;
  if (!opens) {
    if (view() != nullptr) view()->removeGestureRecognizer(m_press.recognizer.get());
    m_press.recognizer->removeTargets(this);
    m_press.recognizer.reset();
    return;
  }
  auto press = LongPressGestureRecognizer::make();
  press->setMinimumPressDuration(kLongPressDuration);
  press->setName("context menu press");
  press->setDelegate(this);
  press->addTarget([this](GestureRecognizer& recognizer) { pressChanged(recognizer); }, this);
  m_press.recognizer = press;
  if (view() != nullptr) view()->addGestureRecognizer(press);
}

void ContextMenuInteraction::willMoveToView(View* newView) {
  if (view() != nullptr && newView != view()) {
    // Leaving its view, a shown menu closes at once, without asking where its preview goes back.
    if (m_overlay) m_overlay->setReturnFrameProvider({});
    dismissMenu();
    putBack(m_lift.count);
    if (m_press.recognizer) view()->removeGestureRecognizer(m_press.recognizer.get());
  }
  Interaction::willMoveToView(newView);
}

void ContextMenuInteraction::didMoveToView(View* view) {
  Interaction::didMoveToView(view);
  if (view != nullptr && m_press.recognizer) view->addGestureRecognizer(m_press.recognizer);
}

bool ContextMenuInteraction::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  m_press.configuration = nullptr;
  View* view = this->view();
  Window* window = view != nullptr ? view->window() : nullptr;
  if (window == nullptr || m_delegate == nullptr || Application::shared().isIgnoringInteractionEvents()) return false;
  // As with a secondary click, the deepest view with an interaction decides alone.
  const Point inWindow = recognizer.locationInView(nullptr);
  View* decides = window->hitTest(inWindow, nullptr);
  while (decides != nullptr && of(*decides) == nullptr) decides = decides->superview();
  if (decides != view) return false;
  m_press.location = view->convertPointFrom(inWindow, nullptr);
  m_press.configuration = configurationAt(m_press.location);
  return m_press.configuration != nullptr;
}

bool ContextMenuInteraction::shouldRequireFailureOf(GestureRecognizer&, GestureRecognizer& other) {
  return ViewControllerPreviewing::isPreviewingGestureRecognizer(other);
}

void ContextMenuInteraction::pressChanged(GestureRecognizer& recognizer) {
  if (recognizer.state() != GestureRecognizerState::Began) return;
  ContextMenuConfigurationPtr configuration = std::move(m_press.configuration);
  m_press.configuration = nullptr;
  if (!configuration || view() == nullptr) return;
  dismissMenu();
  present(configuration, m_press.location);
}

Point ContextMenuInteraction::locationIn(const View* view) const {
  return view != nullptr ? view->convertPointFrom(m_windowLocation, nullptr) : m_windowLocation;
}

bool ContextMenuInteraction::openMenuAt(Window& window, const Point& location) {
  if (Application::shared().isIgnoringInteractionEvents()) return false;
  for (View* view = window.hitTest(location, nullptr); view != nullptr; view = view->superview())
    if (ContextMenuInteraction* interaction = of(*view))
      return interaction->openMenu(view->convertPointFrom(location, nullptr));
  return false;
}

bool ContextMenuInteraction::openMenu(const Point& location) {
  View* view = this->view();
  if (view == nullptr || m_delegate == nullptr) {
    CLog::Line(view == nullptr ? "ContextMenuInteraction: no view to open a menu on"
                               : "ContextMenuInteraction: no delegate to ask for a menu");
    return false;
  }
  dismissMenu();
  auto keep = sharedAs<ContextMenuInteraction>();
  ContextMenuConfigurationPtr configuration = configurationAt(location);
  return configuration != nullptr && present(configuration, location);
}

ContextMenuConfigurationPtr ContextMenuInteraction::configurationAt(const Point& location) {
  return m_delegate != nullptr ? m_delegate->contextMenuConfigurationForLocation(*this, location) : nullptr;
}

bool ContextMenuInteraction::present(const ContextMenuConfigurationPtr& configuration, const Point& location) {
  View* view = this->view();
  auto keep = sharedAs<ContextMenuInteraction>();
  MenuPtr menu = configuration->makeMenu();
  ViewPtr preview = configuration->makePreview();
  if (!preview && menu->leafElements().empty()) return false;
  m_windowLocation = view->convertPoint(location, nullptr);
  m_configuration = configuration;
  m_delegate->contextMenuWillDisplay(*this, *configuration);
  // The delegate may have closed or replaced the menu.
  if (m_configuration != configuration) return true;
  auto finish = [weak = weak_from_this(), configuration] {
    auto self = std::static_pointer_cast<ContextMenuInteraction>(weak.lock());
    if (self && self->m_configuration == configuration) self->ended();
  };
  Window* window = view->window();
  const TargetedPreviewPtr highlight = m_delegate->previewForHighlightingMenu(*this, *configuration);
  if (preview && window != nullptr) {
    m_overlay = ContextMenuOverlayView::make(window->bounds(), preview, menu, m_windowLocation);
    if (highlight)
      if (const std::optional<Rect> source = highlight->frameIn(window))
        m_overlay->riseFrom(*source, highlight->parameters().backgroundColor);
    m_overlay->setReturnFrameProvider([weak = weak_from_this(), configuration](const View& window) -> Rect {
      auto self = std::static_pointer_cast<ContextMenuInteraction>(weak.lock());
      if (!self || self->m_delegate == nullptr) return Rect();
      const TargetedPreviewPtr dismissing = self->m_delegate->previewForDismissingMenu(*self, *configuration);
      const std::optional<Rect> target = dismissing ? dismissing->frameIn(&window) : std::nullopt;
      return target.value_or(Rect());
    });
    const std::uint64_t lifted = m_lift.count + 1;
    m_overlay->setGoneHandler([weak = weak_from_this(), lifted] {
      if (auto self = std::static_pointer_cast<ContextMenuInteraction>(weak.lock())) self->putBack(lifted);
    });
    m_overlay->setPreviewChosenHandler([weak = weak_from_this(), configuration, preview] {
      auto self = std::static_pointer_cast<ContextMenuInteraction>(weak.lock());
      if (!self || self->m_delegate == nullptr) return;
      auto animator = std::make_shared<ContextMenuAnimator>(preview);
      self->m_delegate->contextMenuWillPerformPreviewAction(*self, *configuration, *animator);
      animator->runAnimations();
      animator->scheduleCompletions();
    });
    // As with the presenter's menus: the element is performed on the turn after the menu has gone, then
    // the delegate hears the end.
    m_overlay->setClosedHandler([finish](MenuElementPtr chosen) {
      MainQueue::async([chosen, finish] {
        if (chosen) chosen->perform();
        finish();
      });
    });
    window->addSubview(m_overlay);
    lift(highlight);
    return true;
  }
  if (preview) CLog::Line("ContextMenuInteraction: the view is in no window; the preview is not shown");
  lift(highlight);
  m_presenterShowing = true;
  MenuPresenter::shared().showMenu(menu, view, location, [finish](MenuElement*) { finish(); });
  return true;
}

void ContextMenuInteraction::lift(const TargetedPreviewPtr& highlight) {
  putBack(m_lift.count);
  ++m_lift.count;
  View* window = view() != nullptr ? view()->window() : nullptr;
  if (!highlight || !highlight->frameIn(window)) return;
  m_lift.view = highlight->view();
  m_lift.wasHidden = highlight->view()->isHidden();
  highlight->view()->setHidden(true);
}

void ContextMenuInteraction::putBack(std::uint64_t lift) {
  if (lift != m_lift.count) return;
  if (const ViewPtr lifted = m_lift.view.lock()) lifted->setHidden(m_lift.wasHidden);
  m_lift.view.reset();
}

void ContextMenuInteraction::ended() {
  auto configuration = std::move(m_configuration);
  m_configuration = nullptr;
  // The overlay puts the lifted view back when it has gone; a presenter's menu at its end.
  if (!m_overlay) putBack(m_lift.count);
  m_overlay = nullptr;
  m_presenterShowing = false;
  if (configuration && m_delegate != nullptr) m_delegate->contextMenuWillEnd(*this, *configuration);
}

void ContextMenuInteraction::dismissMenu() {
  if (!m_configuration) return;
  if (m_overlay) {
    auto overlay = m_overlay;
    overlay->dismiss();  // its closed handler ends the menu
  } else if (m_presenterShowing) {
    m_presenterShowing = false;
    MenuPresenter::shared().dismissMenu();
  }
  // A presenter's menu reports its close on a later turn; the interaction is done with it now.
  if (m_configuration) ended();
}

}  // namespace tk
