#include <string>
#include <vector>

#include "app/utilities/ActionSheetBlock.h"
#include "app/utilities/AlertViewBlock.h"
#include "app/utilities/ColorPickerDelegateBlock.h"
#include "app/utilities/TargetActionBlock.h"
#include "app/utilities/TargetActionEventBlock.h"
#include "app/utilities/tests/UtilitiesTest.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/testsupport/RecordingAlertPresenter.h"
#include "platform/toolkit/testsupport/RecordingColorPickerPresenter.h"
#include "platform/toolkit/views/Window.h"

namespace {

using dabwork::testing::UtilitiesTest;
using tk::ControlEvents;

class TargetActionBlockTest : public UtilitiesTest {
protected:
  std::vector<std::string> log;
};

TEST_F(TargetActionBlockTest, AWrapperCallsItsBlockWithTheSenderAndAnEmptyOneIgnoresTheCall) {
  auto sender = tk::View::make();
  tk::Object* seen = nullptr;
  TargetActionBlock::targetActionBlock([&](tk::Object& s) { seen = &s; })->action(*sender);
  EXPECT_EQ(seen, sender.get());
  TargetActionBlock::targetActionBlock({})->action(*sender);  // nothing happens

  const tk::Event* seenEvent = reinterpret_cast<const tk::Event*>(1);
  TargetActionEventBlock::targetActionEventBlock([&](tk::Object& s, const tk::Event* e) {
    seen = &s;
    seenEvent = e;
  })->action(*sender, nullptr);
  EXPECT_EQ(seenEvent, nullptr);
}

TEST_F(TargetActionBlockTest, SettingABlockTwiceForTheSameEventsLeavesOneWrapperAndTheSecondRuns) {
  auto control = tk::Control::make({0, 0, 40, 40});
  std::weak_ptr<TargetActionBlock> firstWrapper =
      TargetActionBlock::setBlock(*control, [this](tk::Object&) { log.push_back("first"); }, ControlEvents::ValueChanged);
  TargetActionBlock::setBlock(*control, [this](tk::Object&) { log.push_back("second"); }, ControlEvents::ValueChanged);
  EXPECT_EQ(control->allTargets().size(), 1u);
  EXPECT_EQ(control->actions(ControlEvents::ValueChanged).size(), 1u);
  EXPECT_TRUE(firstWrapper.expired()) << "the control lets the replaced wrapper go";
  control->sendActionsForControlEvents(ControlEvents::ValueChanged);
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

TEST_F(TargetActionBlockTest, BlocksForOtherEventsStayAndTheControlKeepsItsWrappersAlive) {
  auto control = tk::Control::make({0, 0, 40, 40});
  TargetActionBlock::setBlock(*control, [this](tk::Object&) { log.push_back("up"); }, ControlEvents::TouchUpInside);
  TargetActionBlock::setBlock(*control, [this](tk::Object&) { log.push_back("value"); }, ControlEvents::ValueChanged);
  // A closure action of the screen's own is not a wrapper target and is left alone.
  control->addAction(ControlEvents::ValueChanged, [this](tk::Control&, const tk::Event*) { log.push_back("own"); });
  TargetActionBlock::setBlock(*control, [this](tk::Object&) { log.push_back("value2"); }, ControlEvents::ValueChanged);
  control->sendActionsForControlEvents(ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
  EXPECT_EQ(log, (std::vector<std::string>{"up", "own", "value2"}));
  EXPECT_EQ(control->allTargets().size(), 2u);

  QV::Foundation::CLogCapture capture;
  EXPECT_EQ(TargetActionBlock::setBlock(*control, [](tk::Object&) {}, 0), nullptr);
  EXPECT_EQ(capture.Count("no control events"), 1);
}

TEST_F(TargetActionBlockTest, ABlockForSeveralEventsIsReplacedForThoseEventsOnly) {
  auto control = tk::Control::make({0, 0, 40, 40});
  auto both = TargetActionBlock::setBlock(*control, [this](tk::Object&) { log.push_back("both"); },
                                          ControlEvents::TouchDown | ControlEvents::TouchUpInside);
  TargetActionBlock::setBlock(*control, [this](tk::Object&) { log.push_back("down"); }, ControlEvents::TouchDown);
  // The first wrapper lost its pair for these events; the control took its action as one pair.
  control->sendActionsForControlEvents(ControlEvents::TouchDown);
  EXPECT_EQ(log, (std::vector<std::string>{"down"}));
}

TEST_F(TargetActionBlockTest, EventWrappersAddedToAControlHearTheEvent) {
  auto control = tk::Control::make({0, 0, 40, 40});
  int calls = 0;
  {
    auto wrapper = TargetActionEventBlock::targetActionEventBlock([&](tk::Object& sender, const tk::Event* event) {
      EXPECT_EQ(&sender, control.get());
      EXPECT_EQ(event, nullptr);
      ++calls;
    });
    EXPECT_TRUE(wrapper->addToControl(*control, ControlEvents::ValueChanged));
  }
  control->sendActionsForControlEvents(ControlEvents::ValueChanged);
  EXPECT_EQ(calls, 1) << "the control keeps the wrapper";
}

TEST_F(TargetActionBlockTest, BarButtonItemsAndDisplayLinksKeepTheirWrapper) {
  tk::Object* sender = nullptr;
  auto item = TargetActionBlock::barButtonItemWithTitle("Done", tk::BarButtonItemStyle::Done,
                                                        [&](tk::Object& s) { sender = &s; });
  ASSERT_NE(item->associatedValue<TargetActionBlockPtr>(), nullptr);
  EXPECT_EQ(item->target(), item->associatedValue<TargetActionBlockPtr>()->get());
  item->performAction();
  EXPECT_EQ(sender, item.get());
  auto system = TargetActionBlock::barButtonItemWithSystemItem(tk::BarButtonSystemItem::Cancel,
                                                               [&](tk::Object& s) { sender = &s; });
  system->performAction();
  EXPECT_EQ(sender, system.get());
  auto image = TargetActionBlock::barButtonItemWithImage(nullptr, tk::BarButtonItemStyle::Plain,
                                                         [&](tk::Object& s) { sender = &s; });
  image->performAction();
  EXPECT_EQ(sender, image.get());

  int frames = 0;
  auto link = TargetActionBlock::displayLinkWithBlock([&](tk::Object& s) {
    EXPECT_NE(dynamic_cast<tk::DisplayLink*>(&s), nullptr);
    ++frames;
  });
  link->add();
  advance(0.1);
  link->invalidate();
  EXPECT_GE(frames, 5);
}

// --- Alerts and action sheets ---

class AlertBlockTest : public UtilitiesTest {
protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    presenter = tk::testing::RecordingAlertPresenter::install(&previous);
    window = tk::Window::make({0, 0, 400, 300});
    root = tk::ViewController::make();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    tk::AlertPresenter::setShared(previous);
    UtilitiesTest::TearDown();
  }
  std::shared_ptr<tk::testing::RecordingAlertPresenter> presenter;
  std::shared_ptr<tk::AlertPresenter> previous;
  tk::WindowPtr window;
  tk::ViewControllerPtr root;
};

TEST_F(AlertBlockTest, AnAlertsDelegateBlockHearsTheChosenButtonsIndex) {
  auto alert = tk::AlertController::make("Share", "Choose");
  std::vector<int> chosen;
  tk::AlertController* from = nullptr;
  AlertViewBlock::setBlock(*alert, [&](tk::AlertController& a, int index) {
    from = &a;
    chosen.push_back(index);
  });
  EXPECT_EQ(AlertViewBlock::addButton(*alert, "Cancel", tk::AlertActionStyle::Cancel), 0);
  EXPECT_EQ(AlertViewBlock::addButton(*alert, "Mail"), 1);
  EXPECT_EQ(AlertViewBlock::addButton(*alert, "Print"), 2);
  root->present(alert, true);
  tk::MainQueue::drain();
  ASSERT_TRUE(presenter->tap("Print"));
  tk::MainQueue::drain();
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  EXPECT_EQ(from, alert.get());
}

TEST_F(AlertBlockTest, AnActionSheetsDelegateBlockHearsTheIndexAndReplacesAnEarlierOne) {
  auto sheet = tk::AlertController::make("", "", tk::AlertControllerStyle::ActionSheet);
  std::vector<std::string> heard;
  AlertViewBlock::setBlock(*sheet, [&](tk::AlertController&, int index) { heard.push_back("alert " + std::to_string(index)); });
  ActionSheetBlock::setBlock(*sheet, [&](tk::AlertController&, int index) { heard.push_back("sheet " + std::to_string(index)); });
  AlertViewBlock::addButton(*sheet, "Save");
  AlertViewBlock::addButton(*sheet, "Open");
  sheet->setSourceView(root->view().get(), {0, 0, 10, 10});
  root->present(sheet, true);
  tk::MainQueue::drain();
  ASSERT_TRUE(presenter->tap("Save"));
  tk::MainQueue::drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"sheet 0"}));
}

TEST_F(AlertBlockTest, AButtonWithoutADelegateOrOnAnUnsharedAlertDoesNothing) {
  auto alert = tk::AlertController::make("Note", "");
  EXPECT_EQ(AlertViewBlock::addButton(*alert, "OK"), 0);
  root->present(alert, true);
  tk::MainQueue::drain();
  EXPECT_TRUE(presenter->tap("OK"));
  tk::MainQueue::drain();  // no delegate: nothing to hear it

  QV::Foundation::CLogCapture capture;
  tk::AlertController onStack("x", "", tk::AlertControllerStyle::Alert);
  EXPECT_EQ(AlertViewBlock::addButton(onStack, "OK"), -1);
  EXPECT_EQ(capture.Count("not shared"), 1);
}

// --- Colour picker ---

TEST_F(TargetActionBlockTest, AColourPickerDelegateBlockHearsSelectionsAndTheEnd) {
  std::shared_ptr<tk::ColorPickerPresenter> previous;
  auto presenter = tk::testing::RecordingColorPickerPresenter::install(&previous);
  std::vector<std::string> heard;
  {
    auto wrapper = ColorPickerDelegateBlock::colorPickerDelegateBlock([&](ColorPickerDelegateBlock& picker) {
      heard.push_back(std::string(picker.isFinished() ? "finished " : "selected ") +
                      picker.selectedColor().toQt().name().toStdString());
    });
    tk::ColorPickerPresenter::Request request;
    request.color = tk::Color::red();
    ColorPickerDelegateBlock::pickColor(wrapper, request);
  }
  ASSERT_EQ(presenter->requests().size(), 1u);
  EXPECT_TRUE(presenter->requests()[0].continuous);
  presenter->change(tk::Color::green());
  tk::MainQueue::drain();
  presenter->finish(std::nullopt);  // cancelled: the last selection stands
  tk::MainQueue::drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"selected #00ff00", "finished #00ff00"}));
  tk::ColorPickerPresenter::setShared(previous);
}

}  // namespace
