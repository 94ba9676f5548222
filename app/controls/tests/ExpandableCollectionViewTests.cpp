#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/controls/ExpandableCollectionView.h"
#include "app/controls/ExpandableCollectionViewController.h"
#include "app/controls/ExpandableSectionFlowLayout.h"
#include "app/controls/ReverseCollectionLayout.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

using tk::EdgeInsets;
using tk::IndexPath;
using tk::Point;
using tk::Rect;
using tk::Size;
using tk::TouchPhase;
using tk::testing::colorNear;
using tk::testing::pixelAt;

namespace {

using Metrics = ExpandableSectionFlowLayout::Metrics;

std::vector<std::vector<Size>> sectionsOf(const std::vector<int>& counts, const Size& item) {
  std::vector<std::vector<Size>> sizes;
  for (int count : counts) sizes.emplace_back(static_cast<std::size_t>(count), item);
  return sizes;
}

// --- The arithmetic ---

TEST(ExpandableSectionArithmetic, FiveSectionsInFourColumnsLeaveNoColumnEmpty) {
  struct Case {
    int sections, columns;
    std::vector<int> columnOfSection;
  };
  const Case cases[] = {
      {5, 4, {0, 0, 1, 2, 3}},           // the first column takes two, the others one each
      {3, 5, {0, 1, 2}},                 // more columns than sections: one each from the left
      {7, 3, {0, 0, 0, 1, 1, 1, 2}},
      {8, 3, {0, 0, 0, 1, 1, 1, 2, 2}},
      {4, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < c.sections; ++s) {
      EXPECT_EQ(ExpandableSectionFlowLayout::columnForSection(s, c.sections, c.columns).column,
                c.columnOfSection[static_cast<std::size_t>(s)])
          << c.sections << " sections in " << c.columns << " columns, section " << s;
    }
  }
  EXPECT_EQ(ExpandableSectionFlowLayout::columnForSection(1, 5, 4).firstSection, 0);
  EXPECT_EQ(ExpandableSectionFlowLayout::columnForSection(3, 5, 4).firstSection, 3);
}

TEST(ExpandableSectionArithmetic, ColumnsSpreadTheirSpareWidthAndSectionsStackDownEachColumn) {
  Metrics metrics;
  metrics.width = 430;  // four columns of 100 and 30 to spare: 10 between neighbours
  metrics.itemSize = Size(100, 40);
  metrics.sectionInset = EdgeInsets(10, 0, 6, 0);
  metrics.lineSpacing = 4;
  EXPECT_EQ(ExpandableSectionFlowLayout::columnCountFor(metrics), 4);
  const auto points = ExpandableSectionFlowLayout::itemCenters(metrics, sectionsOf({1, 3, 2, 1, 1}, Size(100, 40)));
  ASSERT_EQ(points.size(), 5u);
  // Column 0: section 0's header, then section 1 after the insets between sections, its items 4 apart.
  EXPECT_EQ(points[0][0], Point(50, 30));
  EXPECT_EQ(points[1][0], Point(50, 10 + 16 + 40 + 20));
  EXPECT_EQ(points[1][1], Point(50, 86 + 44));
  EXPECT_EQ(points[1][2], Point(50, 86 + 88));
  // Sections 2, 3 and 4 head columns 1, 2 and 3.
  EXPECT_EQ(points[2][0], Point(160, 30));
  EXPECT_EQ(points[2][1], Point(160, 74));
  EXPECT_EQ(points[3][0], Point(270, 30));
  EXPECT_EQ(points[4][0], Point(380, 30));

  metrics.width = 50;  // narrower than a column: still one
  EXPECT_EQ(ExpandableSectionFlowLayout::columnCountFor(metrics), 1);
}

TEST(ExpandableSectionArithmetic, AnExpandingSectionScrollsOnlyWhenItRunsBelowTheView) {
  using V = ExpandableCollectionView;
  EXPECT_EQ(V::expandScrollOffset(40, 180, 0, 200), std::nullopt);          // shows already
  EXPECT_EQ(V::expandScrollOffset(40, 200, 0, 200), std::nullopt);          // ends exactly at the edge
  EXPECT_EQ(V::expandScrollOffset(100, 260, 0, 200), std::optional(60.0));  // ends at the bottom edge
  EXPECT_EQ(V::expandScrollOffset(100, 500, 0, 200), std::optional(100.0)); // taller: header at the top
  EXPECT_EQ(V::expandScrollOffset(100, 260, 80, 200), std::nullopt);        // scrolled far enough
}

// --- The view ---

class CountingSource final : public tk::CollectionViewDataSource {
public:
  explicit CountingSource(std::vector<int> counts) : counts(std::move(counts)) {}
  int numberOfSections(tk::CollectionView&) override { return static_cast<int>(counts.size()); }
  int numberOfItemsInSection(tk::CollectionView&, int section) override {
    return counts[static_cast<std::size_t>(section)];
  }
  tk::CollectionViewCellPtr cellForItem(tk::CollectionView& view, const IndexPath& path) override {
    auto cell = view.dequeueReusableCell("cell", path);
    cell->setBackgroundColor(path.item == 0 ? tk::Color::rgb(0.9, 0.2, 0.1) : tk::Color::rgb(0.2, 0.3, 0.9));
    return cell;
  }
  std::vector<int> counts;
};

class RecordingDelegate final : public ExpandableCollectionViewDelegate {
public:
  bool answersDidExpandItem() const override { return answersExpand; }
  bool answersDidCollapseItem() const override { return true; }
  void collectionViewDidExpandItem(ExpandableCollectionView&, const IndexPath& header) override {
    expanded.push_back(header.section);
  }
  void collectionViewDidCollapseItem(ExpandableCollectionView&, const IndexPath& header) override {
    collapsed.push_back(header.section);
  }
  bool answersExpand = true;
  std::vector<int> expanded, collapsed;
};

// One column of 100 × 40 items, no spacing, in a 100 × 200 view.
class ExpandableCollectionViewTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = tk::Window::make(Rect(0, 0, 100, 200));
    window->makeKeyAndVisible();
    layout = ExpandableSectionFlowLayout::make();
    layout->setItemSize(Size(100, 40));
    layout->setMinimumLineSpacing(0);
    layout->setSectionInset(EdgeInsets());
    view = ExpandableCollectionView::make(Rect(0, 0, 100, 200), layout);
    view->registerCellClass<tk::CollectionViewCell>("cell");
    view->setDataSource(&source);
    view->setDelegate(&delegate);
    window->addSubview(view);
    inconsistentBefore = tk::CollectionView::inconsistentUpdateCount();
    window->layoutIfNeeded();
  }
  void TearDown() override {
    EXPECT_EQ(tk::CollectionView::inconsistentUpdateCount(), inconsistentBefore);
    view.reset();
    window.reset();
    ToolkitTest::TearDown();
  }
  // A tap at a point of the content.
  void tapContent(const Point& point) {
    const Point at = view->convertPoint(point, nullptr);
    window->sendTouch(TouchPhase::Began, at);
    window->sendTouch(TouchPhase::Ended, at);
    advance(0.5);
  }
  Point centreOf(const IndexPath& path) { return view->layoutAttributesForItem(path)->center(); }

  CountingSource source{{4, 1, 10, 3}};
  RecordingDelegate delegate;
  tk::WindowPtr window;
  ExpandableSectionFlowLayoutPtr layout;
  ExpandableCollectionViewPtr view;
  std::size_t inconsistentBefore = 0;
};

TEST_F(ExpandableCollectionViewTest, StartsWithEverySectionCollapsedToItsHeader) {
  EXPECT_EQ(view->expandedSections(), std::vector<bool>(4, false));
  EXPECT_EQ(view->dataSource(), view.get());
  for (int s = 0; s < 4; ++s) EXPECT_EQ(view->numberOfItemsInSection(s), 1);
  EXPECT_EQ(layout->columnCount(), 1);
  EXPECT_EQ(centreOf(IndexPath(3, 0)), Point(50, 140));
  EXPECT_EQ(layout->collectionViewContentSize(), Size(100, 160));
  EXPECT_EQ(view->indexPathsForSection(0), (std::vector<IndexPath>{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_TRUE(view->indexPathsForSection(1).empty());
}

TEST_F(ExpandableCollectionViewTest, ATapOnAHeaderTogglesItsSectionAndOtherTapsDoNothing) {
  tapContent(Point(50, 20));
  EXPECT_TRUE(view->isExpandedSection(0));
  EXPECT_EQ(view->numberOfItemsInSection(0), 4);
  EXPECT_EQ(delegate.expanded, std::vector<int>{0});
  // The section's items stand below its header, the next section below them, on top of each other.
  EXPECT_EQ(centreOf(IndexPath(0, 3)), Point(50, 140));
  EXPECT_EQ(centreOf(IndexPath(1, 0)), Point(50, 180));
  EXPECT_GT(view->layoutAttributesForItem(IndexPath(0, 0))->zIndex(),
            view->layoutAttributesForItem(IndexPath(0, 1))->zIndex());

  tapContent(Point(50, 60));  // an item, not a header
  EXPECT_TRUE(view->isExpandedSection(0));
  tapContent(Point(50, 180));  // the header of a section with one item
  EXPECT_FALSE(view->isExpandedSection(1));

  tapContent(Point(50, 20));
  EXPECT_FALSE(view->isExpandedSection(0));
  EXPECT_EQ(view->numberOfItemsInSection(0), 1);
  EXPECT_EQ(delegate.collapsed, std::vector<int>{0});

  view->setAllowsInteractiveCollapseExpand(false);
  tapContent(Point(50, 20));
  EXPECT_FALSE(view->isExpandedSection(0));
}

TEST_F(ExpandableCollectionViewTest, WithOneSectionAllowedExpandingCollapsesTheOtherInTheSameUpdate) {
  view->setAllowsMultipleExpandedSections(false);
  view->expandCollapseSectionAtIndexPath(IndexPath(0, 0), false);
  EXPECT_EQ(view->expandedSectionIndexPaths(), std::vector<IndexPath>{IndexPath(0, 0)});
  view->expandCollapseSectionAtIndexPath(IndexPath(3, 0), false);
  EXPECT_EQ(view->expandedSections(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(view->numberOfItemsInSection(0), 1);
  EXPECT_EQ(view->numberOfItemsInSection(3), 3);
  EXPECT_EQ(delegate.collapsed, std::vector<int>{0});
  EXPECT_EQ(delegate.expanded, (std::vector<int>{0, 3}));

  // A delegate that answers only collapses hears of taps that collapse, not of sections collapsed by
  // another one expanding.
  delegate.answersExpand = false;
  view->expandCollapseSectionAtIndexPath(IndexPath(0, 0), false);
  EXPECT_EQ(delegate.collapsed, std::vector<int>{0});
  view->expandCollapseSectionAtIndexPath(IndexPath(0, 0), false);
  EXPECT_EQ(delegate.collapsed, (std::vector<int>{0, 0}));

  EXPECT_EQ(view->expandedSections(), std::vector<bool>(4, false));  // section 3 went when 0 expanded

  // Not a header, or no such section: nothing.
  view->expandCollapseSectionAtIndexPath(IndexPath(3, 1), false);
  view->expandCollapseSectionAtIndexPath(IndexPath(9, 0), false);
  EXPECT_EQ(view->expandedSections(), std::vector<bool>(4, false));
}

TEST_F(ExpandableCollectionViewTest, ExpandingScrollsTallSectionsToTheirHeaderAndShortOnesToTheBottomEdge) {
  // Section 3 (header at 120..160, items to 240) runs 40 points below the view: it ends at the edge.
  view->expandCollapseSectionAtIndexPath(IndexPath(3, 0), false);
  advance(0.5);
  EXPECT_DOUBLE_EQ(view->contentOffset().y, 40.0);
  // Section 2 (header at 80, ten items: 400 high) is taller than the view: its header goes to the top.
  view->setContentOffset(Point());
  view->expandCollapseSectionAtIndexPath(IndexPath(2, 0), true);
  advance(0.5);
  EXPECT_DOUBLE_EQ(view->contentOffset().y, 80.0);
  // Section 0 shows whole already: no scrolling.
  view->setContentOffset(Point());
  view->expandCollapseSectionAtIndexPath(IndexPath(0, 0), true);
  advance(0.5);
  EXPECT_DOUBLE_EQ(view->contentOffset().y, 0.0);
}

TEST_F(ExpandableCollectionViewTest, ItemsGrowOutOfTheirHeaderAndFoldBackIntoIt) {
  view->expandCollapseSectionAtIndexPath(IndexPath(0, 0), true);
  // Half way through the update, item 3 has left the header's centre but not reached its place.
  advance(0.1);
  tk::CollectionViewCell* cell = view->cellForItem(IndexPath(0, 3));
  ASSERT_TRUE(cell);
  const double midway = cell->layer().presentation().position.y;
  EXPECT_GT(midway, 20.0);
  EXPECT_LT(midway, 140.0);
  advance(0.5);
  EXPECT_DOUBLE_EQ(cell->frame().midY(), 140.0);

  // Outside an update the layout leaves appearing items to the collection view (a fade in place).
  EXPECT_FALSE(layout->initialLayoutAttributesForAppearingItemAtIndexPath(IndexPath(0, 3)));

  // Folding back: during an update that removes item 3, it ends at its header's centre with no height.
  layout->prepareForCollectionViewUpdates({tk::CollectionViewUpdateItem::remove(IndexPath(0, 3)),
                                           tk::CollectionViewUpdateItem::insert(IndexPath(0, 2))});
  const auto folding = layout->finalLayoutAttributesForDisappearingItemAtIndexPath(IndexPath(0, 3));
  ASSERT_TRUE(folding);
  EXPECT_EQ(folding->center(), Point(50, 20));
  EXPECT_EQ(folding->size(), Size(100, 0));
  const auto growing = layout->initialLayoutAttributesForAppearingItemAtIndexPath(IndexPath(0, 2));
  ASSERT_TRUE(growing);
  EXPECT_EQ(growing->center(), Point(50, 20));
  EXPECT_FALSE(layout->finalLayoutAttributesForDisappearingItemAtIndexPath(IndexPath(0, 0)));  // headers stay
  layout->finalizeCollectionViewUpdates();
  EXPECT_FALSE(layout->finalLayoutAttributesForDisappearingItemAtIndexPath(IndexPath(0, 3)));

  view->expandCollapseSectionAtIndexPath(IndexPath(0, 0), true);
  advance(0.5);
  EXPECT_EQ(view->numberOfItemsInSection(0), 1);
}

TEST_F(ExpandableCollectionViewTest, SectionStatesAreKeptByIndex) {
  view->insertExpandedSection(true, 9);  // past the end: ignored
  EXPECT_EQ(view->expandedSections().size(), 4u);
  view->insertExpandedSection(true, 4);
  view->addExpandedSection(false);
  EXPECT_EQ(view->expandedSections(), (std::vector<bool>{false, false, false, false, true, false}));
  view->collapseAllSections();
  EXPECT_EQ(view->expandedSections(), std::vector<bool>(4, false));
}

TEST_F(ExpandableCollectionViewTest, TheReverseLayoutShowsASectionsItemsBackwards) {
  auto reverse = ReverseCollectionLayout::make();
  reverse->setItemSize(Size(100, 40));
  reverse->setMinimumLineSpacing(0);
  CountingSource three{{3}};
  auto plain = tk::CollectionView::make(Rect(0, 0, 100, 200), reverse);
  plain->registerCellClass<tk::CollectionViewCell>("cell");
  plain->setDataSource(&three);
  window->addSubview(plain);
  window->layoutIfNeeded();
  // A, B, C show as C, B, A: item 2 stands where item 0 would.
  EXPECT_EQ(plain->layoutAttributesForItem(IndexPath(0, 0))->frame(), Rect(0, 80, 100, 40));
  EXPECT_EQ(plain->layoutAttributesForItem(IndexPath(0, 2))->frame(), Rect(0, 0, 100, 40));
  const auto shown = reverse->layoutAttributesForElementsInRect(Rect(0, 0, 100, 40));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].indexPath(), IndexPath(0, 2));
  ASSERT_TRUE(plain->cellForItem(IndexPath(0, 2)));
  EXPECT_EQ(plain->cellForItem(IndexPath(0, 2))->frame(), Rect(0, 0, 100, 40));
  plain->setDataSource(nullptr);
}

TEST_F(ExpandableCollectionViewTest, RendersHeadersAndTheItemsOfExpandedSections) {
  view->expandCollapseSectionAtIndexPath(IndexPath(0, 0), false);
  advance(0.5);
  const QImage picture = window->renderToImage();
  picture.save("/tmp/expandable-collection.png");
  EXPECT_TRUE(colorNear(pixelAt(picture, 50, 20), QColor(230, 51, 26), 4));   // header of section 0
  EXPECT_TRUE(colorNear(pixelAt(picture, 50, 100), QColor(51, 77, 230), 4));  // its item 2
  EXPECT_TRUE(colorNear(pixelAt(picture, 50, 180), QColor(230, 51, 26), 4));  // header of section 1
}

TEST_F(ExpandableCollectionViewTest, TheSampleControllerAddsCollapsedSectionsAfterTheOneUnderTheSender) {
  auto controller = ExpandableCollectionViewController::make();
  controller->view()->setFrame(Rect(0, 0, 400, 600));
  window->addSubview(controller->view());
  ExpandableCollectionView* sample = controller->collectionView();
  window->layoutIfNeeded();
  EXPECT_EQ(sample->numberOfSections(), 3);
  EXPECT_EQ(sample->numberOfItemsInSection(1), 1);
  sample->expandCollapseSectionAtIndexPath(IndexPath(0, 0), false);
  EXPECT_EQ(sample->numberOfItemsInSection(0), 6);

  auto sender = tk::View::make(Rect(10, 5, 20, 20));
  sample->addSubview(sender);
  controller->addSection(sender.get());
  EXPECT_EQ(controller->sections().size(), 4u);
  EXPECT_EQ(sample->expandedSections(), (std::vector<bool>{true, false, false, false}));

  QV::Foundation::CLogCapture log;
  sample->expandCollapseSectionAtIndexPath(IndexPath(0, 0), false);
  EXPECT_EQ(log.Count("collapsed"), 1);
  controller->view()->removeFromSuperview();
}

}  // namespace
