#include "app/signature/PlacementViewController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/signature/PlacementUnits.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/CursorUtility.h"
#include "platform/toolkit/services/Cursor.h"

namespace {

using GestureState = tk::GestureRecognizerState;

// The resize preview frame and the scale at the start of a corner drag, one each for the process.
MacSignatureInteractionViewPtr g_resizePreview;
double g_resizeStartScale = 1.0;

using PlacementUnits::K;
using PlacementUnits::P0;

double P() { return AppConstants::contentPreviewSize(); }

double Clamp(double value, double low, double high) { return std::max(low, std::min(value, high)); }

tk::AffineTransform RotationThenScale(double rotation, double scale) {
  return tk::AffineTransform::makeRotation(rotation).concat(tk::AffineTransform::makeScale(scale, scale));
}

bool IsEnding(GestureState state) {
  return state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed;
}

}  // namespace

PlacementViewController::PlacementViewController() = default;

PlacementViewController::~PlacementViewController() {
  // The recognisers live on another view: take them away so that none calls back into this controller.
  for (const tk::GestureRecognizerPtr& recognizer :
       std::initializer_list<tk::GestureRecognizerPtr>{m_pan, m_pinch, m_rotate, m_hover, m_longPress}) {
    if (recognizer == nullptr) continue;
    recognizer->setDelegate(nullptr);
    recognizer->removeTargets(this);
    if (tk::View* host = recognizer->view()) host->removeGestureRecognizer(recognizer.get());
  }
}

std::shared_ptr<PlacementViewController> PlacementViewController::make() {
  return std::make_shared<PlacementViewController>();
}

void PlacementViewController::loadView() {
  // A plain, transparent view that fills the painting view.
  auto root = tk::View::make();
  root->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  setView(root);
}

void PlacementViewController::viewDidLoad() {
  if (m_placementView != nullptr) view()->addSubview(m_placementView);
}

MacSignatureInteractionView* PlacementViewController::resizePreviewView() { return g_resizePreview.get(); }

// --- Placing ---

void PlacementViewController::setPlacementView(const tk::ViewPtr& placed) {
  setPlacementView(placed, BottomRight, tk::Point(10.0 / P0(), 10.0 / P0()), K() * kStoredScaleFactor * kDefaultStoredScale / P0(),
                   0.0, {});
}

void PlacementViewController::setPlacementView(const tk::ViewPtr& placed, int origin, const tk::Point& offset,
                                               double scale, double rotation, const tk::EdgeInsets& insets) {
  loadViewIfNeeded();
  if (placed != nullptr) placed->setAlpha(0.0);
  if (m_placementView != nullptr && m_placementView != placed) m_placementView->removeFromSuperview();
  m_placementView = placed;
  if (placed != nullptr) {
    view()->insertSubview(placed, 0);
    placed->setUserInteractionEnabled(false);
  }
  m_currentScale = scale * P() / (K() * kStoredScaleFactor);
  m_currentRotation = rotation;
  m_placementEdgeInsets = insets;
  const tk::Point points(offset.x * P(), offset.y * P());
  if (placed != nullptr) {
    placed->setTransform(RotationThenScale(m_currentRotation, m_currentScale));
    placed->setCenter(centerPointForPlacementView(origin, points, m_placementEdgeInsets));
  }
  if (m_interactionView == nullptr) {
    const tk::Rect frame = placed != nullptr ? placed->bounds() : tk::Rect();
    m_interactionView = MacSignatureInteractionView::make(frame);
    view()->addSubview(m_interactionView);
    if (g_resizePreview == nullptr) g_resizePreview = MacSignatureInteractionView::make(frame);
    std::weak_ptr<tk::Object> weak = weak_from_this();
    auto self = [weak]() -> PlacementViewController* {
      auto locked = weak.lock();
      return static_cast<PlacementViewController*>(locked.get());
    };
    m_interactionView->setWillBeginScaleBlock([self](const tk::Rect&, const tk::Rect&) {
      if (PlacementViewController* controller = self()) controller->resizeWillBegin();
    });
    m_interactionView->setScaleBlock([self](const tk::Rect& start, const tk::Rect& next) {
      if (PlacementViewController* controller = self()) controller->resize(start, next);
    });
    m_interactionView->setWillFinishScaleBlock([self](const tk::Rect& start, const tk::Rect& next) {
      if (PlacementViewController* controller = self()) controller->resizeWillFinish(start, next);
    });
  } else {
    view()->bringSubviewToFront(m_interactionView.get());
  }
  setPlacementViewAlpha(placed != nullptr ? placed->alpha() : 0.0);
  placementViewTransformChanged();
}

// --- Showing ---

void PlacementViewController::setShowInteractionView(bool show, bool animated) {
  m_showInteractionView = show;
  if (m_interactionView == nullptr) return;
  m_interactionView->setHidden(!show || m_interactionView->bounds().isEmpty());
  if (!animated) return;
  m_interactionView->setAlpha(show ? 0.0 : 1.0);
  MacSignatureInteractionView* frame = m_interactionView.get();
  tk::View::animate(kFadeDuration, [frame, show] { frame->setAlpha(show ? 1.0 : 0.0); });
}

void PlacementViewController::setPlacementViewAlpha(double alpha) {
  if (m_placementView != nullptr) m_placementView->setAlpha(alpha);
  if (m_interactionView != nullptr) m_interactionView->setAlpha(alpha < 0.5 ? 0.0 : 1.0);
}

double PlacementViewController::placementViewAlpha() const {
  return m_placementView != nullptr ? m_placementView->alpha() : 0.0;
}

bool PlacementViewController::interactionViewHasAlpha() const {
  return m_interactionView != nullptr && m_interactionView->alpha() != 0.0;
}

void PlacementViewController::setPlacementViewRotation(double radians) {
  if (m_delegate != nullptr) m_delegate->placementViewControllerWillPlaceView(*this, m_placementView.get());
  m_currentRotation = radians;
  applyTransform(m_currentRotation, m_currentScale);
  if (m_delegate != nullptr) {
    m_delegate->placementViewControllerIsPlacingView(*this, m_placementView.get());
    m_delegate->placementViewControllerDidPlaceView(*this, m_placementView.get());
  }
}

void PlacementViewController::applyTransform(double rotation, double scale) {
  if (m_placementView != nullptr) m_placementView->setTransform(RotationThenScale(rotation, scale));
  placementViewTransformChanged();
}

// --- Geometry ---

tk::Size PlacementViewController::paintingSize() const {
  const tk::View* root = viewIfLoaded();
  const tk::View* painting = root != nullptr ? root->superview() : nullptr;
  return painting != nullptr ? painting->bounds().size : tk::Size();
}

tk::Size PlacementViewController::transformedSize() const {
  if (m_placementView == nullptr) return {};
  return m_placementView->transform().apply(m_placementView->bounds()).size;
}

tk::Point PlacementViewController::centerPointForPlacementView(int origin, const tk::Point& o,
                                                               const tk::EdgeInsets& insets) const {
  const tk::Size painting = paintingSize();
  const double W = painting.width, H = painting.height, s = m_currentScale;
  const tk::Size box = transformedSize();
  const double hw = box.width / 2.0, hh = box.height / 2.0;
  const double L = insets.left * s, T = insets.top * s, R = insets.right * s, B = insets.bottom * s;
  tk::Point c;
  switch (origin) {
    case BottomLeft: c = {o.x + hw - L, H - o.y - hh + B}; break;
    case TopRight: c = {W - o.x - hw + R, o.y + hh - T}; break;
    case TopLeft: c = {o.x + hw - L, o.y + hh - T}; break;
    default: c = {W - o.x - hw + R, H - o.y - hh + B}; break;
  }
  return fitToBounds(m_placementView.get(), c);
}

tk::Point PlacementViewController::fitToBounds(const tk::View* placed, const tk::Point& center) const {
  const tk::View* superview = placed != nullptr ? placed->superview() : nullptr;
  const tk::Size size = superview != nullptr ? superview->bounds().size : tk::Size();
  return {std::min(std::max(center.x, 0.0), size.width), std::min(std::max(center.y, 0.0), size.height)};
}

int PlacementViewController::placementOrigin() {
  const tk::Size painting = paintingSize();
  const tk::Point c = placementViewCenter();
  m_placementOrigin = (c.x < painting.width / 2.0 ? 1 : 0) + (c.y < painting.height / 2.0 ? 2 : 0);
  return m_placementOrigin;
}

tk::Point PlacementViewController::placementOffset() {
  const int origin = placementOrigin();
  const tk::Size painting = paintingSize();
  const double W = painting.width, H = painting.height, s = m_currentScale;
  const tk::Point c = placementViewCenter();
  const tk::Size box = transformedSize();
  const double hw = box.width / 2.0, hh = box.height / 2.0;
  const tk::EdgeInsets& e = m_placementEdgeInsets;
  const double L = e.left * s, T = e.top * s, R = e.right * s, B = e.bottom * s;
  tk::Point o;
  switch (origin) {
    case BottomLeft: o = {c.x - hw + L, H - c.y - hh + B}; break;
    case TopRight: o = {W - c.x - hw + R, c.y - hh + T}; break;
    case TopLeft: o = {c.x - hw + L, c.y - hh + T}; break;
    default: o = {W - c.x - hw + R, H - c.y - hh + B}; break;
  }
  m_placementOffset = o;
  return {o.x / P(), o.y / P()};
}

double PlacementViewController::placementScale() const { return K() * kStoredScaleFactor * m_currentScale / P(); }

tk::Point PlacementViewController::placementViewCenter() const {
  return m_placementView != nullptr ? m_placementView->center() : tk::Point();
}

tk::Rect PlacementViewController::placementFrame() const {
  const tk::Size box = transformedSize();
  const tk::Point c = placementViewCenter();
  return {c.x - box.width / 2.0, c.y - box.height / 2.0, box.width, box.height};
}

QV::Foundation::CAffineTransform PlacementViewController::transform() const {
  if (m_placementView == nullptr) return tk::AffineTransform::identity().toFoundation();
  const tk::View* root = viewIfLoaded();
  const tk::Size painting = paintingSize();
  const tk::Size own = root != nullptr ? root->bounds().size : tk::Size();
  if (painting.height == 0.0 || own.width == 0.0 || own.height == 0.0) return tk::AffineTransform::identity().toFoundation();
  const tk::Point anchor = m_placementView->layer().anchorPoint();
  const double A = double(float(painting.width / painting.height));
  const double inverseA = double(1.0f / float(A));
  const tk::Size b = m_placementView->bounds().size;
  const tk::Point c = m_placementView->center();
  using T = tk::AffineTransform;
  const T t = T::makeTranslation(-anchor.x, anchor.y - 1.0)
                  .concat(T::makeScale(A, 1.0))
                  .concat(T::makeScale(b.width / own.width, b.height / own.height))
                  .concat(T::makeRotation(-m_currentRotation))
                  .concat(T::makeScale(m_currentScale, m_currentScale))
                  .concat(T::makeScale(inverseA, 1.0))
                  .concat(T::makeTranslation(c.x / own.width, 1.0 - c.y / own.height));
  return t.toFoundation();
}

void PlacementViewController::placementViewTransformChanged() { placementViewTransformChanged(m_interactionView.get()); }

void PlacementViewController::placementViewTransformChanged(MacSignatureInteractionView* frame) {
  if (frame == nullptr) return;
  const tk::Rect bounds = m_placementView != nullptr ? m_placementView->bounds() : tk::Rect();
  const double s = m_currentScale;
  const tk::Rect Rs = s != 0.0 ? tk::Rect(bounds.origin.x * s, bounds.origin.y * s, bounds.size.width * s, bounds.size.height * s)
                               : bounds;
  const double m = double(float(kFrameStandOff)) * Rs.size.height;
  const tk::EdgeInsets& e = m_placementEdgeInsets;
  tk::EdgeInsets insets;
  insets.top = e.top * s - m;
  insets.left = e.left * s - m;
  insets.bottom = e.bottom * s - m;
  insets.right = e.right * s - m;
  frame->setEdgeInsets(insets);
  frame->setTransform(tk::AffineTransform::identity());
  frame->setBounds(Rs);
  // Without a signature to frame (nothing drawn yet) the frame would shrink to its handles at one point.
  frame->setHidden(!m_showInteractionView || Rs.isEmpty());
  frame->setCenter(placementViewCenter());
  const tk::AffineTransform placed = m_placementView != nullptr ? m_placementView->transform() : tk::AffineTransform();
  const double phi = std::atan2(placed.b, placed.a);
  frame->setTransform(phi == 0.0 ? tk::AffineTransform::identity() : tk::AffineTransform::makeRotation(phi));
  frame->setNeedsLayout();
  frame->layoutIfNeeded();
}

// --- Gestures ---

bool PlacementViewController::isOwnRecognizer(const tk::GestureRecognizer& recognizer) const {
  return &recognizer == m_pan.get() || &recognizer == m_pinch.get() || &recognizer == m_rotate.get() ||
         &recognizer == m_hover.get() || &recognizer == m_longPress.get();
}

bool PlacementViewController::shouldReceiveTouch(tk::GestureRecognizer&, const tk::Touch&) { return true; }

bool PlacementViewController::shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer& recognizer,
                                                                tk::GestureRecognizer& other) {
  return isOwnRecognizer(recognizer) && isOwnRecognizer(other);
}

void PlacementViewController::enableGestures(bool enable) {
  loadViewIfNeeded();
  auto bind = [this](tk::GestureRecognizer& recognizer, void (PlacementViewController::*handler)(tk::GestureRecognizer&)) {
    recognizer.setDelegate(this);
    recognizer.addTarget([this, handler](tk::GestureRecognizer& sender) { (this->*handler)(sender); }, this);
  };
  if (m_pan == nullptr) {
    m_pan = tk::PanGestureRecognizer::make();
    bind(*m_pan, &PlacementViewController::handlePanGesture);
  }
  if (m_pinch == nullptr) {
    m_pinch = tk::PinchGestureRecognizer::make();
    bind(*m_pinch, &PlacementViewController::handlePinchGesture);
  }
  if (m_rotate == nullptr) {
    m_rotate = tk::RotationGestureRecognizer::make();
    bind(*m_rotate, &PlacementViewController::handleRotateGesture);
  }
  if (m_hover == nullptr) {
    m_hover = tk::HoverGestureRecognizer::make();
    bind(*m_hover, &PlacementViewController::handleHoverGesture);
  }
  if (m_longPress == nullptr) {
    m_longPress = tk::LongPressGestureRecognizer::make();
    m_longPress->setMinimumPressDuration(0.0);
    bind(*m_longPress, &PlacementViewController::handleLongPressGesture);
  }
  // The host: the painting view's grandparent (the farthest there is when the tree is shorter).
  tk::View* host = view().get();
  for (int i = 0; i < 3 && host != nullptr && host->superview() != nullptr; ++i) host = host->superview();
  const std::array<tk::GestureRecognizerPtr, 5> own = {m_pan, m_pinch, m_rotate, m_hover, m_longPress};
  for (const tk::GestureRecognizerPtr& recognizer : own) {
    if (recognizer->view() != nullptr) recognizer->view()->removeGestureRecognizer(recognizer.get());
  }
  tk::GestureRecognizer* otherHover = nullptr;
  tk::GestureRecognizer* otherPress = nullptr;
  for (const tk::GestureRecognizerPtr& recognizer : host->gestureRecognizers()) {
    if (dynamic_cast<tk::HoverGestureRecognizer*>(recognizer.get()) != nullptr) otherHover = recognizer.get();
    if (dynamic_cast<tk::LongPressGestureRecognizer*>(recognizer.get()) != nullptr) otherPress = recognizer.get();
  }
  if (otherHover != nullptr) otherHover->setEnabled(true);
  if (otherPress != nullptr) otherPress->setEnabled(true);
  if (!enable) return;
  host->addGestureRecognizer(m_pan);
  host->addGestureRecognizer(m_pinch);
  host->addGestureRecognizer(m_rotate);
  if (otherHover != nullptr) otherHover->setEnabled(false);
  if (otherPress != nullptr) otherPress->setEnabled(false);
  host->addGestureRecognizer(m_hover);
  host->addGestureRecognizer(m_longPress);
}

void PlacementViewController::gestureRecognizerBegan() {
  if (m_panPending || m_pinchPending || m_rotatePending) return;
  if (m_delegate != nullptr) m_delegate->placementViewControllerWillPlaceView(*this, m_placementView.get());
}

void PlacementViewController::gestureRecognizerContinuing() {
  if (m_delegate != nullptr) m_delegate->placementViewControllerIsPlacingView(*this, m_placementView.get());
}

void PlacementViewController::gestureRecognizerFinished() {
  if (m_panPending || m_pinchPending || m_rotatePending) return;
  if (m_delegate != nullptr) m_delegate->placementViewControllerDidPlaceView(*this, m_placementView.get());
}

void PlacementViewController::handlePanGesture(tk::GestureRecognizer& recognizer) {
  if (m_placementView == nullptr) return;
  if (m_interactionView != nullptr && m_interactionView->handlePanGesture(recognizer)) return;
  auto* pan = dynamic_cast<tk::PanGestureRecognizer*>(&recognizer);
  if (pan == nullptr) return;
  const GestureState state = recognizer.state();
  if (state == GestureState::Began) {
    gestureRecognizerBegan();
    m_panPending = true;
  }
  if (state == GestureState::Began || state == GestureState::Changed) {
    tk::View* superview = m_placementView->superview();
    const tk::Point t = pan->translationInView(superview);
    const tk::Point c = m_placementView->center();
    m_placementView->setCenter(fitToBounds(m_placementView.get(), tk::Point(c.x + t.x, c.y + t.y)));
    placementViewTransformChanged();
    pan->setTranslation(tk::Point(), superview);
    gestureRecognizerContinuing();
  }
  if (state == GestureState::Ended || state == GestureState::Cancelled) {
    m_panPending = false;
    gestureRecognizerFinished();
  }
}

void PlacementViewController::handlePinchGesture(tk::GestureRecognizer& recognizer) {
  if (m_placementView == nullptr) return;
  auto* pinch = dynamic_cast<tk::PinchGestureRecognizer*>(&recognizer);
  if (pinch == nullptr) return;
  const GestureState state = recognizer.state();
  if (state == GestureState::Began) {
    gestureRecognizerBegan();
    m_pinchPending = true;
  }
  if (state == GestureState::Began || state == GestureState::Changed) {
    const double next = m_currentScale * pinch->scale();
    const tk::Size b = m_placementView->bounds().size;
    const double w = b.width * next, h = b.height * next, limit = P();
    if (w > kMinimumSide && w < limit && h > kMinimumSide && h < limit) {
      m_currentScale = next;
      applyTransform(m_currentRotation, m_currentScale);
      pinch->setScale(1.0);
      gestureRecognizerContinuing();
    }
  }
  if (state == GestureState::Ended || state == GestureState::Cancelled) {
    m_pinchPending = false;
    gestureRecognizerFinished();
  }
}

void PlacementViewController::handleRotateGesture(tk::GestureRecognizer& recognizer) {
  if (m_placementView == nullptr) return;
  auto* rotate = dynamic_cast<tk::RotationGestureRecognizer*>(&recognizer);
  if (rotate == nullptr) return;
  const GestureState state = recognizer.state();
  const double turned = Clamp(m_currentRotation + rotate->rotation(), -kMaximumRotation, kMaximumRotation);
  if (state == GestureState::Began) {
    gestureRecognizerBegan();
    m_rotatePending = true;
  }
  if (state == GestureState::Began || state == GestureState::Changed) {
    applyTransform(turned, m_currentScale);
    gestureRecognizerContinuing();
  }
  if (state == GestureState::Ended || state == GestureState::Cancelled) {
    m_currentRotation = turned;
    applyTransform(m_currentRotation, m_currentScale);
    m_rotatePending = false;
    gestureRecognizerFinished();
  }
}

void PlacementViewController::handleHoverGesture(tk::GestureRecognizer& recognizer) {
  if (m_interactionView == nullptr) return;
  if (m_interactionView->handleHoverGesture(recognizer)) return;
  const tk::Point p = recognizer.locationInView(m_interactionView.get());
  const tk::EdgeInsets& e = m_interactionView->edgeInsets();
  const tk::Rect b = m_interactionView->bounds();
  const tk::Rect inset(b.origin.x + e.left, b.origin.y + e.top, b.size.width - e.left - e.right,
                       b.size.height - e.top - e.bottom);
  if (IsEnding(recognizer.state())) {
    tk::Cursor::arrow().set();
  } else {
    (inset.contains(p) && m_placementView != nullptr ? tk::Cursor::named("openHand") : tk::Cursor::arrow()).set();
  }
}

void PlacementViewController::handleLongPressGesture(tk::GestureRecognizer& recognizer) {
  if (m_interactionView == nullptr) return;
  if (m_interactionView->handleLongPressGesture(recognizer)) return;
  if (IsEnding(recognizer.state())) {
    tk::Cursor::named("openHand").set();
    return;
  }
  if (const MacSignatureInteractionView::HandleView* handle = m_interactionView->activeHandle()) {
    CursorUtility::cursorNamed(handle->cursorName()).set();
  } else {
    tk::Cursor::named("closedHand").set();
  }
}

// --- Corner resize ---

void PlacementViewController::resizeWillBegin() {
  g_resizeStartScale = m_currentScale;
  MacSignatureInteractionView* preview = g_resizePreview.get();
  if (preview != nullptr && m_interactionView != nullptr) {
    preview->setAlpha(m_interactionView->alpha());
    m_interactionView->setAlpha(0.0);
    view()->insertSubviewBelow(g_resizePreview, m_interactionView.get());
    placementViewTransformChanged(preview);
  }
  if (m_delegate != nullptr) m_delegate->placementViewControllerWillPlaceView(*this, m_placementView.get());
}

void PlacementViewController::applyResize(const tk::Rect& startFrame, const tk::Rect& newFrame) {
  if (m_placementView == nullptr) return;
  // The new frame in this controller's view; the centre follows it only while the signature is upright.
  const tk::Rect r = m_interactionView != nullptr ? m_interactionView->convertRect(newFrame, view().get()) : tk::Rect();
  const tk::Point center = m_currentRotation == 0.0
                               ? tk::Point(r.origin.x + r.size.width / 2.0, r.origin.y + r.size.height / 2.0)
                               : m_placementView->center();
  if (startFrame.size.width > 0.0) m_currentScale = g_resizeStartScale * r.size.width / startFrame.size.width;
  m_placementView->setCenter(fitToBounds(m_placementView.get(), center));
  m_placementView->setTransform(RotationThenScale(m_currentRotation, m_currentScale));
}

void PlacementViewController::resize(const tk::Rect& startFrame, const tk::Rect& newFrame) {
  applyResize(startFrame, newFrame);
  placementViewTransformChanged(g_resizePreview.get());
  if (m_delegate != nullptr) m_delegate->placementViewControllerIsPlacingView(*this, m_placementView.get());
}

void PlacementViewController::resizeWillFinish(const tk::Rect& startFrame, const tk::Rect& newFrame) {
  applyResize(startFrame, newFrame);
  MacSignatureInteractionView* preview = g_resizePreview.get();
  if (preview != nullptr && m_interactionView != nullptr) {
    m_interactionView->setAlpha(preview->alpha());
    preview->removeFromSuperview();
  }
  placementViewTransformChanged();
  if (m_delegate != nullptr) m_delegate->placementViewControllerDidPlaceView(*this, m_placementView.get());
}
