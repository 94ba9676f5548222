// A menu opened beside its button goes below it, else to its side, on the screen and clear of the
// controls it must not cover.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <memory>
#include <vector>

#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/presentation/QtMenuPresenter.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/View.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {
namespace MenuPlacementTests {

class MenuPlacementTest : public tk::testing::ToolkitTest {};

TEST_F(MenuPlacementTest, BelowTheButtonElseBesideItOnTheScreenAndClearOfWhatItMustNotCover) {
  const Rect screen(0, 0, 1000, 800);
  const Size menu(200, 150);
  const Rect button(700, 0, 40, 30);
  const struct {
    const char* why;
    Rect anchor;
    std::vector<Rect> keepClear;
    Point origin;
  } cases[] = {
      {"room below", button, {}, {700, 30}},
      {"the screen's right edge: below, up to the button's right edge", Rect(900, 0, 40, 30), {}, {740, 30}},
      {"a control below on the right: below, up to the button's right edge", button, {Rect(850, 35, 60, 35)}, {540, 30}},
      {"a control right under the button: left of it", button, {Rect(705, 40, 30, 30)}, {500, 0}},
      {"under it and left of it covered: right of it", button, {Rect(705, 40, 30, 30), Rect(600, 0, 50, 50)}, {740, 0}},
      {"at the screen's bottom: below does not fit, left of it is pulled up onto the screen", Rect(700, 700, 40, 30),
       {}, {500, 650}},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuPresenter::menuOrigin(menu, c.anchor, screen, c.keepClear), c.origin) << c.why;
}

TEST_F(MenuPlacementTest, TheQtMenuOpensBesideItsButtonWithoutCoveringTheControlKeptClear) {
  const std::shared_ptr<Window> window = Window::make(Rect(0, 0, 600, 400));
  auto host = std::make_unique<WindowHost>(window);
  host->resize(600, 400);
  host->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  View& root = *window;
  QtMenuPresenter presenter;
  MenuPtr menu = Menu::make({}, {Action::make("Copy", nullptr, "copy", [](Action&) {}),
                                 Action::make("Open With…", nullptr, "open", [](Action&) {}),
                                 Action::make("Export as PNG...", nullptr, "png", [](Action&) {})});
  // The button at the top right; a control under it and to its left, as the compare button stands.
  const Rect button(520, 0, 40, 30);
  const Rect control(470, 40, 72, 35);
  presenter.showMenuBeside(menu, &root, {button, {control}});
  QMenu* shown = presenter.shownMenu();
  ASSERT_NE(shown, nullptr);
  const auto global = [&](const Rect& rect) {
    return QRect(host->mapToGlobal(rect.origin.toQt().toPoint()), rect.size.toQt().toSize());
  };
  const QRect placed(shown->pos(), shown->sizeHint());
  EXPECT_FALSE(placed.intersects(global(control))) << "over the control";
  EXPECT_FALSE(placed.intersects(global(button))) << "over its own button";
  const QRect buttonOnScreen = global(button);
  const bool below = placed.top() >= buttonOnScreen.bottom();
  const bool beside = placed.right() <= buttonOnScreen.left() || placed.left() >= buttonOnScreen.right();
  EXPECT_TRUE(below || beside);
  presenter.dismissMenu();
  MainQueue::drain();
}

}  // namespace MenuPlacementTests
}  // namespace tk
