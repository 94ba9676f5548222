#pragma once

// What the desktop crop side bar drives of the crop screen: its actions (aspect choice, quarter turn,
// reset, cancel, apply), whether the picture is or was cropped, and the crop view's relative zoom and
// rotation offset. The crop screen implements it; the side bar only ever reaches the screen through the
// callbacks that connectCropSideBar installs. The screen posts kStateNotification (object: the screen)
// after it appeared and on every change of its crop view. Main thread.

#include <memory>

#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/views/View.h"

class CropScreenControls {
public:
  static constexpr const char* kStateNotification = "kCropViewControllerStateNotification";

  virtual ~CropScreenControls() = default;

  // Offers the aspect ratios as a sheet anchored to the view.
  virtual void aspect(tk::View* anchor) = 0;
  // The same choices as a menu.
  virtual tk::MenuPtr aspectMenu() = 0;
  // A quarter turn clockwise.
  virtual void rotate() = 0;
  virtual void reset() = 0;
  virtual void cancel() = 0;
  // Accepts the crop.
  virtual void done() = 0;

  virtual bool isCropped() const = 0;
  // Whether the picture had a crop when cropping began.
  virtual bool wasCropped() const = 0;
  virtual bool isAnimatingPresentation() const = 0;

  // The crop view's zoom between its smallest (0) and largest (1) scale; set without animation.
  virtual double relativeZoomScale() const = 0;
  virtual void setRelativeZoomScale(double scale) = 0;
  // Radians, within -pi/4...+pi/4, positive clockwise.
  virtual double rotationOffsetAngle() const = 0;
  virtual void setRotationOffsetAngle(double angle) = 0;
};
