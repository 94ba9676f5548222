#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"

namespace tk {
namespace {

// Counts only: the layout asks nothing else.
class Counts : public CollectionViewDataSource {
public:
  explicit Counts(std::vector<int> counts) : items(std::move(counts)) {}
  int numberOfSections(CollectionView&) override { return static_cast<int>(items.size()); }
  int numberOfItemsInSection(CollectionView&, int section) override { return items[section]; }
  CollectionViewCellPtr cellForItem(CollectionView& view, const IndexPath& path) override {
    return view.dequeueReusableCell("cell", path);
  }
  CollectionReusableViewPtr viewForSupplementaryElement(CollectionView& view, const std::string& kind,
                                                        const IndexPath& path) override {
    return view.dequeueReusableSupplementaryView(kind, "supplementary", path);
  }
  std::vector<int> items;
};

std::string key(const CollectionViewLayoutAttributes& a) {
  std::ostringstream out;
  out << (a.isCell() ? "cell" : a.representedElementKind()) << a.indexPath();
  return out.str();
}

// Every element of the layout by key.
std::map<std::string, Rect> frames(const CollectionViewLayout& layout, const Rect& rect) {
  std::map<std::string, Rect> result;
  for (const auto& a : layout.layoutAttributesForElementsInRect(rect)) result[key(a)] = a.frame();
  return result;
}

class CollectionViewFlowLayoutTest : public tk::testing::ToolkitTest {
protected:
  // Two sections of 5 items and 1 item, with headers and footers. Vertically the numbers work out as:
  // room across 200 - 10 - 10 = 180: three 50-wide items a line (150 + 2 x 10 <= 180, spread 15 apart).
  CollectionViewFlowLayoutPtr makeLayout(CollectionViewScrollDirection direction) {
    auto layout = CollectionViewFlowLayout::make();
    layout->setScrollDirection(direction);
    const bool vertical = direction == CollectionViewScrollDirection::Vertical;
    layout->setItemSize(vertical ? Size(50, 40) : Size(40, 50));
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    layout->setSectionInset(vertical ? EdgeInsets(5, 10, 5, 10) : EdgeInsets(10, 5, 10, 5));
    layout->setHeaderReferenceSize(vertical ? Size(0, 20) : Size(20, 0));
    layout->setFooterReferenceSize(vertical ? Size(0, 15) : Size(15, 0));
    return layout;
  }
  // Registers plain cells and supplementary views in view.
  static void registerPlainViews(CollectionView& view) {
    view.registerCellClass<CollectionViewCell>("cell");
    view.registerSupplementaryViewClass<CollectionReusableView>(CollectionElementKind::SectionHeader, "supplementary");
    view.registerSupplementaryViewClass<CollectionReusableView>(CollectionElementKind::SectionFooter, "supplementary");
  }
  Counts data{{5, 1}};
};

TEST_F(CollectionViewFlowLayoutTest, PlacesSectionsLinesHeadersAndFootersInBothDirections) {
  struct Case {
    CollectionViewScrollDirection direction;
    Rect viewFrame;
    Size contentSize;
  };
  // The horizontal layout is the vertical one mirrored about the diagonal.
  const Case cases[] = {
      {CollectionViewScrollDirection::Vertical, Rect(0, 0, 200, 300), Size(200, 220)},
      {CollectionViewScrollDirection::Horizontal, Rect(0, 0, 300, 200), Size(220, 200)},
  };
  // Vertical frames (x, y, width, height).
  const std::map<std::string, Rect> vertical = {
      {"SectionHeader[0, 0]", Rect(0, 0, 200, 20)},
      {"cell[0, 0]", Rect(10, 25, 50, 40)},
      {"cell[0, 1]", Rect(75, 25, 50, 40)},
      {"cell[0, 2]", Rect(140, 25, 50, 40)},
      // A last line of two is spread to both edges.
      {"cell[0, 3]", Rect(10, 75, 50, 40)},
      {"cell[0, 4]", Rect(140, 75, 50, 40)},
      {"SectionFooter[0, 0]", Rect(0, 120, 200, 15)},
      {"SectionHeader[1, 0]", Rect(0, 135, 200, 20)},
      // A line of one is centred.
      {"cell[1, 0]", Rect(75, 160, 50, 40)},
      {"SectionFooter[1, 0]", Rect(0, 205, 200, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction == CollectionViewScrollDirection::Vertical ? "vertical" : "horizontal");
    auto layout = makeLayout(c.direction);
    auto view = CollectionView::make(c.viewFrame, layout);
    registerPlainViews(*view);
    view->setDataSource(&data);
    view->layoutIfNeeded();
    EXPECT_EQ(layout->collectionViewContentSize(), c.contentSize);
    EXPECT_EQ(view->contentSize(), c.contentSize);
    const auto placed = frames(*layout, Rect(0, 0, 1000, 1000));
    ASSERT_EQ(placed.size(), vertical.size());
    for (const auto& [name, frame] : vertical) {
      const Rect expected = c.direction == CollectionViewScrollDirection::Vertical
                                ? frame
                                : Rect(frame.origin.y, frame.origin.x, frame.size.height, frame.size.width);
      ASSERT_TRUE(placed.count(name)) << name;
      EXPECT_EQ(placed.at(name), expected) << name;
      if (name.rfind("cell", 0) == 0) {
        const IndexPath path(name[5] - '0', name[8] - '0');
        EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath(path)->frame(), expected) << name;
      }
    }
    // Only what meets the rect: the second section alone.
    const auto second = frames(*layout, c.direction == CollectionViewScrollDirection::Vertical ? Rect(0, 136, 200, 10)
                                                                                           : Rect(136, 0, 10, 200));
    EXPECT_EQ(second.size(), 1u);
    EXPECT_TRUE(second.count("SectionHeader[1, 0]"));
    view->setDataSource(nullptr);
  }
}

TEST_F(CollectionViewFlowLayoutTest, TheDelegateSizesItemsAndItemsAreCentredInTheirLine) {
  class Sizes : public CollectionViewDelegateFlowLayout {
  public:
    std::optional<Size> sizeForItem(CollectionView&, CollectionViewLayout&, const IndexPath& p) override {
      return p.item == 1 ? Size(30, 40) : Size(30, 20);
    }
    std::optional<EdgeInsets> insetForSection(CollectionView&, CollectionViewLayout&, int) override {
      return EdgeInsets(0, 0, 0, 0);
    }
    std::optional<double> minimumInteritemSpacingForSection(CollectionView&, CollectionViewLayout&, int) override {
      return 5.0;
    }
  } sizes;
  auto layout = CollectionViewFlowLayout::make();
  layout->setSectionInset(EdgeInsets(50, 50, 50, 50));  // the delegate's answer wins
  Counts three{{3}};
  auto view = CollectionView::make(Rect(0, 0, 100, 100), layout);
  registerPlainViews(*view);
  view->setDelegate(&sizes);
  view->setDataSource(&three);
  view->layoutIfNeeded();
  // 30 + 5 + 30 + 5 + 30 = 100 fits one line 40 deep, spread 5 apart; the shorter items centred in it.
  EXPECT_EQ(view->layoutAttributesForItem({0, 0})->frame(), Rect(0, 10, 30, 20));
  EXPECT_EQ(view->layoutAttributesForItem({0, 1})->frame(), Rect(35, 0, 30, 40));
  EXPECT_EQ(view->layoutAttributesForItem({0, 2})->frame(), Rect(70, 10, 30, 20));
  EXPECT_EQ(layout->collectionViewContentSize(), Size(100, 40));
  view->setDelegate(nullptr);
  view->setDataSource(nullptr);
}

TEST_F(CollectionViewFlowLayoutTest, PinnedHeadersAndFootersFollowTheVisiblePartWithinTheirSection) {
  auto layout = makeLayout(CollectionViewScrollDirection::Vertical);
  layout->setSectionHeadersPinToVisibleBounds(true);
  layout->setSectionFootersPinToVisibleBounds(true);
  auto view = CollectionView::make(Rect(0, 0, 200, 100), layout);
  registerPlainViews(*view);
  view->setContentInset(EdgeInsets(10, 0, 0, 0));
  view->setDataSource(&data);
  view->layoutIfNeeded();
  struct Case {
    double offsetY;
    double header0, footer0, header1;  // y; negative: not on screen
  };
  // Section 0 spans 0...135 (footer at 120), section 1 135...220. The visible part starts 10 below the offset.
  const Case cases[] = {
      {-10, 0, 75, -1},    // at rest: the footer of section 0 pinned to the bottom edge (90 - 15)
      {40, 50, 120, 135},  // scrolled: header 0 follows the top edge; footer 0 back at its own place
      {90, 100, 120, 135}, // the end of section 0's items pushes header 0 away (120 - 20)
      {130, -1, 120, 140},  // section 1's header pinned under the inset (the bounds still show footer 0)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offsetY);
    view->setContentOffset(Point(0, c.offsetY));
    auto y = [&](const char* kind, int section) {
      CollectionReusableView* v = view->supplementaryView(kind, IndexPath(section, 0));
      return v ? v->frame().origin.y : -1.0;
    };
    EXPECT_EQ(y(CollectionElementKind::SectionHeader, 0), c.header0);
    EXPECT_EQ(y(CollectionElementKind::SectionFooter, 0), c.footer0);
    EXPECT_EQ(y(CollectionElementKind::SectionHeader, 1), c.header1);
  }
  // Pinned views lie above the cells.
  auto header = layout->layoutAttributesForSupplementaryView(CollectionElementKind::SectionHeader, IndexPath(1, 0));
  EXPECT_EQ(header->zIndex(), CollectionViewFlowLayout::kPinnedZIndex);
  const View* pinned = view->supplementaryView(CollectionElementKind::SectionHeader, IndexPath(1, 0));
  bool above = false;
  for (const ViewPtr& subview : view->subviews()) {
    if (subview.get() == pinned) above = true;
    if (dynamic_cast<CollectionViewCell*>(subview.get())) {
      EXPECT_FALSE(above) << "a cell lies above the pinned header";
    }
  }
  view->setDataSource(nullptr);
}

TEST_F(CollectionViewFlowLayoutTest, ChangingAMetricOrTheWidthLaysOutAgain) {
  auto layout = makeLayout(CollectionViewScrollDirection::Vertical);
  auto view = CollectionView::make(Rect(0, 0, 200, 300), layout);
  registerPlainViews(*view);
  view->setDataSource(&data);
  view->layoutIfNeeded();
  layout->setMinimumLineSpacing(20);
  EXPECT_FALSE(layout->isValid());
  view->layoutIfNeeded();
  EXPECT_EQ(view->cellForItem({0, 3})->frame(), Rect(10, 85, 50, 40));
  // Narrower: two items a line.
  view->setFrame(Rect(0, 0, 150, 300));
  view->layoutIfNeeded();
  EXPECT_EQ(view->cellForItem({0, 2})->frame(), Rect(10, 85, 50, 40));
  EXPECT_EQ(view->contentSize().width, 150);
  view->setDataSource(nullptr);
}

}  // namespace
}  // namespace tk
