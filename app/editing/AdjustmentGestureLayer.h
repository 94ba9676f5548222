#pragma once

// Dragging on the painting changes an adjustment: the editing screen's gesture layer over the catalogue's
// controls (AdjustmentsFactory). Main thread.
//
// Which drag drives which adjustment:
// - In the Paint, Color and Canvas edit types a drag changes that type's strength ("Paint", "Color",
//   "Canvas"); in the Adjust type it changes the adjustment of the selected item ("Realism" ...
//   "Vignette"); in the signature type, or with an item that is no adjustment ("Reset"), a drag changes
//   nothing.
// - Only the horizontal movement counts, as on a slider laid over the painting: a drag across the whole
//   width of the painting moves the value by the whole range, to the right up, to the left down,
//   counted from the value at the start of the drag and from where the button went down (so the
//   recogniser's threshold is not lost), and clamped to [0, 1].
// - A drag begins on the painting, once it has moved past the pan recogniser's threshold; a press that
//   stays within it changes nothing. While the painting is zoomed in, a drag moves the painting instead.
//
// The gesture controller reports points in unit coordinates of the painting (0 at its left and top, 1 at
// its right and bottom edge) and velocities in the same units per second. The adjustments controller
// sets the value on every move that changes it and tells the value-changed closure (the window's side
// bar listens there), then its delegate (the screen) of the value and of the phase; the screen records
// the undo states around the drag and has the painting redrawn when the shown value changes.
//
// The adjustments view controller accepts the stroke feedback and draws nothing: the painting's stroke
// renderer holds the signature, and no adjustment asks for a trail.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/editing/PigmoraEditAdjustmentsLayer.h"
#include "platform/toolkit/input/GestureRecognizer.h"

class Adjustment1D;

namespace tk {
class PanGestureRecognizer;
class Object;
}  // namespace tk

// One catalogue control as a drag changes it. The value reads as the side bar's slider shows it: the
// unit value in percent, a whole number.
class PaintingDragAdjustment final : public PigmoraEditAdjustment {
public:
  // The selected style's code (empty: none), for the default of a style-specific control.
  using StyleProvider = std::function<std::string()>;

  PaintingDragAdjustment(std::shared_ptr<Adjustment1D> adjustment, StyleProvider styleProvider);

  const std::shared_ptr<Adjustment1D>& control() const { return m_adjustment; }
  const std::string& title() const;
  // The painting's value; while a drag goes on, the value the drag set last (reading the painting waits
  // for the render queue, which is busy painting the drag).
  double value() const;
  void setValue(double value);
  // Set while a drag goes on (the value at its start, then each one it sets); cleared at its end.
  void setDraggedValue(std::optional<double> value) { m_draggedValue = value; }
  double defaultValue() const;
  static std::string describe(double value);

  std::string adjustmentValueString() const override;
  std::string adjustmentDefaultValueString() const override;
  // Redrawn as the control's side-bar slider redraws: from the cached painting when the control acts
  // only in the finish, painted again otherwise; live while the drag goes on.
  PigmoraEditAdjustmentViewAttributes adjustmentViewAttributes() const override;
  void applyDefaultAdjustmentValue() override;

private:
  std::shared_ptr<Adjustment1D> m_adjustment;
  StyleProvider m_styleProvider;
  std::optional<double> m_draggedValue;
};

class AdjustmentsController final : public PigmoraEditAdjustmentsController {
public:
  // After every value a drag set, with the control and the value.
  using ValueChanged = std::function<void(const Adjustment1D& control, double value)>;

  explicit AdjustmentsController(PigmoraEditAdjustmentsControllerDelegate& delegate) : m_delegate(delegate) {}

  void setValueChanged(ValueChanged block) { m_valueChanged = std::move(block); }

  PigmoraEditAdjustment* adjustment() const override { return m_adjustment.get(); }
  // Only a PaintingDragAdjustment (or null) is taken; a drag under way ends first, where it was.
  void setAdjustment(std::shared_ptr<PigmoraEditAdjustment> adjustment) override;
  std::string adjustmentName() const override;
  // Disabled, drags change nothing; a drag under way ends first.
  void setAdjustmentsEnabled(bool enabled) override;
  bool adjustmentsEnabled() const { return m_enabled; }
  bool gestureActive() const override { return m_active; }
  void gestureWillBegin(const tk::Point& point) override;
  void gestureValueChanged(const tk::Point& point, const tk::Point& velocity) override;
  void gestureWillFinish(const tk::Point& point, const tk::Point& velocity) override;

private:
  void moveTo(const tk::Point& point);
  void finishActiveGesture();

  PigmoraEditAdjustmentsControllerDelegate& m_delegate;
  std::shared_ptr<PaintingDragAdjustment> m_adjustment;
  ValueChanged m_valueChanged;
  bool m_enabled = false;
  bool m_active = false;
  tk::Point m_start;
  tk::Point m_last;
  double m_startValue = 0.0;
  double m_lastValue = 0.0;
};

class GestureController final : public PigmoraEditGestureController, public tk::GestureRecognizerDelegate {
public:
  explicit GestureController(PigmoraEditGestureControllerDelegate& delegate) : m_delegate(delegate) {}
  ~GestureController() override;

  void enableGestures(tk::View& surface, tk::View& painting) override;
  void disableGestures() override;
  // The drag recogniser while the gestures are on, else null.
  tk::PanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }

  // Only touches that go down on the painting; no drag begins while the surface is a zoomed-in content
  // view; the surface's own scrolling pan and pinch do not run with the drag.
  bool gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) override;
  bool shouldReceiveTouch(tk::GestureRecognizer& recognizer, const tk::Touch& touch) override;
  bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer& recognizer, tk::GestureRecognizer& other) override;

private:
  void handlePan();
  tk::View* surface() const;
  tk::View* painting() const;
  // A point of the painting view in unit coordinates of the painting (zero for an empty painting).
  tk::Point unitPoint(const tk::Point& point) const;

  PigmoraEditGestureControllerDelegate& m_delegate;
  std::shared_ptr<tk::PanGestureRecognizer> m_pan;
  std::weak_ptr<tk::Object> m_surface;
  std::weak_ptr<tk::Object> m_painting;
};

// Draws no stroke (see above).
class AdjustmentsViewController final : public PigmoraEditAdjustmentsViewController {
public:
  void adjustmentGestureWillBegin(PigmoraEditAdjustment*, const tk::Point&, const tk::Point&) override {}
  void adjustmentGestureValueChanged(PigmoraEditAdjustment*, const tk::Point&, const tk::Point&) override {}
  void adjustmentGestureWillFinish(PigmoraEditAdjustment*, const tk::Point&, const tk::Point&) override {}
};

class AdjustmentGestureLayer final : public PigmoraEditAdjustmentsLayer {
public:
  AdjustmentGestureLayer() = default;
  // Kept for the controllers made afterwards (and given to the one made already).
  void setValueChanged(AdjustmentsController::ValueChanged block);
  void setStyleProvider(PaintingDragAdjustment::StyleProvider provider) { m_styleProvider = std::move(provider); }

  std::shared_ptr<PigmoraEditGestureController> makeGestureController(
      PigmoraEditGestureControllerDelegate& delegate) override;
  std::shared_ptr<PigmoraEditAdjustmentsController> makeAdjustmentsController(
      PigmoraEditAdjustmentsControllerDelegate& delegate) override;
  std::shared_ptr<PigmoraEditAdjustmentsViewController> makeAdjustmentsViewController() override;
  std::shared_ptr<PigmoraEditAdjustment> adjustmentForEditType(EditType editType, const std::string& selection) override;

  // The catalogue title of the control a drag changes in the edit type (empty: none).
  static std::string adjustmentTitleForEditType(EditType editType, const std::string& selection);

private:
  AdjustmentsController::ValueChanged m_valueChanged;
  PaintingDragAdjustment::StyleProvider m_styleProvider;
  std::weak_ptr<AdjustmentsController> m_adjustments;
};
