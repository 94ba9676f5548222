#include "platform/toolkit/views/View.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/GestureArena.h"
#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/values/ChildOrder.h"
#include "platform/toolkit/views/Window.h"

namespace tk {

using QV::Foundation::CLog;

// --- Creation ---

View::View(const Rect& frame) : View(frame, Layer::make()) {}

View::View(const Rect& frame, LayerPtr layer) : m_layer(layer ? std::move(layer) : Layer::make()) {
  m_layer->setDelegate(this);
  // Made without animation: a view is born where it is.
  performWithoutAnimation([&] { m_layer->setFrame(frame); });
}

View::~View() {
  m_layer->setDelegate(nullptr);
  for (const auto& recognizer : m_gestureRecognizers) recognizer->m_view = nullptr;
  for (const ViewPtr& subview : m_subviews) subview->m_superview = nullptr;
}

ViewPtr View::make(const Rect& frame) { return std::make_shared<View>(frame); }

// --- Geometry ---

void View::setFrame(const Rect& frame) {
  if (frame.isNull()) {
    CLog::Line("View: the null rectangle cannot be a frame");
    return;
  }
  const Size old = bounds().size;
  m_layer->setFrame(frame);
  if (bounds().size != old) boundsSizeChanged(old);
}

void View::setBounds(const Rect& bounds) {
  if (bounds.isNull()) {
    CLog::Line("View: the null rectangle cannot be bounds");
    return;
  }
  const Size old = this->bounds().size;
  m_layer->setBounds(bounds);
  if (this->bounds().size != old) boundsSizeChanged(old);
}

void View::setCenter(const Point& center) { m_layer->setPosition(center); }

void View::setTransform(const AffineTransform& transform) { m_layer->setAffineTransform(transform); }

void View::setContentScaleFactor(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) {
    CLog::Line("View: a content scale factor must be positive");
    return;
  }
  if (scale == m_contentScaleFactor) return;
  m_contentScaleFactor = scale;
  m_layer->setContentsScale(scale);
  setNeedsDisplay();
}

EdgeInsets View::safeAreaInsets() const { return DesktopFacts::kSafeAreaInsets; }

void View::boundsSizeChanged(const Size& oldSize) {
  if (m_autoresizesSubviews) resizeSubviews(oldSize);
  setNeedsLayout();
  if (m_superview) m_superview->setNeedsLayout();
}

void View::resizeSubviews(const Size& oldSize) {
  for (const ViewPtr& subview : std::vector<ViewPtr>(m_subviews)) subview->resizeWithOldSuperviewSize(oldSize);
}

namespace {

// Shares a change of the superview's extent among the flexible parts of one axis (leading margin,
// size, trailing margin) in proportion to their current lengths, or evenly when they have none.
void distribute(double delta, bool flexLead, bool flexSize, bool flexTrail, double lead, double size,
                double trail, double& newLead, double& newSize) {
  newLead = lead;
  newSize = size;
  const int count = int(flexLead) + int(flexSize) + int(flexTrail);
  if (count == 0 || delta == 0.0) return;
  const double total = (flexLead ? lead : 0.0) + (flexSize ? size : 0.0) + (flexTrail ? trail : 0.0);
  auto share = [&](bool flexible, double length) {
    if (!flexible) return 0.0;
    if (std::fabs(total) > 1e-12) return delta * length / total;
    return delta / count;
  };
  newLead = lead + share(flexLead, lead);
  newSize = size + share(flexSize, size);
}

}  // namespace

void View::resizeWithOldSuperviewSize(const Size& oldSize) {
  const unsigned mask = m_autoresizingMask;
  if (mask == AutoresizingMask::None || m_superview == nullptr) return;
  const Size newSize = m_superview->bounds().size;
  const Rect f = frame();
  if (f.isNull()) return;
  double x, w, y, h;
  distribute(newSize.width - oldSize.width, mask & AutoresizingMask::FlexibleLeftMargin,
             mask & AutoresizingMask::FlexibleWidth, mask & AutoresizingMask::FlexibleRightMargin, f.minX(),
             f.width(), oldSize.width - f.maxX(), x, w);
  distribute(newSize.height - oldSize.height, mask & AutoresizingMask::FlexibleTopMargin,
             mask & AutoresizingMask::FlexibleHeight, mask & AutoresizingMask::FlexibleBottomMargin, f.minY(),
             f.height(), oldSize.height - f.maxY(), y, h);
  const Rect resized(x, y, std::max(0.0, w), std::max(0.0, h));
  if (resized != f) setFrame(resized);
}

// --- Appearance ---

void View::setAlpha(double alpha) { m_layer->setOpacity(std::isfinite(alpha) ? alpha : 1.0); }

void View::setHidden(bool hidden) { m_layer->setHidden(hidden); }

void View::setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }

void View::setBackgroundColor(const std::optional<Color>& color) {
  m_backgroundColor = color;
  applyBackgroundColor();
}

void View::applyBackgroundColor() {
  m_layer->setBackgroundColor(m_backgroundColor ? m_backgroundColor->resolved(traitCollection()) : Color::clear());
}

void View::setContentMode(ContentMode mode) {
  m_contentMode = mode;
  m_layer->setNeedsDisplayOnBoundsChange(mode == ContentMode::Redraw);
  using G = Layer::ContentsGravity;
  static constexpr G gravities[] = {G::Resize, G::ResizeAspect, G::ResizeAspectFill, G::Resize,  G::Center,
                                    G::Top,    G::Bottom,       G::Left,             G::Right,   G::TopLeft,
                                    G::TopRight, G::BottomLeft, G::BottomRight};
  const int index = static_cast<int>(mode);
  m_layer->setContentsGravity(index >= 0 && index <= 12 ? gravities[index] : G::Resize);
}

// --- Tree ---

Window* View::window() const {
  const View* top = this;
  while (top->m_superview != nullptr) top = top->m_superview;
  return dynamic_cast<Window*>(const_cast<View*>(top));
}

bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v != nullptr; v = v->m_superview)
    if (v == view) return true;
  return false;
}

View* View::viewWithTag(int tag) {
  if (m_tag == tag) return this;
  for (const ViewPtr& subview : m_subviews)
    if (View* found = subview->viewWithTag(tag)) return found;
  return nullptr;
}

View::TraitSnapshot View::snapshotTraits(View* root) {
  TraitSnapshot snapshot;
  std::vector<View*> stack{root};
  while (!stack.empty()) {
    View* view = stack.back();
    stack.pop_back();
    auto shared = view->sharedAs<View>();
    if (shared) snapshot.emplace_back(shared, view->traitCollection());
    for (const ViewPtr& subview : view->m_subviews) stack.push_back(subview.get());
  }
  return snapshot;
}

void View::notifyTraitChanges(const TraitSnapshot& before) {
  for (const auto& [view, previous] : before) {
    if (view->traitCollection() == previous) continue;
    TraitCollection::Scope scope(view->traitCollection());
    view->applyBackgroundColor();
    view->traitCollectionDidChange(previous);
    if (view->m_viewController) view->m_viewController->viewTraitsChanged(previous);
  }
}

void View::notifyWindowChange(Window* oldWindow, Window* newWindow, bool didMove) {
  if (oldWindow == newWindow) return;
  if (didMove)
    didMoveToWindow();
  else
    willMoveToWindow(newWindow);
  if (m_viewController) {
    if (didMove)
      m_viewController->viewDidMoveToWindow();
    else
      m_viewController->viewWillMoveToWindow(newWindow);
  }
  for (const ViewPtr& subview : std::vector<ViewPtr>(m_subviews)) subview->notifyWindowChange(oldWindow, newWindow, didMove);
}

void View::placeLayer(View* view) {
  // Below the layer of the next subview, or above everything when the view is the last: plain
  // sublayers stay where they are relative to the views around them.
  const auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const ViewPtr& v) { return v.get() == view; });
  if (it != m_subviews.end() && it + 1 != m_subviews.end())
    m_layer->insertSublayerBelow(view->m_layer, (*(it + 1))->m_layer.get());
  else
    m_layer->addSublayer(view->m_layer);
}

void View::attach(ViewPtr view, std::size_t index) {
  if (!view) {
    CLog::Line("View: a null subview was refused");
    return;
  }
  if (isDescendantOf(view.get())) {
    CLog::Line("View: a view cannot be added inside itself");
    return;
  }
  if (dynamic_cast<Window*>(view.get()) != nullptr) {
    CLog::Line("View: a window cannot be a subview");
    return;
  }
  Window* oldWindow = view->window();
  Window* newWindow = window();
  const TraitSnapshot before = snapshotTraits(view.get());
  const bool sameSuperview = view->m_superview == this;
  if (!sameSuperview) view->willMoveToSuperview(this);
  view->notifyWindowChange(oldWindow, newWindow, false);
  if (sameSuperview) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
    m_subviews.erase(it);
  } else if (View* old = view->m_superview) {
    old->willRemoveSubview(view.get());
    auto& list = old->m_subviews;
    list.erase(std::find(list.begin(), list.end(), view));
    old->setNeedsLayout();
  }
  index = std::min(index, m_subviews.size());
  m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
  view->m_superview = this;
  placeLayer(view.get());
  setNeedsLayout();
  view->setNeedsLayout();
  if (!sameSuperview) view->didMoveToSuperview();
  view->notifyWindowChange(oldWindow, newWindow, true);
  didAddSubview(view.get());
  notifyTraitChanges(before);
}

void View::addSubview(ViewPtr view) { attach(std::move(view), m_subviews.size()); }

void View::insertSubview(ViewPtr view, std::size_t index) { attach(std::move(view), index); }

void View::insertSubviewAbove(ViewPtr view, const View* sibling) {
  const std::optional<std::size_t> index = siblingInsertionIndex(m_subviews, view, sibling, true);
  attach(std::move(view), index.value_or(m_subviews.size()));
}

void View::insertSubviewBelow(ViewPtr view, const View* sibling) {
  const std::optional<std::size_t> index = siblingInsertionIndex(m_subviews, view, sibling, false);
  attach(std::move(view), index.value_or(m_subviews.size()));
}

void View::removeFromSuperview() {
  View* super = m_superview;
  if (super == nullptr) return;
  auto& list = super->m_subviews;
  auto it = std::find_if(list.begin(), list.end(), [&](const ViewPtr& v) { return v.get() == this; });
  if (it == list.end()) {
    m_superview = nullptr;
    return;
  }
  ViewPtr self = *it;  // alive until the call is over
  Window* oldWindow = window();
  const TraitSnapshot before = snapshotTraits(this);
  if (oldWindow) {
    Responder* first = oldWindow->firstResponder();
    if (auto view = dynamic_cast<View*>(first); view && view->isDescendantOf(this)) view->resignFirstResponder();
    // Gestures of the subtree cannot go on without a window.
    oldWindow->gestureArena().removeRecognizersIn(this);
  }
  willMoveToSuperview(nullptr);
  notifyWindowChange(oldWindow, nullptr, false);
  super->willRemoveSubview(this);
  it = std::find(list.begin(), list.end(), self);
  if (it != list.end()) list.erase(it);
  m_layer->removeFromSuperlayer();
  m_superview = nullptr;
  super->setNeedsLayout();
  didMoveToSuperview();
  notifyWindowChange(oldWindow, nullptr, true);
  notifyTraitChanges(before);
}

void View::reorderSubviewLayers() {
  // The places the subviews' layers hold among all sublayers, filled again in the subviews' order.
  std::vector<std::size_t> places;
  const auto& sublayers = m_layer->sublayers();
  for (std::size_t i = 0; i < sublayers.size(); ++i)
    for (const ViewPtr& subview : m_subviews)
      if (subview->m_layer == sublayers[i]) {
        places.push_back(i);
        break;
      }
  for (std::size_t k = 0; k < places.size() && k < m_subviews.size(); ++k)
    m_layer->insertSublayer(m_subviews[k]->m_layer, places[k]);
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const ViewPtr& v) { return v.get() == view; });
  if (it == m_subviews.end()) return;
  ViewPtr keep = *it;
  m_subviews.erase(it);
  m_subviews.push_back(keep);
  m_layer->addSublayer(keep->m_layer);
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const ViewPtr& v) { return v.get() == view; });
  if (it == m_subviews.end()) return;
  ViewPtr keep = *it;
  m_subviews.erase(it);
  m_subviews.insert(m_subviews.begin(), keep);
  m_layer->insertSublayer(keep->m_layer, 0);
}

void View::exchangeSubviews(std::size_t first, std::size_t second) {
  if (first >= m_subviews.size() || second >= m_subviews.size()) {
    CLog::Line("View: exchange of subviews outside the list refused");
    return;
  }
  if (first == second) return;
  std::swap(m_subviews[first], m_subviews[second]);
  reorderSubviewLayers();
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

// --- Layout ---

void View::setNeedsLayout() { m_layer->setNeedsLayout(); }

void View::layoutIfNeeded() { m_layer->layoutIfNeeded(); }

void View::layoutSubviews() {}

Size View::sizeThatFits(const Size&) const { return bounds().size; }

void View::sizeToFit() {
  const Size size = sizeThatFits(bounds().size);
  Rect b = bounds();
  b.size = size;
  setBounds(b);
}

void View::layoutSublayersOfLayer(Layer& layer) {
  if (&layer != m_layer.get()) return;
  TraitCollection::Scope scope(traitCollection());
  if (m_viewController) m_viewController->viewLayingOut(true);
  layoutSubviews();
  if (m_viewController) m_viewController->viewLayingOut(false);
}

// --- Drawing ---

void View::setNeedsDisplay() { m_layer->setNeedsDisplay(); }

void View::draw(QPainter&, const Rect&) {}

void View::drawLayer(Layer& layer, QPainter& painter) {
  if (&layer != m_layer.get()) return;
  draw(painter, bounds());
}

// --- Coordinates ---

Point View::convertPoint(const Point& point, const View* toView) const {
  return m_layer->convertPointTo(point, toView ? toView->m_layer.get() : nullptr);
}

Point View::convertPointFrom(const Point& point, const View* fromView) const {
  return m_layer->convertPointFrom(point, fromView ? fromView->m_layer.get() : nullptr);
}

Rect View::convertRect(const Rect& rect, const View* toView) const {
  return m_layer->convertRectTo(rect, toView ? toView->m_layer.get() : nullptr);
}

Rect View::convertRectFrom(const Rect& rect, const View* fromView) const {
  return m_layer->convertRectFrom(rect, fromView ? fromView->m_layer.get() : nullptr);
}

// --- Events ---

bool View::pointInside(const Point& point, const Event*) const { return bounds().contains(point); }

View* View::hitTest(const Point& point, const Event* event) {
  if (isHidden() || !m_userInteractionEnabled || alpha() < 0.01) return nullptr;
  if (!pointInside(point, event)) return nullptr;
  for (const ViewPtr& subview : std::vector<ViewPtr>(m_subviews.rbegin(), m_subviews.rend())) {
    const Point local = subview->convertPointFrom(point, this);
    View* hit = subview->hitTest(local, event);
    // A view that left the tree while it was asked (an overlay that goes away on the touch it takes)
    // takes nothing: only this copy of the list keeps it alive until the loop ends.
    if (hit != nullptr && hit->isDescendantOf(this)) return hit;
  }
  return this;
}

Responder* View::nextResponder() const {
  if (m_viewController) return m_viewController;
  return m_superview;
}

// --- Gesture recognisers ---

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) {
    CLog::Line("View: a null gesture recogniser was refused");
    return;
  }
  if (recognizer->m_view == this) return;
  if (View* old = recognizer->m_view) old->removeGestureRecognizer(recognizer.get());
  recognizer->m_view = this;
  m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
                         [&](const auto& r) { return r.get() == recognizer; });
  if (it == m_gestureRecognizers.end()) return;
  auto keep = *it;
  m_gestureRecognizers.erase(it);
  if (keep->m_arena != nullptr) keep->m_arena->remove(*keep);
  keep->m_view = nullptr;
}

bool View::gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }

bool View::overridesGestureRecognizer(const GestureRecognizer&) const { return false; }

bool View::becomeFirstResponder() {
  Window* w = window();
  if (!canBecomeFirstResponder() || w == nullptr) return false;
  return w->makeFirstResponder(this);
}

bool View::resignFirstResponder() {
  Window* w = window();
  if (w != nullptr && w->firstResponder() == this) w->makeFirstResponder(nullptr);
  return true;
}

bool View::isFirstResponder() const {
  Window* w = window();
  return w != nullptr && w->firstResponder() == this;
}

// --- Traits ---

TraitCollection View::traitCollection() const {
  Window* w = window();
  TraitCollection traits = w ? w->windowTraits() : TraitCollection();
  for (const View* v = this; v != nullptr; v = v->m_superview)
    if (v->m_overrideStyle != UserInterfaceStyle::Unspecified) {
      traits.userInterfaceStyle = v->m_overrideStyle;
      break;
    }
  traits.displayScale = w ? w->contentScaleFactor() : m_contentScaleFactor;
  return traits;
}

void View::setOverrideUserInterfaceStyle(UserInterfaceStyle style) {
  if (style == m_overrideStyle) return;
  const TraitSnapshot before = snapshotTraits(this);
  m_overrideStyle = style;
  notifyTraitChanges(before);
}

void View::traitCollectionDidChange(const TraitCollection&) {}

}  // namespace tk
