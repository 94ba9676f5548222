#pragma once

// A circular progress indicator: a disc in the circle colour, a wedge from the top of the disc (from
// the bottom when the drawing is mirrored, which it is by default) whose angle is the progress, optional
// round caps at the wedge's ends, and a hole punched in the middle so that a ring remains (a relative
// thickness of 1 leaves a pie). The progress animates smoothly (a full sweep takes one second), the
// whole view can spin as an indeterminate indicator, and an optional text display view in the hole
// shows a percentage or a caption. Long work (full-size export, movie painting) shows its progress with
// it. Main thread.
//
// Three classes work together: CircularProgressView (the settings), CircularProgressRenderView (a
// transparent subview over the bounds whose layer draws) and CircularProgressLayer (the layer, whose
// animatable "progress" is what is drawn). The view's own progress keeps the last value given,
// unclamped; the layer's is the value clamped to 0...1 and starts at 0, so a new indicator shows no
// wedge until its first change, although the view's progress starts at 0.5.
//
// Progress changes: a value whose clamped form the layer already has changes nothing and calls no
// completion. Otherwise the percentage label (when both labels are on) reads the clamped value × 100
// with no decimals; animated, the layer's progress runs from where it is seen now to the new value over
// |from − to| seconds, ease in and out, and the completion is called with true when it has run; not
// animated, the layer redraws and the completion is not called.
//
// Drawing (y down): r = min(w, h) / 2 about the centre; the drawn progress p stops just short of 1
// (0.99999988) so that the wedge never closes into a full turn. The wedge runs from the top (angle
// 3π/2) to 2πp − π/2 clockwise, or to 3π/2 − 2πp the other way; it is filled in the progress colour,
// or clipped over an angle gradient (the progress colour's own gradient colours, or the spectrum) that
// is made once and kept. Round caps are circles of diameter relativeThickness × r on the ring's middle
// line at both ends, in the wedge's paint. The hole, of radius r × (1 − relativeThickness), is cleared.

#include <QImage>
#include <QPainterPath>

#include <functional>
#include <memory>
#include <string>

#include "app/controls/TextDisplayView.h"
#include "app/utilities/EffectColor.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

class CircularProgressView;
class CircularProgressRenderView;
class CircularProgressLayer;
using CircularProgressViewPtr = std::shared_ptr<CircularProgressView>;
using CircularProgressRenderViewPtr = std::shared_ptr<CircularProgressRenderView>;
using CircularProgressLayerPtr = std::shared_ptr<CircularProgressLayer>;

// The arithmetic of the indicator, on plain values.
struct CircularProgressGeometry {
  // The largest progress drawn: the single-precision number just below 1.
  static constexpr double kLargestDrawnProgress = 0.99999988;
  // Angles are in radians in drawing coordinates (y down): 0 to the right, π/2 down, 3π/2 up.
  static constexpr double kStartAngle = 4.71238898038469;  // 3π/2

  static double clamped(double progress);
  // min(progress, kLargestDrawnProgress).
  static double drawnProgress(double layerProgress);
  static double endAngle(double drawnProgress, bool clockwise);
  static double radius(const tk::Size& size);
  static double holeRadius(const tk::Size& size, double relativeThickness);
  // The round caps (circles of diameter relativeThickness × r on the ring's middle line): at the top and
  // at the end angle.
  static tk::Rect startCapRect(const tk::Size& size, double relativeThickness);
  static tk::Rect endCapRect(const tk::Size& size, double relativeThickness, double endAngle);
  // The wedge: from the centre, along the circle from the start angle to the end angle, closed.
  static QPainterPath wedgePath(const tk::Size& size, double drawnProgress, bool clockwise);
  // The percentage label: the clamped value × 100 with no decimals ("43%" for 0.426).
  static std::string percentText(double progress);
  // Seconds an animated change takes: a full sweep takes one second.
  static double animationDuration(double from, double to);
};

class CircularProgressLayer : public tk::Layer {
public:
  static constexpr const char* kProgressKey = "progress";

  CircularProgressLayer();
  static CircularProgressLayerPtr make();

  // The view whose settings the layer draws with (not owned; set by the render view).
  CircularProgressView* view() const { return m_view; }
  void setView(CircularProgressView* view);
  // The model progress (0 until set).
  double progress() const;
  void setProgress(double progress);
  // The progress as seen now (while an animation runs, its value at the clock's time).
  double presentationProgress() const;
  // The cached angle gradient (made on the first gradient drawing, kept for the layer's life).
  const tk::ImagePtr& gradientImage() const { return m_gradientImage; }

  void drawContents(QPainter& painter, const tk::LayerState& presented, const tk::TraitCollection& traits) override;

private:
  CircularProgressView* m_view = nullptr;
  tk::ImagePtr m_gradientImage;
};

class CircularProgressRenderView : public tk::View {
public:
  explicit CircularProgressRenderView(const tk::Rect& frame = tk::Rect());
  static CircularProgressRenderViewPtr make(const tk::Rect& frame = tk::Rect());

  CircularProgressLayer& progressLayer() const;

  void willMoveToSuperview(tk::View* newSuperview) override;
  void didMoveToWindow() override;
};

class CircularProgressView : public tk::View {
public:
  using Completion = std::function<void(bool finished)>;

  static constexpr const char* kIndeterminateAnimationKey = "indeterminateAnimation";
  // One turn of the indeterminate spin, in seconds.
  static constexpr double kSpinPeriod = 2.0;
  static constexpr double kOrientationDuration = 0.2;
  static constexpr double kHeaderSize = 32.0;
  static constexpr double kDetailSize = 28.0;
  static constexpr double kLabelSpacing = 6.0;

  explicit CircularProgressView(const tk::Rect& frame = tk::Rect());
  ~CircularProgressView() override;
  static CircularProgressViewPtr make(const tk::Rect& frame = tk::Rect());

  // --- Settings (each redraws) ---
  bool roundedCorners() const { return m_roundedCorners; }
  void setRoundedCorners(bool rounded);
  bool clockwise() const { return m_clockwise; }
  void setClockwise(bool clockwise);
  bool inverted() const { return m_inverted; }
  void setInverted(bool inverted);
  bool useGradient() const { return m_useGradient; }
  void setUseGradient(bool use);
  // Set before the progress colour: lets a visual-effect progress colour become the background.
  bool useVisualEffect() const { return m_useVisualEffect; }
  void setUseVisualEffect(bool use) { m_useVisualEffect = use; }
  const tk::Color& circleColor() const { return m_circleColor; }
  void setCircleColor(const tk::Color& color);
  const EffectColor& progressColor() const { return m_progressColor; }
  void setProgressColor(const EffectColor& color);
  double relativeThickness() const { return m_relativeThickness; }
  // Clamped to 0...1 (a log line for a value outside).
  void setRelativeThickness(double thickness);
  // relativeThickness × min(width, height) / 2, and back.
  double thickness() const;
  void setThickness(double thickness);
  const tk::Color& textColor() const { return m_textColor; }
  void setTextColor(const tk::Color& color);

  // --- Progress ---
  double progress() const { return m_progress; }
  void setProgress(double progress) { setProgress(progress, false); }
  void setProgress(double progress, bool animated) { setProgress(progress, animated, {}); }
  void setProgress(double progress, bool animated, Completion completion);
  bool indeterminate() const { return m_indeterminate; }
  void setIndeterminate(bool indeterminate);
  bool showProgress() const { return m_showProgress; }
  // Shows or hides the drawing.
  void setShowProgress(bool show);

  // --- Text in the hole ---
  bool showLabel() const { return m_showLabel; }
  void setShowLabel(bool show);
  bool showProgressLabel() const { return m_showProgressLabel; }
  void setShowProgressLabel(bool show);
  // The detail line's text when the percentage is shown, the header's otherwise.
  void setDisplayText(const std::string& text);

  // --- Parts ---
  const CircularProgressRenderViewPtr& renderView() const { return m_renderView; }
  CircularProgressLayer& progressLayer() const { return m_renderView->progressLayer(); }
  // Null while showLabel is off.
  const TextDisplayViewPtr& textDisplayView() const { return m_textDisplayView; }

  // Turns the whole view by the orientation code's angle, over 0.2 s when animated; nothing on a
  // tablet-idiom device.
  void setOrientation(int orientation, bool animated);

  // What the drawing reads: the wedge's plain colour, and the gradient's colours (none: the spectrum)
  // when the wedge is painted with a gradient.
  bool drawsGradient() const;

private:
  void redraw();

  bool m_roundedCorners = false;
  bool m_clockwise = false;
  bool m_inverted = true;
  bool m_useGradient = false;
  bool m_useVisualEffect = false;
  bool m_showProgress = true;
  bool m_showLabel = false;
  bool m_showProgressLabel = false;
  bool m_indeterminate = false;
  tk::Color m_circleColor;
  EffectColor m_progressColor;
  double m_relativeThickness = 0.4;
  double m_progress = 0.0;
  tk::Color m_textColor;
  CircularProgressRenderViewPtr m_renderView;
  TextDisplayViewPtr m_textDisplayView;
};
