#pragma once

// What the editing screen asks of the adjustments layer's gesture side: the adjustment being changed,
// the adjustments controller that turns a gesture on the painting into changes of that adjustment, the
// gesture controller that watches the painting for such gestures, and the adjustments view controller
// that draws the stroke feedback. Each is a small interface (AdjustmentGestureLayer.h has the real
// classes, tests have fakes); the screen is the delegate of both controllers and works without any of
// them (it then skips what it would have asked). Main thread.
//
// The flow of one canvas gesture: the gesture controller tells the screen (its delegate) of each phase;
// the screen passes the phase on to the adjustments controller, which changes the adjustment's value and
// tells the screen (its delegate) of the value and of the phase, so that the screen can record the undo
// states around the gesture and refresh the title.

#include <memory>
#include <string>

#include "app/utilities/EditType.h"
#include "platform/toolkit/values/Geometry.h"

namespace tk {
class View;
}

// How changes of an adjustment are drawn.
struct PigmoraEditAdjustmentViewAttributes {
  // The painting switches to its fast drawing while a gesture changes the adjustment.
  bool shouldUseFastDrawing = false;
  // A change is redrawn from the cached intermediate layers.
  bool shouldUseCachedTexture = true;
  // A change is drawn while the gesture goes on, not only at its end.
  bool shouldUpdateInRealtime = false;
  // 1: only the fine layer is rebuilt; 0: the whole cached painting.
  int cachedTextureUse = 0;
};

// One adjustment as a gesture changes it.
class PigmoraEditAdjustment {
public:
  virtual ~PigmoraEditAdjustment() = default;
  // The value as the title shows it (for example "+12"), and the default value in the same words.
  virtual std::string adjustmentValueString() const = 0;
  virtual std::string adjustmentDefaultValueString() const = 0;
  virtual PigmoraEditAdjustmentViewAttributes adjustmentViewAttributes() const = 0;
  // Sets the adjustment back to its default value (nothing is drawn).
  virtual void applyDefaultAdjustmentValue() = 0;
};

class PigmoraEditAdjustmentsController;
class PigmoraEditGestureController;

// What the adjustments controller tells the screen.
class PigmoraEditAdjustmentsControllerDelegate {
public:
  virtual ~PigmoraEditAdjustmentsControllerDelegate() = default;
  virtual void adjustmentsControllerAdjustmentValueChanged(PigmoraEditAdjustmentsController& controller,
                                                           double value) = 0;
  // The controller changes another adjustment, or none (null).
  virtual void adjustmentsControllerAdjustmentChanged(PigmoraEditAdjustmentsController& controller,
                                                      PigmoraEditAdjustment* adjustment) = 0;
  virtual void adjustmentsControllerGestureWillBegin(PigmoraEditAdjustmentsController& controller,
                                                     const tk::Point& point) = 0;
  virtual void adjustmentsControllerGestureValueChanged(PigmoraEditAdjustmentsController& controller,
                                                        const tk::Point& point, const tk::Point& velocity) = 0;
  virtual void adjustmentsControllerGestureWillFinish(PigmoraEditAdjustmentsController& controller,
                                                      const tk::Point& point, const tk::Point& velocity) = 0;
};

// Turns gestures on the painting into changes of its current adjustment.
class PigmoraEditAdjustmentsController {
public:
  virtual ~PigmoraEditAdjustmentsController() = default;
  // The adjustment being changed, or null.
  virtual PigmoraEditAdjustment* adjustment() const = 0;
  // Null: no adjustment. The controller tells its delegate of the change.
  virtual void setAdjustment(std::shared_ptr<PigmoraEditAdjustment> adjustment) = 0;
  // The current adjustment's name as the title shows it; empty without an adjustment.
  virtual std::string adjustmentName() const = 0;
  virtual void setAdjustmentsEnabled(bool enabled) = 0;
  // Whether a gesture is changing the adjustment now.
  virtual bool gestureActive() const = 0;
  virtual void gestureWillBegin(const tk::Point& point) = 0;
  virtual void gestureValueChanged(const tk::Point& point, const tk::Point& velocity) = 0;
  virtual void gestureWillFinish(const tk::Point& point, const tk::Point& velocity) = 0;
};

// What the gesture controller tells the screen: the phases of a gesture on the painting.
class PigmoraEditGestureControllerDelegate {
public:
  virtual ~PigmoraEditGestureControllerDelegate() = default;
  virtual void gestureControllerGestureWillBegin(PigmoraEditGestureController& controller, const tk::Point& point) = 0;
  virtual void gestureControllerGestureValueChanged(PigmoraEditGestureController& controller, const tk::Point& point,
                                                    const tk::Point& velocity) = 0;
  virtual void gestureControllerGestureWillFinish(PigmoraEditGestureController& controller, const tk::Point& point,
                                                  const tk::Point& velocity) = 0;
};

// Watches the painting for adjustment gestures.
class PigmoraEditGestureController {
public:
  virtual ~PigmoraEditGestureController() = default;
  // Watches drags that begin on the painting: the recogniser sits on surface (the view the touches land
  // in, around the painting), and points are measured on painting. Both must outlive the gestures or see
  // them disabled first. Setting up again replaces the earlier set-up.
  virtual void enableGestures(tk::View& surface, tk::View& painting) = 0;
  // Stops watching until the gestures are set up again.
  virtual void disableGestures() = 0;
};

// Draws the stroke feedback of an adjustment gesture on the painting.
class PigmoraEditAdjustmentsViewController {
public:
  virtual ~PigmoraEditAdjustmentsViewController() = default;
  // The velocity of the beginning is not used.
  virtual void adjustmentGestureWillBegin(PigmoraEditAdjustment* adjustment, const tk::Point& point,
                                          const tk::Point& velocity) = 0;
  virtual void adjustmentGestureValueChanged(PigmoraEditAdjustment* adjustment, const tk::Point& point,
                                             const tk::Point& velocity) = 0;
  virtual void adjustmentGestureWillFinish(PigmoraEditAdjustment* adjustment, const tk::Point& point,
                                           const tk::Point& velocity) = 0;
};

// Makes the three for the screen, each on its first use. The delegates are not owned: the screen owns
// what it is given and outlives it.
class PigmoraEditAdjustmentsLayer {
public:
  virtual ~PigmoraEditAdjustmentsLayer() = default;
  virtual std::shared_ptr<PigmoraEditGestureController> makeGestureController(
      PigmoraEditGestureControllerDelegate& delegate) = 0;
  virtual std::shared_ptr<PigmoraEditAdjustmentsController> makeAdjustmentsController(
      PigmoraEditAdjustmentsControllerDelegate& delegate) = 0;
  virtual std::shared_ptr<PigmoraEditAdjustmentsViewController> makeAdjustmentsViewController() = 0;
  // The adjustment a drag on the painting changes in the edit type with its selected item (empty: none
  // selected), or null when a drag changes nothing there.
  virtual std::shared_ptr<PigmoraEditAdjustment> adjustmentForEditType(EditType editType, const std::string& selection) = 0;
};
