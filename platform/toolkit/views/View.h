#pragma once

// The view: the base of everything on screen. Main thread only.
//
// Creation and ownership: views are made with make() (or std::make_shared) and owned by their
// superview; a view owns its layer, which carries its geometry and appearance. Subclasses that need a
// layer of another class pass it to the protected constructor.
//
// Geometry: frame, bounds, center and transform are the layer's (see Layer for the frame under a
// transform). When the bounds size changes, the subviews are resized by their autoresizing masks (the
// toolkit's bit values) and the view and its superview need layout.
//
// Layout: setNeedsLayout marks, layoutIfNeeded lays out at once (from the highest superview that needs
// it), and a window lays out before it draws. layoutSubviews does nothing by default.
//
// Block animations (animate...): property changes made inside the block animate from their old value to
// the new one over the block's duration; the model values change at once. The completion runs once, when
// every animation the block (and any block inside it) made has stopped, with finished false if any was
// cut short; a block that changes nothing completes on the next main-queue turn with finished true. A
// block inside another takes the outer block's duration and curve unless its options override them.
// Outside a block, changing a view never animates.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/toolkit/input/Responder.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/TraitCollection.h"

class QPainter;

namespace tk {

class GestureRecognizer;
class View;
class ViewController;
class Window;
using ViewPtr = std::shared_ptr<View>;

// The toolkit's autoresizing bits.
struct AutoresizingMask {
  static constexpr unsigned None = 0;
  static constexpr unsigned FlexibleLeftMargin = 1u << 0;
  static constexpr unsigned FlexibleWidth = 1u << 1;
  static constexpr unsigned FlexibleRightMargin = 1u << 2;
  static constexpr unsigned FlexibleTopMargin = 1u << 3;
  static constexpr unsigned FlexibleHeight = 1u << 4;
  static constexpr unsigned FlexibleBottomMargin = 1u << 5;
};

// The toolkit's content modes.
enum class ContentMode {
  ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2, Redraw = 3, Center = 4, Top = 5, Bottom = 6,
  Left = 7, Right = 8, TopLeft = 9, TopRight = 10, BottomLeft = 11, BottomRight = 12
};

// The toolkit's options of block animations.
struct AnimationOptions {
  static constexpr unsigned LayoutSubviews = 1u << 0;
  static constexpr unsigned AllowUserInteraction = 1u << 1;
  static constexpr unsigned BeginFromCurrentState = 1u << 2;
  static constexpr unsigned Repeat = 1u << 3;
  static constexpr unsigned Autoreverse = 1u << 4;
  static constexpr unsigned OverrideInheritedDuration = 1u << 5;
  static constexpr unsigned OverrideInheritedCurve = 1u << 6;
  static constexpr unsigned AllowAnimatedContent = 1u << 7;
  static constexpr unsigned ShowHideTransitionViews = 1u << 8;
  static constexpr unsigned OverrideInheritedOptions = 1u << 9;
  static constexpr unsigned CurveEaseInOut = 0u << 16;
  static constexpr unsigned CurveEaseIn = 1u << 16;
  static constexpr unsigned CurveEaseOut = 2u << 16;
  static constexpr unsigned CurveLinear = 3u << 16;
  static constexpr unsigned TransitionNone = 0u << 20;
  static constexpr unsigned TransitionFlipFromLeft = 1u << 20;
  static constexpr unsigned TransitionFlipFromRight = 2u << 20;
  static constexpr unsigned TransitionCurlUp = 3u << 20;
  static constexpr unsigned TransitionCurlDown = 4u << 20;
  static constexpr unsigned TransitionCrossDissolve = 5u << 20;
  static constexpr unsigned TransitionFlipFromTop = 6u << 20;
  static constexpr unsigned TransitionFlipFromBottom = 7u << 20;
};

class View : public Responder, public LayerDelegate {
public:
  using Completion = std::function<void(bool finished)>;

  // --- Creation ---
  explicit View(const Rect& frame = Rect());
  ~View() override;
  static ViewPtr make(const Rect& frame = Rect());

  Layer& layer() const { return *m_layer; }
  const LayerPtr& layerPtr() const { return m_layer; }

  // The controller whose view this is, or null (ViewController sets it). It comes next in the responder
  // chain and hears of the view's layout, trait changes and moves into and out of windows.
  ViewController* viewController() const { return m_viewController; }

  // --- Geometry ---
  Rect frame() const { return m_layer->frame(); }
  void setFrame(const Rect& frame);
  Rect bounds() const { return m_layer->bounds(); }
  void setBounds(const Rect& bounds);
  Point center() const { return m_layer->position(); }
  void setCenter(const Point& center);
  AffineTransform transform() const { return m_layer->affineTransform(); }
  void setTransform(const AffineTransform& transform);
  double contentScaleFactor() const { return m_contentScaleFactor; }
  void setContentScaleFactor(double scale);
  // Zero on the desktop (DesktopFacts).
  EdgeInsets safeAreaInsets() const;

  // --- Appearance ---
  double alpha() const { return m_layer->opacity(); }
  void setAlpha(double alpha);
  bool isHidden() const { return m_layer->isHidden(); }
  void setHidden(bool hidden);
  bool clipsToBounds() const { return m_layer->masksToBounds(); }
  void setClipsToBounds(bool clips);
  // None: no background. A dynamic colour follows the view's traits.
  const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
  virtual void setBackgroundColor(const std::optional<Color>& color);
  bool isOpaque() const { return m_layer->isOpaque(); }
  void setOpaque(bool opaque) { m_layer->setOpaque(opaque); }
  int tag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }
  bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
  void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
  bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
  void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
  unsigned autoresizingMask() const { return m_autoresizingMask; }
  void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
  bool autoresizesSubviews() const { return m_autoresizesSubviews; }
  void setAutoresizesSubviews(bool value) { m_autoresizesSubviews = value; }
  ContentMode contentMode() const { return m_contentMode; }
  virtual void setContentMode(ContentMode mode);

  // --- Tree ---
  View* superview() const { return m_superview; }
  const std::vector<ViewPtr>& subviews() const { return m_subviews; }
  // The window at the top of the tree, or null.
  Window* window() const;
  // A view with a superview is taken out of it first; the view's layer goes with it. Adding a view to
  // itself, to one of its own subviews, or a null view is refused with a log line.
  void addSubview(ViewPtr view);
  void insertSubview(ViewPtr view, std::size_t index);
  // Next to sibling; a sibling that is not a subview adds at the end.
  void insertSubviewAbove(ViewPtr view, const View* sibling);
  void insertSubviewBelow(ViewPtr view, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void exchangeSubviews(std::size_t first, std::size_t second);
  bool isDescendantOf(const View* view) const;
  // This view or the first descendant (depth first) with the tag.
  View* viewWithTag(int tag);

  virtual void willMoveToSuperview(View* newSuperview);
  virtual void didMoveToSuperview();
  virtual void willMoveToWindow(Window* newWindow);
  virtual void didMoveToWindow();
  virtual void didAddSubview(View* subview);
  virtual void willRemoveSubview(View* subview);

  // --- Layout ---
  void setNeedsLayout();
  bool needsLayout() const { return m_layer->needsLayout(); }
  void layoutIfNeeded();
  virtual void layoutSubviews();
  // The size the view would like within size; by default its current size.
  virtual Size sizeThatFits(const Size& size) const;
  void sizeToFit();

  // --- Drawing ---
  void setNeedsDisplay();
  // Draws the view's content in its bounds coordinates; nothing by default.
  virtual void draw(QPainter& painter, const Rect& rect);

  // --- Coordinates (null: the window's) ---
  Point convertPoint(const Point& point, const View* toView) const;
  Point convertPointFrom(const Point& point, const View* fromView) const;
  Rect convertRect(const Rect& rect, const View* toView) const;
  Rect convertRectFrom(const Rect& rect, const View* fromView) const;

  // --- Events ---
  // The deepest view at point (this view's coordinates) that takes touches: not hidden, interaction
  // enabled, alpha at least 0.01 (a clear background still takes touches), point inside.
  virtual View* hitTest(const Point& point, const Event* event);
  virtual bool pointInside(const Point& point, const Event* event) const;
  Responder* nextResponder() const override;
  bool canBecomeFirstResponder() const override { return false; }

  // --- Gesture recognisers ---
  // The view owns its recognisers. Adding one that belongs to another view moves it; removing one that
  // is running cancels it.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
  // Asked before one of this view's recognisers begins; false makes it fail.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);
  // Asked of the views between a touch and a recogniser of one of their superviews: true keeps that
  // recogniser from acting (a control takes its own kind of gesture, a button's tap for one).
  virtual bool overridesGestureRecognizer(const GestureRecognizer& recognizer) const;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;

  // --- Traits ---
  TraitCollection traitCollection() const;
  // Unspecified follows the superview.
  UserInterfaceStyle overrideUserInterfaceStyle() const { return m_overrideStyle; }
  void setOverrideUserInterfaceStyle(UserInterfaceStyle style);
  virtual void traitCollectionDidChange(const TraitCollection& previous);

  // --- Block animations ---
  static void animate(double duration, std::function<void()> animations, Completion completion = {});
  static void animate(double duration, double delay, unsigned options, std::function<void()> animations,
                      Completion completion = {});
  // A damped spring (damping ratio, initial velocity in distances per second) that ends exactly at duration.
  static void animateSpring(double duration, double delay, double damping, double velocity, unsigned options,
                            std::function<void()> animations, Completion completion = {});
  static void performWithoutAnimation(const std::function<void()>& changes);
  static bool areAnimationsEnabled();
  static void setAnimationsEnabled(bool enabled);
  static bool isInAnimationBlock();

  // --- Keyframes and transitions ---
  // Keyframe animations: inside animations, addKeyframe(start, duration, changes) gives the changes a
  // span of the whole animation (start and duration as fractions of it). Every property that keyframes
  // change gets one keyframe track, from its value before the block through the value each keyframe
  // leaves, holding it between keyframes; changes made outside any keyframe span the whole animation.
  // The options are those of block animations (Repeat, Autoreverse, BeginFromCurrentState, the curve,
  // which paces the whole animation) plus a calculation mode below. The completion runs once, as for
  // block animations. addKeyframe outside a keyframe animation runs its changes at once (a log line).
  struct KeyframeAnimationOptions {
    static constexpr unsigned CalculationModeLinear = 0u << 10;
    static constexpr unsigned CalculationModeDiscrete = 1u << 10;
    static constexpr unsigned CalculationModePaced = 2u << 10;
    static constexpr unsigned CalculationModeCubic = 3u << 10;
    // Drawn as CalculationModeCubic.
    static constexpr unsigned CalculationModeCubicPaced = 4u << 10;
  };
  static void animateKeyframes(double duration, double delay, unsigned options, std::function<void()> animations,
                               Completion completion = {});
  static void addKeyframe(double relativeStartTime, double relativeDuration, const std::function<void()>& changes);
  // Transitions: the picture of view's subtree is taken, the changes run without animation (animated
  // with the transition's duration and curve under AllowAnimatedContent), and the picture gives way to
  // the new state over duration as the transition option says (LayerTransition: cross-dissolve, flips,
  // curls as a shaded wipe; no transition option just waits). The completion runs once, after duration
  // on the clock (finished false when another transition of the view replaced this one); with duration
  // 0, animations disabled or no view, the changes still run and the completion follows on the next
  // main-queue turn.
  static void transition(View* view, double duration, unsigned options, std::function<void()> animations,
                         Completion completion = {});

  // --- Layer delegate ---
  void drawLayer(Layer& layer, QPainter& painter) override;
  void layoutSublayersOfLayer(Layer& layer) override;
  bool actionForLayer(Layer& layer, const std::string& key, AnimationPtr& action) override;

protected:
  View(const Rect& frame, LayerPtr layer);

private:
  friend class Window;
  friend class ViewController;
  using TraitSnapshot = std::vector<std::pair<std::shared_ptr<View>, TraitCollection>>;
  // The traits of a subtree before a change, and the calls that follow it for every view whose traits
  // changed (dynamic colours are resolved again, then traitCollectionDidChange).
  static TraitSnapshot snapshotTraits(View* root);
  static void notifyTraitChanges(const TraitSnapshot& before);
  void reorderSubviewLayers();

  void boundsSizeChanged(const Size& oldSize);
  void resizeSubviews(const Size& oldSize);
  void resizeWithOldSuperviewSize(const Size& oldSize);
  void attach(ViewPtr view, std::size_t index);
  void placeLayer(View* view);
  void notifyWindowChange(Window* oldWindow, Window* newWindow, bool didMove);
  void applyBackgroundColor();

  LayerPtr m_layer;
  ViewController* m_viewController = nullptr;
  View* m_superview = nullptr;
  std::vector<ViewPtr> m_subviews;
  std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
  std::optional<Color> m_backgroundColor;
  double m_contentScaleFactor = 1.0;
  int m_tag = 0;
  bool m_userInteractionEnabled = true;
  bool m_multipleTouchEnabled = false;
  unsigned m_autoresizingMask = AutoresizingMask::None;
  bool m_autoresizesSubviews = true;
  ContentMode m_contentMode = ContentMode::ScaleToFill;
  UserInterfaceStyle m_overrideStyle = UserInterfaceStyle::Unspecified;
};

}  // namespace tk
