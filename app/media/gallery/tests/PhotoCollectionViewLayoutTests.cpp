// Switching the gallery between its grid and its single layout, and the photo flights between a cell and
// its page or an image view outside the gallery, on the manual clock: which item flies, the grid's scroll
// offset kept, the source cell transparent exactly while it flies (also when the flight is cut short),
// the flying picture known meanwhile, and image transitions suspended only for a switch without animation.

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/ImageContentView.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/utilities/AnimationUtility.h"
#include "platform/toolkit/layers/Layer.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/Window.h"

namespace gallery_layout_testing {
namespace {

using gallery_test_files::WritePicture;
using tk::IndexPath;

class PhotoCollectionLayoutTest : public gallery_test_files::GalleryWindowTest {
protected:
  void SetUp() override {
    GalleryWindowTest::SetUp();
    AnimationUtility::resetForTesting();
  }

  void TearDown() override {
    AnimationUtility::resetForTesting();
    GalleryWindowTest::TearDown();
  }

  // count pictures, enough rows to scroll the grid.
  void OpenMany(int count) {
    for (int i = 0; i < count; ++i)
      WritePicture(pictures + "/p" + std::to_string(100 + i) + ".png", 40, 30, QColor(20 + 4 * i, 90, 160), i);
    OpenPictures();
  }

  // Runs the manual clock on until the flag is set.
  bool AdvanceUntil(const std::function<bool()>& done) {
    for (int step = 0; step < 200 && !done(); ++step) {
      advance(0.05);
      tk::MainQueue::drain();
    }
    return done();
  }

  tk::CollectionView& Grid() const { return *gallery->collectionView(); }
  bool IsVisible(int row) const {
    for (const IndexPath& path : Grid().indexPathsForVisibleItems())
      if (path.item == row) return true;
    return false;
  }
};

TEST_F(PhotoCollectionLayoutTest, SwitchingToTheSingleLayoutFliesTheItemToItsPageWithTheCellHiddenMeanwhile) {
  OpenMany(6);
  auto toolbar = tk::View::make(tk::Rect(0, 0, 400, 44));
  gallery->setToolbar(toolbar);
  window->layoutIfNeeded();
  ASSERT_TRUE(toolbar->isHidden());
  std::optional<bool> finished;
  std::vector<double> alphasWhileFlying;
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Single, IndexPath(0, 2), true,
                                    [&](bool flag) { finished = flag; });
  EXPECT_EQ(gallery->photoCollectionLayout(), PhotoCollectionLayout::Single);
  EXPECT_EQ(gallery->lastSelectedIndex(), 2);
  // While it flies the flying picture is known and the cell of the item is transparent.
  ASSERT_TRUE(AdvanceUntil([&] { return gallery->transitioningImageView() != nullptr || finished.has_value(); }));
  ASSERT_TRUE(gallery->transitioningImageView());
  if (PhotoCollectionViewCell* cell = PhotoCellAt(2)) alphasWhileFlying.push_back(cell->alpha());
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_TRUE(*finished);
  EXPECT_EQ(alphasWhileFlying, std::vector<double>{0.0});
  EXPECT_FALSE(gallery->transitioningImageView());
  SettleGallery();
  // Paging on, the toolbar shown, the item on its page, opaque again, its decorators back in it.
  EXPECT_TRUE(Grid().isPagingEnabled());
  EXPECT_FALSE(toolbar->isHidden());
  PhotoCollectionViewCell* cell = PhotoCellAt(2);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->alpha(), 1.0);
  EXPECT_EQ(cell->frame().size, Grid().bounds().size);
  EXPECT_EQ(gallery->visibleIndexPath(), IndexPath(0, 2));
  // No context menu in the single layout.
  EXPECT_FALSE(gallery->contextMenuIsActive());
  EXPECT_FALSE(gallery->contextMenuConfigurationForIndexPath(IndexPath(0, 2)));
}

TEST_F(PhotoCollectionLayoutTest, AnItemScrolledOutOfViewIsReplacedByTheOneUnderTheCentre) {
  OpenMany(60);
  Grid().setContentOffset(tk::Point(0, Grid().contentSize().height - Grid().bounds().height()), false);
  SettleGallery();
  ASSERT_FALSE(IsVisible(0));
  const std::optional<IndexPath> centre = gallery->visibleIndexPath();
  ASSERT_TRUE(centre);
  std::optional<bool> finished;
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Single, IndexPath(0, 0), false,
                                    [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_EQ(gallery->lastSelectedIndex(), centre->item);
}

TEST_F(PhotoCollectionLayoutTest, ReturningToTheGridRestoresItsOffsetAndCentresATargetOnlyWhenItIsOffScreen) {
  OpenMany(120);
  const tk::Point saved(0, 300);
  Grid().setContentOffset(saved, false);
  SettleGallery();
  ASSERT_TRUE(WaitForVisiblePictures());
  ASSERT_TRUE(IsVisible(20));
  std::optional<bool> finished;
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Single, IndexPath(0, 20), false,
                                    [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_EQ(gallery->gridLayoutContentOffset(), saved);

  // Back with the same item, which is on screen at the saved offset: the offset stays.
  finished.reset();
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Grid, IndexPath(0, 20), false,
                                    [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  SettleGallery();
  EXPECT_FALSE(Grid().isPagingEnabled());
  EXPECT_EQ(Grid().contentOffset(), saved);

  // Into the single layout again, paged on to the last item, and back: it would be off screen at the
  // saved offset, so it is scrolled to the vertical centre.
  finished.reset();
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Single, IndexPath(0, 20), false,
                                    [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  ASSERT_TRUE(gallery->selectItemAtIndexPath(IndexPath(0, 119), false,
                                             tk::CollectionViewScrollPosition::CenteredHorizontally));
  SettleGallery();
  ASSERT_TRUE(WaitForVisiblePictures());
  ASSERT_TRUE(IsVisible(119));
  finished.reset();
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Grid, IndexPath(0, 119), false,
                                    [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  SettleGallery();
  EXPECT_NE(Grid().contentOffset(), saved);
  const tk::Rect frame = Grid().convertRect(PhotoCellAt(119)->frame(), gallery.get());
  EXPECT_GT(frame.maxY(), 0.0);
  EXPECT_LT(frame.minY(), Grid().bounds().height());
}

TEST_F(PhotoCollectionLayoutTest, ASwitchWithoutAnimationSuspendsImageTransitionsForItsDurationOnly) {
  OpenMany(3);
  // The selection changes twice inside a switch: before the flight and in its transition.
  std::vector<bool> animatingWhenSelected;
  gallery->setSelectedChangedBlock(
      [&](const IndexPath&) { animatingWhenSelected.push_back(AnimationUtility::animatesImageTransitions()); });
  std::optional<bool> finished;
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Single, IndexPath(0, 1), false,
                                    [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_TRUE(*finished);
  EXPECT_GE(animatingWhenSelected.size(), 2u);
  EXPECT_EQ(std::count(animatingWhenSelected.begin(), animatingWhenSelected.end(), true), 0);
  EXPECT_TRUE(AnimationUtility::animatesImageTransitions());

  // Animated: they stay on throughout. (The page's picture first, so that there is one to fly.)
  ASSERT_TRUE(WaitForVisiblePictures());
  animatingWhenSelected.clear();
  finished.reset();
  gallery->setPhotoCollectionLayout(PhotoCollectionLayout::Grid, IndexPath(0, 1), true,
                                    [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_TRUE(*finished);
  EXPECT_GE(animatingWhenSelected.size(), 2u);
  EXPECT_EQ(std::count(animatingWhenSelected.begin(), animatingWhenSelected.end(), false), 0);
}

TEST_F(PhotoCollectionLayoutTest, AFlightCutShortLeavesTheCellOpaqueAgain) {
  OpenMany(3);
  std::optional<bool> finished;
  std::optional<double> alphaWhileFlying;
  gallery->animatePhotoAtIndexPath(
      IndexPath(0, 1), PhotoCollectionLayout::Grid, tk::ContentMode::ScaleAspectFit, window, {},
      [&](const tk::ImageViewPtr& flying, const std::function<void()>& done) {
        done();
        alphaWhileFlying = PhotoCellAt(1)->alpha();
        // The move is cut short.
        flying->layer().removeAllAnimations();
      },
      [] { return tk::Rect(0, 0, 400, 600); }, {}, [&](bool flag) { finished = flag; });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_FALSE(*finished);
  EXPECT_EQ(alphaWhileFlying, 0.0);
  EXPECT_EQ(PhotoCellAt(1)->alpha(), 1.0);
  EXPECT_FALSE(gallery->transitioningImageView());
}

TEST_F(PhotoCollectionLayoutTest, APictureFliesOutToAnOutsideImageViewAndBackIntoItsCell) {
  OpenMany(3);
  ImageContentViewPtr outside = ImageContentView::make(tk::Rect(20, 100, 360, 270));
  outside->setContentMode(tk::ContentMode::ScaleAspectFit);
  outside->setImage(PhotoCellAt(1)->imageView()->image());
  window->addSubview(outside);
  std::vector<std::string> steps;
  std::optional<bool> finished;
  gallery->animatePhotoAtIndexPath(
      IndexPath(0, 1), outside, window,
      [&] { steps.push_back(gallery->alpha() == 0.0 ? "transition: gallery hidden" : "transition"); }, {},
      [&] { steps.push_back("start"); },
      [&](bool flag) {
        steps.push_back("done");
        finished = flag;
      });
  // The outside view is hidden from the start on.
  ASSERT_TRUE(AdvanceUntil([&] { return !steps.empty(); }));
  EXPECT_EQ(outside->alpha(), 0.0);
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_TRUE(*finished);
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "transition: gallery hidden", "done"}));
  EXPECT_EQ(gallery->alpha(), 1.0);
  EXPECT_EQ(outside->alpha(), 1.0);
  EXPECT_EQ(PhotoCellAt(1)->alpha(), 1.0);

  steps.clear();
  finished.reset();
  gallery->animateToPhotoAtIndexPath(
      IndexPath(0, 1), outside, window,
      [&] { steps.push_back(gallery->alpha() == 1.0 ? "transition: gallery shown" : "transition"); }, {},
      [&] { steps.push_back(outside->alpha() == 0.0 && gallery->alpha() == 0.0 ? "start: both hidden" : "start"); },
      [&](bool flag) {
        steps.push_back("done");
        finished = flag;
      });
  ASSERT_TRUE(AdvanceUntil([&] { return finished.has_value(); }));
  EXPECT_TRUE(*finished);
  EXPECT_EQ(steps, (std::vector<std::string>{"start: both hidden", "transition: gallery shown", "done"}));
  EXPECT_EQ(outside->alpha(), 1.0);
  EXPECT_EQ(gallery->alpha(), 1.0);
}

TEST_F(PhotoCollectionLayoutTest, ResettingTheZoomOfNoViewCompletesAtOnce) {
  std::optional<bool> finished;
  PhotoCollectionView::resetZoomScaleForImageView(nullptr, [&](bool flag) { finished = flag; });
  ASSERT_TRUE(finished);
  EXPECT_TRUE(*finished);
}

}  // namespace
}  // namespace gallery_layout_testing
