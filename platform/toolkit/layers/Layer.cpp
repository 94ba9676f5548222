#include "platform/toolkit/layers/Layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "foundation/CLog.h"
#include "platform/toolkit/animation/Transaction.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/Assign.h"
#include "platform/toolkit/values/ChildOrder.h"
#include "platform/toolkit/values/Image.h"

namespace tk {

using QV::Foundation::CLog;

namespace {
int gRunningAnimations = 0;
}  // namespace

struct Layer::Running {
  std::string key;
  AnimationPtr animation;
  double begin = 0.0;
  Clock::EventId startEvent = 0;
  Clock::EventId endEvent = 0;
  bool stopped = false;
};

void LayerDelegate::drawLayer(Layer&, QPainter&) {}
void LayerDelegate::layoutSublayersOfLayer(Layer&) {}
bool LayerDelegate::actionForLayer(Layer&, const std::string&, AnimationPtr&) { return false; }

Layer::Layer() = default;

Layer::~Layer() {
  for (const LayerPtr& sublayer : m_sublayers) sublayer->m_superlayer = nullptr;
  // Animations that never got to end report it later, outside this destructor.
  Clock& clock = Clock::shared();
  for (const auto& running : m_animations) {
    if (running->stopped) continue;
    running->stopped = true;
    --gRunningAnimations;
    if (running->startEvent) clock.cancel(running->startEvent);
    if (running->endEvent) clock.cancel(running->endEvent);
    AnimationPtr animation = running->animation;
    MainQueue::async([animation] {
      if (animation->onStop) animation->onStop(false);
      for (const auto& group : animation->completionGroups) group->leave(false);
    });
  }
}

LayerPtr Layer::make() { return std::make_shared<Layer>(); }

// --- Values and actions ---

void Layer::changeValue(const std::string& key, const AnimValue& value) {
  AnimValue old;
  const bool hadValue = m_model.get(key, old);
  if (hadValue && old == value) return;
  AnimationPtr action;
  actionForKey(key, action);
  if (!m_model.set(key, value)) {
    CLog::Format("Layer: a value of the wrong kind for \"%s\" was ignored", key.c_str());
    return;
  }
  if (hadValue) didChangeGeometry(key, old);
  didChangeValue(key);
  if (action && hadValue) {
    if (auto basic = std::dynamic_pointer_cast<BasicAnimation>(action)) {
      if (!basic->keyPath.size()) basic->keyPath = key;
      if (!basic->fromValue && !basic->byValue) basic->fromValue = old;
      if (!basic->toValue && !basic->byValue) basic->toValue = value;
    }
    addAnimation(action, key);
  }
  requestDisplay();
}

bool Layer::actionForKey(const std::string& key, AnimationPtr& action) {
  action = nullptr;
  if (m_delegate && m_delegate->actionForLayer(*this, key, action)) return action != nullptr;
  if (Transaction::disableActions() || !LayerState::isStandardKey(key) || !m_presented || !isAttachedToWindow())
    return false;
  auto implicit = BasicAnimation::make(key);
  implicit->duration = Transaction::animationDuration();
  implicit->timingFunction = Transaction::animationTimingFunction();
  // An implicit animation starts where the layer is seen now, so a change in mid-flight does not jump.
  AnimValue shown;
  if (presentationValue(key, shown)) implicit->fromValue = shown;
  action = implicit;
  return true;
}

void Layer::didChangeGeometry(const std::string& key, const AnimValue& old) {
  if (key != "bounds" && key != "bounds.size") return;
  Size oldSize;
  if (auto r = std::get_if<Rect>(&old))
    oldSize = r->size;
  else if (auto s = std::get_if<Size>(&old))
    oldSize = *s;
  if (oldSize == m_model.bounds.size) return;
  setNeedsLayout();
  if (m_needsDisplayOnBoundsChange) setNeedsDisplay();
}

void Layer::setValue(const std::string& keyPath, const AnimValue& value) {
  if (keyPath.empty()) {
    CLog::Line("Layer: a value without a key path was ignored");
    return;
  }
  changeValue(keyPath, value);
}

void Layer::setBounds(const Rect& bounds) { changeValue("bounds", bounds); }
void Layer::setPosition(const Point& position) { changeValue("position", position); }
void Layer::setAnchorPoint(const Point& anchorPoint) { changeValue("anchorPoint", anchorPoint); }
void Layer::setTransform(const Transform3D& transform) { changeValue("transform", transform); }
void Layer::setAffineTransform(const AffineTransform& t) { changeValue("transform", Transform3D::fromAffine(t)); }
void Layer::setOpacity(double opacity) { changeValue("opacity", opacity); }
void Layer::setBackgroundColor(const Color& color) { changeValue("backgroundColor", color); }
void Layer::setCornerRadius(double radius) { changeValue("cornerRadius", radius); }
void Layer::setBorderWidth(double width) { changeValue("borderWidth", width); }
void Layer::setBorderColor(const Color& color) { changeValue("borderColor", color); }
void Layer::setShadowColor(const Color& color) { changeValue("shadowColor", color); }
void Layer::setShadowOpacity(double opacity) { changeValue("shadowOpacity", opacity); }
void Layer::setShadowOffset(const Size& offset) { changeValue("shadowOffset", offset); }
void Layer::setShadowRadius(double radius) { changeValue("shadowRadius", radius); }

void Layer::didChangeValue(const std::string&) {}

void Layer::setContentsScale(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) {
    CLog::Line("Layer: a contents scale must be positive");
    return;
  }
  if (scale == m_contentsScale) return;
  m_contentsScale = scale;
  didChangeValue("contentsScale");
  requestDisplay();
}

void Layer::setHidden(bool hidden) {
  if (assignChanged(m_hidden, hidden)) requestDisplay();
}

void Layer::setShadowPath(std::shared_ptr<const QPainterPath> path) {
  m_shadowPath = std::move(path);
  requestDisplay();
}

void Layer::setMasksToBounds(bool masks) {
  if (assignChanged(m_masksToBounds, masks)) requestDisplay();
}

void Layer::setMask(LayerPtr mask) {
  if (mask.get() == this) {
    CLog::Line("Layer: a layer cannot be its own mask");
    return;
  }
  if (mask) mask->removeFromSuperlayer();
  m_mask = std::move(mask);
  requestDisplay();
}

void Layer::setContents(std::shared_ptr<Image> image) {
  if (assignChanged(m_contents, std::move(image))) requestDisplay();
}

void Layer::setContentsGravity(ContentsGravity gravity) {
  if (assignChanged(m_contentsGravity, gravity)) requestDisplay();
}

// --- Frame ---

Rect Layer::frame() const {
  const Rect& b = m_model.bounds;
  const Rect around(-m_model.anchorPoint.x * b.width(), -m_model.anchorPoint.y * b.height(), b.width(), b.height());
  const Rect box = m_model.transform.apply(around);
  if (box.isNull()) return box;
  return box.offsetBy(m_model.position.x, m_model.position.y);
}

void Layer::setFrame(const Rect& requested) {
  if (requested.isNull()) {
    CLog::Line("Layer: the null rectangle cannot be a frame");
    return;
  }
  const Rect frame = requested.standardized();
  Size size = frame.size;
  const Transform3D& t = m_model.transform;
  if (!t.isIdentity()) {
    // The box of a w × h rectangle under the plane part is (|a| w + |c| h) × (|b| w + |d| h).
    const double a = std::fabs(t.m11), b = std::fabs(t.m12), c = std::fabs(t.m21), d = std::fabs(t.m22);
    const double det = a * d - b * c;
    const double w = (d * frame.size.width - c * frame.size.height) / det;
    const double h = (a * frame.size.height - b * frame.size.width) / det;
    if (std::fabs(det) > 1e-12 && w >= -1e-9 && h >= -1e-9)
      size = Size(std::max(0.0, w), std::max(0.0, h));
    else
      size = m_model.bounds.size;
  }
  Rect bounds = m_model.bounds;
  bounds.size = size;
  const Rect around(-m_model.anchorPoint.x * size.width, -m_model.anchorPoint.y * size.height, size.width, size.height);
  const Rect box = t.apply(around);
  const Point position = box.isNull() ? Point(frame.midX(), frame.midY())
                                      : Point(frame.origin.x - box.origin.x, frame.origin.y - box.origin.y);
  changeValue("position", position);
  changeValue("bounds", bounds);
}

// --- Tree ---

bool Layer::isDescendantOf(const Layer* layer) const {
  for (const Layer* l = this; l != nullptr; l = l->m_superlayer)
    if (l == layer) return true;
  return false;
}

Layer* Layer::rootLayer() {
  Layer* l = this;
  while (l->m_superlayer != nullptr) l = l->m_superlayer;
  return l;
}

void Layer::attach(LayerPtr layer, std::size_t index) {
  if (!layer) {
    CLog::Line("Layer: a null sublayer was refused");
    return;
  }
  if (isDescendantOf(layer.get())) {
    CLog::Line("Layer: a layer cannot be added inside itself");
    return;
  }
  if (layer->m_superlayer == this) {
    // Moving within the same superlayer: the index counts without the layer.
    auto& list = m_sublayers;
    auto it = std::find(list.begin(), list.end(), layer);
    list.erase(it);
  } else {
    layer->removeFromSuperlayer();
  }
  index = std::min(index, m_sublayers.size());
  m_sublayers.insert(m_sublayers.begin() + static_cast<std::ptrdiff_t>(index), layer);
  layer->m_superlayer = this;
  setNeedsLayout();
  requestDisplay();
}

void Layer::addSublayer(LayerPtr layer) {
  const std::size_t end = m_sublayers.size();
  attach(std::move(layer), end);
}

void Layer::insertSublayer(LayerPtr layer, std::size_t index) { attach(std::move(layer), index); }

void Layer::insertSublayerBelow(LayerPtr layer, const Layer* sibling) {
  const std::optional<std::size_t> index = siblingInsertionIndex(m_sublayers, layer, sibling, false);
  attach(std::move(layer), index.value_or(0));
}

void Layer::insertSublayerAbove(LayerPtr layer, const Layer* sibling) {
  const std::optional<std::size_t> index = siblingInsertionIndex(m_sublayers, layer, sibling, true);
  attach(std::move(layer), index.value_or(m_sublayers.size()));
}

void Layer::replaceSublayer(const Layer* old, LayerPtr replacement) {
  const std::optional<std::size_t> index = childIndex(m_sublayers, old);
  if (!index) {
    CLog::Line("Layer: the layer to replace is not a sublayer");
    return;
  }
  LayerPtr keep = m_sublayers[*index];  // alive until the replacement is in
  keep->removeFromSuperlayer();
  attach(std::move(replacement), *index);
}

void Layer::removeFromSuperlayer() {
  Layer* super = m_superlayer;
  if (super == nullptr) return;
  // Keeps this layer alive until the call is over, whoever else owned it.
  auto& list = super->m_sublayers;
  auto it = std::find_if(list.begin(), list.end(), [&](const LayerPtr& l) { return l.get() == this; });
  if (it == list.end()) {
    m_superlayer = nullptr;
    return;
  }
  LayerPtr self = *it;
  super->requestDisplay();
  list.erase(it);
  m_superlayer = nullptr;
  super->setNeedsLayout();
}

void Layer::setTreeHost(LayerTreeHost* host) { m_treeHost = host; }

void Layer::markPresented() {
  m_presented = true;
  if (m_mask) m_mask->markPresented();
  for (const LayerPtr& sublayer : m_sublayers) sublayer->markPresented();
}

bool Layer::isAttachedToWindow() const {
  const Layer* l = this;
  while (l->m_superlayer != nullptr) l = l->m_superlayer;
  return l->m_treeHost != nullptr;
}

// --- Display and layout ---

void Layer::requestDisplay() {
  Layer* root = rootLayer();
  if (root->m_treeHost != nullptr) root->m_treeHost->layerTreeNeedsDisplay();
}

void Layer::setNeedsDisplay() {
  m_needsDisplay = true;
  requestDisplay();
}

void Layer::drawInContext(QPainter& painter) {
  if (m_delegate) m_delegate->drawLayer(*this, painter);
}

void Layer::drawContents(QPainter& painter, const LayerState& state, const TraitCollection&) {
  if (m_contents && !m_contents->isEmpty()) {
    const Rect& b = state.bounds;
    const Size image = m_contents->size();
    Rect target = b;
    using G = ContentsGravity;
    const G g = m_contentsGravity;
    if (g == G::ResizeAspect || g == G::ResizeAspectFill) {
      if (image.width > 0 && image.height > 0) {
        const double sx = b.width() / image.width, sy = b.height() / image.height;
        const double s = g == G::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        const Size fitted(image.width * s, image.height * s);
        target = Rect(b.midX() - fitted.width / 2, b.midY() - fitted.height / 2, fitted.width, fitted.height);
      }
    } else if (g != G::Resize) {
      double x = b.midX() - image.width / 2, y = b.midY() - image.height / 2;
      if (g == G::Left || g == G::TopLeft || g == G::BottomLeft) x = b.minX();
      if (g == G::Right || g == G::TopRight || g == G::BottomRight) x = b.maxX() - image.width;
      if (g == G::Top || g == G::TopLeft || g == G::TopRight) y = b.minY();
      if (g == G::Bottom || g == G::BottomLeft || g == G::BottomRight) y = b.maxY() - image.height;
      target = Rect(x, y, image.width, image.height);
    }
    painter.save();
    if (g == G::ResizeAspectFill) painter.setClipRect(b.toQt(), Qt::IntersectClip);
    m_contents->draw(painter, target);
    painter.restore();
  }
  drawInContext(painter);
  m_needsDisplay = false;
}

void Layer::setNeedsLayout() {
  m_needsLayout = true;
  requestDisplay();
}

void Layer::layoutIfNeeded() {
  Layer* top = this;
  while (top->m_superlayer != nullptr && top->m_superlayer->m_needsLayout) top = top->m_superlayer;
  // Depth first, each layer before its sublayers, so a layout sees its superlayer's final geometry.
  std::vector<LayerPtr> keep;
  std::vector<Layer*> stack{top};
  while (!stack.empty()) {
    Layer* layer = stack.back();
    stack.pop_back();
    if (layer->m_needsLayout) {
      layer->m_needsLayout = false;
      layer->layoutSublayers();
    }
    for (auto it = layer->m_sublayers.rbegin(); it != layer->m_sublayers.rend(); ++it) {
      keep.push_back(*it);
      stack.push_back(it->get());
    }
  }
}

void Layer::layoutSublayers() {
  if (m_delegate) m_delegate->layoutSublayersOfLayer(*this);
}

// --- Animations ---

int Layer::runningAnimationCount() { return gRunningAnimations; }

bool Layer::treeHasRunningAnimations() const {
  if (m_hidden) return false;
  for (const auto& running : m_animations)
    if (!running->stopped) return true;
  if (m_mask && m_mask->treeHasRunningAnimations()) return true;
  for (const LayerPtr& sublayer : m_sublayers)
    if (sublayer->treeHasRunningAnimations()) return true;
  return false;
}

void Layer::addAnimation(const AnimationPtr& animation, const std::string& key) {
  if (!animation) {
    CLog::Line("Layer: a null animation was refused");
    return;
  }
  auto running = std::make_shared<Running>();
  running->key = key;
  running->animation = animation->clone();
  // The copy keeps the groups of the original and joins the open transactions.
  for (const auto& group : Transaction::openCompletionGroups()) running->animation->completionGroups.push_back(group);
  for (const auto& group : running->animation->completionGroups) group->enter();
  Clock& clock = Clock::shared();
  const double now = clock.now();
  running->begin = animation->beginTime != 0.0 ? animation->beginTime : now;

  if (!key.empty()) {
    auto it = std::find_if(m_animations.begin(), m_animations.end(),
                           [&](const std::shared_ptr<Running>& r) { return r->key == key; });
    if (it != m_animations.end()) stopAnimation(*it, false, true);
  }
  m_animations.push_back(running);
  ++gRunningAnimations;

  std::weak_ptr<Running> weak = running;
  running->startEvent = clock.schedule(std::max(running->begin, now), [weak] {
    auto r = weak.lock();
    if (!r || r->stopped) return;
    r->startEvent = 0;
    if (r->animation->onStart) r->animation->onStart();
  });
  const double active = running->animation->activeDuration();
  if (std::isfinite(active)) {
    running->endEvent = clock.schedule(running->begin + active, [this, weak] {
      auto r = weak.lock();
      if (!r || r->stopped) return;
      r->endEvent = 0;
      stopAnimation(r, true, r->animation->removedOnCompletion);
    });
  }
  requestDisplay();
}

void Layer::stopAnimation(const std::shared_ptr<Running>& given, bool finished, bool remove) {
  // A copy: the caller may pass an element of m_animations itself, which the erase below would slide the
  // next animation into.
  const std::shared_ptr<Running> running = given;
  if (remove) {
    auto it = std::find(m_animations.begin(), m_animations.end(), running);
    if (it != m_animations.end()) m_animations.erase(it);
  }
  requestDisplay();
  if (running->stopped) return;
  running->stopped = true;
  --gRunningAnimations;
  Clock& clock = Clock::shared();
  if (running->startEvent) clock.cancel(running->startEvent);
  if (running->endEvent) clock.cancel(running->endEvent);
  running->startEvent = running->endEvent = 0;
  AnimationPtr animation = running->animation;
  auto report = [animation, finished] {
    if (animation->onStop) animation->onStop(finished);
    for (const auto& group : animation->completionGroups) group->leave(finished);
  };
  // An animation that ends on its own reports in its clock event; one cut short reports on a later
  // turn, never inside the call that removed or replaced it.
  if (finished)
    report();
  else
    MainQueue::async(report);
}

AnimationPtr Layer::animationForKey(const std::string& key) const {
  for (const auto& running : m_animations)
    if (running->key == key && !key.empty()) return running->animation;
  return nullptr;
}

void Layer::removeAnimation(const std::string& key) {
  if (key.empty()) return;
  auto it = std::find_if(m_animations.begin(), m_animations.end(),
                         [&](const std::shared_ptr<Running>& r) { return r->key == key; });
  if (it != m_animations.end()) stopAnimation(*it, false, true);
}

void Layer::removeAllAnimations() {
  std::vector<std::shared_ptr<Running>> all;
  all.swap(m_animations);
  for (const auto& running : all) stopAnimation(running, false, false);
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& running : m_animations)
    if (!running->key.empty()) keys.push_back(running->key);
  return keys;
}

LayerState Layer::presentation() const { return presentationAt(Clock::shared().now()); }

LayerState Layer::presentationAt(double time) const {
  LayerState state = m_model;
  for (const auto& running : m_animations) running->animation->apply(time - running->begin, state, m_model);
  return state;
}

bool Layer::presentationValue(const std::string& keyPath, AnimValue& value) const {
  if (m_animations.empty()) return m_model.get(keyPath, value);
  return presentation().get(keyPath, value);
}

// --- Coordinates ---

QTransform Layer::transformToSuperlayer(const LayerState& s) {
  const double ox = s.bounds.origin.x + s.anchorPoint.x * s.bounds.size.width;
  const double oy = s.bounds.origin.y + s.anchorPoint.y * s.bounds.size.height;
  QTransform result = QTransform::fromTranslate(-ox, -oy);
  if (!s.transform.isIdentity()) result *= s.transform.toQt();
  result *= QTransform::fromTranslate(s.position.x, s.position.y);
  return result;
}

QTransform Layer::transformToSuperlayer() const { return transformToSuperlayer(m_model); }

QTransform Layer::transformToRoot() const {
  QTransform result;
  for (const Layer* l = this; l->m_superlayer != nullptr; l = l->m_superlayer) result *= l->transformToSuperlayer();
  return result;
}

namespace {

Point mapPoint(const QTransform& t, const Point& p) { return Point::fromQt(t.map(p.toQt())); }

Rect mapRect(const QTransform& t, const Rect& r) {
  if (r.isNull()) return r;
  return Rect::fromQt(t.mapRect(r.toQt()));
}

// From a's coordinates to b's, through their common root (null b: the root).
QTransform between(const QTransform& aToRoot, const QTransform* bToRoot) {
  if (bToRoot == nullptr) return aToRoot;
  bool invertible = false;
  const QTransform rootToB = bToRoot->inverted(&invertible);
  if (!invertible) CLog::Line("Layer: conversion into a layer that cannot be inverted");
  return aToRoot * rootToB;
}

}  // namespace

QTransform Layer::transformTo(const Layer* layer) const {
  const QTransform other = layer ? layer->transformToRoot() : QTransform();
  return between(transformToRoot(), layer ? &other : nullptr);
}

QTransform Layer::transformFrom(const Layer* layer) const {
  const QTransform self = transformToRoot();
  const QTransform fromRoot = layer ? layer->transformToRoot() : QTransform();
  return between(fromRoot, &self);
}

Point Layer::convertPointTo(const Point& point, const Layer* layer) const { return mapPoint(transformTo(layer), point); }

Point Layer::convertPointFrom(const Point& point, const Layer* layer) const { return mapPoint(transformFrom(layer), point); }

Rect Layer::convertRectTo(const Rect& rect, const Layer* layer) const { return mapRect(transformTo(layer), rect); }

Rect Layer::convertRectFrom(const Rect& rect, const Layer* layer) const { return mapRect(transformFrom(layer), rect); }

bool Layer::containsPoint(const Point& point) const { return m_model.bounds.contains(point); }

Layer* Layer::hitTest(const Point& point) {
  if (m_hidden || m_model.opacity <= 0.0) return nullptr;
  bool invertible = false;
  const QTransform toSelf = transformToSuperlayer().inverted(&invertible);
  if (!invertible) return nullptr;
  const Point local = mapPoint(toSelf, point);
  if (!containsPoint(local)) return nullptr;
  for (auto it = m_sublayers.rbegin(); it != m_sublayers.rend(); ++it)
    if (Layer* hit = (*it)->hitTest(local)) return hit;
  return this;
}

}  // namespace tk
