#pragma once

// A view whose layers move by different amounts when the device turns or the user drags, so that they
// seem to lie at different depths: a background container (moved least, and never so far that it
// uncovers an edge of the view), the other subviews (moved more the higher they lie) and a front view
// (moved a little the opposite way). Main thread.
//
// Device motion comes through a MotionSource, which the media subsystem provides where the hardware
// reports motion. The desktop has none (DesktopFacts): without a source, motion control only records
// the switch, no display link runs, and the view moves only when dragged or when its offset is set.
// With a source, motion control ticks once per screen refresh and turns the rotation rate into offset.
//
// addSubview here hides the view's own: called on a ParallaxView, it puts new subviews below the front
// view.

#include <memory>
#include <optional>

#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

class ParallaxView;
using ParallaxViewPtr = std::shared_ptr<ParallaxView>;

class ParallaxView : public tk::View {
public:
  // Radians per second about the device's x, y and z axes.
  struct RotationRate {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
  };

  // The device's motion, as the media subsystem reports it.
  class MotionSource {
  public:
    virtual ~MotionSource();
    virtual void startDeviceMotionUpdates() = 0;
    virtual void stopDeviceMotionUpdates() = 0;
    // None before the first update.
    virtual std::optional<RotationRate> rotationRate() const = 0;
  };

  static constexpr float kDefaultDistanceFactor = 2.0f;
  static constexpr float kDefaultFrontFactor = 20.0f;
  static constexpr float kRotationScale = 2.5f;
  static constexpr float kRotationThreshold = 0.1f;

  explicit ParallaxView(const tk::Rect& frame = tk::Rect());
  ~ParallaxView() override;
  static ParallaxViewPtr make(const tk::Rect& frame = tk::Rect());

  // --- Layers ---
  void setBackgroundView(tk::ViewPtr view, double parallaxScale = 1.0);
  // An image view of the image at its size, centred (content mode Center by default).
  void setBackgroundImage(const tk::ImagePtr& image);
  void setBackgroundImage(const tk::ImagePtr& image, const tk::Size& size, tk::ContentMode contentMode);
  // The container that holds the background, or null.
  tk::View* backgroundView() const { return m_backgroundView.get(); }
  void setFrontView(tk::ViewPtr view);
  tk::View* frontView() const { return m_frontView; }
  // Below the front view when there is one, else on top.
  void addSubview(tk::ViewPtr view);

  // --- Factors (negative values are taken as 0) ---
  float parallaxDistanceFactor() const { return m_distanceFactor; }
  void setParallaxDistanceFactor(float factor);
  float parallaxFrontFactor() const { return m_frontFactor; }
  void setParallaxFrontFactor(float factor);

  // --- Offset ---
  const tk::Point& contentOffset() const { return m_contentOffset; }
  // Moves the layers by the change from the stored offset, then stores it.
  void setContentOffset(const tk::Point& offset);
  // The offset a rotation rate leads to, from the current one, for the interface orientation.
  tk::Point contentOffsetWithRotationRate(const RotationRate& rate) const;
  tk::Point contentOffsetWithRotationRate(const RotationRate& rate, int interfaceOrientation) const;
  // What a drag by translation (this view's coordinates) does: y is turned, as the motion's is.
  void dragBy(const tk::Point& translation);

  // --- Motion and dragging ---
  void setMotionSource(std::shared_ptr<MotionSource> source);
  bool motionControl() const { return m_motionControl; }
  void setMotionControl(bool enabled);
  const tk::DisplayLinkPtr& displayLink() const { return m_displayLink; }
  // A pan recogniser that drags; off removes the view's first recogniser.
  void setPanningEnabled(bool enabled);

  void layoutSubviews() override;

private:
  void tick();

  float m_distanceFactor = kDefaultDistanceFactor;
  float m_frontFactor = kDefaultFrontFactor;
  tk::View* m_frontView = nullptr;
  tk::ViewPtr m_backgroundView;
  tk::DisplayLinkPtr m_displayLink;
  std::shared_ptr<MotionSource> m_motionSource;
  tk::Point m_contentOffset;
  bool m_motionControl = false;
};
