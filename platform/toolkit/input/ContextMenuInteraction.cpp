#include "platform/toolkit/input/ContextMenuInteraction.h"

#include "foundation/CLog.h"
#include "platform/toolkit/presentation/MenuPresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

ContextMenuInteraction::ContextMenuInteraction(ContextMenuInteractionDelegate* delegate) : m_delegate(delegate) {}

ContextMenuInteraction::~ContextMenuInteraction() = default;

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

void ContextMenuInteraction::willMoveToView(View* newView) {
  // Leaving its view, a shown menu closes.
  if (view() != nullptr && newView != view()) dismissMenu();
  Interaction::willMoveToView(newView);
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
  ContextMenuConfigurationPtr configuration = m_delegate->contextMenuConfigurationForLocation(*this, location);
  if (!configuration) return false;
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
  if (preview && window != nullptr) {
    m_overlay = ContextMenuOverlayView::make(window->bounds(), preview, menu, m_windowLocation);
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
    return true;
  }
  if (preview) CLog::Line("ContextMenuInteraction: the view is in no window; the preview is not shown");
  m_presenterShowing = true;
  MenuPresenter::shared().showMenu(menu, view, location, [finish](MenuElement*) { finish(); });
  return true;
}

void ContextMenuInteraction::ended() {
  auto configuration = std::move(m_configuration);
  m_configuration = nullptr;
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
