#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacCollectionViewCellReusableView.h"
#include "app/controls/MacSectionCollectionViewCell.h"
#include "app/controls/PhotoGroupCollectionViewCell.h"
#include "app/controls/tests/ControlPictures.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

using tk::Rect;
using tk::Size;
using tk::testing::colorNear;
using tk::testing::pixelAt;

namespace {

class DesktopCollectionCellTest : public tk::testing::ToolkitTest {};

TEST_F(DesktopCollectionCellTest, StackingCellsOf30And40And50With4ApartFrom10Reaches142) {
  auto stack = MacCollectionViewCellReusableView::make(Rect(5, 7, 200, 20));
  std::vector<tk::ViewPtr> cells = {tk::View::make(Rect(0, 0, 180, 30)), tk::View::make(Rect(0, 0, 180, 40)),
                                    tk::View::make(Rect(0, 0, 180, 50))};
  stack->configureWithCells(cells, 4, 10, 10);
  EXPECT_EQ(cells[0]->frame(), Rect(10, 10, 180, 30));
  EXPECT_EQ(cells[1]->frame(), Rect(10, 44, 180, 40));
  EXPECT_EQ(cells[2]->frame(), Rect(10, 88, 180, 50));
  EXPECT_EQ(stack->frame(), Rect(5, 7, 200, 142));
  EXPECT_EQ(stack->subviews().size(), 3u);
  EXPECT_EQ(cells[1]->autoresizingMask(), tk::AutoresizingMask::FlexibleWidth);

  // A null cell is skipped.
  auto other = MacCollectionViewCellReusableView::make(Rect(0, 0, 200, 0));
  other->configureWithCells({nullptr, tk::View::make(Rect(0, 0, 10, 30))}, 4, 0, 0);
  EXPECT_EQ(other->frame().size.height, 34.0);
}

TEST_F(DesktopCollectionCellTest, TheSeparatorSitsAtThreeQuartersUnderATitleAndInTheMiddleWithout) {
  auto cell = MacSectionCollectionViewCell::make(Rect(0, 0, 200, 40));
  EXPECT_FALSE(cell->lineView());
  EXPECT_EQ(cell->label()->frame(), Rect(0, 0, 200, 40));
  cell->setText("Styles");
  cell->setShowLine(true);
  ASSERT_TRUE(cell->lineView());
  cell->layoutIfNeeded();
  const double line = MacAppAppearance::sideBarSeperatorHeight();
  EXPECT_EQ(cell->lineView()->frame(), Rect(0, 30, 200, line));

  cell->setText("");
  cell->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(cell->lineView()->center().y, 20.0);

  cell->prepareForReuse();
  EXPECT_FALSE(cell->showLine());
  EXPECT_FALSE(cell->lineView());
  EXPECT_EQ(cell->subviews().size(), 2u);  // the content view and the label

  EXPECT_EQ(MacSectionCollectionViewCell::defaultCollectionCellFont().pointSize(), 17.0);
}

TEST_F(DesktopCollectionCellTest, AnAlbumCellIsDarkenedPastEveryEdgeAndTitledInLightText) {
  auto window = tk::Window::make(Rect(0, 0, 120, 120));
  window->makeKeyAndVisible();
  auto cell = PhotoGroupCollectionViewCell::make(Rect(10, 10, 100, 80));
  window->addSubview(cell);
  EXPECT_EQ(cell->dimmingView()->frame(), Rect(-1, -1, 102, 82));
  EXPECT_DOUBLE_EQ(cell->dimmingView()->alpha(), 0.4);
  EXPECT_TRUE(cell->clipsToBounds());
  EXPECT_EQ(cell->imageView()->imageViewContentMode(), tk::ContentMode::ScaleAspectFill);
  EXPECT_FALSE(cell->imageView()->zoomEnabled());

  QImage pixels(50, 50, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(QColor(250, 200, 100));
  cell->imageView()->setImage(tk::Image::make(pixels));
  ASSERT_TRUE(cell->imageView()->imageView());
  EXPECT_EQ(cell->imageView()->imageView()->contentMode(), tk::ContentMode::ScaleAspectFill);

  const QImage picture = window->renderToImage();
  EXPECT_TRUE(colorNear(pixelAt(picture, 60, 50), QColor(150, 120, 60), 4));  // the photo at 60 %
  EXPECT_TRUE(colorNear(pixelAt(picture, 10.5, 10.5), QColor(150, 120, 60), 4));  // no seam at the border

  // The album's name and count in light text over the darkened photo, without a blurred ground.
  const TextDisplayViewPtr& text = cell->textDisplayView();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->frame(), Rect(0, 0, 100, 80));
  EXPECT_EQ(text->superview(), cell.get());
  EXPECT_EQ(text->visualEffectView(), nullptr);
  ASSERT_NE(text->detailLabel(), nullptr);
  EXPECT_NEAR(text->headerLabel()->textColor().alpha(), 0.575, 1e-6);
  EXPECT_NEAR(text->detailLabel()->textColor().alpha(), 0.475, 1e-6);
  text->setHeaderText("Harbour");
  text->setDetailText("42");
  const QImage titled = window->renderToImage();
  controls_testing::keepPicture(titled, "PhotoGroupCollectionViewCell");
  int lighter = 0;
  for (int y = 10; y < 90; ++y)
    for (int x = 10; x < 110; ++x)
      if (qGray(titled.pixel(x, y)) > qGray(QColor(150, 120, 60).rgb()) + 40) ++lighter;
  EXPECT_GT(lighter, 30) << "no text drawn over the photo";

  cell->setAlpha(0.3);
  cell->imageView()->setAlpha(0.5);
  cell->prepareForReuse();
  EXPECT_DOUBLE_EQ(cell->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(cell->imageView()->alpha(), 1.0);
}

}  // namespace
