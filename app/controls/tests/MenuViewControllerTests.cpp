#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls/ButtonBarButtonItem.h"
#include "app/controls/MenuViewController.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Command.h"
#include "platform/toolkit/presentation/PopoverPresentationController.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/Window.h"

namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

tk::ImagePtr picture(int width, int height) {
  QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(QColor(255, 160, 0));
  return tk::Image::make(pixels);
}

double titleWidth(const std::string& title) {
  auto label = tk::Label::make();
  label->setFont(MenuViewController::rowFont());
  label->setText(title);
  return label->sizeThatFits(tk::Size(1e6, 1e6)).width;
}

class MenuViewControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_window = tk::Window::make(tk::Rect(0, 0, 600, 400));
    m_window->makeKeyAndVisible();
    m_root = tk::ViewController::make();
    m_window->setRootViewController(m_root);
    m_root->view()->setBackgroundColor(tk::Color::rgb(0.15, 0.15, 0.2));
    m_item = ButtonBarButtonItem::make("Menu", tk::Font::systemFont(13));
    m_item->containerView()->setFrame(tk::Rect(100, 10, m_item->containerView()->frame().size.width, 44));
    m_root->view()->addSubview(m_item->containerView());
    m_previousDispatcher = tk::Command::setDispatcher({});
  }
  void TearDown() override {
    tk::Command::setDispatcher(m_previousDispatcher);
    m_menu.reset();
    m_item.reset();
    m_root.reset();
    m_window.reset();
    ToolkitTest::TearDown();
  }
  void settle() {
    tk::MainQueue::drain();
    advance(0.5);
  }
  void present(const tk::MenuPtr& menu, bool accessories = false, MenuViewController::AttributesBlock block = {}) {
    m_menu = MenuViewController::make(menu);
    m_menu->setUseAccessories(accessories);
    m_menu->setMenuAttributesBlock(std::move(block));
    m_menu->presentMenuFromViewController(m_root.get(), m_item);
    settle();
  }
  tk::TableView& table() { return m_menu->tableViewController()->tableView(); }
  MenuViewControllerCell* cell(int row) {
    table().layoutIfNeeded();
    return dynamic_cast<MenuViewControllerCell*>(table().cellForRow(tk::IndexPath::forRow(row, 0)));
  }
  void clickRow(int row) {
    const tk::Rect frame = table().convertRect(table().rectForRow(tk::IndexPath::forRow(row, 0)), nullptr);
    m_window->sendTouch(tk::TouchPhase::Began, frame.center());
    m_window->sendTouch(tk::TouchPhase::Ended, frame.center());
  }
  bool isShown() const { return m_root->presentedViewController() != nullptr; }

  tk::WindowPtr m_window;
  tk::ViewControllerPtr m_root;
  ButtonBarButtonItemPtr m_item;
  MenuViewControllerPtr m_menu;
  tk::Command::Dispatcher m_previousDispatcher;
};

TEST_F(MenuViewControllerTest, ASubmenuFlattensIntoRowsInMenuOrder) {
  auto a = tk::Command::make("Alpha", nullptr, "alpha:");
  auto b = tk::Command::make("Beta", nullptr, "beta:");
  auto c = tk::Command::make("Gamma", nullptr, "gamma:");
  auto menu = tk::Menu::make("Main", {tk::Menu::make("Sub", {a, b}), c});
  auto controller = MenuViewController::make(menu);
  EXPECT_EQ(controller->menuElements(), (std::vector<tk::MenuElementPtr>{a, b, c}));
  // Deeper menus and inline groups flatten the same way; a null menu adds nothing.
  controller->addMenuElementsFromMenu(tk::Menu::make("More", {tk::Menu::make("Deep", {tk::Menu::make("Deeper", {a})})}));
  controller->addMenuElementsFromMenu(nullptr);
  EXPECT_EQ(controller->menuElements().size(), 4u);
  EXPECT_FALSE(controller->tableViewController());

  present(menu);
  EXPECT_TRUE(isShown());
  ASSERT_EQ(table().numberOfRowsInSection(0), 3);
  EXPECT_EQ(cell(0)->textLabel().text(), "Alpha");
  EXPECT_EQ(cell(2)->textLabel().text(), "Gamma");
  EXPECT_EQ(table().rowHeight(), 44.0);
  EXPECT_EQ(m_menu->tableViewController()->modalPresentationStyle(), tk::ModalPresentationStyle::Popover);
  EXPECT_EQ(m_menu->tableViewController()->popoverPresentationController()->barButtonItem(), m_item.get());
  EXPECT_EQ(m_menu->tableViewController()->preferredContentSize(),
            tk::Size(36.0 + std::max({titleWidth("Alpha"), titleWidth("Beta"), titleWidth("Gamma")}), 3 * 44.0));
}

TEST_F(MenuViewControllerTest, TheListIsThirtySixPointsWiderThanItsWidestRow) {
  const tk::Font font = MenuViewController::rowFont();
  auto pictureOnly = tk::Action::make("", picture(40, 20));
  EXPECT_DOUBLE_EQ(MenuViewController::contentWidth({pictureOnly}, font, false), 36.0 + 40.0);
  EXPECT_DOUBLE_EQ(MenuViewController::contentWidth({pictureOnly}, font, true), 36.0 + 40.0 + 28.0);
  // A picture is measured 20 points high.
  EXPECT_DOUBLE_EQ(MenuViewController::contentWidth({tk::Action::make("", picture(30, 60))}, font, false), 36.0 + 10.0);
  EXPECT_DOUBLE_EQ(MenuViewController::contentWidth({}, font, false), 36.0);
  EXPECT_DOUBLE_EQ(MenuViewController::contentWidth({tk::Action::make("")}, font, true), 36.0 + 28.0);
  const double title = titleWidth("A longer title");
  EXPECT_GT(title, 40.0);
  EXPECT_DOUBLE_EQ(MenuViewController::contentWidth({pictureOnly, tk::Action::make("A longer title", picture(400, 20))}, font, false),
                   36.0 + title);

  present(tk::Menu::make("", {pictureOnly}), true);
  EXPECT_EQ(m_menu->tableViewController()->preferredContentSize(), tk::Size(104.0, 44.0));
  EXPECT_EQ(cell(0)->imageView().image(), pictureOnly->image());
}

TEST_F(MenuViewControllerTest, OnlyExactlyTheDisabledAttributeDisablesARow) {
  auto blocked = tk::Command::make("Blocked", nullptr, "blocked:");
  auto mixed = tk::Command::make("Mixed", nullptr, "mixed:");
  auto disabledAction = tk::Action::make("Off", nullptr, "", [](tk::Action&) {});
  disabledAction->setAttributes(tk::MenuElementAttributes::Disabled);
  auto keptAction = tk::Action::make("Kept", nullptr, "", [](tk::Action&) {});
  keptAction->setAttributes(tk::MenuElementAttributes::Disabled | tk::MenuElementAttributes::KeepsMenuPresented);
  // A command's own attributes do not count: only the block decides.
  auto ownAttributes = tk::Command::make("Own", nullptr, "own:");
  ownAttributes->setAttributes(tk::MenuElementAttributes::Disabled);

  present(tk::Menu::make("", {blocked, mixed, disabledAction, keptAction, ownAttributes}), false,
          [](const std::string& title) -> unsigned {
            if (title == "Blocked") return tk::MenuElementAttributes::Disabled;
            if (title == "Mixed") return tk::MenuElementAttributes::Disabled | tk::MenuElementAttributes::Destructive;
            return 0;
          });
  const std::vector<bool> enabled = {false, true, false, true, true};
  for (int row = 0; row < 5; ++row) {
    ASSERT_TRUE(cell(row));
    EXPECT_EQ(cell(row)->isUserInteractionEnabled(), enabled[row]) << row;
    EXPECT_EQ(cell(row)->textLabel().textColor(), enabled[row] ? tk::Color::whiteColor() : tk::Color::gray()) << row;
  }
  // Without a block every command is enabled.
  m_menu->setMenuAttributesBlock({});
  EXPECT_TRUE(m_menu->isRowEnabled(*blocked));

  int performed = 0;
  tk::Command::setDispatcher([&](tk::Command&) {
    ++performed;
    return true;
  });
  clickRow(0);
  settle();
  EXPECT_TRUE(isShown());
  EXPECT_EQ(performed, 0);
}

TEST_F(MenuViewControllerTest, AnActionThatIsOnShowsItsCheckMarkAtTheLeftAndItsTitleMovesAside) {
  auto on = tk::Action::make("Shown", nullptr, "", [](tk::Action&) {});
  on->setState(tk::MenuElementState::On);
  auto off = tk::Action::make("Hidden", nullptr, "", [](tk::Action&) {});
  present(tk::Menu::make("", {on, off}), true);
  MenuViewControllerCell* row = cell(0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->accessoryType(), tk::TableViewCellAccessoryType::Checkmark);
  ASSERT_TRUE(row->displayedAccessoryView());
  EXPECT_DOUBLE_EQ(row->displayedAccessoryView()->frame().origin.x, 10.0);
  EXPECT_EQ(cell(1)->accessoryType(), tk::TableViewCellAccessoryType::None);

  // The same row laid out by a plain cell.
  tk::TableViewCell plain(row->frame());
  plain.textLabel().setText("Shown");
  plain.setAccessoryType(tk::TableViewCellAccessoryType::Checkmark);
  plain.layoutIfNeeded();
  EXPECT_DOUBLE_EQ(row->textLabel().frame().origin.x, plain.textLabel().frame().origin.x + 20.0);

  // Without accessories nothing moves aside, but the mark still stands at the left.
  MenuViewControllerCell bare(row->frame());
  bare.textLabel().setText("Shown");
  bare.setAccessoryType(tk::TableViewCellAccessoryType::Checkmark);
  bare.layoutIfNeeded();
  EXPECT_DOUBLE_EQ(bare.textLabel().frame().origin.x, plain.textLabel().frame().origin.x);
  EXPECT_DOUBLE_EQ(bare.displayedAccessoryView()->frame().origin.x, 10.0);
}

TEST_F(MenuViewControllerTest, ChoosingACommandDismissesFirstAndThenPerformsIt) {
  std::vector<std::string> log;
  auto save = tk::Command::make("Save", nullptr, "save:");
  tk::Command::setDispatcher([&](tk::Command& command) {
    log.push_back(command.actionName() + (isShown() ? " while shown" : " after"));
    return true;
  });
  present(tk::Menu::make("", {save}));
  clickRow(0);
  EXPECT_TRUE(log.empty());
  settle();
  EXPECT_FALSE(isShown());
  EXPECT_EQ(log, (std::vector<std::string>{"save: after"}));
}

TEST_F(MenuViewControllerTest, ACommandNoOneAnswersStillDismisses) {
  present(tk::Menu::make("", {tk::Command::make("Nothing", nullptr, "nothing:")}));
  clickRow(0);
  settle();
  EXPECT_FALSE(isShown());
}

TEST_F(MenuViewControllerTest, AnActionRunsItsHandlerWithItselfAndOneWithoutAHandlerKeepsThePopover) {
  tk::Action* ran = nullptr;
  auto bare = tk::Action::make("Bare");
  auto with = tk::Action::make("With", nullptr, "", [&](tk::Action& action) { ran = &action; });
  present(tk::Menu::make("", {bare, with}));
  clickRow(0);
  settle();
  EXPECT_TRUE(isShown());
  clickRow(1);
  settle();
  EXPECT_FALSE(isShown());
  EXPECT_EQ(ran, with.get());
}

TEST_F(MenuViewControllerTest, APresentationWithoutAnAnchorIsRefused) {
  auto controller = MenuViewController::make(tk::Menu::make("", {tk::Action::make("A")}));
  controller->presentMenuFromViewController(m_root.get(), nullptr);
  controller->presentMenuFromViewController(nullptr, m_item);
  EXPECT_FALSE(controller->tableViewController());
  EXPECT_FALSE(isShown());
}

TEST_F(MenuViewControllerTest, DrawsTheRowsInThePopoverBelowTheItem) {
  auto on = tk::Action::make("Paint", nullptr, "", [](tk::Action&) {});
  on->setState(tk::MenuElementState::On);
  present(tk::Menu::make("", {on, tk::Action::make("Sketch with a pencil", nullptr, "", [](tk::Action&) {}),
                              tk::Action::make("", picture(40, 20), "", [](tk::Action&) {})}),
          true);
  const QImage image = m_window->renderToImage();
  if (const char* folder = std::getenv("DABWORK_TEST_PICTURES")) image.save(QString(folder) + "/MenuViewController.png");
  const tk::Rect panel = m_menu->tableViewController()->view()->convertRect(m_menu->tableViewController()->view()->bounds(), nullptr);
  EXPECT_GT(panel.origin.y, 10.0 + 44.0 - 1.0);  // hangs below the item
  EXPECT_DOUBLE_EQ(panel.size.height, 3 * 44.0);
  // The picture row's picture, moved aside for the check marks.
  const tk::Rect pictureFrame = cell(2)->imageView().convertRect(cell(2)->imageView().bounds(), nullptr);
  EXPECT_TRUE(colorNear(pixelAt(image, pictureFrame.midX(), pictureFrame.midY()), QColor(255, 160, 0), 12));
  // Some of the first row's title is white.
  const tk::Rect title = cell(0)->textLabel().convertRect(cell(0)->textLabel().bounds(), nullptr);
  bool white = false;
  for (double x = title.origin.x; x < title.origin.x + title.size.width; x += 0.5)
    white = white || colorNear(pixelAt(image, x, title.midY()), QColor(255, 255, 255), 30);
  EXPECT_TRUE(white);
}

}  // namespace
