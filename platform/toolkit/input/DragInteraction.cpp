#include "platform/toolkit/input/DragInteraction.h"

#include "foundation/CLog.h"
#include "platform/toolkit/input/DropRouter.h"
#include "platform/toolkit/layers/LayerRenderer.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

// --- Delegate defaults ---

TargetedDragPreviewPtr DragInteractionDelegate::previewForLiftingItem(DragInteraction&, DragItem&, DragSession&) {
  return nullptr;
}
bool DragInteractionDelegate::sessionAllowsMoveOperation(DragInteraction&, DragSession&) { return true; }
bool DragInteractionDelegate::sessionIsRestrictedToDraggingApplication(DragInteraction&, DragSession&) { return false; }
void DragInteractionDelegate::sessionWillBegin(DragInteraction&, DragSession&) {}
void DragInteractionDelegate::sessionDidMove(DragInteraction&, DragSession&) {}
void DragInteractionDelegate::sessionDidEnd(DragInteraction&, DragSession&, DropOperation) {}

// --- The lift without the hold ---

namespace {

// A pan that fails at once when its press does not hold the modifier keys, so that the drags waiting for
// it are not held back.
class PointerMoveLiftRecognizer : public PanGestureRecognizer {
public:
  explicit PointerMoveLiftRecognizer(const unsigned* modifierFlags) : m_modifierFlags(modifierFlags) {}

  void touchesBegan(const TouchSet& touches, const Event& event) override {
    PanGestureRecognizer::touchesBegan(touches, event);
    if ((event.modifierFlags() & *m_modifierFlags) != *m_modifierFlags && state() == State::Possible) setState(State::Failed);
  }

private:
  const unsigned* m_modifierFlags;
};

}  // namespace

// --- Interaction ---

DragInteraction::DragInteraction(DragInteractionDelegate* delegate)
    : m_delegate(delegate),
      m_lift(LongPressGestureRecognizer::make()),
      m_moveLift(std::make_shared<PointerMoveLiftRecognizer>(&m_pointerMoveLiftModifiers)) {
  m_lift->setMinimumPressDuration(kLiftDelay);
  m_lift->setName("drag lift");
  m_lift->addTarget([this](GestureRecognizer& recognizer) { liftChanged(recognizer); }, this);
  m_moveLift->setMaximumNumberOfTouches(1);
  m_moveLift->setName("drag lift on move");
  m_moveLift->setEnabled(false);
  m_moveLift->setDelegate(this);
  m_moveLift->addTarget([this](GestureRecognizer& recognizer) { liftChanged(recognizer); }, this);
}

DragInteraction::~DragInteraction() {
  m_lift->removeTargets(this);
  m_moveLift->removeTargets(this);
  m_moveLift->setDelegate(nullptr);
  if (m_previewView) m_previewView->removeFromSuperview();
}

DragInteractionPtr DragInteraction::make(DragInteractionDelegate* delegate) {
  return std::make_shared<DragInteraction>(delegate);
}

void DragInteraction::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  // A running lift is cancelled, which ends the drag.
  m_lift->setEnabled(enabled);
  m_moveLift->setEnabled(enabled && m_pointerMoveLift);
}

void DragInteraction::setLiftsOnPointerMove(unsigned modifierFlags, PointerMoveLift allowed) {
  m_pointerMoveLiftModifiers = modifierFlags;
  m_pointerMoveLift = std::move(allowed);
  m_moveLift->setEnabled(m_enabled && m_pointerMoveLift);
}

bool DragInteraction::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer != m_moveLift.get()) return true;
  return m_pointerMoveLift && m_pointerMoveLift() && !m_session;
}

bool DragInteraction::shouldBeRequiredToFailBy(GestureRecognizer& recognizer, GestureRecognizer& other) {
  return &recognizer == m_moveLift.get() && &other != &recognizer && dynamic_cast<PanGestureRecognizer*>(&other) != nullptr;
}

void DragInteraction::willMoveToView(View* newView) {
  if (view() == nullptr) return;
  (void)newView;
  if (m_session && !m_handedOff) cancelDrag();
  view()->removeGestureRecognizer(m_lift.get());
  view()->removeGestureRecognizer(m_moveLift.get());
}

void DragInteraction::didMoveToView(View* view) {
  if (view == nullptr) return;
  m_lift->setEnabled(m_enabled);
  m_moveLift->setEnabled(m_enabled && m_pointerMoveLift);
  view->addGestureRecognizer(m_lift);
  view->addGestureRecognizer(m_moveLift);
}

// The drop targets hear that the drag left them, the source that it was cancelled, then the targets that
// the session is over.
void DragInteraction::cancelDrag() {
  DropSessionPtr dropSession = m_dropSession;
  Window* window = m_session->window();
  if (window != nullptr) window->dropRouter().exit(dropSession);
  finish(DropOperation::Cancel);
  if (window != nullptr) window->dropRouter().end(dropSession);
}

void DragInteraction::liftChanged(GestureRecognizer& recognizer) {
  const Point location = recognizer.locationInView(nullptr);
  switch (recognizer.state()) {
    case GestureRecognizerState::Began: lift(location); break;
    case GestureRecognizerState::Changed:
      if (m_session && !m_handedOff) move(location);
      break;
    case GestureRecognizerState::Ended:
      if (m_session && !m_handedOff) {
        // The source hears the outcome before the drop targets hear that the session is over.
        DropSessionPtr dropSession = m_dropSession;
        Window* window = m_session->window();
        m_session->m_location = location;
        const DropOperation operation =
            window != nullptr ? window->dropRouter().drop(dropSession, location, false) : DropOperation::Cancel;
        finish(operation);
        if (window != nullptr) window->dropRouter().end(dropSession);
      }
      break;
    case GestureRecognizerState::Cancelled:
      if (m_session && !m_handedOff) cancelDrag();
      break;
    default: break;
  }
}

void DragInteraction::lift(const Point& location) {
  Window* window = view() != nullptr ? view()->window() : nullptr;
  if (window == nullptr || m_delegate == nullptr || m_session) return;
  auto keep = sharedAs<DragInteraction>();
  auto session = std::make_shared<DragSession>(window, location);
  std::vector<DragItemPtr> items;
  for (DragItemPtr& item : m_delegate->itemsForBeginningSession(*this, *session))
    if (item) items.push_back(std::move(item));
  if (items.empty()) {
    // Nothing to drag: the press is let go (the recognisers are cancelled, which ends nothing here).
    m_lift->setEnabled(false);
    m_lift->setEnabled(m_enabled);
    m_moveLift->setEnabled(false);
    m_moveLift->setEnabled(m_enabled && m_pointerMoveLift);
    return;
  }
  session->m_items = std::move(items);
  m_session = session;
  m_handedOff = false;
  showPreview(*window, location);
  session->m_allowsMove = m_delegate->sessionAllowsMoveOperation(*this, *session);
  session->m_restricted = m_delegate->sessionIsRestrictedToDraggingApplication(*this, *session);
  m_delegate->sessionWillBegin(*this, *session);
  if (m_session != session) return;
  m_dropSession = DropSession::make({}, session, session->m_allowsMove);
  window->dropRouter().update(m_dropSession, location);
}

void DragInteraction::move(const Point& location) {
  DragSessionPtr session = m_session;
  Window* window = session->window();
  if (window == nullptr) {
    finish(DropOperation::Cancel);
    return;
  }
  session->m_location = location;
  if (!window->bounds().contains(location) && window->dropRouter().externalDragHandler() && !session->m_restricted) {
    handOff();
    return;
  }
  if (m_previewView) m_previewView->setCenter(m_liftPreviewCenter + (location - m_liftLocation));
  window->dropRouter().update(m_dropSession, location);
  if (m_delegate != nullptr && m_session == session) m_delegate->sessionDidMove(*this, *session);
}

void DragInteraction::handOff() {
  DragSessionPtr session = m_session;
  Window* window = session->window();
  m_handedOff = true;
  window->dropRouter().end(m_dropSession);
  if (m_previewView) m_previewView->setHidden(true);
  std::weak_ptr<DragInteraction> weak = sharedAs<DragInteraction>();
  window->dropRouter().externalDragHandler()(session, [weak, session](DropOperation operation) {
    auto self = weak.lock();
    if (self && self->m_session == session) self->finish(operation);
  });
}

void DragInteraction::finish(DropOperation operation) {
  DragSessionPtr session = std::move(m_session);
  m_session.reset();
  m_dropSession.reset();
  m_handedOff = false;
  if (m_previewView) {
    m_previewView->removeFromSuperview();
    m_previewView.reset();
  }
  if (session && m_delegate != nullptr) m_delegate->sessionDidEnd(*this, *session, operation);
}

void DragInteraction::showPreview(Window& window, const Point& location) {
  View* source = view();
  TargetedDragPreviewPtr preview = m_delegate->previewForLiftingItem(*this, *m_session->m_items.front(), *m_session);
  const double scale = window.contentScaleFactor();
  auto snapshot = [scale](View& of) {
    auto picture = ImageView::make(Rect(Point(), of.bounds().size));
    const QImage pixels = LayerRenderer::renderContentToImage(of.layer(), scale, of.traitCollection());
    if (!pixels.isNull()) picture->setImage(Image::make(pixels, scale));
    return picture;
  };
  ViewPtr shown;
  std::optional<Point> center;
  if (preview) {
    const ViewPtr& previewView = preview->view();
    // A view that is shown elsewhere lifts as its picture.
    if (previewView->superview() != nullptr) shown = snapshot(*previewView);
    else shown = previewView;
    if (preview->backgroundColor()) shown->setBackgroundColor(preview->backgroundColor());
    center = preview->centerInWindow();
  } else {
    shown = snapshot(*source);
    center = source->superview() != nullptr ? source->superview()->convertPoint(source->center(), nullptr) : location;
  }
  shown->setUserInteractionEnabled(false);
  window.addSubview(shown);
  m_liftLocation = location;
  m_liftPreviewCenter = center.value_or(location);
  shown->setCenter(m_liftPreviewCenter);
  m_previewView = shown;
  m_session->m_previewImage = LayerRenderer::renderContentToImage(shown->layer(), scale, shown->traitCollection());
  if (m_session->m_previewImage.isNull()) CLog::Line("DragInteraction: the drag shows no picture");
}

}  // namespace tk
