// Previewing on the manual clock: the press held still previews (a click does not), letting go takes the
// preview away or runs the row let go on, Space previews the focused item until Space, Escape or a
// click takes it away, clicking the preview or Return commits, the rows are the previewed controller's
// actions, a context menu's long press gives way to the preview, and unregistering takes everything away.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controllers/PreviewAction.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/input/ViewControllerPreviewing.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/DesktopFacts.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ContextMenuOverlayView.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace ViewControllerPreviewingTests {

using testing::RecordingMenuPresenter;

// A controller shown as a preview, with the actions it is given.
class Previewed : public ViewController {
public:
  std::vector<PreviewActionPtr> actions;
  std::vector<PreviewActionPtr> previewActionItems() const override { return actions; }
};

// Answers a controller wherever it offers one (the cell's frame as the source rectangle), and writes down
// what it is asked and told.
class Delegate : public ViewControllerPreviewingDelegate {
public:
  ViewControllerPtr previewingContextViewControllerForLocation(ViewControllerPreviewing& context,
                                                               const Point& location) override {
    log.push_back("asked " + std::to_string(int(location.x)) + "," + std::to_string(int(location.y)));
    if (!offers) return nullptr;
    context.setSourceRect(sourceRect);
    auto controller = std::make_shared<Previewed>();
    controller->setPreferredContentSize(preferredSize);
    for (const std::string& title : titles) {
      const PreviewActionStyle style = title == "Delete" ? PreviewActionStyle::Destructive
                                       : title == "Pinned" ? PreviewActionStyle::Selected
                                                           : PreviewActionStyle::Default;
      controller->actions.push_back(PreviewAction::make(title, style, [this](PreviewAction& action, ViewController& shown) {
        log.push_back(action.title() + (&shown == last.get() ? " for the preview" : " for another"));
      }));
    }
    last = controller;
    return controller;
  }
  void previewingContextCommitViewController(ViewControllerPreviewing&, ViewController& controller) override {
    log.push_back(&controller == last.get() ? "commit" : "commit another");
  }
  std::optional<Point> previewingContextLocationForKeyboard(ViewControllerPreviewing&) override { return keyboard; }

  bool offers = true;
  Rect sourceRect = Rect(50, 40, 100, 60);
  Size preferredSize;
  std::vector<std::string> titles = {"Edit", "Crop"};
  std::optional<Point> keyboard;
  std::shared_ptr<Previewed> last;
  std::vector<std::string> log;
};

Key NamedKey(const char* name) {
  Key key;
  key.keyCode = static_cast<int>(name[0]);
  key.characters = name;
  key.charactersIgnoringModifiers = name;
  return key;
}

class ViewControllerPreviewingTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window::make(Rect(0, 0, 400, 300));
    window->makeKeyAndVisible();
    source = View::make(window->bounds());
    window->addSubview(source);
    cell = View::make(Rect(50, 40, 100, 60));
    source->addSubview(cell);
    cell->addGestureRecognizer(TapGestureRecognizer::make([this](GestureRecognizer&) { ++taps; }));
    owner = ViewController::make();
    context = owner->registerForPreviewing(&delegate, source);
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    owner.reset();
    context.reset();
    window.reset();
    ToolkitTest::TearDown();
  }

  void press(const Point& at) { window->sendTouch(TouchPhase::Began, at); }
  void release(const Point& at) { window->sendTouch(TouchPhase::Ended, at); }
  void click(const Point& at) {
    press(at);
    release(at);
  }
  void key(const char* name) {
    window->sendKey(PressPhase::Began, NamedKey(name));
    window->sendKey(PressPhase::Ended, NamedKey(name));
  }
  ContextMenuOverlayView& Overlay() {
    window->layoutIfNeeded();
    return *context->overlay();
  }
  Point RowCentre(std::size_t row) { return Overlay().rows().at(row).frame.center(); }

  static constexpr double kHold = DesktopFacts::kPreviewingPressDuration;

  WindowPtr window;
  ViewPtr source;
  ViewPtr cell;
  ViewControllerPtr owner;
  ViewControllerPreviewingPtr context;
  Delegate delegate;
  int taps = 0;
};

TEST_F(ViewControllerPreviewingTest, APressHeldStillPreviewsWhenItsTimeIsUpAndAClickDoesNot) {
  // A click, even a slow one, is a click.
  press(Point(60, 50));
  advance(kHold - 0.1);
  release(Point(60, 50));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(delegate.log.empty()) << "a click never asks for a preview";
  EXPECT_FALSE(context->isPreviewShowing());

  press(Point(60, 50));
  advance(kHold - 0.05);
  EXPECT_FALSE(context->isPreviewShowing());
  advance(0.1);
  ASSERT_TRUE(context->isPreviewShowing());
  EXPECT_TRUE(context->isPreviewHeld());
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 60,50"}));
  ContextMenuOverlayView& overlay = Overlay();
  EXPECT_EQ(overlay.superview(), window.get());
  EXPECT_EQ(context->previewViewController(), delegate.last.get());
  EXPECT_EQ(overlay.previewView(), delegate.last->view().get());
  ASSERT_EQ(overlay.rows().size(), 2u);
  EXPECT_EQ(overlay.rows()[0].element->title(), "Edit");
  EXPECT_EQ(overlay.rows()[1].element->title(), "Crop");

  // Letting go takes it away, back into the cell it rose from; the hold was no click.
  auto shown = context->overlay()->sharedAs<ContextMenuOverlayView>();
  release(Point(60, 50));
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_TRUE(shown->isReturning());
  advance(ContextMenuOverlayView::kLiftDuration + 0.01);
  MainQueue::drain();
  EXPECT_EQ(shown->superview(), nullptr);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 60,50"})) << "neither committed nor an action run";
}

TEST_F(ViewControllerPreviewingTest, LettingGoOnARowRunsItsActionForThePreviewOnceThePreviewHasGone) {
  delegate.titles = {"Edit", "Pinned", "Delete"};
  press(Point(60, 50));
  advance(kHold + 0.01);
  ASSERT_TRUE(context->isPreviewShowing());
  const auto& rows = Overlay().rows();
  ASSERT_EQ(rows.size(), 3u);
  auto* pinned = dynamic_cast<Action*>(rows[1].element.get());
  auto* remove = dynamic_cast<Action*>(rows[2].element.get());
  ASSERT_TRUE(pinned && remove);
  EXPECT_EQ(pinned->state(), MenuElementState::On) << "a selected action shows checked";
  EXPECT_TRUE(remove->isDestructive());

  // Moving over the rows marks the one a letting go would run.
  window->sendTouch(TouchPhase::Moved, RowCentre(0));
  EXPECT_EQ(Overlay().highlightedRow(), 0);
  window->sendTouch(TouchPhase::Moved, RowCentre(2));
  EXPECT_EQ(Overlay().highlightedRow(), 2);
  release(RowCentre(2));
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_EQ(delegate.log.size(), 1u) << "the action waits for the preview to go";
  MainQueue::drain();
  EXPECT_EQ(delegate.log.back(), "Delete for the preview");
  EXPECT_EQ(taps, 0);
}

TEST_F(ViewControllerPreviewingTest, ARowThatComesUpUnderTheHeldPressCountsOnlyOnceThePressHasLeftIt) {
  // The rows stand at the foot of the window here, under where the press is held.
  const Point underRows(100, 250);
  press(underRows);
  advance(kHold + 0.01);
  ASSERT_TRUE(context->isPreviewShowing());
  ASSERT_EQ(Overlay().rowIndexAt(underRows), 1);
  window->sendTouch(TouchPhase::Moved, underRows + Point(2, 0));
  EXPECT_EQ(Overlay().highlightedRow(), -1);
  release(underRows);
  EXPECT_FALSE(context->isPreviewShowing());
  MainQueue::drain();
  EXPECT_EQ(delegate.log.size(), 1u) << "letting go where the press was runs nothing";

  press(underRows);
  advance(kHold + 0.01);
  ASSERT_TRUE(context->isPreviewShowing());
  window->sendTouch(TouchPhase::Moved, RowCentre(0));
  EXPECT_EQ(Overlay().highlightedRow(), 0);
  window->sendTouch(TouchPhase::Moved, underRows);
  EXPECT_EQ(Overlay().highlightedRow(), 1) << "back on it after leaving it";
  release(underRows);
  MainQueue::drain();
  EXPECT_EQ(delegate.log.back(), "Crop for the preview");
}

TEST_F(ViewControllerPreviewingTest, APressThatWandersOrFindsNothingPreviewsNothing) {
  press(Point(60, 50));
  advance(0.1);
  window->sendTouch(TouchPhase::Moved, Point(60, 50 + DesktopFacts::kPreviewingAllowableMovement + 1));
  advance(kHold);
  release(Point(60, 61));
  EXPECT_TRUE(delegate.log.empty());
  EXPECT_FALSE(context->isPreviewShowing());

  delegate.offers = false;
  press(Point(60, 50));
  advance(kHold + 0.01);
  release(Point(60, 50));
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 60,50"}));
  EXPECT_FALSE(context->isPreviewShowing());

  // Nothing previews while the application ignores interaction.
  delegate.offers = true;
  press(Point(60, 50));
  Application::shared().beginIgnoringInteractionEvents();
  advance(kHold + 0.01);
  Application::shared().endIgnoringInteractionEvents();
  release(Point(60, 50));
  EXPECT_FALSE(context->isPreviewShowing());
}

TEST_F(ViewControllerPreviewingTest, SpacePreviewsTheFocusedItemUntilSpaceAgainOrEscape) {
  const Key space = NamedKey(KeyInput::Space);
  // Without a focused item Space is not the preview's.
  EXPECT_FALSE(ViewControllerPreviewing::takesKey(*window, space));
  key(KeyInput::Space);
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_TRUE(delegate.log.empty());

  delegate.keyboard = Point(100, 70);
  EXPECT_TRUE(ViewControllerPreviewing::takesKey(*window, space));
  Key shifted = space;
  shifted.modifierFlags = KeyModifierFlags::Shift;
  EXPECT_FALSE(ViewControllerPreviewing::takesKey(*window, shifted));
  key(KeyInput::Space);
  ASSERT_TRUE(context->isPreviewShowing()) << "the preview stays once Space is let go";
  EXPECT_FALSE(context->isPreviewHeld());
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 100,70"}));
  key(KeyInput::Space);
  EXPECT_FALSE(context->isPreviewShowing());

  key(KeyInput::Space);
  ASSERT_TRUE(context->isPreviewShowing());
  EXPECT_TRUE(ViewControllerPreviewing::takesKey(*window, NamedKey(KeyInput::Escape)));
  key(KeyInput::Escape);
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_FALSE(ViewControllerPreviewing::takesKey(*window, NamedKey(KeyInput::Escape)))
      << "Escape is the others' while no preview shows";

  // Return commits.
  key(KeyInput::Space);
  key(KeyInput::Return);
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_EQ(delegate.log.back(), "commit");
}

TEST_F(ViewControllerPreviewingTest, ClicksOnAPreviewThatStaysCommitRunARowOrTakeItAway) {
  delegate.keyboard = Point(100, 70);
  key(KeyInput::Space);
  ASSERT_TRUE(context->isPreviewShowing());
  click(Overlay().previewFrame().center());
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_EQ(delegate.log.back(), "commit");

  key(KeyInput::Space);
  click(RowCentre(1));
  EXPECT_FALSE(context->isPreviewShowing());
  MainQueue::drain();
  EXPECT_EQ(delegate.log.back(), "Crop for the preview");

  key(KeyInput::Space);
  const std::size_t told = delegate.log.size();
  click(Point(2, 2));
  EXPECT_FALSE(context->isPreviewShowing());
  MainQueue::drain();
  EXPECT_EQ(delegate.log.size(), told);
  EXPECT_EQ(taps, 0) << "the clicks were the preview's";
}

TEST_F(ViewControllerPreviewingTest, ThePreviewTakesItsPreferredSizeElseTheRoomTheRowsLeave) {
  delegate.preferredSize = Size(120, 90);
  ASSERT_TRUE(context->showPreview(Point(60, 50)));
  EXPECT_EQ(Overlay().previewFrame().size, Size(120, 90));
  context->dismissPreview();
  advance(ContextMenuOverlayView::kLiftDuration + 0.01);

  delegate.preferredSize = Size();
  delegate.titles.clear();
  ASSERT_TRUE(context->showPreview(Point(60, 50)));
  const double margin = ContextMenuOverlayView::kMargin;
  EXPECT_EQ(Overlay().previewFrame(), window->bounds().insetBy(margin, margin));
  EXPECT_FALSE(context->showPreview(Point(60, 50))) << "one preview at a time";
}

TEST_F(ViewControllerPreviewingTest, AContextMenusLongPressOpensOnlyWhereNothingPreviews) {
  std::shared_ptr<MenuPresenter> previous;
  auto presenter = RecordingMenuPresenter::install(&previous);
  // A menu on the cell that opens on a long press too.
  struct Menus : ContextMenuInteractionDelegate {
    ContextMenuConfigurationPtr contextMenuConfigurationForLocation(ContextMenuInteraction&, const Point&) override {
      return ContextMenuConfiguration::make("menu", {}, [](const std::vector<MenuElementPtr>&) {
        return Menu::make("", {Action::make("Copy")});
      });
    }
  } menus;
  auto interaction = ContextMenuInteraction::make(&menus);
  interaction->setOpensOnLongPress(true);
  ContextMenuInteraction::attach(*cell, interaction);

  press(Point(60, 50));
  advance(std::max(kHold, ContextMenuInteraction::kLongPressDuration) + 0.01);
  EXPECT_TRUE(context->isPreviewShowing());
  EXPECT_TRUE(presenter->shown().empty()) << "the press held still previews";
  release(Point(60, 50));

  delegate.offers = false;
  press(Point(60, 50));
  advance(std::max(kHold, ContextMenuInteraction::kLongPressDuration) + 0.01);
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_EQ(presenter->shown().size(), 1u) << "where nothing previews the menu opens";
  release(Point(60, 50));
  presenter->dismissMenu();
  MainQueue::drain();
  ContextMenuInteraction::detach(*cell);
  MenuPresenter::setShared(previous);
}

TEST_F(ViewControllerPreviewingTest, UnregisteringTakesThePreviewAndThePressAway) {
  GestureRecognizer* press = context->previewingGestureRecognizerForFailureRelationship();
  ASSERT_NE(press, nullptr);
  EXPECT_TRUE(ViewControllerPreviewing::isPreviewingGestureRecognizer(*press));
  EXPECT_EQ(press->view(), source.get());
  ASSERT_TRUE(context->showPreview(Point(60, 50)));
  auto shown = context->overlay()->sharedAs<ContextMenuOverlayView>();
  owner->unregisterForPreviewing(context);
  EXPECT_FALSE(context->isPreviewShowing());
  EXPECT_EQ(shown->superview(), nullptr) << "it goes at once";
  EXPECT_EQ(context->previewingGestureRecognizerForFailureRelationship(), nullptr);
  EXPECT_TRUE(source->gestureRecognizers().empty());
  delegate.keyboard = Point(60, 50);
  EXPECT_FALSE(ViewControllerPreviewing::takesKey(*window, NamedKey(KeyInput::Space)));
  EXPECT_FALSE(context->showPreview(Point(60, 50)));
  // Registering needs a delegate and a source view.
  EXPECT_EQ(owner->registerForPreviewing(nullptr, source), nullptr);
  EXPECT_EQ(owner->registerForPreviewing(&delegate, nullptr), nullptr);
}

}  // namespace ViewControllerPreviewingTests
}  // namespace tk
