#include "platform/toolkit/input/ViewControllerPreviewing.h"

#include <algorithm>

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/PreviewAction.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/ContextMenuOverlayView.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

namespace {

constexpr double kDimAlpha = 0.55;

// The press of a previewing context, told apart from other long presses by its class.
class PreviewingPress final : public LongPressGestureRecognizer {
public:
  using LongPressGestureRecognizer::LongPressGestureRecognizer;
};

// The contexts alive, for the window's keys.
std::vector<ViewControllerPreviewing*>& liveContexts() {
  static std::vector<ViewControllerPreviewing*> contexts;
  return contexts;
}

// The live contexts held for the length of a call that may let some of them go.
std::vector<ViewControllerPreviewingPtr> heldContexts() {
  std::vector<ViewControllerPreviewingPtr> held;
  for (ViewControllerPreviewing* context : liveContexts())
    if (auto shared = context->sharedAs<ViewControllerPreviewing>()) held.push_back(std::move(shared));
  return held;
}

// The preview's rows: one action for each preview action, run for the previewed controller.
std::vector<MenuElementPtr> actionRows(const std::shared_ptr<ViewController>& controller) {
  std::vector<MenuElementPtr> rows;
  for (const PreviewActionPtr& item : controller->previewActionItems()) {
    if (!item) continue;
    ActionPtr row = Action::make(item->title(), nullptr, item->title(),
                                 [item, controller](Action&) { item->perform(*controller); });
    if (item->style() == PreviewActionStyle::Destructive) row->setAttributes(MenuElementAttributes::Destructive);
    if (item->style() == PreviewActionStyle::Selected) row->setState(MenuElementState::On);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

ViewControllerPreviewing::ViewControllerPreviewing(ViewControllerPreviewingDelegate* delegate,
                                                   const std::shared_ptr<View>& sourceView)
    : m_delegate(delegate), m_sourceView(sourceView), m_press(std::make_shared<PreviewingPress>()) {
  liveContexts().push_back(this);
  m_press->setMinimumPressDuration(DesktopFacts::kPreviewingPressDuration);
  m_press->setAllowableMovement(DesktopFacts::kPreviewingAllowableMovement);
  m_press->setName("previewing press");
  m_press->setDelegate(this);
  m_press->addTarget([this](GestureRecognizer& recognizer) { pressChanged(recognizer); }, this);
  if (sourceView) sourceView->addGestureRecognizer(m_press);
}

ViewControllerPreviewing::~ViewControllerPreviewing() {
  invalidate();
  std::erase(liveContexts(), this);
}

ViewControllerPreviewingPtr ViewControllerPreviewing::make(ViewControllerPreviewingDelegate* delegate,
                                                           const std::shared_ptr<View>& sourceView) {
  return std::make_shared<ViewControllerPreviewing>(delegate, sourceView);
}

View* ViewControllerPreviewing::sourceView() const { return m_sourceView.lock().get(); }

GestureRecognizer* ViewControllerPreviewing::previewingGestureRecognizerForFailureRelationship() const {
  return m_valid ? m_press.get() : nullptr;
}

bool ViewControllerPreviewing::isPreviewingGestureRecognizer(const GestureRecognizer& recognizer) {
  return dynamic_cast<const PreviewingPress*>(&recognizer) != nullptr;
}

void ViewControllerPreviewing::invalidate() {
  if (!m_valid) return;
  m_valid = false;
  m_press->removeTargets(this);
  m_press->setDelegate(nullptr);
  if (View* source = sourceView()) source->removeGestureRecognizer(m_press.get());
  m_pending = nullptr;
  if (m_overlay) {
    // Its source may be going: the preview leaves at once.
    m_overlay->setReturnFrameProvider({});
    dismissPreview();
  }
}

bool ViewControllerPreviewing::inWindow(const Window& window) const {
  const View* source = sourceView();
  return m_valid && source != nullptr && source->window() == &window;
}

// --- The press ---

bool ViewControllerPreviewing::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  m_pending = nullptr;
  View* source = sourceView();
  if (!m_valid || m_delegate == nullptr || source == nullptr || source->window() == nullptr || isPreviewShowing() ||
      Application::shared().isIgnoringInteractionEvents()) {
    return false;
  }
  auto keep = sharedAs<ViewControllerPreviewing>();
  m_pending = m_delegate->previewingContextViewControllerForLocation(*this, recognizer.locationInView(source));
  return m_pending != nullptr;
}

Point ViewControllerPreviewing::locationInOverlay(const GestureRecognizer& recognizer) const {
  return m_overlay->convertPointFrom(recognizer.locationInView(nullptr), nullptr);
}

void ViewControllerPreviewing::pressChanged(GestureRecognizer& recognizer) {
  auto keep = sharedAs<ViewControllerPreviewing>();
  switch (recognizer.state()) {
    case GestureRecognizerState::Began: {
      const std::shared_ptr<ViewController> controller = std::move(m_pending);
      m_pending = nullptr;
      if (!controller || !present(controller, true)) break;
      // A row that comes up under the pointer is not the one the press was after.
      m_overlay->layoutIfNeeded();
      m_rowUnderPress = m_overlay->rowIndexAt(locationInOverlay(recognizer));
      break;
    }
    case GestureRecognizerState::Changed:
      if (m_held && m_overlay) {
        const int row = m_overlay->rowIndexAt(locationInOverlay(recognizer));
        if (row != m_rowUnderPress) m_rowUnderPress = -1;
        m_overlay->setHighlightedRow(row == m_rowUnderPress ? -1 : row);
      }
      break;
    case GestureRecognizerState::Ended:
      if (m_held && m_overlay) {
        m_held = false;
        const std::shared_ptr<ContextMenuOverlayView> overlay = m_overlay;
        const int row = overlay->rowIndexAt(locationInOverlay(recognizer));
        if (row == m_rowUnderPress || !overlay->chooseRow(row)) overlay->dismiss();
      }
      break;
    case GestureRecognizerState::Cancelled:
      if (m_held) dismissPreview();
      break;
    default:
      break;
  }
}

// --- The preview ---

bool ViewControllerPreviewing::showPreview(const Point& location) {
  View* source = sourceView();
  if (!m_valid || m_delegate == nullptr || source == nullptr || source->window() == nullptr || isPreviewShowing() ||
      Application::shared().isIgnoringInteractionEvents()) {
    return false;
  }
  auto keep = sharedAs<ViewControllerPreviewing>();
  const std::shared_ptr<ViewController> controller = m_delegate->previewingContextViewControllerForLocation(*this, location);
  return controller != nullptr && present(controller, false);
}

bool ViewControllerPreviewing::present(const std::shared_ptr<ViewController>& controller, bool held) {
  View* source = sourceView();
  Window* window = source != nullptr ? source->window() : nullptr;
  if (window == nullptr || !m_valid) return false;
  const Rect bounds = window->bounds();
  Size size = controller->preferredContentSize();
  if (size.width <= 0.0 || size.height <= 0.0)
    size = bounds.insetBy(ContextMenuOverlayView::kMargin, ContextMenuOverlayView::kMargin).size;
  const std::shared_ptr<View>& preview = controller->view();
  preview->setFrame(Rect(Point(), size));
  auto overlay = ContextMenuOverlayView::make(bounds, preview, Menu::make(std::string(), actionRows(controller)),
                                              bounds.center());
  // A picture over pictures: the window is dimmed further than under a menu.
  overlay->setBackgroundColor(Color::white(0.0, kDimAlpha));
  overlay->setPlatterColor(preview->backgroundColor().value_or(Color::clear()));
  if (!m_sourceRect.isEmpty()) overlay->riseFrom(source->convertRect(m_sourceRect, nullptr));
  std::weak_ptr<ViewControllerPreviewing> weak = sharedAs<ViewControllerPreviewing>();
  overlay->setReturnFrameProvider([weak](const View& window) -> Rect {
    const auto self = weak.lock();
    const View* source = self ? self->sourceView() : nullptr;
    if (source == nullptr || source->window() != &window || self->m_sourceRect.isEmpty()) return Rect();
    return source->convertRect(self->m_sourceRect, nullptr);
  });
  overlay->setPreviewChosenHandler([weak, controller] {
    const auto self = weak.lock();
    if (self && self->m_valid && self->m_delegate != nullptr)
      self->m_delegate->previewingContextCommitViewController(*self, *controller);
  });
  const ContextMenuOverlayView* shown = overlay.get();
  overlay->setClosedHandler([weak, shown](MenuElementPtr chosen) {
    if (const auto self = weak.lock()) self->ended(shown);
    // The action runs once the preview has gone, as a menu's does.
    if (chosen) MainQueue::async([chosen] { chosen->perform(); });
  });
  m_controller = controller;
  m_overlay = overlay;
  m_held = held;
  m_rowUnderPress = -1;
  window->addSubview(overlay);
  return true;
}

void ViewControllerPreviewing::ended(const ContextMenuOverlayView* overlay) {
  if (overlay != m_overlay.get()) return;
  m_overlay = nullptr;
  m_controller = nullptr;
  m_held = false;
}

bool ViewControllerPreviewing::commitPreview() {
  const std::shared_ptr<ContextMenuOverlayView> overlay = m_overlay;
  return overlay && overlay->choosePreview();
}

bool ViewControllerPreviewing::choosePreviewAction(const std::string& title) {
  const std::shared_ptr<ContextMenuOverlayView> overlay = m_overlay;
  return overlay && overlay->chooseElement(title);
}

void ViewControllerPreviewing::dismissPreview() {
  if (const std::shared_ptr<ContextMenuOverlayView> overlay = m_overlay) overlay->dismiss();
}

// --- Keys ---

ViewControllerPreviewing::KeyUse ViewControllerPreviewing::keyUse(const Key& key) {
  if ((key.modifierFlags & ~KeyModifierFlags::NumericPad) != 0) return KeyUse::None;
  const std::string& name = key.charactersIgnoringModifiers;
  if (name == KeyInput::Space) return KeyUse::Show;
  if (name == KeyInput::Escape) return KeyUse::Dismiss;
  if (name == KeyInput::Return) return KeyUse::Commit;
  return KeyUse::None;
}

bool ViewControllerPreviewing::takesKey(const Window& window, const Key& key) {
  const KeyUse use = keyUse(key);
  if (use == KeyUse::None) return false;
  for (const ViewControllerPreviewingPtr& context : heldContexts())
    if (context->inWindow(window) && context->isPreviewShowing()) return true;
  if (use != KeyUse::Show || Application::shared().isIgnoringInteractionEvents()) return false;
  for (const ViewControllerPreviewingPtr& context : heldContexts())
    if (context->inWindow(window) && context->m_delegate != nullptr &&
        context->m_delegate->previewingContextLocationForKeyboard(*context)) {
      return true;
    }
  return false;
}

bool ViewControllerPreviewing::handleKey(Window& window, const Key& key) {
  const KeyUse use = keyUse(key);
  if (use == KeyUse::None) return false;
  const std::vector<ViewControllerPreviewingPtr> contexts = heldContexts();
  for (const ViewControllerPreviewingPtr& context : contexts) {
    if (!context->inWindow(window) || !context->isPreviewShowing()) continue;
    // Space again takes the preview away, as Escape does.
    if (use == KeyUse::Commit)
      context->commitPreview();
    else
      context->dismissPreview();
    return true;
  }
  if (use != KeyUse::Show) return false;
  for (const ViewControllerPreviewingPtr& context : contexts) {
    if (!context->inWindow(window) || context->m_delegate == nullptr) continue;
    const std::optional<Point> location = context->m_delegate->previewingContextLocationForKeyboard(*context);
    if (location && context->showPreview(*location)) return true;
  }
  return false;
}

}  // namespace tk
