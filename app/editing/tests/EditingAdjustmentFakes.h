#pragma once

// Recording stand-ins for the adjustments layer's gesture side (gesture controller, adjustments
// controller, adjustments view controller) and presets whose adjustment values an undo state really
// reads and restores.

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/editing/PigmoraEditAdjustmentsLayer.h"
#include "app/editing/tests/EditingFakes.h"

namespace editing_testing {

// Presets that keep each adjustment's unit value (0.5 until set), so that undo states differ and
// restore.
class StatefulPresets : public RecordingPresets {
public:
  std::map<StateAdjustment, double> values;

  double adjustmentValue(StateAdjustment adjustment) override {
    auto it = values.find(adjustment);
    return it == values.end() ? 0.5 : it->second;
  }
  void setAdjustmentValue(StateAdjustment adjustment, double value) override { values[adjustment] = value; }
};

// One adjustment over a value of the presets, shown as a signed whole number around its middle: 0.5
// reads "0", 0.56 "+12", 0.45 "-10".
class FakeAdjustment : public PigmoraEditAdjustment {
public:
  FakeAdjustment(StatefulPresets& presets, StateAdjustment which) : m_presets(presets), m_which(which) {}

  PigmoraEditAdjustmentViewAttributes attributes;
  double defaultValue = 0.5;

  double value() const { return m_presets.adjustmentValue(m_which); }
  void setValue(double value) { m_presets.setAdjustmentValue(m_which, value); }
  static std::string describe(double value) {
    const long shown = std::lround((value - 0.5) * 200.0);
    if (shown == 0) return "0";
    char text[16];
    std::snprintf(text, sizeof text, "%+ld", shown);
    return text;
  }

  std::string adjustmentValueString() const override { return describe(value()); }
  std::string adjustmentDefaultValueString() const override { return describe(defaultValue); }
  PigmoraEditAdjustmentViewAttributes adjustmentViewAttributes() const override { return attributes; }
  void applyDefaultAdjustmentValue() override { setValue(defaultValue); }

private:
  StatefulPresets& m_presets;
  StateAdjustment m_which;
};

// Moves its adjustment by a hundredth per point the gesture travels to the right, and tells its delegate
// as the real controller does: the value, then the phase.
class FakeAdjustmentsController : public PigmoraEditAdjustmentsController {
public:
  explicit FakeAdjustmentsController(PigmoraEditAdjustmentsControllerDelegate& delegate) : m_delegate(delegate) {}

  std::string name = "Brightness";
  bool enabled = true;
  int adjustmentChanges = 0;

  PigmoraEditAdjustment* adjustment() const override { return m_adjustment.get(); }
  void setAdjustment(std::shared_ptr<PigmoraEditAdjustment> adjustment) override {
    m_adjustment = std::dynamic_pointer_cast<FakeAdjustment>(adjustment);
    ++adjustmentChanges;
    m_delegate.adjustmentsControllerAdjustmentChanged(*this, m_adjustment.get());
  }
  std::string adjustmentName() const override { return m_adjustment != nullptr ? name : std::string(); }
  void setAdjustmentsEnabled(bool value) override { enabled = value; }
  bool gestureActive() const override { return m_active; }
  void gestureWillBegin(const tk::Point& point) override {
    if (m_adjustment == nullptr || !enabled) return;
    m_active = true;
    m_start = point;
    m_startValue = m_adjustment->value();
    m_delegate.adjustmentsControllerGestureWillBegin(*this, point);
  }
  void gestureValueChanged(const tk::Point& point, const tk::Point& velocity) override {
    if (!m_active) return;
    move(point);
    m_delegate.adjustmentsControllerGestureValueChanged(*this, point, velocity);
  }
  void gestureWillFinish(const tk::Point& point, const tk::Point& velocity) override {
    if (!m_active) return;
    move(point);
    m_delegate.adjustmentsControllerGestureWillFinish(*this, point, velocity);
    m_active = false;
  }

private:
  void move(const tk::Point& point) {
    m_adjustment->setValue(m_startValue + (point.x - m_start.x) / 100.0);
    m_delegate.adjustmentsControllerAdjustmentValueChanged(*this, m_adjustment->value());
  }

  PigmoraEditAdjustmentsControllerDelegate& m_delegate;
  std::shared_ptr<FakeAdjustment> m_adjustment;
  bool m_active = false;
  tk::Point m_start;
  double m_startValue = 0.0;
};

// Plays the phases of a gesture to its delegate.
class FakeGestureController : public PigmoraEditGestureController {
public:
  explicit FakeGestureController(PigmoraEditGestureControllerDelegate& delegate) : m_delegate(delegate) {}

  int disables = 0;
  int enables = 0;
  void enableGestures(tk::View&, tk::View&) override { ++enables; }
  void disableGestures() override { ++disables; }

  void begin(const tk::Point& point) { m_delegate.gestureControllerGestureWillBegin(*this, point); }
  void change(const tk::Point& point) { m_delegate.gestureControllerGestureValueChanged(*this, point, {1, 0}); }
  void finish(const tk::Point& point) { m_delegate.gestureControllerGestureWillFinish(*this, point, {0, 0}); }

private:
  PigmoraEditGestureControllerDelegate& m_delegate;
};

// Writes down the stroke feedback it is asked for.
class RecordingAdjustmentsViewController : public PigmoraEditAdjustmentsViewController {
public:
  std::vector<std::string> calls;
  void adjustmentGestureWillBegin(PigmoraEditAdjustment* adjustment, const tk::Point&, const tk::Point&) override {
    calls.push_back(adjustment != nullptr ? "begin" : "begin without adjustment");
  }
  void adjustmentGestureValueChanged(PigmoraEditAdjustment*, const tk::Point&, const tk::Point&) override {
    calls.push_back("change");
  }
  void adjustmentGestureWillFinish(PigmoraEditAdjustment*, const tk::Point&, const tk::Point&) override {
    calls.push_back("finish");
  }
};

// Makes the fakes above and keeps them within reach of the test.
class FakeAdjustmentsLayer : public PigmoraEditAdjustmentsLayer {
public:
  std::shared_ptr<FakeGestureController> gestures;
  std::shared_ptr<FakeAdjustmentsController> adjustments;
  std::shared_ptr<RecordingAdjustmentsViewController> feedback;

  std::shared_ptr<PigmoraEditGestureController> makeGestureController(
      PigmoraEditGestureControllerDelegate& delegate) override {
    gestures = std::make_shared<FakeGestureController>(delegate);
    return gestures;
  }
  std::shared_ptr<PigmoraEditAdjustmentsController> makeAdjustmentsController(
      PigmoraEditAdjustmentsControllerDelegate& delegate) override {
    adjustments = std::make_shared<FakeAdjustmentsController>(delegate);
    return adjustments;
  }
  std::shared_ptr<PigmoraEditAdjustmentsViewController> makeAdjustmentsViewController() override {
    feedback = std::make_shared<RecordingAdjustmentsViewController>();
    return feedback;
  }
  // No drag changes anything on its own: the tests hand the controller its adjustment.
  std::shared_ptr<PigmoraEditAdjustment> adjustmentForEditType(EditType, const std::string&) override { return nullptr; }
};

// A signature mode that only answers whether its editor holds a signature and records the editor's
// commands.
class RecordingSignatureMode : public PigmoraEditSignatureMode {
public:
  bool hasSignature = false;
  std::vector<std::string> commands;

  void signatureViewDidLoad() override {}
  void signatureViewWillAppear(bool) override {}
  void signatureViewWillDisappear(bool) override {}
  void refreshSignatureView(bool) override {}
  void setShouldResetSignature(bool) override {}
  void resetSignatureColor(bool) override {}
  void setSignatureColor(const tk::Color&) override {}
  bool signatureEditorHasSignature() const override { return hasSignature; }
  void signatureEditorUndoTouched() override { commands.push_back("undo"); }
  void signatureEditorClearTouched() override { commands.push_back("clear"); }
};

// Hands the share screen's arguments to the test.
class RecordingPresenters : public PigmoraEditPresenters {
public:
  std::vector<tk::ImagePtr> shared;
  void presentHelpTypes(const std::vector<int>&, tk::View*) override {}
  void presentShare(const tk::ImagePtr& image, const QVariantMap&) override { shared.push_back(image); }
};

}  // namespace editing_testing
