#pragma once

// The horizontal slider of the desktop side bars: a thin rounded track, a capsule knob with the desktop
// button shadow and a small round mark at the default value. The value is a unit value read from the
// knob's position (0 with the knob's centre half a knob width inside the left end, 1 at the right end);
// neither the value nor setValue clamps, so a value outside 0...1 puts the knob beyond the track.
//
// Input: a horizontal drag (a pan that starts within 50 degrees of the horizontal) moves the knob, held
// half a knob width inside the ends; a click on the track moves it there. A drag released with the knob
// within kDefaultZone of the mark springs onto the default value, and a click on the mark resets the
// value to the default, animated. Selection feedback ticks when a drag carries the knob into the default
// zone and when it reaches either end.
//
// Owners hear: valueBlock the value after every move (by the user or by setValue; setSliderPosition-
// WithValue is silent); valueWillChangeBlock false when an interaction begins and true, exactly once,
// when it is over (after the spring of a release on the mark, 0.1 s after a click, at the end of the
// reset animation of a click on the mark). valueString is the text of a value label: the owner's
// valueLabelBlock when set, else the percentage, empty at the default and at 0.
//
// The mark shows only while the knob is away from the default zone. The geometry and the value text are
// plain functions (SliderGeometry) so that they can be checked without a window. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit/input/GestureRecognizer.h"
#include "platform/toolkit/services/SelectionFeedbackGenerator.h"
#include "platform/toolkit/views/View.h"

class SliderView;
using SliderViewPtr = std::shared_ptr<SliderView>;

namespace SliderGeometry {

// Half the width of the zone around the mark's centre that counts as "on the default".
inline constexpr double kDefaultZone = 2.9;
// The steepest drag (degrees from the horizontal) that still starts the slider's pan.
inline constexpr double kMaximumPanAngle = 50.0;

// The unit value of a knob centred at knobCenterX on a track trackWidth wide with a knob knobWidth wide:
// (x − w / 2) / (W − w), exactly 1 with the knob at the right bound. Not clamped; 0 when the track is no
// wider than the knob.
double valueForKnobCenter(double knobCenterX, double trackWidth, double knobWidth);
// The knob centre for a value: w / 2 + v × (W − w). Not clamped.
double knobCenterForValue(double value, double trackWidth, double knobWidth);
// The mark's centre for the default value: v × (W − m) + m / 2, m the mark's width.
double markCenterForValue(double value, double trackWidth, double markWidth);
// Whether x lies in the default zone [C − 2.9, C + 2.9] of a mark centred at C.
bool isInDefaultZone(double x, double markCenterX);
// Where a drag at x puts the knob on a view boundWidth wide: held half a knob width inside either end.
double dragTarget(double x, double knobWidth, double boundWidth);
// Whether a pan with this velocity may start: |atan(vy / vx)| no more than 50 degrees.
bool isHorizontalEnough(double velocityX, double velocityY);
// Whether a move of the knob from knobCenterX to target with horizontal velocity velocityX enters the
// default zone of a mark at markCenterX (from the left while moving right, from the right otherwise).
bool entersDefaultZone(double velocityX, double knobCenterX, double target, double markCenterX);
// The value label's text without a block of the owner's: empty strictly within 0.01 of the default,
// else value × 100 rounded (single precision), empty when that is 0.
std::string valueText(double value, double defaultValue);

}  // namespace SliderGeometry

class SliderView : public tk::View, public tk::GestureRecognizerDelegate {
public:
  using ValueBlock = std::function<void(double value)>;
  using ValueWillChangeBlock = std::function<void(bool finished)>;
  using ValueLabelBlock = std::function<std::string(double value)>;

  static constexpr double kTrackHeight = 4.0;
  static constexpr double kTrackCornerRadius = 2.0;
  static constexpr double kKnobContainerSide = 20.0;
  // The modern look's sizes are the design sizes scaled by this factor.
  static constexpr double kSizeFactor = 0.5 * 1.2987012987;
  static constexpr double kSpringDuration = 0.3;
  static constexpr double kSnapDuration = 0.2;
  static constexpr double kClickEndDelay = 0.1;

  // condensed: the smaller sizes of a screen under 1000 points high; none asks MacAppAppearance.
  explicit SliderView(const tk::Rect& frame = tk::Rect(), std::optional<bool> condensed = std::nullopt);
  ~SliderView() override;
  static SliderViewPtr make(const tk::Rect& frame = tk::Rect(), std::optional<bool> condensed = std::nullopt);

  // --- Owners ---
  const ValueBlock& valueBlock() const { return m_valueBlock; }
  void setValueBlock(ValueBlock block) { m_valueBlock = std::move(block); }
  const ValueWillChangeBlock& valueWillChangeBlock() const { return m_valueWillChangeBlock; }
  void setValueWillChangeBlock(ValueWillChangeBlock block) { m_valueWillChangeBlock = std::move(block); }
  const ValueLabelBlock& valueLabelBlock() const { return m_valueLabelBlock; }
  void setValueLabelBlock(ValueLabelBlock block) { m_valueLabelBlock = std::move(block); }

  // --- Value ---
  double value() const;
  // Places the knob, then tells valueBlock.
  void setValue(double value);
  void setValue(double value, bool animated, tk::View::Completion completion = {});
  // Places the knob without telling anyone (owners showing a stored value).
  void setSliderPositionWithValue(double value);
  double defaultValue() const { return m_defaultValue; }
  // Moves the mark and recolours it.
  void setDefaultValue(double value);
  std::string valueString() const;

  // --- Look ---
  // Rebuilds the track in the colour (below the mark and the knob).
  void setSliderColor(const tk::Color& color);
  // None: MacAppAppearance::defaultSliderColor. Recolours the mark.
  const std::optional<tk::Color>& sliderTickColor() const { return m_sliderTickColor; }
  void setSliderTickColor(const std::optional<tk::Color>& color);
  bool isCondensed() const { return m_condensed; }

  // --- Gestures ---
  // Puts the slider's pan and click recognisers on view (the slider's own are removed first); a view with
  // a fully clear background gets white at alpha 0.001 so that it receives touches. Null is refused.
  void addGestureRecognizersToView(tk::View* view);
  bool gestureRecognizerIsDifferentView() const { return m_gestureRecognizerIsDifferentView; }
  const std::shared_ptr<tk::GestureRecognizer>& panGestureRecognizer() const { return m_pan; }
  const std::shared_ptr<tk::GestureRecognizer>& tapGestureRecognizer() const { return m_tap; }
  // Both the view's question and the delegate's: a pan begins only when horizontal enough.
  bool gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) override;

  // --- Parts (for owners and tests) ---
  const tk::SelectionFeedbackGeneratorPtr& feedbackGenerator() const { return m_feedbackGenerator; }
  const tk::ViewPtr& sliderBackgroundView() const { return m_sliderBackgroundView; }
  const tk::ViewPtr& sliderContentView() const { return m_sliderContentView; }
  const tk::ViewPtr& sliderView() const { return m_sliderView; }
  const tk::ViewPtr& knobView() const { return m_knobView; }
  const tk::ViewPtr& centerView() const { return m_centerView; }
  // The knob's width (w) and the mark's centre (C), in the track's coordinates.
  double sliderViewWidth() const;
  double centerViewCenterX() const;
  double centerViewAlpha() const { return 1.0; }

  void layoutSubviews() override;
  void traitCollectionDidChange(const tk::TraitCollection& previous) override;

private:
  void initialize();
  tk::ViewPtr sliderContentViewWithColor(const tk::Color& color) const;
  tk::Color colorForCenterView() const;
  void raiseValueBlock();
  void raiseValueWillChange(bool finished);
  void sliderViewPositionChanged(bool panning);
  void setKnobCenterX(double x);
  double knobCenterX() const;
  void handlePan(tk::GestureRecognizer& recognizer);
  void handleTap(tk::GestureRecognizer& recognizer);
  // The view the recognisers sit on.
  tk::View* gestureView() const;

  ValueBlock m_valueBlock;
  ValueWillChangeBlock m_valueWillChangeBlock;
  ValueLabelBlock m_valueLabelBlock;
  std::optional<tk::Color> m_sliderTickColor;
  double m_defaultValue = 0.5;
  bool m_condensed = false;
  bool m_gestureRecognizerIsDifferentView = false;
  tk::SelectionFeedbackGeneratorPtr m_feedbackGenerator;
  tk::ViewPtr m_sliderBackgroundView;
  tk::ViewPtr m_sliderContentView;
  tk::ViewPtr m_sliderView;
  tk::ViewPtr m_knobView;
  tk::ViewPtr m_centerView;
  std::shared_ptr<tk::GestureRecognizer> m_pan;
  std::shared_ptr<tk::GestureRecognizer> m_tap;
  std::weak_ptr<tk::View> m_gestureView;
};
