// The album browser over a real library folder of a few generated pictures, on the manual clock: the
// stack it starts with, the titles of its two levels, choosing an album and going back, the pan stream
// over its navigation bar, and no button for more photos.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/media/gallery/PhotoCollectionNavigationController.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/utilities/DeviceUtility.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/controls/NavigationBar.h"
#include "platform/toolkit/controllers/NavigationItem.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace album_browser_testing {
namespace {

using tk::IndexPath;
using tk::TouchPhase;
using State = tk::GestureRecognizer::State;
using Browser = PhotoCollectionNavigationController;

constexpr std::chrono::seconds kPatience{20};

using gallery_test_files::WriteFlatPicture;

class PhotoCollectionNavigationControllerTest : public gallery_test_files::GalleryLibraryTest {
protected:
  void SetUp() override {
    GalleryLibraryTest::SetUp();
    std::filesystem::create_directories(pictures + "/Trip");
    ASSERT_TRUE(WriteFlatPicture(pictures + "/a.png", 80, 60, QColor(200, 40, 40)));
    ASSERT_TRUE(WriteFlatPicture(pictures + "/Trip/b.png", 60, 80, QColor(40, 200, 40)));
    ASSERT_TRUE(WriteFlatPicture(pictures + "/Trip/c.png", 70, 70, QColor(40, 40, 200)));
  }

  void TearDown() override {
    window.reset();
    browser.reset();
    thumbnails.reset();
    GalleryLibraryTest::TearDown();
  }

  // The browser as the root of a window, its library indexed and its gallery filled.
  void Show() {
    OpenLibrary(libraryConfiguration());
    if (HasFatalFailure()) return;
    thumbnails = std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails", 1);
    window = tk::Window::make(tk::Rect(0, 0, 400, 600));
    browser = Browser::make(library, thumbnails);
    window->setRootViewController(browser);
    window->makeKeyAndVisible();
    Settle();
    ASSERT_TRUE(tk::MainQueue::spinUntil(
        [&] { return browser->photoCollectionView()->collectionView()->numberOfItemsInSection(0) == 3; }, kPatience));
    Settle();
  }

  void Settle() {
    for (int step = 0; step < 10; ++step) {
      advance(0.1);
      tk::MainQueue::drain();
    }
    window->layoutIfNeeded();
  }

  std::string BarTitle() {
    tk::NavigationItem* item = browser->navigationBar().topItem();
    return item ? item->title() : std::string("no item");
  }

  // A drag in the window from one point to another in a few moves.
  void Drag(tk::Point from, tk::Point to, int steps = 6) {
    window->sendTouch(TouchPhase::Began, from);
    for (int step = 1; step <= steps; ++step) {
      advance(0.016);
      const double t = static_cast<double>(step) / steps;
      window->sendTouch(TouchPhase::Moved,
                        tk::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    window->sendTouch(TouchPhase::Ended, to);
  }

  std::shared_ptr<photos::ThumbnailCache> thumbnails;
  tk::WindowPtr window;
  PhotoCollectionNavigationControllerPtr browser;
};

TEST_F(PhotoCollectionNavigationControllerTest, StartsOnTheWholeLibraryWithABackButtonToTheAlbums) {
  Show();
  ASSERT_EQ(browser->viewControllers().size(), 2u);
  EXPECT_EQ(browser->viewControllers()[0], browser->photoGroupCollectionViewController());
  EXPECT_EQ(browser->topViewController(), browser->photoCollectionViewController().get());
  EXPECT_EQ(browser->photoGroupCollectionViewController()->view(), browser->photoGroupCollectionView());
  EXPECT_EQ(browser->photoCollectionViewController()->view(), browser->photoCollectionView());
  EXPECT_TRUE(browser->photoCollectionView()->assetsGroupIsSavedPhotos());
  EXPECT_EQ(BarTitle(), browser->photoCollectionView()->assetGroupName());
  ASSERT_NE(browser->navigationBar().backItem(), nullptr);
  EXPECT_EQ(browser->navigationBar().backItem()->title(), "Albums");
  // Both levels carry the panel's handle, which takes no touches, and the application's back item.
  for (const tk::ViewControllerPtr& level :
       {browser->photoGroupCollectionViewController(), browser->photoCollectionViewController()}) {
    const tk::BarButtonItemPtr handle = level->navigationItem().rightBarButtonItem();
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->customView(), nullptr);
    EXPECT_FALSE(handle->customView()->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(handle->customView()->alpha(), Browser::kPanHandleAlpha);
    EXPECT_NE(level->navigationItem().backBarButtonItem(), nullptr);
  }
}

TEST_F(PhotoCollectionNavigationControllerTest, GoingBackTitlesTheAlbumsAndChoosingOneTitlesTheGallery) {
  Show();
  browser->popViewController(false);
  Settle();
  EXPECT_EQ(browser->topViewController(), browser->photoGroupCollectionViewController().get());
  EXPECT_EQ(BarTitle(), "Albums");
  ASSERT_TRUE(tk::MainQueue::spinUntil(
      [&] { return !browser->photoGroupCollectionView()->collectionFetchResultCache().empty(); }, kPatience));

  // The gallery keeps its selection row when an album is chosen.
  const int selectedBefore = browser->photoCollectionView()->lastSelectedIndex();
  std::optional<IndexPath> trip;
  for (const auto& [path, group] : browser->photoGroupCollectionView()->collectionFetchResultCache())
    if (group->name() == "Trip") trip = path;
  ASSERT_TRUE(trip.has_value());
  browser->photoGroupCollectionView()->didSelectGroupAtIndexPath(*trip);
  Settle();
  EXPECT_EQ(browser->topViewController(), browser->photoCollectionViewController().get());
  EXPECT_EQ(browser->photoCollectionView()->assetGroupName(), "Trip");
  EXPECT_EQ(BarTitle(), "Trip");
  EXPECT_EQ(browser->photoCollectionView()->lastSelectedIndex(), selectedBefore);
  ASSERT_TRUE(tk::MainQueue::spinUntil(
      [&] { return browser->photoCollectionView()->collectionView()->numberOfItemsInSection(0) == 2; }, kPatience));
}

TEST_F(PhotoCollectionNavigationControllerTest, PickingAnAssetReportsTheGalleryAndPosition) {
  Show();
  std::vector<IndexPath> picked;
  PhotoCollectionView* pickedIn = nullptr;
  browser->setSelectedBlock([&](PhotoCollectionView& gallery, const IndexPath& path) {
    pickedIn = &gallery;
    picked.push_back(path);
  });
  browser->photoCollectionView()->didSelectAssetAtIndexPath(IndexPath(0, 1));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked.front(), IndexPath(0, 1));
  EXPECT_EQ(pickedIn, browser->photoCollectionView().get());
}

TEST_F(PhotoCollectionNavigationControllerTest, ThePanStreamFollowsTheBar) {
  bool inProgress = false;
  // Starting below the bar: nothing.
  EXPECT_EQ(Browser::panStateForLocation(80, 44, State::Began, inProgress), 0);
  EXPECT_FALSE(inProgress);
  // Reaching the bar begins, moving on it changes, leaving it ends once.
  EXPECT_EQ(Browser::panStateForLocation(40, 44, State::Changed, inProgress), Browser::kPanBegan);
  EXPECT_TRUE(inProgress);
  EXPECT_EQ(Browser::panStateForLocation(20, 44, State::Changed, inProgress), Browser::kPanChanged);
  EXPECT_EQ(Browser::panStateForLocation(0, 44, State::Changed, inProgress), Browser::kPanChanged);
  EXPECT_EQ(Browser::panStateForLocation(-5, 44, State::Changed, inProgress), Browser::kPanEnded);
  EXPECT_FALSE(inProgress);
  EXPECT_EQ(Browser::panStateForLocation(-30, 44, State::Changed, inProgress), 0);
  // Ending or cancelling on the bar ends.
  EXPECT_EQ(Browser::panStateForLocation(10, 44, State::Began, inProgress), Browser::kPanBegan);
  EXPECT_EQ(Browser::panStateForLocation(12, 44, State::Cancelled, inProgress), Browser::kPanEnded);
  EXPECT_FALSE(inProgress);
}

TEST_F(PhotoCollectionNavigationControllerTest, APanFromTheGalleryOntoTheBarIsReportedToTheOwner) {
  Show();
  std::vector<int> states;
  std::vector<tk::View*> views;
  browser->setPanBlock([&](tk::View* view, int state, tk::GestureRecognizer&) {
    states.push_back(state);
    views.push_back(view);
  });
  const double barBottom = browser->navigationBar().frame().maxY();
  // Within the gallery only: nothing.
  Drag(tk::Point(200, barBottom + 300), tk::Point(200, barBottom + 200));
  EXPECT_TRUE(states.empty());
  EXPECT_FALSE(Browser::panInProgress());
  // From the gallery up onto the bar and on above it.
  Drag(tk::Point(200, barBottom + 100), tk::Point(200, barBottom - 100), 10);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.front(), Browser::kPanBegan);
  EXPECT_EQ(states.back(), Browser::kPanEnded);
  for (std::size_t i = 1; i + 1 < states.size(); ++i) EXPECT_EQ(states[i], Browser::kPanChanged);
  EXPECT_FALSE(Browser::panInProgress());
  for (tk::View* view : views) EXPECT_EQ(view, browser->photoCollectionView()->collectionView().get());
}

TEST_F(PhotoCollectionNavigationControllerTest, ThereIsNoButtonForMorePhotos) {
  Show();
  EXPECT_EQ(browser->photoCollectionView()->collectionView()->contentInset().bottom, 0.0);
}

}  // namespace
}  // namespace album_browser_testing
