// The placement of the signature over the painting and its desktop frame: the corner, offset and scale
// read back and placed again, the transform for the stroke renderer, pinch limits, the rotation clamp, the
// three placement phases, the frame's resize rectangles and a corner dragged with the pointer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/signature/MacSignatureInteractionView.h"
#include "app/signature/PlacementViewController.h"
#include "app/utilities/AppConstants.h"
#include "platform/toolkit/input/LongPressGestureRecognizer.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::GesturePhase;
using tk::TouchPhase;

constexpr double kPi = 3.14159265358979323846;

void ExpectRect(const tk::Rect& actual, const tk::Rect& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
  EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
  EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

// --- The frame ---

TEST(SignatureFrameTest, HandleDragsResizeAboutTheOppositeCorner) {
  auto frame = MacSignatureInteractionView::make(tk::Rect(0, 0, 200, 100));
  struct Case {
    const char* name;
    tk::View* handle;
    tk::Rect initial;
    tk::Point translation;
    bool keep;
    tk::Rect expected;
  };
  const std::vector<Case> cases = {
      {"bottom right grows", frame->bottomRightHandleView(), {0, 0, 200, 100}, {30, 10}, true, {0, 0, 220, 110}},
      {"top left grows, bottom right stays", frame->topLeftHandleView(), {10, 10, 200, 100}, {-20, -20}, true,
       {-10, 0, 220, 110}},
      {"too narrow: two points wide", frame->bottomRightHandleView(), {0, 0, 200, 100}, {-250, 0}, false,
       {198, 0, 2, 100}},
      {"too narrow, aspect kept", frame->bottomRightHandleView(), {0, 0, 200, 100}, {-250, 0}, true, {0, 0, 2, 1}},
      {"top right", frame->topRightHandleView(), {0, 0, 200, 100}, {20, -10}, true, {0, -10, 220, 110}},
      {"bottom left", frame->bottomLeftHandleView(), {0, 0, 200, 100}, {-20, 10}, true, {-20, 0, 220, 110}},
      {"not a handle: centred fit", frame.get(), {0, 0, 200, 100}, {50, 50}, true, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRect(frame->newFrameFromInitialFrame(c.initial, c.translation, c.handle, c.keep), c.expected);
  }
}

class SignatureFrameDragTest : public tk::testing::ToolkitTest {};

TEST_F(SignatureFrameDragTest, ACornerDraggedWithThePointerReportsTheOuterFrameScaledLikeTheBackground) {
  auto window = tk::Window::make(tk::Rect(0, 0, 400, 300));
  window->makeKeyAndVisible();
  auto superview = tk::View::make(tk::Rect(0, 0, 400, 300));
  window->addSubview(superview);
  auto frame = MacSignatureInteractionView::make(tk::Rect(50, 50, 200, 100));
  frame->setEdgeInsets(tk::EdgeInsets(-10, -10, -10, -10));
  superview->addSubview(frame);
  frame->setNeedsLayout();
  frame->layoutIfNeeded();
  ExpectRect(frame->backgroundView()->frame(), {-10, -10, 220, 120});
  // The handles keep their size on screen.
  EXPECT_NEAR(frame->bottomRightHandleView()->bounds().size.width, MacSignatureInteractionView::kHandleSide, 1e-9);

  std::vector<std::pair<tk::Rect, tk::Rect>> began, steps, finished;
  frame->setWillBeginScaleBlock([&](const tk::Rect& s, const tk::Rect& n) { began.push_back({s, n}); });
  frame->setScaleBlock([&](const tk::Rect& s, const tk::Rect& n) { steps.push_back({s, n}); });
  frame->setWillFinishScaleBlock([&](const tk::Rect& s, const tk::Rect& n) { finished.push_back({s, n}); });
  auto press = tk::LongPressGestureRecognizer::make([&](tk::GestureRecognizer& r) { frame->handleLongPressGesture(r); });
  press->setMinimumPressDuration(0.0);
  auto pan = tk::PanGestureRecognizer::make([&](tk::GestureRecognizer& r) { frame->handlePanGesture(r); });
  struct Both : tk::GestureRecognizerDelegate {
    bool shouldRecognizeSimultaneouslyWith(tk::GestureRecognizer&, tk::GestureRecognizer&) override { return true; }
  } both;
  press->setDelegate(&both);
  pan->setDelegate(&both);
  superview->addGestureRecognizer(press);
  superview->addGestureRecognizer(pan);

  // The bottom-right handle sits on the background's corner: (210, 110) in the frame, (260, 160) here.
  // The pan begins past its hysteresis with a translation of (11, 6), which the drag keeps as its start
  // and adds to every later translation: the next step, at the same place, is a drag of (22, 12).
  window->sendTouch(TouchPhase::Began, {260, 160});
  advance(0.02);
  EXPECT_EQ(frame->activeHandle(), frame->bottomRightHandleView());
  window->sendTouch(TouchPhase::Moved, {271, 166});
  advance(0.02);
  window->sendTouch(TouchPhase::Moved, {271.001, 166.001});
  advance(0.02);
  EXPECT_EQ(frame->translation(), tk::Point(22, 12));
  window->sendTouch(TouchPhase::Ended, {271.001, 166.001});
  ASSERT_EQ(began.size(), 1u);
  ExpectRect(began[0].first, {50, 50, 200, 100});
  ASSERT_FALSE(steps.empty());
  ASSERT_EQ(finished.size(), 1u);
  ExpectRect(finished[0].second, {1, 1, 220, 110});
  EXPECT_EQ(frame->activeHandle(), nullptr);
  // The frame itself did not move during the drag.
  ExpectRect(frame->frame(), {50, 50, 200, 100});
}

// --- The placement ---

class RecordingPlacementDelegate : public PlacementViewControllerDelegate {
public:
  void placementViewControllerWillPlaceView(PlacementViewController&, tk::View*) override { phases += "w"; }
  void placementViewControllerIsPlacingView(PlacementViewController&, tk::View*) override { phases += "i"; }
  void placementViewControllerDidPlaceView(PlacementViewController&, tk::View*) override { phases += "d"; }
  // "will", "did" and the count of is-placing calls between them folded to one "i".
  std::string folded() const {
    std::string out;
    for (char c : phases)
      if (out.empty() || c != 'i' || out.back() != 'i') out += c;
    return out;
  }
  std::string phases;
};

class SignaturePlacementTest : public tk::testing::ToolkitTest {
protected:
  static constexpr double kW = 1000.0;
  static constexpr double kH = 800.0;

  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, kW, kH));
    m_window->makeKeyAndVisible();
    m_host = tk::View::make(tk::Rect(0, 0, kW, kH));
    m_content = tk::View::make(tk::Rect(0, 0, kW, kH));
    m_painting = tk::View::make(tk::Rect(0, 0, kW, kH));
    m_window->addSubview(m_host);
    m_host->addSubview(m_content);
    m_content->addSubview(m_painting);
    m_controller = PlacementViewController::make();
    m_controller->loadViewIfNeeded();
    m_painting->addSubview(m_controller->view());
    m_controller->view()->setFrame(m_painting->bounds());
    m_controller->setDelegate(&m_delegate);
  }
  void TearDown() override {
    m_controller.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }

  static double P() { return AppConstants::contentPreviewSize(); }
  static double P0() { return AppConstants::defaultContentPreviewSize(); }
  static double StoredScale(double viewScale) { return AppConstants::screenScale() * 160.0 * viewScale / P(); }

  tk::ViewPtr Signature(double width = 200.0, double height = 100.0) {
    return tk::ImageView::make(tk::Rect(0, 0, width, height));
  }

  tk::WindowPtr m_window;
  tk::ViewPtr m_host, m_content, m_painting;
  std::shared_ptr<PlacementViewController> m_controller;
  RecordingPlacementDelegate m_delegate;
};

TEST_F(SignaturePlacementTest, PlacingAtACornerAndReadingBackGivesTheSameCornerOffsetAndScale) {
  struct Case {
    int origin;
    tk::Point offset;  // points
    tk::EdgeInsets insets;
    double scale;
  };
  const std::vector<Case> cases = {
      {0, {20, 20}, {}, 1.0},           {1, {35, 15}, {}, 0.5},       {2, {10, 40}, {}, 2.0},
      {3, {60, 30}, {}, 1.5},           {0, {20, 20}, {10, 20, 30, 40}, 1.0},
      {3, {5, 8}, {12, 6, 4, 2}, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    const tk::ViewPtr signature = Signature();
    m_controller->setPlacementView(signature, c.origin, {c.offset.x / P(), c.offset.y / P()}, StoredScale(c.scale), 0.0,
                                   c.insets);
    EXPECT_NEAR(m_controller->currentScale(), c.scale, 1e-12);
    // The visible content stands the offset away from both edges at the corner.
    const tk::Rect box = m_controller->placementFrame();
    const double s = c.scale;
    const double right = kW - (box.maxX() - c.insets.right * s), bottom = kH - (box.maxY() - c.insets.bottom * s);
    const double left = box.minX() + c.insets.left * s, top = box.minY() + c.insets.top * s;
    EXPECT_NEAR(c.origin % 2 == 0 ? right : left, c.offset.x, 1e-9);
    EXPECT_NEAR(c.origin < 2 ? bottom : top, c.offset.y, 1e-9);

    EXPECT_EQ(m_controller->placementOrigin(), c.origin);
    const tk::Point offset = m_controller->placementOffset();
    EXPECT_NEAR(offset.x * P(), c.offset.x, 1e-9);
    EXPECT_NEAR(offset.y * P(), c.offset.y, 1e-9);
    EXPECT_NEAR(m_controller->placementScale(), StoredScale(c.scale), 1e-12);
  }
}

TEST_F(SignaturePlacementTest, TheDefaultPlacementIsAQuarterAtTwentyPointsFromTheBottomRightAtTheDefaultSize) {
  m_controller->setPlacementView(Signature(), 0, {20.0 / P0(), 20.0 / P0()}, AppConstants::screenScale() * 160.0 * 0.25 / P0(),
                                 0.0);
  EXPECT_NEAR(m_controller->currentScale(), 0.25 * P() / P0(), 1e-12);
  const tk::Rect box = m_controller->placementFrame();
  EXPECT_NEAR(kW - box.maxX(), 20.0 * P() / P0(), 1e-9);
  EXPECT_NEAR(kH - box.maxY(), 20.0 * P() / P0(), 1e-9);
}

TEST_F(SignaturePlacementTest, ACentreDraggedAcrossTheMiddleChangesTheCornerAndPlacesAgainTheSame) {
  const tk::ViewPtr signature = Signature();
  m_controller->setPlacementView(signature, 0, {20.0 / P(), 20.0 / P()}, StoredScale(1.0), 0.0);
  m_controller->enableGestures(true);
  const tk::Point start = signature->center();
  m_window->sendTouch(TouchPhase::Began, start);
  for (int i = 1; i <= 10; ++i) {
    advance(0.02);
    m_window->sendTouch(TouchPhase::Moved, {start.x - 60.0 * i, start.y - 50.0 * i});
  }
  m_window->sendTouch(TouchPhase::Ended, {start.x - 600, start.y - 500});
  EXPECT_EQ(m_delegate.folded(), "wid");
  const tk::Point moved = signature->center();
  EXPECT_NEAR(moved.x, start.x - 600, 1e-9);
  EXPECT_NEAR(moved.y, start.y - 500, 1e-9);
  EXPECT_EQ(m_controller->placementOrigin(), 3);
  const tk::Point offset = m_controller->placementOffset();
  m_controller->setPlacementView(Signature(), m_controller->placementOrigin(), offset, m_controller->placementScale(),
                                 m_controller->placementRotation());
  EXPECT_NEAR(m_controller->placementViewCenter().x, moved.x, 1e-9);
  EXPECT_NEAR(m_controller->placementViewCenter().y, moved.y, 1e-9);
}

TEST_F(SignaturePlacementTest, ACentreStopsAtThePaintingsEdge) {
  const tk::ViewPtr signature = Signature();
  m_controller->setPlacementView(signature, 0, {20.0 / P(), 20.0 / P()}, StoredScale(1.0), 0.0);
  m_controller->enableGestures(true);
  const tk::Point start = signature->center();
  m_window->sendTouch(TouchPhase::Began, start);
  for (int i = 1; i <= 5; ++i) {
    advance(0.02);
    m_window->sendTouch(TouchPhase::Moved, {start.x + 100.0 * i, start.y});
  }
  m_window->sendTouch(TouchPhase::Ended, {start.x + 500, start.y});
  EXPECT_DOUBLE_EQ(signature->center().x, kW);
}

TEST_F(SignaturePlacementTest, TheTransformOfAViewAsLargeAsThePaintingAndCentredIsTheIdentity) {
  m_controller->setPlacementView(Signature(kW, kH), 0, {0, 0}, StoredScale(1.0), 0.0);
  ASSERT_NEAR(m_controller->placementViewCenter().x, kW / 2, 1e-9);
  const QV::Foundation::CAffineTransform t = m_controller->transform();
  const double tolerance = 1e-6;  // A and 1 / A are rounded to single precision
  EXPECT_NEAR(t.a, 1.0, tolerance);
  EXPECT_NEAR(t.b, 0.0, tolerance);
  EXPECT_NEAR(t.c, 0.0, tolerance);
  EXPECT_NEAR(t.d, 1.0, tolerance);
  EXPECT_NEAR(t.tx, 0.0, tolerance);
  EXPECT_NEAR(t.ty, 0.0, tolerance);
}

TEST_F(SignaturePlacementTest, TheTransformMapsTheSignaturesSquareOntoWhereItShows) {
  // A quarter turn clockwise on screen is a quarter turn counter-clockwise with y up.
  m_controller->setPlacementView(Signature(200, 100), 3, {100.0 / P(), 100.0 / P()}, StoredScale(1.0), 0.0);
  m_controller->setPlacementViewRotation(kPi / 2);
  const tk::AffineTransform t = tk::AffineTransform::fromFoundation(m_controller->transform());
  const tk::Point c = m_controller->placementViewCenter();
  // The signature's bottom-left corner (0, 0) shows at the top left of the turned box on screen: the
  // centre plus (-50, -100) in points, y down.
  const tk::Point corner = t.apply(tk::Point(0, 0));
  EXPECT_NEAR(corner.x * kW, c.x - 50.0, 1e-3);
  EXPECT_NEAR((1.0 - corner.y) * kH, c.y - 100.0, 1e-3);
  const tk::Point middle = t.apply(tk::Point(0.5, 0.5));
  EXPECT_NEAR(middle.x * kW, c.x, 1e-3);
  EXPECT_NEAR((1.0 - middle.y) * kH, c.y, 1e-3);
  EXPECT_TRUE(PlacementViewController::make()->transform() == tk::AffineTransform().toFoundation());
}

TEST_F(SignaturePlacementTest, PinchStepsOutsideTheLimitsAreIgnoredAndTheGestureResumesFromTheLastSize) {
  const tk::ViewPtr signature = Signature(200, 100);
  m_controller->setPlacementView(signature, 0, {20.0 / P(), 20.0 / P()}, StoredScale(1.0), 0.0);
  m_controller->enableGestures(true);
  const tk::Point at = signature->center();
  const double P = SignaturePlacementTest::P();
  std::vector<double> scales;
  m_window->sendTransform(GesturePhase::Began, at, 1.0, 0.0);
  // Each step multiplies the gesture's scale; the first takes the pinch past its threshold.
  for (double step : {0.5, 0.15, 2.0, 10.0}) {
    m_window->sendTransform(GesturePhase::Changed, at, step, 0.0);
    scales.push_back(m_controller->currentScale());
  }
  ASSERT_EQ(scales.size(), 4u);
  EXPECT_NEAR(scales[0], 0.5, 1e-9);            // 100 × 0.5 = 50 points high: taken
  EXPECT_NEAR(scales[1], 0.5, 1e-9);            // 7.5 points high: ignored
  EXPECT_NEAR(scales[2], 0.5 * 0.3, 1e-9);      // measured on from 0.5: 15 points high
  const bool wideEnough = 200.0 * 0.15 * 10.0 < P;
  EXPECT_NEAR(scales[3], wideEnough ? 1.5 : 0.15, 1e-9);
  m_window->sendTransform(GesturePhase::Changed, at, P / 200.0 / 1.5, 0.0);  // P points wide: ignored
  EXPECT_NEAR(m_controller->currentScale(), scales[3], 1e-9);
  m_window->sendTransform(GesturePhase::Ended, at, 1.0, 0.0);
  EXPECT_EQ(m_delegate.folded(), "wid");
}

TEST_F(SignaturePlacementTest, ARotationOfSixtyDegreesEndsAtAQuarterOfPi) {
  const tk::ViewPtr signature = Signature();
  m_controller->setPlacementView(signature, 0, {20.0 / P(), 20.0 / P()}, StoredScale(1.0), 0.0);
  m_controller->enableGestures(true);
  const tk::Point at = signature->center();
  m_window->sendTransform(GesturePhase::Began, at, 1.0, 0.0);
  for (int i = 0; i < 6; ++i) m_window->sendTransform(GesturePhase::Changed, at, 1.0, kPi / 18.0);
  m_window->sendTransform(GesturePhase::Ended, at, 1.0, 0.0);
  EXPECT_DOUBLE_EQ(m_controller->placementRotation(), kPi / 4);
  EXPECT_NEAR(std::atan2(signature->transform().b, signature->transform().a), kPi / 4, 1e-12);
  // The frame turns with it.
  EXPECT_NEAR(std::atan2(m_controller->interactionView()->transform().b, m_controller->interactionView()->transform().a),
              kPi / 4, 1e-12);
  EXPECT_EQ(m_delegate.folded(), "wid");

  m_delegate.phases.clear();
  m_controller->setPlacementViewRotation(1.0);
  EXPECT_DOUBLE_EQ(m_controller->placementRotation(), 1.0);
  EXPECT_EQ(m_delegate.phases, "wid");
}

TEST_F(SignaturePlacementTest, PinchingAndTurningTogetherAreOnePlacement) {
  const tk::ViewPtr signature = Signature();
  m_controller->setPlacementView(signature, 0, {20.0 / P(), 20.0 / P()}, StoredScale(1.0), 0.0);
  m_controller->enableGestures(true);
  const tk::Point at = signature->center();
  m_window->sendTransform(GesturePhase::Began, at, 1.0, 0.0);
  for (int i = 0; i < 5; ++i) m_window->sendTransform(GesturePhase::Changed, at, 1.1, 0.1);
  m_window->sendTransform(GesturePhase::Ended, at, 1.0, 0.0);
  EXPECT_EQ(m_delegate.folded(), "wid");
  EXPECT_GT(m_controller->currentScale(), 1.0);
  EXPECT_GT(m_controller->placementRotation(), 0.0);
}

TEST_F(SignaturePlacementTest, AlphaBelowAHalfHidesTheFrameAndHidingAnimatedIsImmediate) {
  m_controller->setPlacementView(Signature());
  m_controller->setPlacementViewAlpha(0.49);
  EXPECT_DOUBLE_EQ(m_controller->interactionView()->alpha(), 0.0);
  EXPECT_FALSE(m_controller->interactionViewHasAlpha());
  m_controller->setPlacementViewAlpha(0.5);
  EXPECT_DOUBLE_EQ(m_controller->interactionView()->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(m_controller->placementViewAlpha(), 0.5);
  m_controller->setShowInteractionView(false, true);
  EXPECT_TRUE(m_controller->interactionView()->isHidden());
  m_controller->setShowInteractionView(true, true);
  EXPECT_FALSE(m_controller->interactionView()->isHidden());
}

TEST_F(SignaturePlacementTest, AnEmptySignatureShowsNoFrame) {
  // Nothing drawn yet: no frame collapsed to a dot of handles over the painting.
  m_controller->setPlacementView(Signature(0.0, 0.0));
  ASSERT_NE(m_controller->interactionView(), nullptr);
  EXPECT_TRUE(m_controller->interactionView()->isHidden());
  m_controller->setShowInteractionView(true, false);
  EXPECT_TRUE(m_controller->interactionView()->isHidden());
  // A signature appears: its frame shows.
  m_controller->setPlacementView(Signature());
  EXPECT_FALSE(m_controller->interactionView()->isHidden());
}

TEST_F(SignaturePlacementTest, TheFrameStandsOffTheSignatureByATenthOfItsHeight) {
  m_controller->setPlacementView(Signature(200, 100), 0, {50.0 / P(), 50.0 / P()}, StoredScale(2.0), 0.0);
  MacSignatureInteractionView* frame = m_controller->interactionView();
  ExpectRect(frame->bounds(), {0, 0, 400, 200});
  EXPECT_NEAR(frame->edgeInsets().top, -20.0, 1e-4);
  EXPECT_NEAR(frame->edgeInsets().left, -20.0, 1e-4);
  EXPECT_EQ(frame->center(), m_controller->placementViewCenter());
}

TEST_F(SignaturePlacementTest, ACornerDragResizesTheSignatureAsOnePlacement) {
  const tk::ViewPtr signature = Signature(200, 100);
  m_controller->setPlacementView(signature, 3, {100.0 / P(), 100.0 / P()}, StoredScale(1.0), 0.0);
  m_controller->setPlacementViewAlpha(0.9);
  m_controller->enableGestures(true);
  MacSignatureInteractionView* frame = m_controller->interactionView();
  // The bottom-right handle, on the frame's outer corner (the frame stands 10 points off).
  const tk::Rect knob = frame->bottomRightHandleView()->bounds();
  const tk::Point handle = frame->bottomRightHandleView()->convertPoint(
      {knob.origin.x + knob.size.width / 2.0, knob.origin.y + knob.size.height / 2.0}, nullptr);
  // A drag of (44, 24): the pan's start translation (22, 12) and as much again.
  m_window->sendTouch(TouchPhase::Began, handle);
  advance(0.02);
  m_window->sendTouch(TouchPhase::Moved, {handle.x + 22, handle.y + 12});
  advance(0.02);
  EXPECT_DOUBLE_EQ(frame->alpha(), 0.0);
  EXPECT_NE(PlacementViewController::resizePreviewView()->superview(), nullptr);
  m_window->sendTouch(TouchPhase::Moved, {handle.x + 22.001, handle.y + 12.001});
  advance(0.02);
  m_window->sendTouch(TouchPhase::Ended, {handle.x + 22.001, handle.y + 12.001});
  EXPECT_NEAR(m_controller->currentScale(), 1.2, 1e-9);
  EXPECT_EQ(m_delegate.folded(), "wid");
  EXPECT_DOUBLE_EQ(frame->alpha(), 1.0);
  EXPECT_EQ(PlacementViewController::resizePreviewView()->superview(), nullptr);
  // The frame's outer top-left corner stayed where it was; its stand-off grew from 10 to 12 points.
  EXPECT_NEAR(m_controller->placementFrame().minX(), 102.0, 1e-6);  // the stand-off is a single-precision tenth
  EXPECT_NEAR(m_controller->placementFrame().minY(), 102.0, 1e-6);
}

}  // namespace
