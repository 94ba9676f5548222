#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/shell/StateController.h"
#include "app/shell/tests/FakeEditSession.h"
#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

class StateControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    controller.setHost(&session);
    controller.setStateChanged([this] { ++changes; });
    controller.setStateRestored([this] { ++restores; });
  }

  float brightness() const { return float(session.adjustmentValue(StateAdjustment::Brightness)); }
  void setBrightness(double value) { session.values[StateAdjustment::Brightness] = value; }

  FakeEditSession session;
  StateController controller;
  int changes = 0;
  int restores = 0;
};

TEST_F(StateControllerTest, ASingleStateIsNotAnUndoStep) {
  controller.pushState();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(controller.empty());
  EXPECT_EQ(controller.popStateDescription(), "");
  controller.popState();
  EXPECT_EQ(controller.states().size(), 1u);
  EXPECT_FALSE(controller.poppedStateAvailable());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(restores, 0);
  EXPECT_EQ(session.renderQueueRuns, 0);
}

TEST_F(StateControllerTest, RecordingAnEqualStateChangesNothing) {
  controller.pushState();
  session.scroll[0] = 300;  // scrolling is not part of the state
  controller.pushState();
  EXPECT_FALSE(controller.pushCurrentState());
  EXPECT_EQ(controller.states().size(), 1u);
  EXPECT_EQ(changes, 1);
}

TEST_F(StateControllerTest, ASheenOnlyChangeIsAnUndoStep) {
  controller.pushState();
  session.values[StateAdjustment::Shininess] = 0.9;
  controller.pushState();
  EXPECT_EQ(controller.states().size(), 2u);
  EXPECT_FALSE(controller.empty());
  EXPECT_EQ(controller.popStateDescription(), "Sheen");
  controller.popState();
  EXPECT_DOUBLE_EQ(session.adjustmentValue(StateAdjustment::Shininess), 0.5);
}

TEST_F(StateControllerTest, UndoAndRedoWalkTheStacks) {
  controller.pushState();
  setBrightness(0.75);
  controller.pushState();
  setBrightness(0.25);
  controller.pushState();
  ASSERT_EQ(controller.states().size(), 3u);
  changes = 0;

  // The description of the next undo compares the present with the state before the newest.
  EXPECT_EQ(controller.popStateDescription(), "Brightness");
  controller.popState();
  EXPECT_FLOAT_EQ(brightness(), 0.75f);
  EXPECT_EQ(controller.states().size(), 2u);
  EXPECT_EQ(controller.poppedStates().size(), 1u);
  EXPECT_EQ(controller.restorePoppedStateDescription(), "Brightness");
  controller.popState();
  EXPECT_FLOAT_EQ(brightness(), 0.5f);
  EXPECT_TRUE(controller.empty());
  ASSERT_EQ(controller.poppedStates().size(), 2u);
  EXPECT_FLOAT_EQ(controller.poppedStates()[0].adjustmentBrightness, 0.75f);  // next redo first

  controller.restorePoppedState();
  EXPECT_FLOAT_EQ(brightness(), 0.75f);
  controller.restorePoppedState();
  EXPECT_FLOAT_EQ(brightness(), 0.25f);
  EXPECT_FALSE(controller.poppedStateAvailable());
  EXPECT_EQ(controller.restorePoppedStateDescription(), "");
  EXPECT_EQ(controller.states().size(), 3u);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(restores, 4);
  controller.restorePoppedState();  // nothing left to redo
  EXPECT_EQ(changes, 4);
}

TEST_F(StateControllerTest, RecordingAfterAnUndoEmptiesTheRedoStack) {
  controller.pushState();
  setBrightness(0.75);
  controller.pushState();
  controller.popState();
  ASSERT_TRUE(controller.poppedStateAvailable());
  session.values[StateAdjustment::Hue] = 0.1;
  controller.pushState();
  EXPECT_FALSE(controller.poppedStateAvailable());
  EXPECT_EQ(controller.states().size(), 2u);
}

TEST_F(StateControllerTest, RedoIsRefusedWhenThePresentAlreadyEqualsIt) {
  controller.pushState();
  setBrightness(0.75);
  controller.pushState();
  controller.popState();
  setBrightness(0.75);  // the user makes the same change again without recording it
  const int changesBefore = changes;
  const int restoresBefore = restores;
  controller.restorePoppedState();
  EXPECT_EQ(controller.poppedStates().size(), 1u);
  EXPECT_EQ(controller.states().size(), 1u);
  EXPECT_EQ(changes, changesBefore);
  EXPECT_EQ(restores, restoresBefore);
}

TEST_F(StateControllerTest, ResetAdjustmentsIsOneStepRecordedBeforeAndAfter) {
  setBrightness(0.75);
  session.values[StateAdjustment::Grain] = 0.1;
  controller.pushStateWithStateBlock([this] {
    setBrightness(0.5);
    session.values[StateAdjustment::Grain] = 0.5;
  });
  EXPECT_EQ(controller.states().size(), 2u);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(controller.popStateDescription(), "Reset Adjustments");
  controller.popState();
  EXPECT_FLOAT_EQ(brightness(), 0.75f);
  EXPECT_EQ(controller.restorePoppedStateDescription(), "Reset Adjustments");

  // A block that changes nothing after an equal recording runs no callback.
  changes = 0;
  controller.pushStateWithStateBlock([] {});
  EXPECT_EQ(changes, 0);
  QV::Foundation::CLogCapture log;
  controller.pushStateWithStateBlock(nullptr);
  EXPECT_EQ(log.Count("no change to record"), 1);
}

TEST_F(StateControllerTest, ChangingTheStyleAndMoreIsDescribedAsPaint) {
  controller.pushState();
  session.selected[0] = 3;
  setBrightness(0.9);
  controller.pushState();
  EXPECT_EQ(controller.popStateDescription(), "Paint");
}

TEST_F(StateControllerTest, PopToFirstStateRestoresTheFirstAndForgetsRedo) {
  controller.pushState();
  for (double value : {0.6, 0.7, 0.8}) {
    setBrightness(value);
    controller.pushState();
  }
  controller.popState();
  ASSERT_TRUE(controller.poppedStateAvailable());
  changes = restores = 0;
  controller.popStateToFirstState();
  EXPECT_EQ(controller.states().size(), 1u);
  EXPECT_FALSE(controller.poppedStateAvailable());
  EXPECT_FLOAT_EQ(brightness(), 0.5f);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(restores, 1);

  // Already at the first state: the redo stack is emptied, nothing is restored.
  controller.popState();
  ASSERT_TRUE(controller.empty());
  changes = restores = 0;
  controller.popStateToFirstState();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(restores, 0);
}

// A crop is a step: undo shows the picture with the crop before, redo with the crop again; the return to
// the first state shows the first crop. A restore outside the history (a reset) leaves the crop alone.
TEST_F(StateControllerTest, ACropIsAStepThatUndoAndRedoShowAgain) {
  const PictureCrop crop{tk::Rect(0.0, 0.0, 0.5, 0.5), 0.0, 0.0};
  controller.pushState();
  session.crop = crop;
  controller.pushState();
  ASSERT_EQ(controller.states().size(), 2u) << "a crop alone is a step";
  EXPECT_EQ(controller.popStateDescription(), "Crop");
  controller.pushState();
  EXPECT_EQ(controller.states().size(), 2u) << "the same crop again is no step";

  controller.popState();
  EXPECT_EQ(session.shownCrops, std::vector<std::optional<PictureCrop>>{std::nullopt});
  EXPECT_FALSE(session.crop.has_value());
  EXPECT_EQ(controller.restorePoppedStateDescription(), "Crop");
  controller.restorePoppedState();
  EXPECT_EQ(session.crop, std::optional<PictureCrop>(crop));
  EXPECT_EQ(controller.states().size(), 2u);
  EXPECT_FALSE(controller.poppedStateAvailable());
  controller.restorePoppedState();  // nothing left to redo
  EXPECT_EQ(session.shownCrops.size(), 2u);

  // A brightness step after the crop is undone without touching the crop.
  setBrightness(0.8);
  controller.pushState();
  controller.popState();
  EXPECT_EQ(session.shownCrops.size(), 2u);
  EXPECT_FLOAT_EQ(brightness(), 0.5f);

  controller.restoreState(controller.states().front());
  EXPECT_EQ(session.shownCrops.size(), 2u) << "a restore outside the history leaves the crop";
  controller.popStateToFirstState();
  EXPECT_EQ(session.shownCrops.size(), 3u);
  EXPECT_FALSE(session.crop.has_value());
}

// Another picture: the crops of the one that went are forgotten in both stacks, and steps that differed
// by their crop alone become one.
TEST_F(StateControllerTest, ANewPictureForgetsTheCropsAndTheStepsThatWereOnlyCrops) {
  controller.pushState();
  session.crop = PictureCrop{tk::Rect(0.1, 0.1, 0.5, 0.5), 0.0, 0.0};
  controller.pushState();
  setBrightness(0.8);
  controller.pushState();
  session.crop = PictureCrop{tk::Rect(0.2, 0.2, 0.5, 0.5), 0.0, 0.0};
  controller.pushState();
  controller.popState();
  ASSERT_EQ(controller.states().size(), 3u);
  ASSERT_EQ(controller.poppedStates().size(), 1u);
  changes = 0;

  session.crop.reset();
  session.shownCrops.clear();
  controller.forgetPictureCrops();
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(controller.states().size(), 2u);
  EXPECT_FLOAT_EQ(controller.states()[0].adjustmentBrightness, 0.5f);
  EXPECT_FLOAT_EQ(controller.states()[1].adjustmentBrightness, 0.8f);
  ASSERT_EQ(controller.poppedStates().size(), 1u);
  for (const auto* stack : {&controller.states(), &controller.poppedStates()})
    for (const State& state : *stack) EXPECT_FALSE(state.pictureCrop.has_value());
  EXPECT_EQ(controller.popStateDescription(), "Brightness");
  controller.popState();
  controller.restorePoppedState();
  EXPECT_TRUE(session.shownCrops.empty()) << "no crop of the old picture is shown on the new one";

  // Nothing left to forget: the stacks stay as they are.
  changes = 0;
  controller.forgetPictureCrops();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(controller.states().size(), 2u);
}

TEST_F(StateControllerTest, ResetToFirstStateCanLeaveTheDetailLevelAlone) {
  controller.pushState();
  session.level = 4;
  controller.pushState();
  controller.setIgnoreRestoreOfDetailLevel(true);
  controller.popStateToFirstState();
  EXPECT_EQ(session.level, 4.0);
  controller.setIgnoreRestoreOfDetailLevel(false);
  session.level = 1;
  controller.pushState();
  controller.popState();
  EXPECT_EQ(session.level, 2.0);
}

TEST_F(StateControllerTest, ClearEmptiesOnlyTheUndoStack) {
  controller.pushState();
  setBrightness(0.75);
  controller.pushState();
  controller.popState();
  changes = 0;
  controller.clear();
  EXPECT_TRUE(controller.states().empty());
  EXPECT_TRUE(controller.poppedStateAvailable());
  EXPECT_EQ(changes, 1);
}

TEST_F(StateControllerTest, WithoutASessionEverythingIsANoOp) {
  StateController lone;
  int loneChanges = 0;
  lone.setStateChanged([&] { ++loneChanges; });
  QV::Foundation::CLogCapture log;
  lone.pushState();
  lone.popState();
  lone.restorePoppedState();
  lone.popStateToFirstState();
  EXPECT_TRUE(lone.states().empty());
  EXPECT_EQ(loneChanges, 0);
  EXPECT_EQ(lone.popStateDescription(), "");
  EXPECT_EQ(lone.defaultState().brushEditSelection, 0u);
  EXPECT_FALSE(lone.storedDefaultState());
  EXPECT_GE(log.Count("no editing session"), 2);
}

TEST_F(StateControllerTest, DefaultStateIsCapturedOnceAndHandedOutAsCopies) {
  session.selected[0] = 2;
  State first = controller.defaultState();
  EXPECT_EQ(first.brushEditSelection, 2u);
  first.adjustmentBrightness = 0.9f;
  session.selected[0] = 4;
  setBrightness(0.1);
  const State second = controller.defaultState();
  EXPECT_EQ(second.brushEditSelection, 2u);
  EXPECT_FLOAT_EQ(second.adjustmentBrightness, 0.5f);
  EXPECT_FLOAT_EQ(controller.storedDefaultState()->adjustmentBrightness, 0.5f);
}

TEST_F(StateControllerTest, DefaultStateTakesTheFirstFavouriteStyle) {
  AdjustmentStyleFactory::registerPreset("UndoTestStyle", [] {
    AdjustmentGraphicsFactory::setAdjustment("Color Density", 0.8);
    AdjustmentGraphicsFactory::setAdjustment("Paint Shininess Material", 0.3);
  });
  session.favoriteStyles = {"UndoTestStyle", "Other"};
  const State state = controller.defaultState();
  EXPECT_EQ(state.brushEditSelection, State::kFirstFavoriteMarker);
  EXPECT_FLOAT_EQ(state.adjustmentDensity, 0.8f);
  EXPECT_FLOAT_EQ(state.adjustmentShininess, 0.3f);
  EXPECT_FLOAT_EQ(state.adjustmentBrightness, 0.5f);  // not style-specific: left as captured

  // The marker stands for the first favourite of the style list.
  session.favorites[0] = {{"Favorites", 0}, {"Item 0.3", 100001}};
  EXPECT_EQ(State::unmapEditSelection(state.brushEditSelection, EditType::Brush, &session), 100001u);

  const State forStyle = controller.defaultStateForStyle(AdjustmentStyleFactory::kBaseStyleCode);
  EXPECT_EQ(forStyle.brushEditSelection, State::kFirstFavoriteMarker);
  EXPECT_FLOAT_EQ(forStyle.adjustmentBrightness, 0.5f);
  EXPECT_FLOAT_EQ(controller.storedDefaultState()->adjustmentDensity, 0.8f);
}

TEST_F(StateControllerTest, RestoringAnUnchangedStateStillReportsAndQueuesANoRedraw) {
  controller.pushState();
  setBrightness(0.75);
  controller.pushState();
  controller.popState();
  ASSERT_EQ(session.renders.size(), 1u);
  EXPECT_EQ(session.renders[0].flags, unsigned(State::kRedrawCached | State::kRedrawNone));

  session.renders.clear();
  restores = 0;
  controller.states().back().restore(&session, true, false, [&] { controller.stateWasRestored(); });
  ASSERT_EQ(session.renders.size(), 1u);
  EXPECT_EQ(session.renders[0].flags, unsigned(State::kRedrawNone));
  EXPECT_EQ(restores, 1);
  session.renders[0].block();
  EXPECT_TRUE(session.draws.empty());
}

// A session whose painting keeps its values on the render queue, as the painting view does: a read from
// the main thread waits there; the reader for the render queue reads them in place. The colour preset's
// strength is kept on the main thread.
class RenderQueueSession final : public FakeEditSession {
public:
  double adjustmentValue(StateAdjustment adjustment) const override {
    if (adjustment == StateAdjustment::ColorStrength) return FakeEditSession::adjustmentValue(adjustment);
    double value = 0.0;
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(
        [&] { value = paintedValue(*m_painted, adjustment); });
    return value;
  }
  void setAdjustmentValue(StateAdjustment adjustment, double value) override {
    if (adjustment == StateAdjustment::ColorStrength) {
      FakeEditSession::setAdjustmentValue(adjustment, value);
      return;
    }
    setPainted(adjustment, value);
  }
  std::function<double()> renderQueueAdjustmentReader(StateAdjustment adjustment) const override {
    if (adjustment == StateAdjustment::ColorStrength) return {};
    return [painted = m_painted, adjustment] { return paintedValue(*painted, adjustment); };
  }
  // A change queued on the render queue, as the painting view's setters queue theirs.
  void setPainted(StateAdjustment adjustment, double value) {
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlock(
        [painted = m_painted, adjustment, value] { (*painted)[adjustment] = value; });
  }

private:
  using Painted = std::map<StateAdjustment, double>;
  static double paintedValue(const Painted& painted, StateAdjustment adjustment) {
    const auto found = painted.find(adjustment);
    return found == painted.end() ? 0.5 : found->second;
  }
  // Touched only on the render queue.
  std::shared_ptr<Painted> m_painted = std::make_shared<Painted>();
};

// A render queue of the test's own, and a long render that holds it until released (a few seconds at most).
class StateControllerRenderQueueTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_before = threading().rendererQueue();
    threading().setRendererQueue(std::make_shared<QV::Foundation::CDispatchQueue>("state controller test"));
    controller.setHost(&session);
    controller.setStateChanged([this] { ++changes; });
  }
  void TearDown() override {
    release();
    threading().executeBlockAndWaitForCompletion([] {});
    threading().setRendererQueue(m_before);
    ToolkitTest::TearDown();
  }
  static QV::Graphics::CommonRenderThreading& threading() { return QV::Graphics::CommonRenderThreading::sharedInstance(); }

  void queueLongRender() {
    threading().executeBlock([this] {
      std::unique_lock lock(m_mutex);
      m_released.wait_for(lock, std::chrono::seconds(5), [this] { return m_release; });
      m_renderEnded = true;
    });
  }
  bool renderEnded() {
    std::lock_guard lock(m_mutex);
    return m_renderEnded;
  }
  void release() {
    {
      std::lock_guard lock(m_mutex);
      m_release = true;
    }
    m_released.notify_all();
  }
  bool waitForStates(std::size_t count) {
    return tk::MainQueue::spinUntil([&] { return controller.states().size() == count; }, std::chrono::seconds(20));
  }

  RenderQueueSession session;
  StateController controller;
  int changes = 0;

private:
  std::shared_ptr<QV::Foundation::CDispatchQueue> m_before;
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_release = false;
  bool m_renderEnded = false;
};

// A style click records the state from one read on the render queue, in the queue's order, and the main
// thread does not wait there for the render queued after the change.
TEST_F(StateControllerRenderQueueTest, ARecordingDoesNotWaitOnTheMainThreadForARenderQueuedAfterTheChange) {
  controller.pushStateAfterRenderQueue();
  ASSERT_TRUE(waitForStates(1));

  session.selected[0] = 3;
  session.setPainted(StateAdjustment::Density, 0.9);
  session.values[StateAdjustment::ColorStrength] = 0.25;
  controller.pushStateAfterRenderQueue();
  queueLongRender();
  ASSERT_TRUE(waitForStates(2));
  EXPECT_FALSE(renderEnded()) << "the recording waited on the main thread for the render queued after the change";
  const State& recorded = controller.states().back();
  EXPECT_EQ(recorded.brushEditSelection, 3u);
  EXPECT_FLOAT_EQ(recorded.adjustmentDensity, 0.9f);
  EXPECT_FLOAT_EQ(recorded.adjustmentColorStrength, 0.25f);
  EXPECT_FLOAT_EQ(recorded.adjustmentBrightness, 0.5f);
  EXPECT_EQ(changes, 2);
  release();

  // The undo puts the previous style and its values back.
  controller.popState();
  EXPECT_EQ(session.selected[0], 0u);
  EXPECT_DOUBLE_EQ(session.adjustmentValue(StateAdjustment::Density), 0.5);
  EXPECT_DOUBLE_EQ(session.adjustmentValue(StateAdjustment::ColorStrength), 0.5);
}

// Recordings asked while the queue is busy come back in the order asked, each with the values of its
// moment; one equal to the newest adds nothing.
TEST_F(StateControllerRenderQueueTest, RecordingsUnderWayAreRecordedInTheOrderAsked) {
  queueLongRender();
  controller.pushStateAfterRenderQueue();
  for (unsigned style = 1; style <= 3; ++style) {
    session.selected[0] = style;
    session.setPainted(StateAdjustment::Thickness, 0.1 * style);
    controller.pushStateAfterRenderQueue();
    controller.pushStateAfterRenderQueue();
  }
  EXPECT_TRUE(controller.states().empty());
  release();
  ASSERT_TRUE(waitForStates(4));
  for (unsigned style = 0; style <= 3; ++style) {
    EXPECT_EQ(controller.states()[style].brushEditSelection, style);
    EXPECT_FLOAT_EQ(controller.states()[style].adjustmentThickness, style == 0 ? 0.5f : 0.1f * float(style));
  }
}

// A change of the history asked while a recording is under way comes after it, as it would have had the
// recording been made at once (an undo takes the recorded step back, a recording follows it); a clear
// drops it.
TEST_F(StateControllerRenderQueueTest, AChangeOfTheHistoryAskedMeanwhileComesAfterTheRecordingUnderWay) {
  struct Case {
    const char* name;
    std::function<void(StateController&)> meanwhile;
    std::vector<unsigned> styles;      // the undo stack's styles afterwards
    std::vector<unsigned> redoStyles;  // the redo stack's
    unsigned present;                  // the style on the session afterwards
  };
  const Case cases[] = {
      {"undo", [](StateController& states) { states.popState(); }, {0, 1}, {4}, 1},
      {"recording", [this](StateController& states) { session.selected[0] = 5; states.pushState(); }, {0, 1, 4, 5}, {}, 5},
      {"first state", [](StateController& states) { states.popStateToFirstState(); }, {0}, {}, 0},
      {"clear", [](StateController& states) { states.clear(); }, {}, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller.clear();
    session.selected[0] = 0;
    controller.pushStateAfterRenderQueue();
    session.selected[0] = 1;
    controller.pushStateAfterRenderQueue();
    ASSERT_TRUE(waitForStates(2));

    session.selected[0] = 4;
    controller.pushStateAfterRenderQueue();
    // The recording under way has not come back yet when the history change is asked.
    c.meanwhile(controller);
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !controller.operationsUnderWay(); }, std::chrono::seconds(20)));
    std::vector<unsigned> styles, redoStyles;
    for (const State& state : controller.states()) styles.push_back(state.brushEditSelection);
    for (const State& state : controller.poppedStates()) redoStyles.push_back(state.brushEditSelection);
    EXPECT_EQ(styles, c.styles);
    EXPECT_EQ(redoStyles, c.redoStyles);
    EXPECT_EQ(session.selected[0], c.present);
  }
}

// A recording under way when another picture comes is recorded without the crop of the picture that went.
TEST_F(StateControllerRenderQueueTest, ARecordingUnderWayWhenTheCropsAreForgottenKeepsNoCrop) {
  controller.pushStateAfterRenderQueue();
  ASSERT_TRUE(waitForStates(1));
  queueLongRender();
  session.crop = PictureCrop{tk::Rect(0.0, 0.0, 0.5, 0.5), 0.0, 0.0};
  session.selected[0] = 2;
  controller.pushStateAfterRenderQueue();
  session.crop.reset();
  controller.forgetPictureCrops();
  release();
  ASSERT_TRUE(waitForStates(2));
  EXPECT_EQ(controller.states().back().brushEditSelection, 2u);
  EXPECT_FALSE(controller.states().back().pictureCrop.has_value());
}

// An undo while the render queue is busy puts back at once what the session holds on the main thread and
// queues the painting's values without waiting; the redraw is asked once the queue has told which of them
// changed.
TEST_F(StateControllerRenderQueueTest, AnUndoDoesNotWaitOnTheMainThreadForTheRenderQueue) {
  controller.pushStateAfterRenderQueue();
  session.setPainted(StateAdjustment::Grain, 0.7);
  controller.pushStateAfterRenderQueue();
  ASSERT_TRUE(waitForStates(2));
  queueLongRender();
  controller.popState();
  EXPECT_FALSE(renderEnded()) << "the undo waited on the main thread for the render";
  EXPECT_EQ(controller.states().size(), 1u);
  EXPECT_EQ(controller.poppedStates().size(), 1u);
  EXPECT_TRUE(session.renders.empty()) << "the redraw is asked once the painting's change is known";
  release();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !session.renders.empty(); }, std::chrono::seconds(20)));
  EXPECT_DOUBLE_EQ(session.adjustmentValue(StateAdjustment::Grain), 0.5);
  ASSERT_EQ(session.renders.size(), 1u);
  EXPECT_EQ(session.renders[0].flags, unsigned(State::kRedrawCached | State::kRedrawNone));
}

// A redo reads the present state on the render queue without the main thread waiting; what is asked after
// it (here an undo) comes after it. A redo to a state the session already shows is refused and keeps the
// redo stack.
TEST_F(StateControllerRenderQueueTest, ARedoDoesNotWaitOnTheMainThreadAndWhatIsAskedAfterItComesAfterIt) {
  controller.pushStateAfterRenderQueue();
  session.selected[0] = 2;
  session.setPainted(StateAdjustment::Density, 0.9);
  controller.pushStateAfterRenderQueue();
  ASSERT_TRUE(waitForStates(2));
  controller.popState();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !session.renders.empty(); }, std::chrono::seconds(20)));
  EXPECT_EQ(session.selected[0], 0u);

  queueLongRender();
  controller.restorePoppedState();
  controller.popState();
  EXPECT_FALSE(renderEnded()) << "the redo waited on the main thread for the render";
  EXPECT_EQ(controller.states().size(), 1u) << "the redo waits for its read";
  EXPECT_EQ(session.selected[0], 0u);
  release();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !controller.operationsUnderWay(); }, std::chrono::seconds(20)));
  // Redo, then undo: back where it was, with the redo stack as before.
  EXPECT_EQ(controller.states().size(), 1u);
  ASSERT_EQ(controller.poppedStates().size(), 1u);
  EXPECT_EQ(controller.poppedStates().front().brushEditSelection, 2u);
  EXPECT_EQ(session.selected[0], 0u);
  EXPECT_DOUBLE_EQ(session.adjustmentValue(StateAdjustment::Density), 0.5);

  // The session shows the redo state already: the redo is refused.
  session.selected[0] = 2;
  session.setPainted(StateAdjustment::Density, 0.9);
  controller.restorePoppedState();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !controller.operationsUnderWay(); }, std::chrono::seconds(20)));
  EXPECT_EQ(controller.states().size(), 1u);
  EXPECT_EQ(controller.poppedStates().size(), 1u);
}

// A recording asked at once (pushState) while recordings are under way is recorded after them.
TEST_F(StateControllerRenderQueueTest, ARecordingAtOnceWhileOthersAreUnderWayComesAfterThem) {
  queueLongRender();
  controller.pushStateAfterRenderQueue();
  session.selected[0] = 3;
  controller.pushState();
  EXPECT_FALSE(renderEnded()) << "the recording waited on the main thread for the render";
  EXPECT_TRUE(controller.states().empty());
  release();
  ASSERT_TRUE(waitForStates(2));
  EXPECT_EQ(controller.states()[0].brushEditSelection, 0u);
  EXPECT_EQ(controller.states()[1].brushEditSelection, 3u);
}

// The undo and redo words, asked on every change of the history, take the painting's values from the
// newest step rather than waiting on the render queue; the session's own values are read as they are.
TEST_F(StateControllerRenderQueueTest, TheUndoAndRedoWordsDoNotWaitOnTheRenderQueue) {
  controller.pushStateAfterRenderQueue();
  session.setPainted(StateAdjustment::Grain, 0.7);
  controller.pushStateAfterRenderQueue();
  ASSERT_TRUE(waitForStates(2));
  queueLongRender();
  EXPECT_EQ(controller.popStateDescription(), "Grain");
  session.values[StateAdjustment::ColorStrength] = 0.9;
  EXPECT_EQ(controller.popStateDescription(), "Reset Adjustments");
  EXPECT_FALSE(renderEnded()) << "the words waited on the main thread for the render";
  release();
}

// Without a render queue a recording is made at once.
TEST_F(StateControllerTest, ARecordingAfterTheRenderQueueIsMadeAtOnceWithoutAQueue) {
  setBrightness(0.3);
  controller.pushStateAfterRenderQueue();
  ASSERT_EQ(controller.states().size(), 1u);
  EXPECT_FLOAT_EQ(controller.states().back().adjustmentBrightness, 0.3f);
  EXPECT_EQ(changes, 1);
}

}  // namespace
