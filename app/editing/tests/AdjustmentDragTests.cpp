// Dragging on the painting changes the edit type's adjustment: drags played as touches of the editing
// screen's toolkit window on the manual clock, with the real editing screen in the desktop window, its
// adjustment side bar and its undo history.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentsFactory.h"
#include "app/editing/AdjustmentGestureLayer.h"
#include "app/editing/EditingShellScreens.h"
#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/PigmoraSelectionThumbnails.h"
#include "app/editing/MacSelectionCollectionViewController.h"
#include "app/editing/tests/EditingTest.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/MacAdjustmentCollectionViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PigmoraMacAppController.h"
#include "app/shell/StateController.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/ContentView.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/WindowHost.h"

namespace editing_testing {
namespace AdjustmentDragTests {

// Values are kept in single precision and the side bar's slider in its own steps.
constexpr double kTolerance = 1e-3;

class AdjustmentDragTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    InstallTestResources();
    AppConstants::setDetailLevel(0);
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
    m_mainWindow = MakeEditingWindow(900, 800, m_adapter);
    ASSERT_NE(m_adapter, nullptr);
    m_controller = std::make_unique<PigmoraMacAppController>();
    m_controller->initializeWithWindow(*m_mainWindow);
    // Small, so that each value is painted quickly; the painting still fills the middle column's width.
    m_mainWindow->setPicture(QuadrantImage(240, 180), "drag");
    Settle();
    m_mainWindow->grab();  // drawing lays the columns and the side bar's rows out
    Settle();
  }
  void TearDown() override {
    Settle();
    m_controller.reset();
    m_mainWindow.reset();
    MacSelectionCollectionViewController::resetFavoriteSelectionForTesting();
    EditingTest::TearDown();
  }

  PigmoraEditViewController& Screen() { return m_adapter->screen(); }
  tk::Window& EditingWindow() { return m_mainWindow->editingHost()->window(); }
  MacAdjustmentCollectionViewController* SideBar() {
    return dynamic_cast<MacAdjustmentCollectionViewController*>(
        m_mainWindow->rightSideBar(ShellScreens::RightSideBar::Adjustments).get());
  }
  // The painting as it shows in the editing screen's window.
  tk::Rect PaintingInWindow() {
    CameraGraphicsView* painting = Screen().graphicsView();
    return painting->convertRect(painting->bounds(), nullptr);
  }

  // A touch put down at from, moved to to in steps of the clock, and lifted there.
  void Drag(const tk::Point& from, const tk::Point& to, int steps = 8) {
    tk::Window& window = EditingWindow();
    ASSERT_TRUE(window.sendTouch(tk::TouchPhase::Began, from));
    for (int step = 1; step <= steps; ++step) {
      advance(0.016);
      const double t = double(step) / steps;
      window.sendTouch(tk::TouchPhase::Moved, tk::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    advance(0.016);
    window.sendTouch(tk::TouchPhase::Ended, to);
    tk::MainQueue::drain();
    Settle();
  }
  // A drag across the given share of the painting's width (negative: to the left), through its middle.
  void DragAcross(double share) {
    const tk::Rect painting = PaintingInWindow();
    const tk::Point from(painting.midX() - share * painting.size.width / 2.0, painting.midY());
    Drag(from, tk::Point(from.x + share * painting.size.width, from.y));
  }

  // Sets the control to the value as a recorded step of its own, so that a drag starts from there.
  void Prepare(Adjustment1D& control, double value) {
    control.setAdjustmentValue(value);
    StateController::sharedInstance().pushState();
    Settle();
  }

  std::unique_ptr<MainWindow> m_mainWindow;
  std::unique_ptr<PigmoraMacAppController> m_controller;
  EditingScreenAdapter* m_adapter = nullptr;
};

struct DragCase {
  EditType editType;
  const char* selection;  // for the Adjust type
  const char* control;
  double start;
  double share;  // of the painting's width, to the right
};

class AdjustmentDragCaseTest : public AdjustmentDragTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(AdjustmentDragCaseTest, ADragAcrossAShareOfThePaintingMovesItsAdjustmentByThatShareAndUndoTakesItBackInOneStep) {
  const DragCase& c = GetParam();
  Screen().setEditType(c.editType);
  if (c.editType == EditType::Adjust)
    Screen().editSelectionViewChanged(c.selection, c.editType, true, true);
  Settle();
  const Adjustment1DPtr control = AdjustmentsFactory::adjustmentForAdjustment(c.control);
  ASSERT_NE(control, nullptr);
  ASSERT_NE(Screen().adjustmentController(), nullptr);
  EXPECT_EQ(Screen().adjustmentController()->adjustmentName(), c.control) << "the type's drag changes its control";
  Prepare(*control, c.start);
  StateController& states = StateController::sharedInstance();
  const std::size_t recorded = states.states().size();

  DragAcross(c.share);
  const double expected = c.start + c.share;
  EXPECT_NEAR(control->adjustmentValue(), expected, kTolerance) << "by the share, in the drag's direction";
  EXPECT_EQ(states.states().size(), recorded + 1) << "the drag is one undo step";
  EXPECT_FALSE(Screen().adjustmentController()->gestureActive());

  // The side bar's row shows the new value.
  MacAdjustmentCollectionViewController* sideBar = SideBar();
  ASSERT_NE(sideBar, nullptr);
  MacAdjustmentCollectionViewCell* row = sideBar->adjustmentCell(c.control);
  ASSERT_NE(row, nullptr) << c.control << " has a row in view";
  EXPECT_NEAR(row->sliderView()->value(), expected, 0.01);
  EXPECT_EQ(row->valueLabel()->text(), row->sliderView()->valueString());

  // One undo brings the value before the drag back, and the row with it; redo the drag's.
  Screen().undoTouched();
  Settle();
  EXPECT_NEAR(control->adjustmentValue(), c.start, kTolerance);
  EXPECT_NEAR(row->sliderView()->value(), c.start, 0.01);
  Screen().redoTouched();
  Settle();
  EXPECT_NEAR(control->adjustmentValue(), expected, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    EditTypes, AdjustmentDragCaseTest,
    ::testing::Values(DragCase{EditType::Brush, "", AdjustmentsFactory::kPaintTitle, 0.8, -0.5},
                      DragCase{EditType::Color, "", AdjustmentsFactory::kColorTitle, 0.3, 0.4},
                      DragCase{EditType::Canvas, "", AdjustmentsFactory::kCanvasTitle, 0.6, -0.25},
                      DragCase{EditType::Adjust, "Brightness", "Brightness", 0.5, 0.3},
                      DragCase{EditType::Adjust, "Realism", "Realism", 0.2, -0.15}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.control); });

TEST_F(AdjustmentDragTest, TheValueStopsAtTheEndsOfItsRange) {
  const Adjustment1DPtr paint = AdjustmentsFactory::styleStrengthAdjustment();
  Prepare(*paint, 0.7);
  DragAcross(0.6);
  EXPECT_NEAR(paint->adjustmentValue(), 1.0, kTolerance);
  DragAcross(-0.9);
  EXPECT_NEAR(paint->adjustmentValue(), 0.1, kTolerance) << "a later drag starts from where the last one left";
  DragAcross(-0.9);
  EXPECT_NEAR(paint->adjustmentValue(), 0.0, kTolerance);
}

// A thumbnail painter that counts its calls (on the render queue) and answers a flat picture.
class CountingThumbnailPainter final : public SelectionThumbnailPainter {
public:
  QImage paint(const QImage&, const Look&, int side) override {
    ++calls;
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(Qt::cyan);
    return image;
  }
  std::atomic<int> calls{0};
};

// Between two changes of a drag no render is pending, but a side-bar thumbnail started then would hold the
// render queue when the next change comes: the thumbnails wait for the drag's end and then go on.
TEST_F(AdjustmentDragTest, SideBarThumbnailsWaitWhileADragGoesOnAndGoOnWhenItEnds) {
  const Adjustment1DPtr paint = AdjustmentsFactory::styleStrengthAdjustment();
  Prepare(*paint, 0.3);
  CameraGraphicsView* painting = Screen().graphicsView();
  auto painter = std::make_shared<CountingThumbnailPainter>();
  auto thumbnails = PigmoraSelectionThumbnailRenderer::make(painter, [](EditType, const std::string&) {
    return SelectionThumbnailPainter::Look{};
  });
  std::vector<std::string> done;
  const tk::Rect shown = PaintingInWindow();
  const tk::Point from(shown.midX(), shown.midY());
  tk::Window& window = EditingWindow();
  ASSERT_TRUE(window.sendTouch(tk::TouchPhase::Began, from));
  const int steps = 6;
  for (int step = 1; step <= steps; ++step) {
    advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
    window.sendTouch(tk::TouchPhase::Moved, tk::Point(from.x + shown.size.width * 0.05 * step, from.y));
    if (step == 1) {
      ASSERT_TRUE(painting->adjustmentDragging());
      thumbnails->generate(EditType::Brush, {"O1", "O2"}, QuadrantImage(40, 30), 8,
                           [&](const std::string& name, const tk::ImagePtr&) { done.push_back(name); });
    }
    // Each change painted, and the thumbnails' look at the painting between two changes.
    SettleRendering();
    advance(PigmoraSelectionThumbnailRenderer::kPaintingCheckInterval);
    tk::MainQueue::drain();
    SettleRendering();
  }
  EXPECT_EQ(painter->calls.load(), 0) << "a thumbnail was painted while the drag went on";
  EXPECT_TRUE(thumbnails->waitingForPainting());
  EXPECT_EQ(thumbnails->pendingCount(), 2u);

  advance(0.016);
  window.sendTouch(tk::TouchPhase::Ended, tk::Point(from.x + shown.size.width * 0.05 * steps, from.y));
  ASSERT_TRUE(RunUntil([&] { return done.size() == 2; }));
  EXPECT_FALSE(painting->adjustmentDragging());
  EXPECT_EQ(done, (std::vector<std::string>{"O1", "O2"}));
  EXPECT_EQ(painter->calls.load(), 2);
}

TEST_F(AdjustmentDragTest, APressThatStaysWithinTheThresholdChangesNothing) {
  const Adjustment1DPtr paint = AdjustmentsFactory::styleStrengthAdjustment();
  Prepare(*paint, 0.5);
  StateController& states = StateController::sharedInstance();
  const std::size_t recorded = states.states().size();
  const tk::Rect painting = PaintingInWindow();
  const tk::Point centre(painting.midX(), painting.midY());
  const double within = tk::PanGestureRecognizer::kHysteresis * 0.8;
  Drag(centre, tk::Point(centre.x + within, centre.y));
  EXPECT_NEAR(paint->adjustmentValue(), 0.5, kTolerance);
  EXPECT_EQ(states.states().size(), recorded) << "nothing recorded";
  EXPECT_FALSE(Screen().adjustmentController()->gestureActive());
}

TEST_F(AdjustmentDragTest, OnlyTheHorizontalMovementCounts) {
  const Adjustment1DPtr paint = AdjustmentsFactory::styleStrengthAdjustment();
  Prepare(*paint, 0.5);
  const tk::Rect painting = PaintingInWindow();
  const tk::Point from(painting.midX(), painting.minY() + painting.size.height * 0.2);
  Drag(from, tk::Point(from.x + painting.size.width * 0.1, from.y + painting.size.height * 0.6));
  EXPECT_NEAR(paint->adjustmentValue(), 0.6, kTolerance);
}

TEST_F(AdjustmentDragTest, ADragThatBeginsBesideThePaintingOrInTheSignatureTypeChangesNothing) {
  const Adjustment1DPtr paint = AdjustmentsFactory::styleStrengthAdjustment();
  Prepare(*paint, 0.5);
  const tk::Rect painting = PaintingInWindow();
  // The painting is letterboxed in the middle column: the ground above it is not the painting.
  ASSERT_GT(painting.minY(), 30.0);
  Drag(tk::Point(painting.midX(), painting.minY() - 15.0), tk::Point(painting.maxX(), painting.minY() - 15.0));
  EXPECT_NEAR(paint->adjustmentValue(), 0.5, kTolerance);

  // While one touch drags the adjustment, scrolling the painting takes two; without a drag, one.
  const tk::PanGestureRecognizer& scrolling =
      *Screen().graphicsContentViewController()->contentView()->scrollView()->panGestureRecognizer();
  EXPECT_EQ(scrolling.minimumNumberOfTouches(), 2);
  Screen().setEditType(EditType::Signature);
  Settle();
  EXPECT_EQ(Screen().adjustmentController()->adjustment(), nullptr);
  EXPECT_FALSE(static_cast<AdjustmentsController*>(Screen().adjustmentController())->adjustmentsEnabled());
  EXPECT_EQ(scrolling.minimumNumberOfTouches(), 1);
  Drag(tk::Point(painting.midX(), painting.midY()), tk::Point(painting.maxX() - 5.0, painting.midY()));
  EXPECT_NEAR(paint->adjustmentValue(), 0.5, kTolerance);
  Screen().setEditType(EditType::Brush);
  Settle();
  EXPECT_EQ(Screen().adjustmentController()->adjustmentName(), AdjustmentsFactory::kPaintTitle)
      << "back in Paint the drag changes the Paint strength again";
  EXPECT_EQ(scrolling.minimumNumberOfTouches(), 2);
}

TEST_F(AdjustmentDragTest, WhileThePaintingIsZoomedInADragMovesItAndChangesNothing) {
  const Adjustment1DPtr paint = AdjustmentsFactory::styleStrengthAdjustment();
  Prepare(*paint, 0.5);
  ContentView* content = Screen().graphicsContentViewController()->contentView();
  ASSERT_NE(content, nullptr);
  content->setAbsoluteZoomScale(content->zoomToFitZoomScale() * 3.0, false);
  Settle();
  ASSERT_TRUE(content->zoomed());
  const tk::Point offset = content->scrollView()->contentOffset();
  const tk::Rect painting = PaintingInWindow();
  const tk::Rect visible = content->convertRect(content->bounds(), nullptr).intersection(painting);
  const tk::Point from(visible.midX(), visible.midY());
  Drag(from, tk::Point(from.x - 60.0, from.y));
  EXPECT_NEAR(paint->adjustmentValue(), 0.5, kTolerance);
  EXPECT_GT(content->scrollView()->contentOffset().x, offset.x + 20.0) << "the drag moved the painting";
}

TEST_F(AdjustmentDragTest, TheTitleNamesTheDraggedAdjustmentWithItsValueAndResettingItIsOneStep) {
  const Adjustment1DPtr paint = AdjustmentsFactory::styleStrengthAdjustment();
  Prepare(*paint, 0.5);
  DragAcross(0.2);
  EXPECT_EQ(Screen().title(), "Paint 70");
  StateController& states = StateController::sharedInstance();
  const std::size_t recorded = states.states().size();
  Screen().adjustmentTitleReset();
  Settle();
  EXPECT_NEAR(paint->adjustmentValue(), paint->adjustmentDefaultValue(), kTolerance);
  EXPECT_EQ(states.states().size(), recorded + 1);
}

// A drag on the painting is painted as a slider's drag is: each change at the size the painting is shown
// at while the drag goes on, and its last value once at the working size when the drag ends, however it
// ends. The working size is large enough (2.8 million pixels) for the painting to be shown at a tenth of
// it; Vignette is redrawn from the cached painting.
enum class DragEnd { Lifted, Cancelled, EditTypeChanged };

class AdjustmentDragSizeTest : public AdjustmentDragTest, public ::testing::WithParamInterface<DragEnd> {
protected:
  static constexpr int kWorkingWidth = 1920;

  void SetUp() override {
    AdjustmentDragTest::SetUp();
    AppConstants::setDetailLevel(1);
    m_mainWindow->setPicture(QuadrantImage(kWorkingWidth, 1440), "large drag");
    Settle();
    Screen().setEditType(EditType::Adjust);
    Screen().editSelectionViewChanged("Vignette", EditType::Adjust, true, true);
    Settle();
    CameraGraphicsView* painting = Screen().graphicsView();
    ASSERT_NE(painting, nullptr);
    ASSERT_EQ(int(painting->bounds().size.width), kWorkingWidth);
    m_token = tk::NotificationCenter::defaultCenter().addObserver(
        CameraGraphicsView::kGraphicsViewDidShowPaintingNotification, painting, [this, painting](const tk::Notification& note) {
          const auto found = note.userInfo.find(CameraGraphicsView::kPaintingFinalKey);
          const tk::ImagePtr shown = painting->renderOutputImage();
          m_shown.push_back({shown ? int(shown->pixels().width()) : 0,
                             found != note.userInfo.end() && std::any_cast<bool>(found->second)});
        });
  }
  void TearDown() override {
    tk::NotificationCenter::defaultCenter().removeObserver(m_token);
    AdjustmentDragTest::TearDown();
  }

  struct sShown {
    int width = 0;
    bool final = false;
    bool operator==(const sShown&) const = default;
  };
  std::vector<sShown> m_shown;
  tk::NotificationCenter::Token m_token = 0;
};

TEST_P(AdjustmentDragSizeTest, ADragsChangesShowAtTheSizeShownAndItsEndOnceAtTheWorkingSize) {
  const Adjustment1DPtr vignette = AdjustmentsFactory::adjustmentForAdjustment("Vignette");
  ASSERT_NE(vignette, nullptr);
  Prepare(*vignette, 0.5);
  CameraGraphicsView* painting = Screen().graphicsView();
  const tk::Rect shown = PaintingInWindow();
  const tk::Point from(shown.midX(), shown.midY());
  const tk::Point to(from.x + shown.size.width * 0.3, from.y);
  tk::Window& window = EditingWindow();
  m_shown.clear();
  ASSERT_TRUE(window.sendTouch(tk::TouchPhase::Began, from));
  for (int step = 1; step <= 6; ++step) {
    advance(0.016);
    window.sendTouch(tk::TouchPhase::Moved, tk::Point(from.x + (to.x - from.x) * step / 6.0, from.y));
    SettleRendering();
  }
  EXPECT_TRUE(painting->adjustmentDragging());
  ASSERT_FALSE(m_shown.empty()) << "the drag's changes are painted while it goes on";
  for (const sShown& during : m_shown) {
    EXPECT_LT(during.width, kWorkingWidth / 2) << "at the size shown";
    EXPECT_FALSE(during.final);
  }

  m_shown.clear();
  switch (GetParam()) {
    case DragEnd::Lifted:
      advance(0.016);
      window.sendTouch(tk::TouchPhase::Ended, to);
      break;
    case DragEnd::Cancelled:
      advance(0.016);
      window.sendTouch(tk::TouchPhase::Cancelled, to);
      break;
    case DragEnd::EditTypeChanged:
      Screen().setEditType(EditType::Brush);
      break;
  }
  ASSERT_TRUE(RunUntil([&] { return !m_shown.empty() && m_shown.back().final; }));
  Settle();
  EXPECT_FALSE(painting->adjustmentDragging());
  if (GetParam() == DragEnd::EditTypeChanged)
    EXPECT_EQ(m_shown.back(), (sShown{kWorkingWidth, true})) << "the change of type paints as well: the last is in full";
  else
    EXPECT_EQ(m_shown, (std::vector<sShown>{{kWorkingWidth, true}})) << "one painting, at the working size";
  EXPECT_NEAR(vignette->adjustmentValue(), 0.8, kTolerance);
  const tk::ImagePtr last = painting->renderOutputImage();
  const tk::ImagePtr expected = painting->drawCurrentImageToImageOfSize(painting->bounds().size, true);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(last->pixels(), expected->pixels()) << "the drag's last value, redrawn in full";
}

INSTANTIATE_TEST_SUITE_P(Ends, AdjustmentDragSizeTest,
                         ::testing::Values(DragEnd::Lifted, DragEnd::Cancelled, DragEnd::EditTypeChanged),
                         [](const ::testing::TestParamInfo<DragEnd>& info) {
                           switch (info.param) {
                             case DragEnd::Lifted: return std::string("Lifted");
                             case DragEnd::Cancelled: return std::string("Cancelled");
                             case DragEnd::EditTypeChanged: return std::string("EditTypeChanged");
                           }
                           return std::string();
                         });

}  // namespace AdjustmentDragTests
}  // namespace editing_testing
