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
  TargetedPreviewPtr previewForHighlightingMenu(ContextMenuInteraction&, ContextMenuConfiguration& c) override {
    if (!highlight) return nullptr;
    log.push_back("highlight " + c.identifier());
    return TargetedPreview::make(highlight, PreviewParameters::clear());
  }
  TargetedPreviewPtr previewForDismissingMenu(ContextMenuInteraction&, ContextMenuConfiguration& c) override {
    if (!highlight) return nullptr;
    log.push_back("dismissing " + c.identifier());
    return TargetedPreview::make(highlight);
  }

  bool offersMenu = true;
  std::string identifier = "3";
  Size previewSize;
  ViewPtr highlight;  // the view the menu rises from and goes back into, when set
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

TEST_F(ContextMenuTest, APressHeldStillOpensTheMenuWhereTheInteractionAllowsIt) {
  ContextMenuInteraction* interaction = ContextMenuInteraction::of(*cell);
  // Off by default: a held press is no secondary click.
  EXPECT_FALSE(interaction->opensOnLongPress());
  window->sendTouch(TouchPhase::Began, Point(60, 50));
  advance(ContextMenuInteraction::kLongPressDuration + 0.1);
  window->sendTouch(TouchPhase::Ended, Point(60, 50));
  EXPECT_TRUE(presenter->shown().empty());
  EXPECT_TRUE(delegate.log.empty());

  interaction->setOpensOnLongPress(true);
  window->sendTouch(TouchPhase::Began, Point(60, 50));
  advance(ContextMenuInteraction::kLongPressDuration - 0.1);
  EXPECT_TRUE(presenter->shown().empty());
  advance(0.2);
  ASSERT_EQ(presenter->shown().size(), 1u);
  EXPECT_EQ(presenter->shown().back().view, cell.get());
  EXPECT_EQ(presenter->shown().back().location, Point(10, 10));
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 10,10", "display 3"}));
  window->sendTouch(TouchPhase::Ended, Point(60, 50));
  EXPECT_TRUE(presenter->isShowingMenu()) << "lifting the press leaves the menu open";
  presenter->dismissMenu();
  MainQueue::drain();
  EXPECT_EQ(delegate.log.back(), "end 3");
}

TEST_F(ContextMenuTest, APressThatMovesOrFindsNoMenuOpensNothing) {
  ContextMenuInteraction::of(*cell)->setOpensOnLongPress(true);
  window->sendTouch(TouchPhase::Began, Point(60, 50));
  advance(0.1);
  window->sendTouch(TouchPhase::Moved, Point(60, 75));
  advance(ContextMenuInteraction::kLongPressDuration + 0.5);
  window->sendTouch(TouchPhase::Ended, Point(60, 75));
  EXPECT_TRUE(presenter->shown().empty());
  EXPECT_TRUE(delegate.log.empty()) << "a moved press never asks";
  // Where the delegate answers no menu, the press does not begin: nothing opens and the menu is asked
  // for once.
  delegate.offersMenu = false;
  window->sendTouch(TouchPhase::Began, Point(60, 50));
  advance(ContextMenuInteraction::kLongPressDuration + 0.1);
  window->sendTouch(TouchPhase::Ended, Point(60, 50));
  EXPECT_TRUE(presenter->shown().empty());
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 10,10"}));
  // Turned off again, the press is gone from the view.
  ContextMenuInteraction::of(*cell)->setOpensOnLongPress(false);
  EXPECT_TRUE(cell->gestureRecognizers().empty());
}

TEST_F(ContextMenuTest, TheMenuRisesFromTheHighlightedViewAndGoesBackIntoTheDismissingOne) {
  delegate.previewSize = Size(160, 120);
  delegate.highlight = cell;
  ASSERT_TRUE(window->sendContextMenuRequest(Point(100, 70)));
  ContextMenuInteraction* interaction = ContextMenuInteraction::of(*cell);
  auto overlay = interaction->overlay()->sharedAs<ContextMenuOverlayView>();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked 50,30", "display 3", "highlight 3"}));
  // Lifted out of its place while the menu shows; the preview's platter takes the clear background.
  EXPECT_EQ(interaction->liftedView(), cell.get());
  EXPECT_TRUE(cell->isHidden());
  window->layoutIfNeeded();
  View* platter = overlay->previewView()->superview();
  ASSERT_NE(platter, nullptr);
  ASSERT_TRUE(platter->backgroundColor());
  EXPECT_EQ(platter->backgroundColor()->toQt().alpha(), 0);
  // The model frame is the preview's place at once; it grows there from the cell's frame.
  EXPECT_EQ(platter->frame(), overlay->previewFrame());
  const Point corner(overlay->previewFrame().maxX() - 5, overlay->previewFrame().maxY() - 5);
  ASSERT_FALSE(cell->frame().contains(corner));
  const QColor previewColor(40, 120, 200);
  EXPECT_FALSE(testing::colorNear(testing::pixelAt(window->renderToImage(), corner.x, corner.y), previewColor, 4))
      << "at first the preview covers the cell's frame only";
  advance(ContextMenuOverlayView::kLiftDuration);
  EXPECT_TRUE(testing::colorNear(testing::pixelAt(window->renderToImage(), corner.x, corner.y), previewColor, 4));
  // Dismissed: the preview goes back into the cell's frame, and only then is the cell back.
  click(Point(2, 2));
  EXPECT_EQ(delegate.log.back(), "dismissing 3");
  EXPECT_TRUE(overlay->isReturning());
  EXPECT_EQ(overlay->superview(), window.get());
  EXPECT_TRUE(overlay->rows().empty());
  EXPECT_EQ(platter->frame(), cell->frame());
  MainQueue::drain();
  EXPECT_EQ(delegate.log.back(), "end 3") << "the delegate hears the end at once all the same";
  EXPECT_TRUE(cell->isHidden());
  advance(ContextMenuOverlayView::kLiftDuration);
  MainQueue::drain();
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_FALSE(overlay->isReturning());
  EXPECT_FALSE(cell->isHidden());
  EXPECT_EQ(interaction->liftedView(), nullptr);
}

TEST_F(ContextMenuTest, AViewLiftedForAPresentersMenuIsBackWhenItEndsAndAHiddenOneStaysHidden) {
  delegate.highlight = cell;
  rightClick(60, 50);
  ASSERT_TRUE(presenter->isShowingMenu());
  EXPECT_TRUE(cell->isHidden());
  presenter->dismissMenu();
  MainQueue::drain();
  EXPECT_FALSE(cell->isHidden());
  // A view hidden before the menu is still hidden after it.
  cell->setHidden(true);
  ASSERT_TRUE(ContextMenuInteraction::of(*cell)->openMenu(Point(10, 10)));
  EXPECT_EQ(ContextMenuInteraction::of(*cell)->liftedView(), cell.get());
  presenter->dismissMenu();
  MainQueue::drain();
  EXPECT_TRUE(cell->isHidden());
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

TEST_F(ContextMenuTest, QtPresenterTintsTemplateGlyphsAndADestructiveOneRed) {
  MenuPresenter::setShared(nullptr);
  auto& qt = dynamic_cast<QtMenuPresenter&>(MenuPresenter::shared());
  QImage square(8, 8, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::black);
  const ImagePtr glyph = Image::make(square)->withRenderingMode(Image::RenderingMode::AlwaysTemplate);
  auto copy = Action::make("Copy", glyph, "Copy");
  auto remove = Action::make("Delete", glyph, "Delete");
  remove->setAttributes(MenuElementAttributes::Destructive);
  auto picture = Action::make("As it is", Image::make(square), "As it is");
  qt.showMenu(Menu::make("", {copy, remove, picture}), cell.get(), Point(10, 10), {});
  QMenu* qmenu = qt.shownMenu();
  ASSERT_NE(qmenu, nullptr);
  ASSERT_EQ(qmenu->actions().size(), 3);
  auto colourOf = [](QAction* action) { return action->icon().pixmap(QSize(8, 8)).toImage().pixelColor(4, 4); };
  EXPECT_TRUE(testing::colorNear(colourOf(qmenu->actions()[0]), qmenu->palette().color(QPalette::Active, QPalette::Text), 2));
  EXPECT_TRUE(testing::colorNear(colourOf(qmenu->actions()[1]), ContextMenuOverlayView::destructiveColor().toQt(), 2));
  EXPECT_TRUE(qmenu->actions()[1]->property("destructive").toBool());
  EXPECT_EQ(colourOf(qmenu->actions()[2]), QColor(Qt::black)) << "a picture shows as it is";
  qt.dismissMenu();
  MainQueue::drain();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace ContextMenuTests
}  // namespace tk
