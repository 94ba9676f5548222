// The editing screen's side of adjustment gestures on the painting: the gesture controller's phases are
// passed to the adjustments controller and the painting view, the picture is redrawn only when the value
// shown in the title changes, and the undo states are recorded around each gesture so that it is one step.

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/StateController.h"

// --- The controllers, made on first use ---

PigmoraEditGestureController* PigmoraEditViewController::gestureController() {
  if (m_gestureController == nullptr && m_adjustmentsLayer != nullptr)
    m_gestureController = m_adjustmentsLayer->makeGestureController(*this);
  return m_gestureController.get();
}

PigmoraEditAdjustmentsController* PigmoraEditViewController::adjustmentController() {
  if (m_adjustmentController == nullptr && m_adjustmentsLayer != nullptr)
    m_adjustmentController = m_adjustmentsLayer->makeAdjustmentsController(*this);
  return m_adjustmentController.get();
}

PigmoraEditAdjustmentsViewController* PigmoraEditViewController::adjustmentViewController() {
  if (m_adjustmentViewController == nullptr && m_adjustmentsLayer != nullptr)
    m_adjustmentViewController = m_adjustmentsLayer->makeAdjustmentsViewController();
  return m_adjustmentViewController.get();
}

PigmoraEditAdjustmentViewAttributes PigmoraEditViewController::currentAdjustmentViewAttributes() {
  PigmoraEditAdjustmentsController* adjustments = adjustmentController();
  const PigmoraEditAdjustment* adjustment = adjustments != nullptr ? adjustments->adjustment() : nullptr;
  return adjustment != nullptr ? adjustment->adjustmentViewAttributes() : PigmoraEditAdjustmentViewAttributes{};
}

void PigmoraEditViewController::drawIfTitleChanged(const PigmoraEditAdjustmentViewAttributes& attributes) {
  if (lastDrawnTitle() == title()) return;
  setLastDrawnTitle(title());
  drawView(attributes.shouldUseCachedTexture, attributes.cachedTextureUse == 1);
}

// --- Gesture controller ---

void PigmoraEditViewController::gestureControllerGestureWillBegin(PigmoraEditGestureController&,
                                                                   const tk::Point& point) {
  // Changing the picture by hand makes it worth asking before it is dropped.
  if (m_editType == EditType::Adjust) m_shouldPromptToDiscard = true;
  if (PigmoraEditAdjustmentsController* adjustments = adjustmentController()) adjustments->gestureWillBegin(point);
  if (currentAdjustmentViewAttributes().shouldUseFastDrawing && m_content != nullptr) m_content->enableFastRendering(true);
  if (CameraGraphicsView* painting = graphicsView()) painting->gestureWillBegin(point);
}

void PigmoraEditViewController::gestureControllerGestureValueChanged(PigmoraEditGestureController&,
                                                                      const tk::Point& point,
                                                                      const tk::Point& velocity) {
  if (PigmoraEditAdjustmentsController* adjustments = adjustmentController())
    adjustments->gestureValueChanged(point, velocity);
  if (CameraGraphicsView* painting = graphicsView()) painting->gestureValueChanged(point, velocity);
  // The title carries the value: the picture is redrawn only when the shown value changes.
  const PigmoraEditAdjustmentViewAttributes attributes = currentAdjustmentViewAttributes();
  if (attributes.shouldUpdateInRealtime) drawIfTitleChanged(attributes);
}

void PigmoraEditViewController::gestureControllerGestureWillFinish(PigmoraEditGestureController&,
                                                                    const tk::Point& point,
                                                                    const tk::Point& velocity) {
  if (PigmoraEditAdjustmentsController* adjustments = adjustmentController())
    adjustments->gestureWillFinish(point, velocity);
  if (CameraGraphicsView* painting = graphicsView()) painting->gestureWillFinish(point, velocity);
  const PigmoraEditAdjustmentViewAttributes attributes = currentAdjustmentViewAttributes();
  drawIfTitleChanged(attributes);
  if (attributes.shouldUseFastDrawing && m_content != nullptr) m_content->enableFastRendering(false);
}

// --- Adjustments controller ---

void PigmoraEditViewController::adjustmentsControllerAdjustmentValueChanged(PigmoraEditAdjustmentsController&, double) {
  updateTitle();
}

void PigmoraEditViewController::adjustmentsControllerAdjustmentChanged(PigmoraEditAdjustmentsController&,
                                                                       PigmoraEditAdjustment*) {
  updateTitle();
}

void PigmoraEditViewController::adjustmentsControllerGestureWillBegin(PigmoraEditAdjustmentsController& controller,
                                                                      const tk::Point& point) {
  // The state before the gesture, read on the render queue without the main thread waiting there.
  StateController::sharedInstance().pushStateAfterRenderQueue();
  if (PigmoraEditAdjustmentsViewController* feedback = adjustmentViewController())
    feedback->adjustmentGestureWillBegin(controller.adjustment(), point, tk::Point());
  // As while a slider is dragged, each change shows at the size the painting is shown at.
  if (CameraGraphicsView* painting = graphicsView()) painting->setAdjustmentDragging(true);
}

void PigmoraEditViewController::adjustmentsControllerGestureValueChanged(PigmoraEditAdjustmentsController& controller,
                                                                         const tk::Point& point,
                                                                         const tk::Point& velocity) {
  if (PigmoraEditAdjustmentsViewController* feedback = adjustmentViewController())
    feedback->adjustmentGestureValueChanged(controller.adjustment(), point, velocity);
}

void PigmoraEditViewController::adjustmentsControllerGestureWillFinish(PigmoraEditAdjustmentsController& controller,
                                                                       const tk::Point& point,
                                                                       const tk::Point& velocity) {
  if (PigmoraEditAdjustmentsViewController* feedback = adjustmentViewController())
    feedback->adjustmentGestureWillFinish(controller.adjustment(), point, velocity);
  // The drag's last value is painted once at the working size: by the redraw of the end's value when
  // that follows, else by the redraw the drag's last change owes.
  if (CameraGraphicsView* painting = graphicsView()) painting->setAdjustmentDragging(false);
  // The state after the gesture: with the one recorded before it, the gesture is one undo step. Both are
  // read on the render queue, behind the gesture's changes, and recorded in the order asked.
  StateController::sharedInstance().pushStateAfterRenderQueue();
}
