#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/Menu.h"
#include "platform/toolkit/input/ContextMenuInteraction.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/RecordingMenuPresenter.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;
using QV::Foundation::CLogCapture;

std::string str(const IndexPath& p) { return std::to_string(p.section) + "." + std::to_string(p.item); }

// A cell that shows its item's name and counts how often it was made ready for reuse.
class NameCell : public CollectionViewCell {
public:
  explicit NameCell(const Rect& frame) : CollectionViewCell(frame) { ++made; }
  void prepareForReuse() override {
    CollectionViewCell::prepareForReuse();
    ++reused;
    name.clear();
  }
  std::string name;
  int reused = 0;
  static inline int made = 0;
};

NameCell& nameCell(CollectionViewCell* cell) { return dynamic_cast<NameCell&>(*cell); }

// Sections of named items; the model the tests change before they update the view.
class Names : public CollectionViewDataSource {
public:
  int numberOfSections(CollectionView&) override { return static_cast<int>(sections.size()); }
  int numberOfItemsInSection(CollectionView&, int section) override {
    return static_cast<int>(sections[section].size());
  }
  CollectionViewCellPtr cellForItem(CollectionView& view, const IndexPath& path) override {
    auto cell = view.dequeueReusableCell("name", path);
    nameCell(cell.get()).name = sections[path.section][path.item];
    ++cellsAskedFor;
    return cell;
  }
  bool canMoveItem(CollectionView&, const IndexPath& path) override { return movable(path); }
  void moveItem(CollectionView&, const IndexPath& from, const IndexPath& to) override {
    moves.push_back(str(from) + "->" + str(to));
    std::string name = sections[from.section][from.item];
    sections[from.section].erase(sections[from.section].begin() + from.item);
    sections[to.section].insert(sections[to.section].begin() + to.item, name);
  }

  std::vector<std::vector<std::string>> sections;
  std::function<bool(const IndexPath&)> movable = [](const IndexPath&) { return true; };
  Log moves;
  int cellsAskedFor = 0;
};

// Writes down the selection calls in order and answers as told.
class SelectionLog : public CollectionViewDelegateFlowLayout {
public:
  bool shouldHighlightItem(CollectionView&, const IndexPath& p) override {
    log.push_back("shouldHighlight " + str(p));
    return highlight;
  }
  void didHighlightItem(CollectionView&, const IndexPath& p) override { log.push_back("didHighlight " + str(p)); }
  void didUnhighlightItem(CollectionView&, const IndexPath& p) override { log.push_back("didUnhighlight " + str(p)); }
  bool shouldSelectItem(CollectionView&, const IndexPath& p) override {
    log.push_back("shouldSelect " + str(p));
    return select;
  }
  bool shouldDeselectItem(CollectionView&, const IndexPath& p) override {
    log.push_back("shouldDeselect " + str(p));
    return true;
  }
  void didSelectItem(CollectionView&, const IndexPath& p) override { log.push_back("didSelect " + str(p)); }
  void didDeselectItem(CollectionView&, const IndexPath& p) override { log.push_back("didDeselect " + str(p)); }
  IndexPath targetIndexPathForMove(CollectionView&, const IndexPath& original, const IndexPath& proposed) override {
    return moveTarget ? moveTarget(original, proposed) : proposed;
  }
  Log log;
  bool highlight = true;
  bool select = true;
  std::function<IndexPath(const IndexPath&, const IndexPath&)> moveTarget;
};

class CollectionViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    NameCell::made = 0;
    window = Window::make(Rect(0, 0, 400, 400));
    window->makeKeyAndVisible();
    layout = CollectionViewFlowLayout::make();
    layout->setItemSize(Size(200, 50));
    layout->setMinimumLineSpacing(0);
    view = CollectionView::make(Rect(0, 0, 200, 100), layout);
    view->registerCellClass<NameCell>("name");
    window->addSubview(view);
  }
  void TearDown() override {
    view->setDataSource(nullptr);
    view->setDelegate(nullptr);
    ToolkitTest::TearDown();
  }
  void show(std::vector<std::vector<std::string>> sections) {
    names.sections = std::move(sections);
    view->setDataSource(&names);
    view->layoutIfNeeded();
  }
  // The names the visible cells show, in index-path order.
  std::vector<std::string> shown() const {
    std::vector<std::string> result;
    for (const IndexPath& p : view->indexPathsForVisibleItems()) result.push_back(nameCell(view->cellForItem(p)).name);
    return result;
  }
  void tap(const Point& point) {
    window->sendTouch(TouchPhase::Began, point);
    window->sendTouch(TouchPhase::Ended, point);
  }
  std::size_t elementSubviews() const {
    return std::count_if(view->subviews().begin(), view->subviews().end(),
                         [](const ViewPtr& v) { return dynamic_cast<CollectionReusableView*>(v.get()) != nullptr; });
  }

  WindowPtr window;
  CollectionViewFlowLayoutPtr layout;
  CollectionViewPtr view;
  Names names;
  SelectionLog delegate;
};

std::vector<std::vector<std::string>> letters(int count) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) items.push_back(std::string(1, char('A' + i)));
  return {items};
}

// --- Reuse ---

TEST_F(CollectionViewTest, ScrollingReusesTheCellsThatLeftAndPreparesThemFirst) {
  show(letters(20));
  EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(view->contentSize(), Size(200, 1000));
  CollectionViewCell* first = view->cellForItem({0, 0});
  CollectionViewCell* second = view->cellForItem({0, 1});

  view->setContentOffset(Point(0, 200));
  EXPECT_EQ(shown(), (std::vector<std::string>{"E", "F"}));
  EXPECT_EQ(NameCell::made, 2) << "the two cells that left were reused";
  std::vector<CollectionViewCell*> cells = view->visibleCells();
  std::sort(cells.begin(), cells.end());
  std::vector<CollectionViewCell*> before{first, second};
  std::sort(before.begin(), before.end());
  EXPECT_EQ(cells, before);
  EXPECT_EQ(nameCell(first).reused + nameCell(second).reused, 2);
  EXPECT_EQ(view->indexPathForCell(first).has_value(), true);
  EXPECT_EQ(view->cellForItem({0, 0}), nullptr);
  EXPECT_EQ(elementSubviews(), 2u);

  // Half a cell further: three cells meet the bounds.
  view->setContentOffset(Point(0, 225));
  EXPECT_EQ(shown(), (std::vector<std::string>{"E", "F", "G"}));
  EXPECT_EQ(view->cellForItem({0, 4})->frame(), Rect(0, 200, 200, 50));
  EXPECT_EQ(view->indexPathForItemAtPoint(Point(10, 260)), IndexPath(0, 5));
  EXPECT_EQ(view->indexPathForItemAtPoint(Point(10, 5000)), std::nullopt);
}

TEST_F(CollectionViewTest, ReloadDataRefillsFromTheDataSourceWithRecycledCells) {
  show(letters(3));
  view->selectItem(IndexPath(0, 1), false, CollectionViewScrollPosition::None);
  names.sections = {{"X", "Y", "Z"}};
  view->reloadData();
  view->layoutIfNeeded();
  EXPECT_EQ(shown(), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(NameCell::made, 2);
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, BadRequestsAreRefusedWithALogLineAndASafeResult) {
  show(letters(3));
  CLogCapture capture;
  view->selectItem(IndexPath(0, 9), false, CollectionViewScrollPosition::Top);
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
  view->scrollToItem(IndexPath(3, 0), CollectionViewScrollPosition::Top, false);
  EXPECT_EQ(view->contentOffset(), Point(0, 0));
  auto cell = view->dequeueReusableCell("unknown", IndexPath(0, 0));
  EXPECT_NE(cell, nullptr);
  auto empty = CollectionView::make(Rect(0, 0, 10, 10), nullptr);
  empty->layoutIfNeeded();
  EXPECT_EQ(capture.Count("does not exist"), 2);
  EXPECT_EQ(capture.Count("no cell is registered as \"unknown\""), 1);
  EXPECT_EQ(capture.Count("without a layout"), 1);
}

TEST_F(CollectionViewTest, SupplementaryViewsAreReusedAcrossReloads) {
  class Headed : public Names {
  public:
    CollectionReusableViewPtr viewForSupplementaryElement(CollectionView& view, const std::string& kind,
                                                          const IndexPath& path) override {
      auto header = view.dequeueReusableSupplementaryView(kind, "header", path);
      if (header->subviews().empty()) {  // filled once, as screens do
        header->addSubview(View::make(Rect(0, 0, 10, 10)));
        ++filled;
      }
      return header;
    }
    int filled = 0;
  } headed;
  view->registerSupplementaryViewClass<CollectionReusableView>(CollectionElementKind::SectionHeader, "header");
  layout->setHeaderReferenceSize(Size(0, 20));
  headed.sections = letters(3);
  view->setDataSource(&headed);
  view->layoutIfNeeded();
  CollectionReusableView* header = view->supplementaryView(CollectionElementKind::SectionHeader, IndexPath(0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame(), Rect(0, 0, 200, 20));
  view->reloadData();
  view->layoutIfNeeded();
  EXPECT_EQ(view->supplementaryView(CollectionElementKind::SectionHeader, IndexPath(0, 0)), header);
  EXPECT_EQ(headed.filled, 1);
  EXPECT_EQ(header->subviews().size(), 1u);
  view->setDataSource(nullptr);
}

TEST_F(CollectionViewTest, TheLayoutDecidesWhereADragComesToRest) {
  // Snaps every glide to a whole item.
  class Snapping : public CollectionViewFlowLayout {
  public:
    Point targetContentOffsetForProposedContentOffset(const Point& proposed, const Point&) const override {
      return Point(proposed.x, std::round(proposed.y / 50) * 50);
    }
  };
  auto snapping = std::make_shared<Snapping>();
  snapping->setItemSize(Size(200, 50));
  snapping->setMinimumLineSpacing(0);
  view->setCollectionViewLayout(snapping);
  show(letters(40));
  window->sendTouch(TouchPhase::Began, Point(100, 90));
  for (int i = 1; i <= 6; ++i) {
    advance(1.0 / 60);
    window->sendTouch(TouchPhase::Moved, Point(100, 90 - 13.0 * i));
  }
  window->sendTouch(TouchPhase::Ended, Point(100, 12));
  advance(5.0);
  EXPECT_GT(view->contentOffset().y, 78);
  EXPECT_EQ(std::fmod(view->contentOffset().y, 50.0), 0.0);
}

TEST_F(CollectionViewTest, ANewLayoutMovesTheCellsAnimatedOrAtOnce) {
  view->setFrame(Rect(0, 0, 200, 200));
  show(letters(4));
  CollectionViewCell* cellOfB = view->cellForItem({0, 1});
  auto grid = CollectionViewFlowLayout::make();
  grid->setItemSize(Size(100, 100));
  grid->setMinimumInteritemSpacing(0);
  grid->setMinimumLineSpacing(0);
  view->setCollectionViewLayout(grid, true);
  EXPECT_EQ(view->cellForItem({0, 1}), cellOfB);
  EXPECT_EQ(cellOfB->frame(), Rect(100, 0, 100, 100));
  EXPECT_EQ(cellOfB->layer().presentation().position, Point(100, 75));
  advance(1.0);
  EXPECT_EQ(cellOfB->layer().presentation().position, Point(150, 50));
  view->setCollectionViewLayout(layout, false);
  EXPECT_EQ(cellOfB->frame(), Rect(0, 50, 200, 50));
  EXPECT_EQ(cellOfB->layer().presentation().position, Point(100, 75));
}

// --- Batch updates ---

TEST_F(CollectionViewTest, ABatchOfInsertsDeletesMovesAndReloadsEndsInStepWithTheModel) {
  view->setFrame(Rect(0, 0, 200, 400));
  show(letters(6));  // A B C D E F, all on screen
  view->selectItem(IndexPath(0, 2), false, CollectionViewScrollPosition::None);  // C
  CollectionViewCell* cellOfD = view->cellForItem({0, 3});
  CollectionViewCell* cellOfE = view->cellForItem({0, 4});
  const std::size_t faults = CollectionView::inconsistentUpdateCount();
  int completions = 0;
  bool finishedFlag = false;
  view->performBatchUpdates(
      [&] {
        names.sections = {{"B", "X", "D", "C", "E2", "F"}};
        view->deleteItems({{0, 0}});
        view->insertItems({{0, 1}});
        view->moveItem({0, 3}, {0, 2});
        view->reloadItems({{0, 4}});
      },
      [&](bool finished) {
        ++completions;
        finishedFlag = finished;
      });
  EXPECT_EQ(CollectionView::inconsistentUpdateCount(), faults);
  EXPECT_EQ(shown(), (std::vector<std::string>{"B", "X", "D", "C", "E2", "F"}));
  // D's cell moved with it; E's cell was replaced; the selection followed C.
  EXPECT_EQ(view->cellForItem({0, 2}), cellOfD);
  EXPECT_NE(view->cellForItem({0, 4}), cellOfE);
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
  EXPECT_TRUE(view->cellForItem({0, 3})->isSelected());
  // The cells of A and the old E fade out until the animation ends.
  EXPECT_EQ(elementSubviews(), 8u);
  advance(CollectionView::kUpdateAnimationDuration / 2);
  EXPECT_EQ(completions, 0);
  advance(CollectionView::kUpdateAnimationDuration);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(finishedFlag);
  EXPECT_EQ(elementSubviews(), 6u);
  EXPECT_EQ(view->cellForItem({0, 2})->frame(), Rect(0, 100, 200, 50));
  advance(1.0);
  EXPECT_EQ(completions, 1);
}

TEST_F(CollectionViewTest, SectionUpdatesAndNestedBatchesApplyOnceAtTheOutermostCall) {
  view->setFrame(Rect(0, 0, 200, 400));
  show({{"A"}, {"B", "C"}});
  int completions = 0;
  view->performBatchUpdates(
      [&] {
        names.sections = {{"N"}, {"A"}};
        view->insertSections({0});
        view->performBatchUpdates([&] { view->deleteSections({1}); }, [&](bool) { ++completions; });
      },
      [&](bool) { ++completions; });
  EXPECT_EQ(view->numberOfSections(), 2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"N", "A"}));
  advance(1.0);
  EXPECT_EQ(completions, 2);
  // Reloading a section takes its new count.
  names.sections = {{"N"}, {"P", "Q", "R"}};
  view->reloadSections({1});
  EXPECT_EQ(view->numberOfItemsInSection(1), 3);
  EXPECT_EQ(shown(), (std::vector<std::string>{"N", "P", "Q", "R"}));
}

TEST_F(CollectionViewTest, AnUpdateThatDoesNotFitTheModelIsCaughtLoggedAndReloaded) {
  show(letters(4));
  const std::size_t faults = CollectionView::inconsistentUpdateCount();
  CLogCapture capture;
  std::vector<bool> completions;
  // The model keeps its four items, but the view is told one went.
  names.sections = {{"P", "Q", "R", "S"}};
  view->performBatchUpdates([&] { view->deleteItems({{0, 1}}); },
                            [&](bool finished) { completions.push_back(finished); });
  EXPECT_EQ(CollectionView::inconsistentUpdateCount(), faults + 1);
  EXPECT_EQ(capture.Count("INCONSISTENT UPDATE"), 1);
  EXPECT_EQ(capture.Count("must be the number before (4)"), 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"P", "Q"})) << "nothing stale shows";
  EXPECT_EQ(view->numberOfItemsInSection(0), 4);
  advance(0.5);
  EXPECT_EQ(completions, std::vector<bool>{false});
  // A single call outside a batch is checked the same way.
  view->insertItems({{0, 0}});
  EXPECT_EQ(CollectionView::inconsistentUpdateCount(), faults + 2);
}

// A custom layout: one column of 100 x 30 items, inserted items growing out of the top left corner and
// deleted ones shrinking into it; it records what it hears of updates.
class StackLayout : public CollectionViewLayout {
public:
  void prepareLayout() override {
    ++prepared;
    frames.clear();
    double y = 0;
    for (int s = 0; s < collectionView()->numberOfSections(); ++s)
      for (int i = 0; i < collectionView()->numberOfItemsInSection(s); ++i, y += 30)
        frames.push_back({IndexPath(s, i), Rect(0, y, 100, 30)});
  }
  Size collectionViewContentSize() const override { return Size(100, 30.0 * frames.size()); }
  LayoutAttributesList layoutAttributesForElementsInRect(const Rect& rect) const override {
    LayoutAttributesList list;
    for (const auto& [path, frame] : frames)
      if (frame.intersects(rect)) list.push_back(attributes(path, frame));
    return list;
  }
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p) const override {
    for (const auto& [path, frame] : frames)
      if (path == p) return attributes(path, frame);
    return std::nullopt;
  }
  void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& items) override { updates = items; }
  void finalizeCollectionViewUpdates() override { ++finalized; }
  std::optional<CollectionViewLayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(
      const IndexPath& p) const override {
    return corner(p);
  }
  std::optional<CollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(
      const IndexPath& p) const override {
    return corner(p);
  }

  static CollectionViewLayoutAttributes attributes(const IndexPath& path, const Rect& frame) {
    auto a = CollectionViewLayoutAttributes::forCell(path);
    a.setFrame(frame);
    return a;
  }
  static CollectionViewLayoutAttributes corner(const IndexPath& path) {
    auto a = attributes(path, Rect(0, 0, 10, 10));
    a.setAlpha(0.5);
    return a;
  }
  std::vector<std::pair<IndexPath, Rect>> frames;
  std::vector<CollectionViewUpdateItem> updates;
  int prepared = 0;
  int finalized = 0;
};

TEST_F(CollectionViewTest, ACustomLayoutAnimatesAppearingAndDisappearingItemsOnTheClock) {
  auto stack = std::make_shared<StackLayout>();
  view->setCollectionViewLayout(stack);
  show(letters(3));
  EXPECT_EQ(view->cellForItem({0, 2})->frame(), Rect(0, 60, 100, 30));
  CollectionViewCell* cellOfA = view->cellForItem({0, 0});
  int completions = 0;
  view->performBatchUpdates(
      [&] {
        names.sections = {{"B", "C", "N"}};
        view->deleteItems({{0, 0}});
        view->insertItems({{0, 2}});
      },
      [&](bool) { ++completions; });
  EXPECT_EQ(stack->updates, (std::vector<CollectionViewUpdateItem>{CollectionViewUpdateItem::remove({0, 0}),
                                                                   CollectionViewUpdateItem::insert({0, 2})}));
  EXPECT_EQ(stack->finalized, 1);
  CollectionViewCell* cellOfN = view->cellForItem({0, 2});
  CollectionViewCell* cellOfB = view->cellForItem({0, 0});
  // Model values are final at once; what shows follows the clock.
  EXPECT_EQ(cellOfN->frame(), Rect(0, 60, 100, 30));
  EXPECT_EQ(cellOfA->frame(), Rect(0, 0, 10, 10));
  EXPECT_EQ(cellOfA->alpha(), 0.5);
  auto shownCenter = [](const View* v) { return v->layer().presentation().position; };
  auto shownAlpha = [](const View* v) { return v->layer().presentation().opacity; };
  EXPECT_EQ(shownCenter(cellOfN), Point(5, 5));
  EXPECT_EQ(shownAlpha(cellOfN), 0.5);
  EXPECT_EQ(shownCenter(cellOfB), Point(50, 45));
  advance(CollectionView::kUpdateAnimationDuration / 2);
  EXPECT_GT(shownCenter(cellOfN).y, 5);
  EXPECT_LT(shownCenter(cellOfN).y, 75);
  EXPECT_LT(shownCenter(cellOfA).y, 15);
  EXPECT_GT(shownCenter(cellOfA).y, 5);
  EXPECT_TRUE(cellOfA->superview() == view.get());
  advance(CollectionView::kUpdateAnimationDuration);
  EXPECT_EQ(shownCenter(cellOfN), Point(50, 75));
  EXPECT_EQ(shownAlpha(cellOfN), 1.0);
  EXPECT_EQ(shownCenter(cellOfB), Point(50, 15));
  EXPECT_EQ(cellOfA->superview(), nullptr) << "queued for reuse once it has gone";
  EXPECT_EQ(completions, 1);
}

TEST_F(CollectionViewTest, WithViewAnimationsOffAnUpdateShowsAtOnceAndCompletesOnTheNextTurn) {
  show(letters(3));
  int completions = 0;
  View::setAnimationsEnabled(false);
  names.sections = {{"A", "C", "B"}};
  view->performBatchUpdates([&] { view->reloadSections({0}); }, [&](bool) { ++completions; });
  View::setAnimationsEnabled(true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(view->cellForItem({0, 1})->layer().presentation().opacity, 1.0);
  EXPECT_EQ(completions, 0);
  MainQueue::drain();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(elementSubviews(), 2u);
}

// --- Selection ---

TEST_F(CollectionViewTest, ATapSelectsThroughTheDelegateInTheToolkitsOrder) {
  view->setDelegate(&delegate);
  show(letters(4));
  window->sendTouch(TouchPhase::Began, Point(20, 70));
  EXPECT_TRUE(view->cellForItem({0, 1})->isHighlighted());
  window->sendTouch(TouchPhase::Ended, Point(20, 70));
  EXPECT_FALSE(view->cellForItem({0, 1})->isHighlighted());
  EXPECT_TRUE(view->cellForItem({0, 1})->isSelected());
  EXPECT_EQ(delegate.log, (Log{"shouldHighlight 0.1", "didHighlight 0.1", "shouldSelect 0.1", "didUnhighlight 0.1",
                               "didSelect 0.1"}));
  // Another item: a single selection lets the first go.
  delegate.log.clear();
  tap(Point(20, 20));
  EXPECT_EQ(delegate.log, (Log{"shouldHighlight 0.0", "didHighlight 0.0", "shouldSelect 0.0", "didUnhighlight 0.0",
                               "didDeselect 0.1", "didSelect 0.0"}));
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 0}}));
  EXPECT_FALSE(view->cellForItem({0, 1})->isSelected());
  // The selected item again: selected again.
  delegate.log.clear();
  tap(Point(20, 20));
  EXPECT_EQ(delegate.log.back(), "didSelect 0.0");
}

TEST_F(CollectionViewTest, MultipleSelectionTogglesAndTheDelegateCanRefuse) {
  view->setDelegate(&delegate);
  view->setAllowsMultipleSelection(true);
  show(letters(4));
  tap(Point(20, 20));
  tap(Point(20, 70));
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}}));
  delegate.log.clear();
  tap(Point(20, 20));
  EXPECT_EQ(delegate.log, (Log{"shouldHighlight 0.0", "didHighlight 0.0", "shouldDeselect 0.0", "didUnhighlight 0.0",
                               "didDeselect 0.0"}));
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));
  // Refused highlighting: nothing else is asked.
  delegate.log.clear();
  delegate.highlight = false;
  tap(Point(20, 20));
  EXPECT_EQ(delegate.log, (Log{"shouldHighlight 0.0"}));
  // Refused selection: highlighted and unhighlighted only.
  delegate.log.clear();
  delegate.highlight = true;
  delegate.select = false;
  tap(Point(20, 20));
  EXPECT_EQ(delegate.log, (Log{"shouldHighlight 0.0", "didHighlight 0.0", "shouldSelect 0.0", "didUnhighlight 0.0"}));
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));
}

TEST_F(CollectionViewTest, ADragThatScrollsUnhighlightsWithoutSelecting) {
  view->setDelegate(&delegate);
  show(letters(10));
  window->sendTouch(TouchPhase::Began, Point(20, 70));
  for (int i = 1; i <= 5; ++i) {
    advance(1.0 / 60);
    window->sendTouch(TouchPhase::Moved, Point(20, 70 - 8.0 * i));
  }
  window->sendTouch(TouchPhase::Ended, Point(20, 30));
  EXPECT_EQ(delegate.log, (Log{"shouldHighlight 0.1", "didHighlight 0.1", "didUnhighlight 0.1"}));
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
  EXPECT_GT(view->contentOffset().y, 0);
}

TEST_F(CollectionViewTest, SelectionByCodeCallsNoDelegateAndCanScroll) {
  view->setDelegate(&delegate);
  show(letters(10));
  view->selectItem(IndexPath(0, 6), false, CollectionViewScrollPosition::CenteredVertically);
  EXPECT_TRUE(delegate.log.empty());
  EXPECT_EQ(view->contentOffset(), Point(0, 275));
  EXPECT_TRUE(view->cellForItem({0, 6})->isSelected());
  view->deselectItem(IndexPath(0, 6), false);
  EXPECT_FALSE(view->cellForItem({0, 6})->isSelected());
  view->setAllowsSelection(false);
  view->selectItem(IndexPath(0, 5), false, CollectionViewScrollPosition::None);
  EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
  tap(Point(20, 20));
  EXPECT_TRUE(delegate.log.empty());
}

// --- Scrolling to an item ---

TEST_F(CollectionViewTest, ScrollingToAnItemPlacesItByEachScrollPositionWithinTheRange) {
  struct Case {
    CollectionViewScrollDirection direction;
    int item;
    unsigned position;
    Point offset;
  };
  using P = CollectionViewScrollPosition;
  // 20 items of 50 x 50, one line, in a 200 x 200 view with an inset of 10 at each edge of the scrolling axis.
  const Case cases[] = {
      {CollectionViewScrollDirection::Vertical, 8, P::Top, {0, 390}},
      {CollectionViewScrollDirection::Vertical, 8, P::CenteredVertically, {0, 325}},
      {CollectionViewScrollDirection::Vertical, 8, P::Bottom, {0, 260}},
      {CollectionViewScrollDirection::Vertical, 19, P::Top, {0, 810}},  // held at the end of the range
      {CollectionViewScrollDirection::Vertical, 0, P::Bottom, {0, -10}},  // and at its start
      {CollectionViewScrollDirection::Vertical, 8, P::None, {0, 260}},    // as little as needed
      {CollectionViewScrollDirection::Horizontal, 8, P::Left, {390, 0}},
      {CollectionViewScrollDirection::Horizontal, 8, P::CenteredHorizontally, {325, 0}},
      {CollectionViewScrollDirection::Horizontal, 8, P::Right, {260, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " at position " + std::to_string(c.position));
    layout->setScrollDirection(c.direction);
    layout->setItemSize(Size(50, 50));
    const bool vertical = c.direction == CollectionViewScrollDirection::Vertical;
    view->setFrame(vertical ? Rect(0, 0, 50, 200) : Rect(0, 0, 200, 50));
    view->setContentInset(vertical ? EdgeInsets(10, 0, 10, 0) : EdgeInsets(0, 10, 0, 10));
    show(letters(20));
    view->setContentOffset(vertical ? Point(0, -10) : Point(-10, 0));
    view->scrollToItem(IndexPath(0, c.item), c.position, false);
    EXPECT_EQ(view->contentOffset(), c.offset);
    EXPECT_NE(view->cellForItem({0, c.item}), nullptr);
  }
  // Animated: on the clock.
  view->setContentOffset(Point(-10, 0));
  view->scrollToItem(IndexPath(0, 8), P::Left, true);
  EXPECT_EQ(view->contentOffset(), Point(-10, 0));
  advance(ScrollView::kAnimationDuration + 0.05);
  EXPECT_EQ(view->contentOffset(), Point(390, 0));
}

// --- Interactive movement ---

class CollectionViewMoveTest : public CollectionViewTest {
protected:
  void SetUp() override {
    CollectionViewTest::SetUp();
    view->setFrame(Rect(0, 0, 200, 300));
    view->setDelegate(&delegate);
    // Items 1 to 4 move, and only among themselves.
    names.movable = [](const IndexPath& p) { return p.item >= 1 && p.item <= 4; };
    delegate.moveTarget = [](const IndexPath& original, const IndexPath& proposed) {
      return proposed.item >= 1 && proposed.item <= 4 ? proposed : original;
    };
    view->setInstallsStandardGestureForInteractiveMovement(true);
    show(letters(6));
  }
  // A long press on from, dragged to `to` in steps, then lifted.
  void pressAndDrag(Point from, Point to, bool lift = true) {
    window->sendTouch(TouchPhase::Began, from);
    advance(CollectionView::kReorderPressDuration + 0.05);
    for (int i = 1; i <= 4; ++i) {
      advance(1.0 / 60);
      window->sendTouch(TouchPhase::Moved, from + (to - from) * (i / 4.0));
    }
    if (lift) window->sendTouch(TouchPhase::Ended, to);
  }
};

TEST_F(CollectionViewMoveTest, ALongPressDragReordersWithinTheAllowedRange) {
  CollectionViewCell* cellOfB = view->cellForItem({0, 1});
  pressAndDrag(Point(20, 75), Point(20, 175), false);  // B over D
  EXPECT_TRUE(view->isMovingItemInteractively());
  EXPECT_EQ(cellOfB->center(), Point(20, 175)) << "the moving cell follows the touch";
  EXPECT_EQ(view->cellForItem({0, 3}), cellOfB);
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "C", "D", "B", "E", "F"}));
  EXPECT_EQ(view->cellForItem({0, 1})->frame(), Rect(0, 50, 200, 50)) << "C made room";
  window->sendTouch(TouchPhase::Ended, Point(20, 175));
  EXPECT_FALSE(view->isMovingItemInteractively());
  EXPECT_EQ(names.moves, Log{"0.1->0.3"});
  EXPECT_EQ(names.sections[0], (std::vector<std::string>{"A", "C", "D", "B", "E", "F"}));
  advance(1.0);
  EXPECT_EQ(cellOfB->frame(), Rect(0, 150, 200, 50));
  EXPECT_TRUE(delegate.log.empty() || delegate.log.back().rfind("didSelect", 0) != 0) << "a reorder selects nothing";
}

TEST_F(CollectionViewMoveTest, ADropOutsideTheRangeGoesBackAndCancellingRestoresTheOrder) {
  // Over F, outside the range: the delegate sends it back where it started.
  pressAndDrag(Point(20, 125), Point(20, 275));
  EXPECT_TRUE(names.moves.empty());
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  // Item 0 may not move at all.
  EXPECT_FALSE(view->beginInteractiveMovementForItem({0, 0}));
  // Moved by code, then cancelled.
  ASSERT_TRUE(view->beginInteractiveMovementForItem({0, 4}));
  EXPECT_FALSE(view->beginInteractiveMovementForItem({0, 3})) << "one movement at a time";
  view->updateInteractiveMovementTargetPosition(Point(20, 60));
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "E", "B", "C", "D", "F"}));
  view->cancelInteractiveMovement();
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  EXPECT_TRUE(names.moves.empty());
  advance(1.0);
  EXPECT_EQ(view->cellForItem({0, 4})->frame(), Rect(0, 200, 200, 50));
}

TEST_F(CollectionViewMoveTest, AMoveThatReloadsItsSectionWithAnimationsOffStaysConsistent) {
  // What a list does that rebuilds its model on a move: reload the section, animations off.
  class Rebuilding : public Names {
  public:
    void moveItem(CollectionView& view, const IndexPath& from, const IndexPath& to) override {
      Names::moveItem(view, from, to);
      View::setAnimationsEnabled(false);
      view.performBatchUpdates([&] { view.reloadSections({0}); }, [](bool) { View::setAnimationsEnabled(true); });
    }
  } rebuilding;
  rebuilding.sections = names.sections;
  rebuilding.movable = names.movable;
  view->setDataSource(&rebuilding);
  view->layoutIfNeeded();
  const std::size_t faults = CollectionView::inconsistentUpdateCount();
  ASSERT_TRUE(view->beginInteractiveMovementForItem({0, 1}));
  view->updateInteractiveMovementTargetPosition(Point(20, 125));
  view->endInteractiveMovement();
  MainQueue::drain();
  EXPECT_TRUE(View::areAnimationsEnabled());
  EXPECT_EQ(CollectionView::inconsistentUpdateCount(), faults);
  EXPECT_EQ(rebuilding.moves, Log{"0.1->0.2"});
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "C", "B", "D", "E", "F"}));
  view->setDataSource(nullptr);
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Offers "Delete" on the items of the first section only.
class ItemMenus : public CollectionViewDelegate {
public:
  ContextMenuConfigurationPtr contextMenuConfigurationForItem(CollectionView&, const IndexPath& item,
                                                              const Point&) override {
    if (item.section != 0) return nullptr;
    asked.push_back(str(item));
    return ContextMenuConfiguration::make("item", {}, [this, item](const std::vector<MenuElementPtr>&) {
      return Menu::make("", {Action::make("Delete", nullptr, "delete", [this, item](Action&) { deleted.push_back(str(item)); })});
    });
  }
  Log asked, deleted;
};

TEST_F(CollectionViewTest, ASecondaryClickOnAnItemAsksTheDelegateForItsMenu) {
  std::shared_ptr<MenuPresenter> previous;
  auto presenter = testing::RecordingMenuPresenter::install(&previous);
  ItemMenus menus;
  show({{"Aquarell", "Gouache"}});
  view->setDelegate(&menus);
  EXPECT_TRUE(window->sendContextMenuRequest(Point(20, 70)));  // the second item
  ASSERT_NE(presenter->currentMenu(), nullptr);
  ASSERT_TRUE(presenter->choose("Delete"));
  MainQueue::drain();
  EXPECT_EQ(menus.asked, Log{"0.1"});
  EXPECT_EQ(menus.deleted, Log{"0.1"});
  // Where there is no item there is no menu.
  names.sections = {{"Aquarell"}};
  view->reloadData();
  view->layoutIfNeeded();
  EXPECT_FALSE(window->sendContextMenuRequest(Point(20, 80)));
  view->setDelegate(nullptr);
  MenuPresenter::setShared(previous);
}

// Offers a menu with a preview and writes down when its preview is chosen.
class PreviewMenus : public CollectionViewDelegate {
public:
  ContextMenuConfigurationPtr contextMenuConfigurationForItem(CollectionView&, const IndexPath& item,
                                                              const Point&) override {
    return ContextMenuConfiguration::make(str(item), [] { return View::make(Rect(0, 0, 40, 30)); },
                                          [](const std::vector<MenuElementPtr>&) { return Menu::make(""); });
  }
  void contextMenuWillPerformPreviewAction(CollectionView&, ContextMenuConfiguration& configuration,
                                           ContextMenuAnimator& animator) override {
    chosen.push_back(configuration.identifier());
    animator.addCompletion([this] { completed = true; });
  }
  Log chosen;
  bool completed = false;
};

TEST_F(CollectionViewTest, ChoosingAnItemMenusPreviewTellsTheDelegate) {
  PreviewMenus menus;
  show({{"Aquarell", "Gouache"}});
  view->setDelegate(&menus);
  ASSERT_TRUE(window->sendContextMenuRequest(Point(20, 70)));  // the second item
  ContextMenuInteraction* interaction = ContextMenuInteraction::of(*view);
  ASSERT_NE(interaction, nullptr);
  ASSERT_NE(interaction->overlay(), nullptr);
  ASSERT_TRUE(interaction->overlay()->choosePreview());
  EXPECT_TRUE(MainQueue::spinUntil([&] { return menus.completed; }, std::chrono::seconds(5)));
  EXPECT_EQ(menus.chosen, Log{"0.1"});
  view->setDelegate(nullptr);
}

}  // namespace
}  // namespace tk
