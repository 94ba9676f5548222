#pragma once

// A layer: a rectangle of the screen with a background, a border, rounded corners, a shadow, an image
// (its contents) or drawn content, and sublayers, placed in its superlayer by its position, anchor point
// and 3-D transform. Main thread only.
//
// Geometry: the bounds are the layer's own coordinate space; the point anchorPoint (in units of the
// bounds size) sits at position in the superlayer, and the transform turns the layer about it. The frame
// is derived: the box around the transformed bounds in the superlayer. Setting the frame keeps the
// transform and chooses bounds size and position so that the box becomes the frame; where the transform
// makes that impossible (a turn by 45 degrees cannot give every box) the size stays and only the
// position moves.
//
// Model and presentation: setters change the model state at once. A change may start an action (an
// animation from the old value to the new one): a layer's delegate is asked first (views answer); a
// layer without an opinion from its delegate animates the standard properties implicitly, as the
// current transaction says, once it has been shown: it belongs to a window's layer tree and a window
// has drawn it (so a layer set up right after it was added appears at once, without flying in). The
// presentation state is the model with the running animations applied at the clock's time; it is what
// is drawn.
//
// Ownership: a layer owns its sublayers and its mask; the superlayer pointer does not own.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/animation/Animation.h"
#include "platform/toolkit/layers/LayerState.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/values/Object.h"

class QPainter;
class QPainterPath;
class QTransform;

namespace tk {

class Image;
class Layer;
using LayerPtr = std::shared_ptr<Layer>;
struct TraitCollection;

// What a layer asks of the object it draws for (a view, for its own layer).
class LayerDelegate {
public:
  virtual ~LayerDelegate() = default;
  // Draws the layer's content, in the layer's bounds coordinates.
  virtual void drawLayer(Layer& layer, QPainter& painter);
  virtual void layoutSublayersOfLayer(Layer& layer);
  // Decides the action for a change of key: true with an animation (or null: no action), false to let
  // the layer decide. Asked before the model value changes.
  virtual bool actionForLayer(Layer& layer, const std::string& key, AnimationPtr& action);
};

// Where a window's layer tree reports that it must be drawn again.
class LayerTreeHost {
public:
  virtual ~LayerTreeHost() = default;
  virtual void layerTreeNeedsDisplay() = 0;
};

class Layer : public Object {
public:
  enum class ContentsGravity {
    Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
    Resize, ResizeAspect, ResizeAspectFill
  };

  Layer();
  ~Layer() override;
  static LayerPtr make();

  // --- Geometry (model values) ---
  const Rect& bounds() const { return m_model.bounds; }
  void setBounds(const Rect& bounds);
  const Point& position() const { return m_model.position; }
  void setPosition(const Point& position);
  const Point& anchorPoint() const { return m_model.anchorPoint; }
  void setAnchorPoint(const Point& anchorPoint);
  Rect frame() const;
  void setFrame(const Rect& frame);
  const Transform3D& transform() const { return m_model.transform; }
  void setTransform(const Transform3D& transform);
  AffineTransform affineTransform() const { return m_model.transform.affine(); }
  void setAffineTransform(const AffineTransform& transform);

  // --- Appearance (model values) ---
  double opacity() const { return m_model.opacity; }
  void setOpacity(double opacity);
  bool isHidden() const { return m_hidden; }
  void setHidden(bool hidden);
  const Color& backgroundColor() const { return m_model.backgroundColor; }
  void setBackgroundColor(const Color& color);
  double cornerRadius() const { return m_model.cornerRadius; }
  void setCornerRadius(double radius);
  double borderWidth() const { return m_model.borderWidth; }
  void setBorderWidth(double width);
  const Color& borderColor() const { return m_model.borderColor; }
  void setBorderColor(const Color& color);
  const Color& shadowColor() const { return m_model.shadowColor; }
  void setShadowColor(const Color& color);
  double shadowOpacity() const { return m_model.shadowOpacity; }
  void setShadowOpacity(double opacity);
  const Size& shadowOffset() const { return m_model.shadowOffset; }
  void setShadowOffset(const Size& offset);
  double shadowRadius() const { return m_model.shadowRadius; }
  void setShadowRadius(double radius);
  // The shadow's shape in bounds coordinates; without one the shadow follows what the layer draws.
  const std::shared_ptr<const QPainterPath>& shadowPath() const { return m_shadowPath; }
  void setShadowPath(std::shared_ptr<const QPainterPath> path);
  bool masksToBounds() const { return m_masksToBounds; }
  void setMasksToBounds(bool masks);
  // A layer whose alpha (in this layer's bounds coordinates) cuts this layer and its sublayers.
  const LayerPtr& mask() const { return m_mask; }
  void setMask(LayerPtr mask);
  const std::shared_ptr<Image>& contents() const { return m_contents; }
  void setContents(std::shared_ptr<Image> image);
  ContentsGravity contentsGravity() const { return m_contentsGravity; }
  void setContentsGravity(ContentsGravity gravity);
  double contentsScale() const { return m_contentsScale; }
  void setContentsScale(double scale);
  bool isOpaque() const { return m_opaque; }
  void setOpaque(bool opaque) { m_opaque = opaque; }
  bool needsDisplayOnBoundsChange() const { return m_needsDisplayOnBoundsChange; }
  void setNeedsDisplayOnBoundsChange(bool value) { m_needsDisplayOnBoundsChange = value; }
  bool shouldRasterize() const { return m_shouldRasterize; }
  void setShouldRasterize(bool value) { m_shouldRasterize = value; }
  double rasterizationScale() const { return m_rasterizationScale; }
  void setRasterizationScale(double scale) { m_rasterizationScale = scale; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }

  // Any animatable value by key path (see LayerState), with the same actions as the setters.
  bool value(const std::string& keyPath, AnimValue& value) const { return m_model.get(keyPath, value); }
  void setValue(const std::string& keyPath, const AnimValue& value);
  const LayerState& model() const { return m_model; }

  // --- Tree ---
  Layer* superlayer() const { return m_superlayer; }
  const std::vector<LayerPtr>& sublayers() const { return m_sublayers; }
  // A layer that has a superlayer is taken out of it first. Adding a layer to itself or to one of its
  // own sublayers is refused with a log line.
  void addSublayer(LayerPtr layer);
  void insertSublayer(LayerPtr layer, std::size_t index);
  // Next to sibling; a sibling that is not a sublayer adds at the end (below: at the start).
  void insertSublayerBelow(LayerPtr layer, const Layer* sibling);
  void insertSublayerAbove(LayerPtr layer, const Layer* sibling);
  void replaceSublayer(const Layer* old, LayerPtr replacement);
  void removeFromSuperlayer();
  bool isDescendantOf(const Layer* layer) const;
  Layer* rootLayer();

  LayerDelegate* delegate() const { return m_delegate; }
  void setDelegate(LayerDelegate* delegate) { m_delegate = delegate; }

  // The root of a window's tree carries the window's host; layers below it are attached to a window.
  void setTreeHost(LayerTreeHost* host);
  bool isAttachedToWindow() const;
  // Set by the renderer for the layers of a tree it draws (hidden ones included): from then on changes
  // may animate implicitly.
  void markPresented();
  bool wasPresented() const { return m_presented; }

  // --- Display and layout ---
  void setNeedsDisplay();
  bool needsDisplay() const { return m_needsDisplay; }
  // Draws the layer's own content in bounds coordinates; by default asks the delegate.
  virtual void drawInContext(QPainter& painter);
  // What a layer paints between its background and its sublayers, in bounds coordinates: the contents
  // image placed by the gravity, then drawInContext. Subclasses with content of their own replace it.
  virtual void drawContents(QPainter& painter, const LayerState& presented, const TraitCollection& traits);
  void clearNeedsDisplay() { m_needsDisplay = false; }
  void setNeedsLayout();
  bool needsLayout() const { return m_needsLayout; }
  // Lays out from the highest superlayer that needs it down through the tree.
  void layoutIfNeeded();
  // By default asks the delegate.
  virtual void layoutSublayers();

  // --- Animations ---
  // Adds a copy under key, replacing (and stopping, unfinished) one under the same key; an empty key
  // never replaces. A null animation is refused with a log line.
  void addAnimation(const AnimationPtr& animation, const std::string& key = {});
  // The copy running under key (changing it does not change the running animation's course).
  AnimationPtr animationForKey(const std::string& key) const;
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  std::vector<std::string> animationKeys() const;
  bool hasAnimations() const { return !m_animations.empty(); }
  // The state as shown at the clock's current time, or at time.
  LayerState presentation() const;
  LayerState presentationAt(double time) const;
  bool presentationValue(const std::string& keyPath, AnimValue& value) const;
  // Animations that have not stopped yet, over all layers.
  static int runningAnimationCount();
  // Whether an animation that has not stopped yet runs on this layer or on one that is drawn with it (its
  // sublayers and masks, hidden ones and what they hold left out): while one does, its window keeps drawing.
  bool treeHasRunningAnimations() const;

  // --- Coordinates (model values) ---
  // The projective map from this layer's bounds coordinates to its superlayer's.
  QTransform transformToSuperlayer() const;
  static QTransform transformToSuperlayer(const LayerState& state);
  // Between this layer and another of the same tree (null: the tree's root).
  Point convertPointTo(const Point& point, const Layer* layer) const;
  Point convertPointFrom(const Point& point, const Layer* layer) const;
  Rect convertRectTo(const Rect& rect, const Layer* layer) const;
  Rect convertRectFrom(const Rect& rect, const Layer* layer) const;
  // In bounds coordinates.
  virtual bool containsPoint(const Point& point) const;
  // The deepest visible layer at point (superlayer coordinates), or null.
  Layer* hitTest(const Point& point);

protected:
  // Changes one model value and runs the change's action.
  void changeValue(const std::string& key, const AnimValue& value);
  // After a model value (key path, or "contentsScale") changed.
  virtual void didChangeValue(const std::string& key);
  // Asks the window (if any) to draw again.
  void requestDisplay();
  // Stores a value the layer's own drawing reads and asks to draw again (whether or not it changed).
  template <class T, class U>
  void setDrawnValue(T& property, U&& value) {
    property = std::forward<U>(value);
    requestDisplay();
  }

private:
  struct Running;

  bool actionForKey(const std::string& key, AnimationPtr& action);
  QTransform transformToRoot() const;
  // From this layer's coordinates to layer's (null: the root's), and from layer's to this one's.
  QTransform transformTo(const Layer* layer) const;
  QTransform transformFrom(const Layer* layer) const;
  void didChangeGeometry(const std::string& key, const AnimValue& old);
  void attach(LayerPtr layer, std::size_t index);
  void stopAnimation(const std::shared_ptr<Running>& running, bool finished, bool remove);

  LayerState m_model;
  bool m_hidden = false;
  bool m_masksToBounds = false;
  bool m_opaque = false;
  bool m_needsDisplayOnBoundsChange = false;
  bool m_shouldRasterize = false;
  bool m_needsDisplay = false;
  bool m_needsLayout = false;
  bool m_presented = false;
  double m_rasterizationScale = 1.0;
  double m_contentsScale = 1.0;
  ContentsGravity m_contentsGravity = ContentsGravity::Resize;
  std::shared_ptr<const QPainterPath> m_shadowPath;
  LayerPtr m_mask;
  std::shared_ptr<Image> m_contents;
  std::string m_name;

  Layer* m_superlayer = nullptr;
  std::vector<LayerPtr> m_sublayers;
  LayerDelegate* m_delegate = nullptr;
  LayerTreeHost* m_treeHost = nullptr;

  std::vector<std::shared_ptr<Running>> m_animations;
};

}  // namespace tk
