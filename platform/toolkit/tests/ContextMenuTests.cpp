#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/presentation/QtMenuPresenter.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Window.h"
#include "platform/toolkit/views/WindowHost.h"

namespace tk {
namespace ContextMenuTests {

using testing::RecordingMenuPresenter;

// Answers a menu of its actions (and a preview when it has one) and writes down what it hears.
class Delegate : public ContextMenuInteractionDelegate {
public:
  ContextMenuConfigurationPtr contextMenuConfigurationForLocation(ContextMenuInteraction&, const Point& location) override {
    log.push_back("asked " + std::to_string(int(location.x)) + "," + std::to_string(int(location.y)));
    if (!offersMenu) return nullptr;
    auto preview = previewSize;
    auto actionsCopy = actions;
    return ContextMenuConfiguration::make(
        identifier,
        preview.width > 0 ? ContextMenuConfiguration::PreviewProvider([preview] {
          auto image = QImage(int(preview.width), int(preview.height), QImage::Format_ARGB32_Premultiplied);
          image.fill(QColor(40, 120, 200));
          auto view = ImageView::make(Rect(0, 0, preview.width, preview.height));
          view->setImage(Image::make(image));
          return std::static_pointer_cast<View>(view);
        })
                          : ContextMenuConfiguration::PreviewProvider(),
        [actionsCopy](const std::vector<MenuElementPtr>&) { return Menu::make("", actionsCopy); });
  }
  void contextMenuWillDisplay(ContextMenuInteraction&, ContextMenuConfiguration& c) override {
    log.push_back("display " + c.identifier());
  }
  void contextMenuWillPerformPreviewAction(ContextMenuInteraction&, ContextMenuConfiguration& c,
                                           ContextMenuAnimator& animator) override {
    log.push_back("preview " + c.identifier());
    animator.addCompletion([this] { log.push_back("committed"); });
  }
  void contextMenuWillEnd(ContextMenuInteraction&, ContextMenuConfiguration& c) override {
    log.push_back("end " + c.identifier());
  }

  bool offersMenu = true;
  std::string identifier = "3";
  Size previewSize;
  std::vector<MenuElementPtr> actions;
  std::vector<std::string> log;
};

class ContextMenuTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    presenter = RecordingMenuPresenter::install(&previous);
    window = Window::make(Rect(0, 0, 400, 300));
    cell = View::make(Rect(50, 40, 100, 60));
    window->addSubview(cell);
    host = std::make_unique<WindowHost>(window);
    host->resize(400, 300);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    window->makeKeyWindow();
    auto remove = Action::make("Delete", {}, "Delete", [this](Action&) { delegate.log.push_back("deleted"); });
    remove->setAttributes(MenuElementAttributes::Destructive);
    delegate.actions = {remove};
    ContextMenuInteraction::attach(*cell, ContextMenuInteraction::make(&delegate));
  }
  void TearDown() override {
    host.reset();
    MenuPresenter::setShared(previous);
    ToolkitTest::TearDown();
  }
  void rightClick(int x, int y) {
    QTest::mousePress(host.get(), Qt::RightButton, Qt::NoModifier, QPoint(x, y));
    QTest::mouseRelease(host.get(), Qt::RightButton, Qt::NoModifier, QPoint(x, y));
  }
  void click(const Point& p) {
    window->sendTouch(TouchPhase::Began, p);
    window->sendTouch(TouchPhase::Ended, p);
  }

  std::shared_ptr<RecordingMenuPresenter> presenter;
  std::shared_ptr<MenuPresenter> previous;
  WindowPtr window;
  ViewPtr cell;
  std::unique_ptr<WindowHost> host;
  Delegate delegate;
};

TEST_F(ContextMenuTest, SecondaryClickOpensTheMenuAndTheChoiceRunsAfterItCloses) {
  rightClick(60, 50);
  ASSERT_TRUE(presenter->isShowingMenu());
  EXPECT_EQ(presenter->shown().back().view, cell.get());
  EXPECT_EQ(presenter->shown().back().location, Point(10, 10));
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 10,10", "display 3"}));
  EXPECT_EQ(window->activeTouchCount(), 0u) << "the right button is no touch";
  ASSERT_TRUE(presenter->choose("Delete"));
  MainQueue::drain();
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 10,10", "display 3", "deleted", "end 3"}));
  EXPECT_FALSE(ContextMenuInteraction::of(*cell)->isMenuShown());
}

TEST_F(ContextMenuTest, TheDeepestInteractionDecides) {
  Delegate outer;
  outer.identifier = "outer";
  outer.actions = {Action::make("Import from File...")};
  ContextMenuInteraction::attach(*window, ContextMenuInteraction::make(&outer));
  auto inner = View::make(Rect(10, 10, 20, 20));
  cell->addSubview(inner);
  // A click on a subview without an interaction of its own is the cell's.
  rightClick(65, 55);
  EXPECT_EQ(presenter->shown().size(), 1u);
  EXPECT_EQ(delegate.log.front(), "asked 15,15");
  presenter->dismissMenu();
  MainQueue::drain();
  EXPECT_EQ(delegate.log.back(), "end 3");
  // The cell answering no menu means none, not the window's.
  delegate.offersMenu = false;
  rightClick(60, 50);
  EXPECT_EQ(presenter->shown().size(), 1u);
  // Outside the cell the window's interaction answers.
  rightClick(300, 250);
  ASSERT_EQ(presenter->shown().size(), 2u);
  EXPECT_EQ(outer.log, (std::vector<std::string>{"asked 300,250", "display outer"}));
  presenter->dismissMenu();
  // Nothing opens while the application ignores interaction, nor without an interaction.
  Application::shared().beginIgnoringInteractionEvents();
  EXPECT_FALSE(window->sendContextMenuRequest(Point(300, 250)));
  Application::shared().endIgnoringInteractionEvents();
  ContextMenuInteraction::detach(*window);
  EXPECT_FALSE(window->sendContextMenuRequest(Point(300, 250)));
  MainQueue::drain();
}

TEST_F(ContextMenuTest, AnEmptyMenuWithoutPreviewOpensNothing) {
  delegate.actions.clear();
  EXPECT_FALSE(window->sendContextMenuRequest(Point(60, 50)));
  EXPECT_TRUE(presenter->shown().empty());
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 10,10"}));
}

TEST_F(ContextMenuTest, ChoosingThePreviewCommitsIt) {
  delegate.previewSize = Size(160, 120);
  rightClick(100, 70);
  EXPECT_TRUE(presenter->shown().empty()) << "a preview is shown in the window";
  ContextMenuOverlayView* overlay = ContextMenuInteraction::of(*cell)->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->superview(), window.get());
  window->layoutIfNeeded();
  EXPECT_EQ(overlay->previewFrame().size, Size(160, 120));
  ASSERT_EQ(overlay->rows().size(), 1u);
  EXPECT_GT(overlay->rows()[0].frame.minY(), overlay->previewFrame().maxY());
  const QImage picture = window->renderToImage();
  picture.save("/tmp/menus/context-menu-overlay.png");
  EXPECT_TRUE(testing::colorNear(testing::pixelAt(picture, overlay->previewFrame().midX(), overlay->previewFrame().midY()),
                                 QColor(40, 120, 200), 4));
  click(overlay->previewFrame().center());
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 50,30", "display 3", "preview 3"}));
  MainQueue::drain();
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 50,30", "display 3", "preview 3", "committed", "end 3"}));
}

TEST_F(ContextMenuTest, OverlayRowsChooseDisabledRowsDoNotAndOutsideDismisses) {
  delegate.previewSize = Size(1000, 1000);
  auto off = Action::make("Favorite");
  off->setAttributes(MenuElementAttributes::Disabled);
  delegate.actions.insert(delegate.actions.begin(), off);
  ASSERT_TRUE(window->sendContextMenuRequest(Point(60, 50)));
  ContextMenuOverlayView* overlay = ContextMenuInteraction::of(*cell)->overlay();
  ASSERT_NE(overlay, nullptr);
  window->layoutIfNeeded();
  // The preview shrinks to leave room for the rows within the margins.
  EXPECT_LE(overlay->menuFrame().maxY(), 300 - ContextMenuOverlayView::kMargin + 1e-9);
  EXPECT_DOUBLE_EQ(overlay->previewFrame().width(), overlay->previewFrame().height());
  click(overlay->rows()[0].frame.center());
  EXPECT_NE(overlay->superview(), nullptr) << "a disabled row keeps the menu";
  click(overlay->rows()[1].frame.center());
  EXPECT_EQ(overlay->superview(), nullptr);
  MainQueue::drain();
  EXPECT_EQ(delegate.log.back(), "end 3");
  EXPECT_EQ(delegate.log[delegate.log.size() - 2], "deleted");
  // Again, and a click beside everything dismisses without a choice.
  delegate.log.clear();
  ASSERT_TRUE(window->sendContextMenuRequest(Point(60, 50)));
  window->layoutIfNeeded();
  click(Point(2, 2));
  MainQueue::drain();
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 10,10", "display 3", "end 3"}));
}

TEST_F(ContextMenuTest, OverlayShowsGroupsAndOpensSubmenusInPlace) {
  delegate.previewSize = Size(120, 80);
  auto on = Action::make("Bold", {}, "Bold");
  on->setState(MenuElementState::On);
  delegate.actions = {Action::make("Copy"), Menu::make("", {on, Action::make("Fine")}, "Widths", MenuOptions::DisplayInline),
                      Menu::make("Zoom", {Action::make("50%"), Action::make("200%")})};
  ASSERT_TRUE(window->sendContextMenuRequest(Point(100, 70)));
  ContextMenuOverlayView* overlay = ContextMenuInteraction::of(*cell)->overlay();
  ASSERT_NE(overlay, nullptr);
  window->layoutIfNeeded();
  std::vector<std::string> titles;
  for (const auto& row : overlay->rows()) titles.push_back((row.startsGroup ? "| " : "") + row.element->title());
  EXPECT_EQ(titles, (std::vector<std::string>{"Copy", "| Bold", "Fine", "| Zoom"}));
  window->renderToImage().save("/tmp/menus/context-menu-groups.png");
  ASSERT_TRUE(overlay->chooseElement("Zoom"));
  EXPECT_NE(overlay->superview(), nullptr);
  window->layoutIfNeeded();
  ASSERT_EQ(overlay->rows().size(), 2u);
  EXPECT_EQ(overlay->rows()[1].element->title(), "200%");
  auto keep = overlay->sharedAs<ContextMenuOverlayView>();  // dismissing lets go of the overlay
  ContextMenuInteraction::of(*cell)->dismissMenu();
  EXPECT_EQ(keep->superview(), nullptr);
  EXPECT_EQ(delegate.log.back(), "end 3");
}

TEST_F(ContextMenuTest, QtPresenterShowsAQMenuAndRunsTheChoiceAfterItHid) {
  MenuPresenter::setShared(nullptr);
  auto& qt = dynamic_cast<QtMenuPresenter&>(MenuPresenter::shared());
  rightClick(60, 50);
  ASSERT_TRUE(qt.isShowingMenu());
  QMenu* qmenu = qt.shownMenu();
  ASSERT_NE(qmenu, nullptr);
  ASSERT_EQ(qmenu->actions().size(), 1);
  QAction* item = qmenu->actions()[0];
  qmenu->close();
  item->trigger();
  EXPECT_FALSE(qt.isShowingMenu());
  EXPECT_EQ(delegate.log.back(), "display 3");
  MainQueue::drain();
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 10,10", "display 3", "deleted", "end 3"}));
  // A menu for a view in no shown window closes at once without a choice.
  auto loose = View::make(Rect(0, 0, 10, 10));
  bool closed = false;
  qt.showMenu(Menu::make("", {Action::make("A")}), loose.get(), Point(), [&](MenuElement* chosen) { closed = !chosen; });
  MainQueue::drain();
  EXPECT_TRUE(closed);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace ContextMenuTests
}  // namespace tk
