#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/KeyCommand.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/presentation/QtMenuPresenter.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using testing::RecordingMenuPresenter;

class MenuTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    presenter = RecordingMenuPresenter::install(&previous);
  }
  void TearDown() override {
    MenuPresenter::setShared(previous);
    Command::setDispatcher({});
    ToolkitTest::TearDown();
  }

  std::shared_ptr<RecordingMenuPresenter> presenter;
  std::shared_ptr<MenuPresenter> previous;
};

// The texts of a QMenu's items as the desktop shows them: "---" for a separator, "[x]" for a checked
// item, "(off)" for a disabled one, the shortcut after a tab, a submenu as "title >".
std::vector<std::string> describe(const QMenu& qmenu) {
  std::vector<std::string> lines;
  for (QAction* action : qmenu.actions()) {
    if (action->isSeparator()) {
      lines.push_back("---");
      continue;
    }
    std::string line = action->text().toStdString();
    if (action->menu() != nullptr) line += " >";
    if (action->isCheckable() && action->isChecked()) line = "[x] " + line;
    if (!action->isEnabled()) line += " (off)";
    if (!action->shortcut().isEmpty()) line += "\t" + action->shortcut().toString().toStdString();
    lines.push_back(line);
  }
  return lines;
}

TEST_F(MenuTest, QtMenuShowsGroupsSubmenusStatesAttributesAndKeys) {
  auto on = Action::make("Bold", {}, "bold");
  on->setState(MenuElementState::On);
  auto disabled = Action::make("Zoom to Fit");
  disabled->setAttributes(MenuElementAttributes::Disabled);
  auto hidden = Action::make("Secret");
  hidden->setAttributes(MenuElementAttributes::Hidden);
  auto open = KeyCommand::makeCommand("Open Project...", {}, "openProject:", "O", KeyModifierFlags::Command);
  auto saveAs = KeyCommand::makeCommand("Save Project As...", {}, "saveProjectAs:", "s",
                                        KeyModifierFlags::Command | KeyModifierFlags::Shift);
  auto styles = KeyCommand::makeCommand("Hide Styles", {}, "viewShowHideStyles:", "S", KeyModifierFlags::Control);
  auto actual = KeyCommand::makeCommand("Actual Size", {}, "viewZoomActualSize:", "0",
                                        KeyModifierFlags::Command | KeyModifierFlags::Alternate);
  auto menu = Menu::make("", {Menu::make("", {open, saveAs}, "Project", MenuOptions::DisplayInline),
                              Menu::make("Export", {Command::make("Export as PNG...", {}, "exportAsPNG:")}, "Export"),
                              Menu::make("", {on, disabled, hidden}, "Zoom", MenuOptions::DisplayInline),
                              Menu::make("", {}, "Empty", MenuOptions::DisplayInline), styles, actual});
  QMenu qmenu;
  QtMenuPresenter::fillMenu(qmenu, *menu, {});
  EXPECT_EQ(describe(qmenu), (std::vector<std::string>{"Open Project...\tCtrl+O", "Save Project As...\tCtrl+Shift+S",
                                                        "---", "Export >", "---", "[x] Bold", "Zoom to Fit (off)", "---",
                                                        "Hide Styles\tMeta+S", "Actual Size\tCtrl+Alt+0"}));
  const QMenu* submenu = qmenu.actions()[3]->menu();
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(describe(*submenu), (std::vector<std::string>{"Export as PNG..."}));
}

TEST_F(MenuTest, QtMenuTriggeredItemTellsItsElement) {
  auto zoom = Action::make("50%", {}, "50%");
  auto menu = Menu::make("", {Menu::make("Zoom", {zoom})});
  QMenu qmenu;
  MenuElementPtr chosen;
  QtMenuPresenter::fillMenu(qmenu, *menu, [&](const MenuElementPtr& element) { chosen = element; });
  qmenu.actions()[0]->menu()->actions()[0]->trigger();
  EXPECT_EQ(chosen, zoom);
}

TEST_F(MenuTest, ShortcutsOfNamedKeysAndUnknownInputs) {
  struct Case {
    std::string input;
    unsigned flags;
    std::string shortcut;
  };
  const std::vector<Case> cases = {{KeyInput::UpArrow, 0, "Up"},
                                   {KeyInput::Escape, 0, "Esc"},
                                   {"+", KeyModifierFlags::Command, "Ctrl++"},
                                   {"-", KeyModifierFlags::Command, "Ctrl+-"},
                                   {"NoSuchKey", KeyModifierFlags::Command, ""}};
  for (const Case& c : cases) {
    auto command = KeyCommand::make(c.input, c.flags, {});
    EXPECT_EQ(QtMenuPresenter::shortcutFor(*command).toString().toStdString(), c.shortcut) << c.input;
  }
}

TEST_F(MenuTest, ChosenActionRunsAfterTheMenuClosed) {
  auto view = View::make(Rect(0, 0, 100, 100));
  std::vector<std::string> log;
  auto fine = Action::make("Fine", {}, "Fine", [&](Action& action) { log.push_back("ran " + action.title()); });
  auto menu = Menu::make("", {Menu::make("", {fine}, "Options", MenuOptions::DisplayInline)});
  presenter->showMenu(menu, view.get(), Point(10, 20),
                      [&](MenuElement* chosen) { log.push_back(chosen ? "closed " + chosen->title() : "closed"); });
  ASSERT_TRUE(presenter->isShowingMenu());
  EXPECT_EQ(presenter->shown().back().location, Point(10, 20));
  EXPECT_FALSE(presenter->choose("Options")) << "a menu is not an item";
  ASSERT_TRUE(presenter->choose("Fine"));
  EXPECT_FALSE(presenter->isShowingMenu());
  EXPECT_TRUE(log.empty());
  MainQueue::drain();
  EXPECT_EQ(log, (std::vector<std::string>{"ran Fine", "closed Fine"}));
}

TEST_F(MenuTest, DisabledCannotBeChosenAndDismissingRunsNothing) {
  auto view = View::make(Rect(0, 0, 100, 100));
  int runs = 0;
  auto off = Action::make("Delete", {}, "Delete", [&](Action&) { ++runs; });
  off->setAttributes(MenuElementAttributes::Disabled | MenuElementAttributes::Destructive);
  bool closed = false;
  presenter->showMenu(Menu::make("", {off}), view.get(), Point(), [&](MenuElement* chosen) { closed = !chosen; });
  EXPECT_FALSE(presenter->choose("Delete"));
  EXPECT_FALSE(presenter->choose("Nothing"));
  presenter->dismissMenu();
  MainQueue::drain();
  EXPECT_TRUE(closed);
  EXPECT_EQ(runs, 0);
}

TEST_F(MenuTest, CommandsGoToTheDispatcherUnlessTheyHaveAHandler) {
  std::vector<std::string> performed;
  Command::setDispatcher([&](Command& command) {
    if (command.actionName() != "newProject:") return false;
    performed.push_back(command.actionName());
    return true;
  });
  auto known = KeyCommand::makeCommand("New Project", {}, "newProject:", "N", KeyModifierFlags::Command);
  auto unknown = Command::make("Ship...", {}, "shipImage:");
  auto own = Command::make("Mine", {}, "ignored:");
  own->setHandler([&](Command&) { performed.push_back("handler"); });
  EXPECT_TRUE(known->perform());
  EXPECT_FALSE(unknown->perform());
  EXPECT_TRUE(own->perform());
  known->setAttributes(MenuElementAttributes::Disabled);
  EXPECT_FALSE(known->perform());
  EXPECT_EQ(performed, (std::vector<std::string>{"newProject:", "handler"}));
}

TEST_F(MenuTest, ReplacingChildrenKeepsTheMenuAndFlattening) {
  auto a = Action::make("A"), b = Action::make("B"), c = Action::make("C");
  auto menu = Menu::make("Edit", {Menu::make("Sub", {a, b}), c}, "Edit", MenuOptions::DisplayInline);
  EXPECT_EQ(menu->leafElements(), (std::vector<MenuElementPtr>{a, b, c}));
  auto replaced = menu->menuByReplacingChildren({c, nullptr});
  EXPECT_EQ(replaced->title(), "Edit");
  EXPECT_EQ(replaced->identifier(), "Edit");
  EXPECT_TRUE(replaced->displaysInline());
  EXPECT_EQ(replaced->children(), (std::vector<MenuElementPtr>{c}));
  EXPECT_EQ(menu->children().size(), 2u);
  EXPECT_EQ(menu->findElement("Sub")->title(), "Sub");
  EXPECT_EQ(menu->findElement("B"), b);
}

TEST_F(MenuTest, KeyCommandStillMatchesAndRunsItsClosure) {
  int runs = 0;
  auto command = KeyCommand::make("z", KeyModifierFlags::Command | KeyModifierFlags::AlphaShift, [&](KeyCommand&) { ++runs; });
  Key key;
  key.charactersIgnoringModifiers = "Z";
  key.modifierFlags = KeyModifierFlags::Command | KeyModifierFlags::NumericPad;
  EXPECT_TRUE(command->matches(key));
  key.modifierFlags |= KeyModifierFlags::Shift;
  EXPECT_FALSE(command->matches(key));
  EXPECT_TRUE(command->perform());
  EXPECT_EQ(runs, 1);
}

TEST_F(MenuTest, ButtonOpensAMenuBuiltAsItOpens) {
  auto window = Window::make(Rect(0, 0, 300, 200));
  window->makeKeyAndVisible();
  auto button = Button::make(ButtonType::System, Rect(20, 30, 80, 30));
  window->addSubview(button);
  button->setShowsMenuAsPrimaryAction(true);
  button->setMenu(Menu::make());
  int builds = 0, primary = 0;
  std::string chosen;
  button->addAction(ControlEvents::PrimaryActionTriggered | ControlEvents::TouchUpInside, [&](Control&, const Event*) { ++primary; });
  button->addAction(ControlEvents::MenuActionTriggered, [&](Control&, const Event*) {
    ++builds;
    auto choice = Action::make(std::to_string(builds), {}, {}, [&](Action& a) { chosen = a.title(); });
    button->setMenu(Menu::make("", {choice}));
  });
  for (int opening = 1; opening <= 2; ++opening) {
    window->sendTouch(TouchPhase::Began, Point(40, 40));
    window->sendTouch(TouchPhase::Ended, Point(40, 40));
    ASSERT_EQ(builds, opening);
    ASSERT_TRUE(presenter->isShowingMenu());
    EXPECT_EQ(presenter->shown().back().view, button.get());
    EXPECT_EQ(presenter->shown().back().location, Point(0, 30)) << "below the button";
    ASSERT_TRUE(presenter->choose(std::to_string(opening)));
    MainQueue::drain();
    EXPECT_EQ(chosen, std::to_string(opening));
  }
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(primary, 0);
  // Without the flag the button acts as a button again.
  button->setShowsMenuAsPrimaryAction(false);
  window->sendTouch(TouchPhase::Began, Point(40, 40));
  window->sendTouch(TouchPhase::Ended, Point(40, 40));
  EXPECT_EQ(primary, 1);
  EXPECT_EQ(presenter->shown().size(), 2u);
}

}  // namespace
}  // namespace tk
