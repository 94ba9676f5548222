#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/CollectionView.h"
#include "platform/toolkit/views/CollectionViewFlowLayout.h"
#include "platform/toolkit/views/Label.h"
#include "platform/toolkit/views/TableView.h"
#include "platform/toolkit/views/Window.h"

namespace tk {
namespace {

using tk::testing::colorNear;
using tk::testing::pixelAt;

// A header that shows its section's title.
class TitleHeader : public CollectionReusableView {
public:
  explicit TitleHeader(const Rect& frame) : CollectionReusableView(frame) {
    setBackgroundColor(Color::white(0.2));
    title = Label::make(Rect(8, 0, frame.width() - 16, frame.height()));
    title->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    title->setTextColor(Color::whiteColor());
    addSubview(title);
  }
  LabelPtr title;
};

// Cells coloured around the hue circle, each with its number; a header per section.
class Swatches : public CollectionViewDataSource {
public:
  int numberOfSections(CollectionView&) override { return 2; }
  int numberOfItemsInSection(CollectionView&, int section) override { return section == 0 ? 7 : 5; }
  CollectionViewCellPtr cellForItem(CollectionView& view, const IndexPath& path) override {
    auto cell = view.dequeueReusableCell("swatch", path);
    const int index = path.section * 7 + path.item;
    cell->contentView().setBackgroundColor(Color::hsb(index / 12.0, 0.7, 0.9));
    cell->layer().setCornerRadius(6);
    cell->setClipsToBounds(true);
    auto label = Label::make(Rect(0, 0, 50, 50));
    label->setText(std::to_string(index));
    label->setTextAlignment(TextAlignment::Center);
    label->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    label->setFrame(cell->contentView().bounds());
    for (const ViewPtr& old : std::vector<ViewPtr>(cell->contentView().subviews())) old->removeFromSuperview();
    cell->contentView().addSubview(label);
    return cell;
  }
  CollectionReusableViewPtr viewForSupplementaryElement(CollectionView& view, const std::string& kind,
                                                        const IndexPath& path) override {
    auto header = std::static_pointer_cast<TitleHeader>(view.dequeueReusableSupplementaryView(kind, "title", path));
    header->title->setText(path.section == 0 ? "Warm" : "Cool");
    return header;
  }
};

class CollectionViewRenderTest : public tk::testing::ToolkitTest {};

TEST_F(CollectionViewRenderTest, ColouredCellsUnderTheirHeadersAndAPinnedHeaderOverThem) {
  auto window = Window::make(Rect(0, 0, 240, 260));
  window->setBackgroundColor(Color::whiteColor());
  auto layout = CollectionViewFlowLayout::make();
  layout->setItemSize(Size(60, 50));
  layout->setMinimumLineSpacing(8);
  layout->setMinimumInteritemSpacing(8);
  layout->setSectionInset(EdgeInsets(8, 8, 8, 8));
  layout->setHeaderReferenceSize(Size(0, 30));
  auto view = CollectionView::make(Rect(10, 10, 220, 240), layout);
  view->setBackgroundColor(Color::white(0.95));
  view->registerCellClass<CollectionViewCell>("swatch");
  view->registerSupplementaryViewClass<TitleHeader>(CollectionElementKind::SectionHeader, "title");
  Swatches swatches;
  view->setDataSource(&swatches);
  window->addSubview(view);
  const QImage image = window->renderToImage();
  image.save("/tmp/collection-view-swatches.png");
  // Header band, the first cell's colour, and the gap between cells.
  EXPECT_TRUE(colorNear(pixelAt(image, 200, 20), QColor(51, 51, 51)));
  EXPECT_TRUE(colorNear(pixelAt(image, 22, 52), Color::hsb(0, 0.7, 0.9).toQt(), 4));
  EXPECT_TRUE(colorNear(pixelAt(image, 10 + 8 + 60 + 3, 60), QColor(242, 242, 242)));
  // Row 3 of section 0 is a single centred cell; section 1's header follows.
  EXPECT_EQ(view->cellForItem({0, 6})->frame(), Rect(80, 154, 60, 50));
  EXPECT_EQ(view->supplementaryView(CollectionElementKind::SectionHeader, IndexPath(1, 0))->frame().origin.y, 212);

  // Scrolled with pinned headers: the first header stays on top of the cells that pass under it.
  layout->setSectionHeadersPinToVisibleBounds(true);
  view->setContentOffset(Point(0, 60));
  const QImage scrolled = window->renderToImage();
  scrolled.save("/tmp/collection-view-swatches-pinned.png");
  EXPECT_TRUE(colorNear(pixelAt(scrolled, 200, 20), QColor(51, 51, 51)));
  EXPECT_TRUE(colorNear(pixelAt(scrolled, 120, 20), QColor(51, 51, 51)));  // over cell 1, which lies under it
  view->setDataSource(nullptr);
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

class Fruits : public TableViewDataSource {
public:
  int numberOfRowsInSection(TableView&, int) override { return 4; }
  TableViewCellPtr cellForRow(TableView& table, const IndexPath& path) override {
    static const char* const names[] = {"Apple", "Pear", "Plum", "Quince"};
    auto cell = table.dequeueReusableCell("fruit", path);
    cell->textLabel().setText(names[path.row()]);
    cell->setAccessoryType(path.row() == 1 ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int) override { return std::string("Fruit"); }
};

TEST_F(CollectionViewRenderTest, ATableWithAHeaderSeparatorsACheckMarkAndASelectedRow) {
  auto window = Window::make(Rect(0, 0, 240, 220));
  window->setBackgroundColor(Color::whiteColor());
  auto table = TableView::make(Rect(0, 0, 240, 220));
  table->registerCellClass<TableViewCell>("fruit");
  Fruits fruits;
  table->setDataSource(&fruits);
  window->addSubview(table);
  table->layoutIfNeeded();
  table->selectRow(IndexPath(0, 2), false, TableViewScrollPosition::None);
  const QImage image = window->renderToImage();
  image.save("/tmp/table-view-fruits.png");
  // The selected row's grey, a separator line under the first row, white elsewhere.
  EXPECT_TRUE(colorNear(pixelAt(image, 200, 28 + 88 + 20), Color::systemGray5().toQt(), 4));
  EXPECT_FALSE(colorNear(pixelAt(image, 100, 28 + 44 - 0.25), QColor(255, 255, 255), 10));
  EXPECT_TRUE(colorNear(pixelAt(image, 200, 28 + 20), QColor(255, 255, 255)));
  table->setDataSource(nullptr);
}

}  // namespace
}  // namespace tk
