#include "app/editing/AdjustmentGestureLayer.h"

#include <algorithm>
#include <cmath>

#include "app/adjustments/AdjustmentsFactory.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/utilities/ContentView.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/views/ScrollView.h"
#include "platform/toolkit/views/View.h"

using QV::Foundation::CLog;

// --- PaintingDragAdjustment ---

PaintingDragAdjustment::PaintingDragAdjustment(std::shared_ptr<Adjustment1D> adjustment, StyleProvider styleProvider)
    : m_adjustment(std::move(adjustment)), m_styleProvider(std::move(styleProvider)) {}

const std::string& PaintingDragAdjustment::title() const { return m_adjustment->title(); }

double PaintingDragAdjustment::value() const {
  return m_draggedValue ? *m_draggedValue : m_adjustment->adjustmentValue();
}

void PaintingDragAdjustment::setValue(double value) {
  m_adjustment->setAdjustmentValue(value);
  if (m_draggedValue && std::isfinite(value)) m_draggedValue = std::clamp(value, 0.0, 1.0);
}

double PaintingDragAdjustment::defaultValue() const {
  return AdjustmentsFactory::defaultValueForStyle(*m_adjustment, m_styleProvider ? m_styleProvider() : std::string());
}

std::string PaintingDragAdjustment::describe(double value) {
  if (!std::isfinite(value)) return "0";
  return std::to_string(std::lround(std::clamp(value, 0.0, 1.0) * 100.0));
}

std::string PaintingDragAdjustment::adjustmentValueString() const { return describe(value()); }

std::string PaintingDragAdjustment::adjustmentDefaultValueString() const { return describe(defaultValue()); }

PigmoraEditAdjustmentViewAttributes PaintingDragAdjustment::adjustmentViewAttributes() const {
  PigmoraEditAdjustmentViewAttributes attributes;
  attributes.shouldUseFastDrawing = false;
  attributes.shouldUseCachedTexture = m_adjustment->actsOnFinish();
  attributes.shouldUpdateInRealtime = true;
  attributes.cachedTextureUse = 0;
  return attributes;
}

void PaintingDragAdjustment::applyDefaultAdjustmentValue() { setValue(defaultValue()); }

// --- AdjustmentsController ---

void AdjustmentsController::setAdjustment(std::shared_ptr<PigmoraEditAdjustment> adjustment) {
  auto drag = std::dynamic_pointer_cast<PaintingDragAdjustment>(adjustment);
  if (adjustment != nullptr && drag == nullptr) {
    CLog::Line("AdjustmentsController: only a catalogue control can be dragged; the controller holds none");
  }
  finishActiveGesture();
  m_adjustment = std::move(drag);
  m_delegate.adjustmentsControllerAdjustmentChanged(*this, m_adjustment.get());
}

std::string AdjustmentsController::adjustmentName() const {
  return m_adjustment != nullptr ? m_adjustment->title() : std::string();
}

void AdjustmentsController::setAdjustmentsEnabled(bool enabled) {
  if (!enabled) finishActiveGesture();
  m_enabled = enabled;
}

void AdjustmentsController::gestureWillBegin(const tk::Point& point) {
  if (m_adjustment == nullptr || !m_enabled || m_active) return;
  m_active = true;
  m_start = m_last = point;
  m_startValue = m_lastValue = m_adjustment->value();
  m_adjustment->setDraggedValue(m_startValue);
  m_delegate.adjustmentsControllerGestureWillBegin(*this, point);
}

void AdjustmentsController::gestureValueChanged(const tk::Point& point, const tk::Point& velocity) {
  if (!m_active) return;
  moveTo(point);
  m_delegate.adjustmentsControllerGestureValueChanged(*this, point, velocity);
}

void AdjustmentsController::gestureWillFinish(const tk::Point& point, const tk::Point& velocity) {
  if (!m_active) return;
  moveTo(point);
  m_active = false;
  // The screen records the state after the drag from the painting itself.
  const std::shared_ptr<PaintingDragAdjustment> adjustment = m_adjustment;
  adjustment->setDraggedValue(std::nullopt);
  m_delegate.adjustmentsControllerGestureWillFinish(*this, point, velocity);
}

void AdjustmentsController::moveTo(const tk::Point& point) {
  m_last = point;
  const double value = std::clamp(m_startValue + (point.x - m_start.x), 0.0, 1.0);
  // The stored values are single precision: a move that changes nothing there sets nothing.
  if (!std::isfinite(value) || float(value) == float(m_lastValue)) return;
  m_lastValue = value;
  const std::shared_ptr<PaintingDragAdjustment> adjustment = m_adjustment;
  adjustment->setValue(value);
  if (m_valueChanged) m_valueChanged(*adjustment->control(), value);
  m_delegate.adjustmentsControllerAdjustmentValueChanged(*this, value);
}

void AdjustmentsController::finishActiveGesture() {
  if (m_active) gestureWillFinish(m_last, tk::Point());
}

// --- GestureController ---

GestureController::~GestureController() {
  // Nothing is told any more: the screen that listens may be going too.
  std::shared_ptr<tk::PanGestureRecognizer> pan = std::move(m_pan);
  m_pan.reset();
  if (pan == nullptr) return;
  pan->setDelegate(nullptr);
  if (tk::View* view = surface()) view->removeGestureRecognizer(pan.get());
}

tk::View* GestureController::surface() const { return static_cast<tk::View*>(m_surface.lock().get()); }

tk::View* GestureController::painting() const { return static_cast<tk::View*>(m_painting.lock().get()); }

void GestureController::enableGestures(tk::View& surfaceView, tk::View& paintingView) {
  disableGestures();
  m_surface = surfaceView.weak_from_this();
  m_painting = paintingView.weak_from_this();
  m_pan = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer&) { handlePan(); });
  m_pan->setName("adjustment drag");
  m_pan->setMaximumNumberOfTouches(1);
  m_pan->setDelegate(this);
  surfaceView.addGestureRecognizer(m_pan);
}

void GestureController::disableGestures() {
  if (m_pan == nullptr) return;
  std::shared_ptr<tk::PanGestureRecognizer> pan = std::move(m_pan);
  m_pan.reset();
  pan->setDelegate(nullptr);
  // A drag under way ends where it was, so that its undo step is recorded.
  const tk::GestureRecognizer::State state = pan->state();
  if (state == tk::GestureRecognizer::State::Began || state == tk::GestureRecognizer::State::Changed) {
    const tk::View* view = painting();
    m_delegate.gestureControllerGestureWillFinish(*this, unitPoint(pan->locationInView(view)), tk::Point());
  }
  if (tk::View* view = surface()) view->removeGestureRecognizer(pan.get());
}

tk::Point GestureController::unitPoint(const tk::Point& point) const {
  const tk::View* view = painting();
  if (view == nullptr) return tk::Point();
  const tk::Size size = view->bounds().size;
  if (size.width <= 0.0 || size.height <= 0.0) return tk::Point();
  return tk::Point(point.x / size.width, point.y / size.height);
}

bool GestureController::gestureRecognizerShouldBegin(tk::GestureRecognizer&) {
  if (const auto* content = dynamic_cast<const ContentView*>(surface())) return !content->zoomed();
  return true;
}

bool GestureController::shouldReceiveTouch(tk::GestureRecognizer&, const tk::Touch& touch) {
  const tk::View* view = painting();
  if (view == nullptr || view->window() == nullptr || view->isHidden()) return false;
  const tk::Rect bounds = view->bounds();
  if (bounds.size.width <= 0.0 || bounds.size.height <= 0.0) return false;
  return bounds.contains(touch.locationIn(view));
}

bool GestureController::shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer&, tk::GestureRecognizer& other) {
  if (const auto* content = dynamic_cast<const ContentView*>(surface()); content && content->scrollView()) {
    const tk::ScrollView& scroll = *content->scrollView();
    if (&other == scroll.panGestureRecognizer().get() || &other == scroll.pinchGestureRecognizer().get()) return false;
  }
  return true;
}

void GestureController::handlePan() {
  if (m_pan == nullptr) return;
  const tk::View* view = painting();
  const tk::Point location = m_pan->locationInView(view);
  const tk::Point velocity = unitPoint(m_pan->velocityInView(view));
  switch (m_pan->state()) {
    case tk::GestureRecognizer::State::Began: {
      // Counted from where the button went down: the threshold's distance belongs to the drag.
      const tk::Point down = location - m_pan->translationInView(view);
      m_delegate.gestureControllerGestureWillBegin(*this, unitPoint(down));
      m_delegate.gestureControllerGestureValueChanged(*this, unitPoint(location), velocity);
      break;
    }
    case tk::GestureRecognizer::State::Changed:
      m_delegate.gestureControllerGestureValueChanged(*this, unitPoint(location), velocity);
      break;
    case tk::GestureRecognizer::State::Ended:
    case tk::GestureRecognizer::State::Cancelled:
      m_delegate.gestureControllerGestureWillFinish(*this, unitPoint(location), velocity);
      break;
    default:
      break;
  }
}

// --- AdjustmentGestureLayer ---

void AdjustmentGestureLayer::setValueChanged(AdjustmentsController::ValueChanged block) {
  m_valueChanged = std::move(block);
  if (auto adjustments = m_adjustments.lock()) adjustments->setValueChanged(m_valueChanged);
}

std::shared_ptr<PigmoraEditGestureController> AdjustmentGestureLayer::makeGestureController(
    PigmoraEditGestureControllerDelegate& delegate) {
  return std::make_shared<GestureController>(delegate);
}

std::shared_ptr<PigmoraEditAdjustmentsController> AdjustmentGestureLayer::makeAdjustmentsController(
    PigmoraEditAdjustmentsControllerDelegate& delegate) {
  auto adjustments = std::make_shared<AdjustmentsController>(delegate);
  adjustments->setValueChanged(m_valueChanged);
  m_adjustments = adjustments;
  return adjustments;
}

std::shared_ptr<PigmoraEditAdjustmentsViewController> AdjustmentGestureLayer::makeAdjustmentsViewController() {
  return std::make_shared<AdjustmentsViewController>();
}

std::string AdjustmentGestureLayer::adjustmentTitleForEditType(EditType editType, const std::string& selection) {
  switch (editType) {
    case EditType::Brush: return AdjustmentsFactory::kPaintTitle;
    case EditType::Color: return AdjustmentsFactory::kColorTitle;
    case EditType::Canvas: return AdjustmentsFactory::kCanvasTitle;
    case EditType::Adjust: {
      const std::vector<std::string>& types = AdjustmentsFactory::adjustmentTypes();
      if (selection == AdjustmentsFactory::kResetTitle) return {};
      return std::find(types.begin(), types.end(), selection) != types.end() ? selection : std::string();
    }
    default: return {};
  }
}

std::shared_ptr<PigmoraEditAdjustment> AdjustmentGestureLayer::adjustmentForEditType(EditType editType,
                                                                                     const std::string& selection) {
  const std::string title = adjustmentTitleForEditType(editType, selection);
  if (title.empty()) return nullptr;
  Adjustment1DPtr control = AdjustmentsFactory::adjustmentForAdjustment(title);
  if (control == nullptr) return nullptr;
  return std::make_shared<PaintingDragAdjustment>(std::move(control), m_styleProvider);
}
