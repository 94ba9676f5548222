// The gesture layer's parts on their own: which control a drag changes in each edit type, how the
// adjustments controller turns unit points into values and tells its delegate, and how the gesture
// controller reads touches on a scaled painting inside a plain toolkit window on the manual clock.

#include "app/editing/AdjustmentGestureLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentsFactory.h"
#include "app/adjustments/tests/RecordingTarget.h"
#include "app/editing/PigmoraEditViewController.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/values/AffineTransform.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"

namespace editing_testing {
namespace AdjustmentGestureLayerTests {

std::string describePoint(const tk::Point& point) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.3f, %.3f)", point.x, point.y);
  return text;
}

// Writes down what both controllers tell the screen.
class RecordingDelegate : public PigmoraEditAdjustmentsControllerDelegate, public PigmoraEditGestureControllerDelegate {
public:
  std::vector<std::string> calls;

  void adjustmentsControllerAdjustmentValueChanged(PigmoraEditAdjustmentsController&, double value) override {
    char text[32];
    std::snprintf(text, sizeof text, "value %.3f", value);
    calls.push_back(text);
  }
  void adjustmentsControllerAdjustmentChanged(PigmoraEditAdjustmentsController& controller,
                                              PigmoraEditAdjustment*) override {
    calls.push_back("adjustment " + controller.adjustmentName());
  }
  void adjustmentsControllerGestureWillBegin(PigmoraEditAdjustmentsController&, const tk::Point&) override {
    calls.push_back("begin");
  }
  void adjustmentsControllerGestureValueChanged(PigmoraEditAdjustmentsController&, const tk::Point&,
                                                const tk::Point&) override {
    calls.push_back("change");
  }
  void adjustmentsControllerGestureWillFinish(PigmoraEditAdjustmentsController&, const tk::Point&,
                                              const tk::Point&) override {
    calls.push_back("finish");
  }

  void gestureControllerGestureWillBegin(PigmoraEditGestureController&, const tk::Point& point) override {
    calls.push_back("drag begins at " + describePoint(point));
  }
  void gestureControllerGestureValueChanged(PigmoraEditGestureController&, const tk::Point& point,
                                            const tk::Point&) override {
    calls.push_back("drag at " + describePoint(point));
  }
  void gestureControllerGestureWillFinish(PigmoraEditGestureController&, const tk::Point& point,
                                          const tk::Point&) override {
    calls.push_back("drag ends at " + describePoint(point));
  }
};

TEST(AdjustmentGestureLayerRuleTest, EachEditTypeDragsItsOwnControl) {
  struct Case {
    EditType editType;
    const char* selection;
    const char* title;  // empty: no drag
  };
  const std::vector<Case> cases = {
      {EditType::Brush, "", "Paint"},
      {EditType::Brush, "O1", "Paint"},
      {EditType::Color, "Sepia", "Color"},
      {EditType::Canvas, "Auto", "Canvas"},
      {EditType::Signature, "", ""},
      {EditType::Adjust, "Brightness", "Brightness"},
      {EditType::Adjust, "Vignette", "Vignette"},
      {EditType::Adjust, "Reset", ""},
      {EditType::Adjust, "", ""},
      {EditType::Adjust, "Nothing", ""},
      {EditType::None, "", ""},
      {static_cast<EditType>(7), "Brightness", ""},
  };
  AdjustmentGestureLayer layer;
  for (const Case& c : cases) {
    EXPECT_EQ(AdjustmentGestureLayer::adjustmentTitleForEditType(c.editType, c.selection), c.title)
        << c.editType << " " << c.selection;
    const std::shared_ptr<PigmoraEditAdjustment> adjustment = layer.adjustmentForEditType(c.editType, c.selection);
    EXPECT_EQ(adjustment != nullptr, std::string(c.title) != "") << c.editType << " " << c.selection;
  }
}

class AdjustmentsControllerTest : public dabwork_testing::RecordingTargetTest {
protected:
  void SetUp() override {
    RecordingTargetTest::SetUp();
    m_controller = std::static_pointer_cast<AdjustmentsController>(m_layer.makeAdjustmentsController(m_delegate));
    m_layer.setValueChanged([this](const Adjustment1D& control, double value) {
      m_told.push_back(control.title() + " " + std::to_string(value).substr(0, 5));
    });
  }

  AdjustmentGestureLayer m_layer;
  RecordingDelegate m_delegate;
  std::shared_ptr<AdjustmentsController> m_controller;
  std::vector<std::string> m_told;
};

TEST_F(AdjustmentsControllerTest, TheValueMovesByTheHorizontalUnitDistanceAndIsToldBeforeThePhase) {
  m_controller->setAdjustment(m_layer.adjustmentForEditType(EditType::Brush, ""));
  m_controller->setAdjustmentsEnabled(true);
  EXPECT_EQ(m_controller->adjustmentName(), "Paint");
  // The painting's Paint strength starts at 0.25.
  m_controller->gestureWillBegin(tk::Point(0.2, 0.5));
  EXPECT_TRUE(m_controller->gestureActive());
  m_controller->gestureValueChanged(tk::Point(0.45, 0.9), tk::Point(1.0, 0.0));
  // While the drag goes on its value is the one it set: the painting is not asked.
  m_target.values["Global Strength"] = 0.9f;
  EXPECT_EQ(m_controller->adjustment()->adjustmentValueString(), "50");
  m_controller->gestureValueChanged(tk::Point(0.45, 0.1), tk::Point(0.0, 1.0));  // up and down: nothing
  m_controller->gestureWillFinish(tk::Point(0.3, 0.1), tk::Point());
  EXPECT_FALSE(m_controller->gestureActive());
  EXPECT_NEAR(m_target.values["Global Strength"], 0.35, 1e-6);
  const std::vector<std::string> expected = {"adjustment Paint", "begin", "value 0.500", "change", "change",
                                             "value 0.350", "finish"};
  EXPECT_EQ(m_delegate.calls, expected);
  EXPECT_EQ(m_told, (std::vector<std::string>{"Paint 0.500", "Paint 0.350"}));
  EXPECT_EQ(m_controller->adjustment()->adjustmentValueString(), "35");
  EXPECT_EQ(m_controller->adjustment()->adjustmentDefaultValueString(), "25");
  m_target.values["Global Strength"] = 0.9f;
  EXPECT_EQ(m_controller->adjustment()->adjustmentValueString(), "90") << "after the drag the painting's value";
}

TEST_F(AdjustmentsControllerTest, NothingMovesWithoutAnAdjustmentOrWhileDisabled) {
  m_controller->setAdjustmentsEnabled(true);
  m_controller->gestureWillBegin(tk::Point(0.2, 0.5));
  m_controller->gestureValueChanged(tk::Point(0.9, 0.5), tk::Point());
  m_controller->gestureWillFinish(tk::Point(0.9, 0.5), tk::Point());
  m_controller->setAdjustment(m_layer.adjustmentForEditType(EditType::Adjust, "Density"));
  m_controller->setAdjustmentsEnabled(false);
  m_controller->gestureWillBegin(tk::Point(0.2, 0.5));
  m_controller->gestureValueChanged(tk::Point(0.9, 0.5), tk::Point());
  m_controller->gestureWillFinish(tk::Point(0.9, 0.5), tk::Point());
  EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"adjustment Density"}));
  EXPECT_TRUE(m_target.sent.empty());
}

TEST_F(AdjustmentsControllerTest, ADragUnderWayEndsWhereItWasWhenTheAdjustmentChangesOrDragsAreDisabled) {
  for (const bool disable : {false, true}) {
    SCOPED_TRACE(disable ? "disabled" : "another adjustment");
    m_controller->setAdjustment(m_layer.adjustmentForEditType(EditType::Adjust, "Density"));
    m_controller->setAdjustmentsEnabled(true);
    m_target.values["Color Density"] = 0.25f;
    m_delegate.calls.clear();
    m_controller->gestureWillBegin(tk::Point(0.5, 0.5));
    m_controller->gestureValueChanged(tk::Point(0.6, 0.5), tk::Point());
    if (disable)
      m_controller->setAdjustmentsEnabled(false);
    else
      m_controller->setAdjustment(m_layer.adjustmentForEditType(EditType::Color, ""));
    EXPECT_FALSE(m_controller->gestureActive());
    ASSERT_GE(m_delegate.calls.size(), 4u);
    EXPECT_EQ(m_delegate.calls[3], "finish") << "the drag's end is told, so that its undo step is recorded";
    EXPECT_NEAR(m_target.values["Color Density"], 0.35, 1e-6);
  }
}

TEST_F(AdjustmentsControllerTest, TheDragIsRedrawnAsItsSliderIsAndReadsAsItsSliderShowsIt) {
  // The vignette acts only in the finish: redrawn from the cached painting; Paint is painted again.
  const auto vignette = m_layer.adjustmentForEditType(EditType::Adjust, "Vignette");
  const auto paint = m_layer.adjustmentForEditType(EditType::Brush, "");
  ASSERT_NE(vignette, nullptr);
  ASSERT_NE(paint, nullptr);
  EXPECT_TRUE(vignette->adjustmentViewAttributes().shouldUseCachedTexture);
  EXPECT_FALSE(paint->adjustmentViewAttributes().shouldUseCachedTexture);
  for (const auto& adjustment : {vignette, paint}) {
    const PigmoraEditAdjustmentViewAttributes attributes = adjustment->adjustmentViewAttributes();
    EXPECT_TRUE(attributes.shouldUpdateInRealtime);
    EXPECT_FALSE(attributes.shouldUseFastDrawing);
    EXPECT_EQ(attributes.cachedTextureUse, 0);
  }
  EXPECT_EQ(PaintingDragAdjustment::describe(0.0), "0");
  EXPECT_EQ(PaintingDragAdjustment::describe(0.624), "62");
  EXPECT_EQ(PaintingDragAdjustment::describe(0.625), "63");
  EXPECT_EQ(PaintingDragAdjustment::describe(1.0), "100");
  // Paint back to its default, 0.25 on this painting.
  m_target.values["Global Strength"] = 0.8f;
  paint->applyDefaultAdjustmentValue();
  EXPECT_NEAR(m_target.values["Global Strength"], 0.25, 1e-6);
}

// A painting of 1000 by 500 points shown at 0.4 (400 by 200) at (100, 100) in a surface that fills a
// window of 600 by 400.
class GestureControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 600, 400));
    m_surface = tk::View::make(tk::Rect(0, 0, 600, 400));
    m_painting = tk::View::make(tk::Rect(0, 0, 1000, 500));
    m_painting->setUserInteractionEnabled(false);
    m_painting->setTransform(tk::AffineTransform::makeScale(0.4, 0.4));
    m_painting->setCenter(tk::Point(300, 200));
    m_surface->addSubview(m_painting);
    m_window->addSubview(m_surface);
    m_window->makeKeyAndVisible();
    m_gestures = std::make_shared<GestureController>(m_delegate);
    m_gestures->enableGestures(*m_surface, *m_painting);
  }
  void TearDown() override {
    m_gestures.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  void Drag(const tk::Point& from, const tk::Point& to, int steps = 4) {
    ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, from));
    for (int step = 1; step <= steps; ++step) {
      advance(0.016);
      const double t = double(step) / steps;
      m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    advance(0.016);
    m_window->sendTouch(tk::TouchPhase::Ended, to);
    tk::MainQueue::drain();
  }

  RecordingDelegate m_delegate;
  tk::WindowPtr m_window;
  tk::ViewPtr m_surface;
  tk::ViewPtr m_painting;
  std::shared_ptr<GestureController> m_gestures;
};

TEST_F(GestureControllerTest, ADragOnThePaintingIsToldInUnitPointsFromWhereItWentDown) {
  Drag(tk::Point(140, 150), tk::Point(220, 250));
  const std::vector<std::string> expected = {
      "drag begins at (0.100, 0.250)", "drag at (0.150, 0.375)", "drag at (0.200, 0.500)",
      "drag at (0.250, 0.625)",        "drag at (0.300, 0.750)", "drag ends at (0.300, 0.750)"};
  EXPECT_EQ(m_delegate.calls, expected);
}

TEST_F(GestureControllerTest, APressWithinTheThresholdAndADragFromBesideThePaintingAreNoDrags) {
  const double within = tk::PanGestureRecognizer::kHysteresis * 0.8;
  Drag(tk::Point(300, 200), tk::Point(300 + within, 200));
  Drag(tk::Point(50, 200), tk::Point(300, 200));
  EXPECT_TRUE(m_delegate.calls.empty());
}

TEST_F(GestureControllerTest, ACancelledDragEndsAndDisablingTheGesturesEndsADragUnderWay) {
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, tk::Point(200, 200)));
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(240, 200));
  m_window->cancelAllTouches();
  ASSERT_EQ(m_delegate.calls.size(), 3u);
  EXPECT_EQ(m_delegate.calls.back(), "drag ends at (0.350, 0.500)");

  m_delegate.calls.clear();
  ASSERT_TRUE(m_window->sendTouch(tk::TouchPhase::Began, tk::Point(200, 200)));
  advance(0.016);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(240, 200));
  m_gestures->disableGestures();
  EXPECT_EQ(m_gestures->panGestureRecognizer(), nullptr);
  m_window->sendTouch(tk::TouchPhase::Moved, tk::Point(280, 200));
  m_window->sendTouch(tk::TouchPhase::Ended, tk::Point(280, 200));
  ASSERT_EQ(m_delegate.calls.size(), 3u);
  EXPECT_EQ(m_delegate.calls.back(), "drag ends at (0.350, 0.500)");
  EXPECT_TRUE(m_surface->gestureRecognizers().empty());
}

}  // namespace AdjustmentGestureLayerTests
}  // namespace editing_testing
