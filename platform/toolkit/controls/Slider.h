#pragma once

// A slider: a thumb that the user drags along a track to choose a value between a minimum and a maximum.
// Main thread.
//
// Values: the value stays within minimumValue...maximumValue; moving one end past the other moves the
// other end with it, and the value follows. Values that are not finite are refused with a log line.
// Setting the value from code sends nothing.
//
// Tracking: a touch must begin on the thumb (grown by kThumbTouchMargin); the thumb then follows the
// touch, keeping the point where it was grabbed under the finger. A continuous slider sends
// ValueChanged with each move that changes the value; one that is not continuous sends it once when
// the touch ends, if the value changed. The track left of the thumb shows the minimum track image (or
// the tint), the rest the maximum track image (or a light grey); images, thumb images included, are
// chosen per state with the fallback to the normal state's.

#include <memory>
#include <optional>

#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"

namespace tk {

class Slider;
using SliderPtr = std::shared_ptr<Slider>;

class Slider : public Control {
public:
  // How far around the thumb a touch still grabs it.
  static constexpr double kThumbTouchMargin = 10.0;
  // The plain thumb and track, and the height the slider likes.
  static constexpr double kDefaultThumbDiameter = 26.0;
  static constexpr double kDefaultTrackHeight = 4.0;
  static constexpr double kPreferredHeight = 31.0;
  // How long setValue(value, true) moves the thumb.
  static constexpr double kAnimationDuration = 0.25;

  explicit Slider(const Rect& frame = Rect());
  ~Slider() override;
  static SliderPtr make(const Rect& frame = Rect());

  // --- Values ---
  double value() const { return m_value; }
  void setValue(double value);
  void setValue(double value, bool animated);
  double minimumValue() const { return m_minimum; }
  void setMinimumValue(double value);
  double maximumValue() const { return m_maximum; }
  void setMaximumValue(double value);
  bool isContinuous() const { return m_continuous; }
  void setContinuous(bool continuous) { m_continuous = continuous; }

  // --- Appearance (null images and none colours: the plain look) ---
  void setThumbImage(ImagePtr image, unsigned state);
  ImagePtr thumbImageForState(unsigned state) const;
  void setMinimumTrackImage(ImagePtr image, unsigned state);
  ImagePtr minimumTrackImageForState(unsigned state) const;
  void setMaximumTrackImage(ImagePtr image, unsigned state);
  ImagePtr maximumTrackImageForState(unsigned state) const;
  ImagePtr currentThumbImage() const { return thumbImageForState(state()); }
  const std::optional<Color>& minimumTrackTintColor() const { return m_minimumTrackTint; }
  void setMinimumTrackTintColor(const std::optional<Color>& color);
  const std::optional<Color>& maximumTrackTintColor() const { return m_maximumTrackTint; }
  void setMaximumTrackTintColor(const std::optional<Color>& color);
  const std::optional<Color>& thumbTintColor() const { return m_thumbTint; }
  void setThumbTintColor(const std::optional<Color>& color);

  // --- Geometry ---
  virtual Rect trackRectForBounds(const Rect& bounds) const;
  virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const;
  // The current width (at least the thumb's) and the preferred height.
  Size sizeThatFits(const Size& size) const override;
  void layoutSubviews() override;

  // --- Tracking ---
  bool beginTracking(const Touch& touch, const Event* event) override;
  bool continueTracking(const Touch& touch, const Event* event) override;
  void endTracking(const Touch* touch, const Event* event) override;
  void cancelTracking(const Event* event) override;

protected:
  void stateDidChange() override;

private:
  Size thumbSize() const;
  double clamped(double value) const;
  // Takes both ends of the range (minimum <= maximum) and brings the value into it.
  void setLimits(double minimum, double maximum);
  // The value for a thumb centre at x.
  double valueForThumbCenter(double x) const;
  // Moves the thumb to the touch; true when the value changed.
  bool follow(const Touch& touch);
  void updateAppearance();

  double m_value = 0.0;
  double m_minimum = 0.0;
  double m_maximum = 1.0;
  bool m_continuous = true;
  PerState<ImagePtr> m_thumbImages;
  PerState<ImagePtr> m_minimumTrackImages;
  PerState<ImagePtr> m_maximumTrackImages;
  std::optional<Color> m_minimumTrackTint;
  std::optional<Color> m_maximumTrackTint;
  std::optional<Color> m_thumbTint;
  ImageViewPtr m_minimumTrack;
  ImageViewPtr m_maximumTrack;
  ImageViewPtr m_thumb;
  bool m_draggingThumb = false;
  double m_grabOffset = 0.0;
  double m_valueAtStart = 0.0;
};

}  // namespace tk
