#pragma once

// The focus marks over the live camera picture: a point-focus indicator (where the user focused, with the
// exposure scale at its side) and an auto-focus indicator (while the camera refocuses on the centre by
// itself). They are animated in (0.2 s from twice their size, then pulsing between opacity 1 and 0.4 every
// 0.15 s), dimmed (the point indicator: alpha 0.5, no pulse, 1.5 s after the last exposure change) and out
// (0.2 s). An indicator is active while it has a superview.
//
// The indicators' artwork and size come with the screen (the constructor takes them); without them the
// controller draws plain square frames of its own. Main thread; the delayed dimming is an event on the
// toolkit clock, replaced by each undimming.

#include <memory>

#include "app/controls/ExposureView.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/views/ImageView.h"

class FocusViewController;
using FocusViewControllerPtr = std::shared_ptr<FocusViewController>;

class FocusViewController : public tk::ViewController {
public:
  static constexpr double kPresentDuration = 0.2;
  static constexpr double kPulseOpacity = 0.4;
  static constexpr double kPulseDuration = 0.15;
  static constexpr double kDismissDuration = 0.2;
  static constexpr double kDimmedAlpha = 0.5;
  static constexpr double kDimDuration = 0.2;
  static constexpr double kBrightHold = 1.5;
  static constexpr double kExposureViewGap = 4.0;
  static constexpr const char* kPulseAnimationKey = "pulse";
  // The sides of the indicators drawn when the screen gives none.
  static constexpr double kPointFocusSide = 80.0;
  static constexpr double kAutoFocusSide = 120.0;

  // Whether the point indicator carries the exposure scale (asked once per run).
  static bool useExposureAdjustment();

  explicit FocusViewController(tk::ImageViewPtr pointFocusView = nullptr, tk::ImageViewPtr autoFocusView = nullptr);
  ~FocusViewController() override;

  void viewDidLoad() override;

  const tk::ImageViewPtr& pointFocusView() const { return m_pointFocusView; }
  const tk::ImageViewPtr& autoFocusView() const { return m_autoFocusView; }
  const ExposureViewPtr& exposureView() const { return m_exposureView; }

  void presentPointFocusView(const tk::Point& point);
  void presentAutoFocusView(const tk::Point& point);
  void dismissPointFocusView();
  void dismissFocusView() { dismissFocusView(true); }
  void dismissFocusView(bool animated);
  bool isFocusViewActive() const { return isPointFocusViewActive() || isAutoFocusViewActive(); }
  bool isPointFocusViewActive() const { return m_pointFocusView->superview() != nullptr; }
  bool isAutoFocusViewActive() const { return m_autoFocusView->superview() != nullptr; }
  void dimPointFocusView();
  void undimPointFocusView();
  // Whether a dimming is waiting (after an undimming).
  bool isDimmingScheduled() const { return m_dimEvent.isPending(); }

  void setExposureViewMidpointValue(double midpoint);
  void setExposureViewValue(double value);
  void resetExposureViewMidpointAndValue();

  void animatePresentFocusView(const tk::ViewPtr& focusView, const tk::Point& point);
  void animateDismissFocusView(const tk::ViewPtr& focusView, bool animated);
  void setExposureViewFrameIsAtRight(bool atRight);

private:
  tk::ImageViewPtr m_pointFocusView;
  tk::ImageViewPtr m_autoFocusView;
  ExposureViewPtr m_exposureView;
  tk::ScheduledEvent m_dimEvent;
};
