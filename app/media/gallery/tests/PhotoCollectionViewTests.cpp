// The gallery over a real library folder of a few generated pictures, on the manual clock: the index
// mapping and grid metrics of its worked examples, an album fetched off the main thread, changes on disk
// applied as they come (added, removed, reordered), the selection kept on its asset, broken files, reused
// cells, and a look at the grid of the development photographs.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/media/ImageData.h"
#include "app/media/VideoAsset.h"
#include "app/media/gallery/PhotoAssetReader.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CDispatchQueue.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/toolkit/services/Application.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "platform/toolkit/views/Window.h"

namespace gallery_testing {
namespace {

using photos::PhotoAlbum;
using photos::PhotoSmartAlbum;
using tk::IndexPath;

constexpr std::chrono::seconds kPatience(20);

using gallery_test_files::Moment;
using gallery_test_files::WriteMovie;
using gallery_test_files::WritePicture;

void WriteJunk(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  for (int i = 0; i < 4000; ++i) file.put(static_cast<char>(i * 31 + 7));
}

class PhotoCollectionViewTest : public gallery_test_files::GalleryWindowTest {
protected:
  void SetUp() override {
    GalleryWindowTest::SetUp();
    WritePicture(pictures + "/a.png", 80, 60, QColor(200, 40, 40), 1);
    WritePicture(pictures + "/b.png", 60, 80, QColor(40, 200, 40), 2);
    WritePicture(pictures + "/c.png", 70, 70, QColor(40, 40, 200), 3);
  }

  void TearDown() override {
    PhotoAssetReader::setFileReaderForTesting(nullptr);
    GalleryWindowTest::TearDown();
  }

  photos::PhotoLibraryConfiguration configuration(bool watch = false) const { return libraryConfiguration(watch); }

  void Open(const PhotoAlbum& album, photos::PhotoLibraryConfiguration config) { OpenAlbum(album, std::move(config)); }
  void Open(const PhotoAlbum& album) { Open(album, configuration()); }

  std::size_t CountIn(const PhotoAlbum& album) const {
    return PhotoCollectionView::assetsInAssetCollection(*library, album).count();
  }

  // Waits until the grid shows count items (the change that brings them applied and its animation
  // over), its cells laid out.
  bool WaitForItems(const PhotoAlbum&, std::size_t count) { return GalleryWindowTest::WaitForItems(count); }

  void Settle() { SettleGallery(); }

  bool WaitForPictures() { return WaitForVisiblePictures(); }

  std::string PathAt(int row) const {
    const std::optional<photos::PhotoAsset> asset = gallery->assetAtIndexPath(IndexPath(0, row));
    return asset ? std::filesystem::path(asset->path).filename().string() : std::string();
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < gallery->collectionView()->numberOfItemsInSection(0); ++row) rows.push_back(PathAt(row));
    return rows;
  }

  PhotoCollectionViewCell* CellAt(int row) const { return PhotoCellAt(row); }

  // Indexes the pictures folder again and waits until the grid shows count items.
  // The change notice it brings is applied when the gallery has applied one more fetch.
  void Rescan(std::size_t count) {
    const std::size_t applied = gallery->appliedFetchCount();
    std::optional<photos::PhotoIndexingResult> done;
    library->rescanFolders({pictures}, [&](const photos::PhotoIndexingResult& result) { done = result; });
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done.has_value(); }, kPatience));
    ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return gallery->appliedFetchCount() > applied; }, kPatience));
    ASSERT_TRUE(WaitForItems(PhotoAlbum(), count));
  }
};

PhotoAlbum FolderAlbum(const std::string& folder) { return PhotoAlbum::forFolder(folder); }

// --- Worked examples ---

TEST(PhotoCollectionViewRules, ASmartAlbumShowsItsLastAssetFirstAndAnyOtherAlbumItsFetchOrder) {
  EXPECT_EQ(PhotoCollectionView::assetIndexAtIndex(0, 5, true), 4u);
  EXPECT_EQ(PhotoCollectionView::assetIndexAtIndex(4, 5, true), 0u);
  EXPECT_EQ(PhotoCollectionView::assetIndexAtIndex(0, 5, false), 0u);
  EXPECT_EQ(PhotoCollectionView::assetIndexAtIndex(3, 5, false), 3u);
}

TEST(PhotoCollectionViewRules, AFourColumnPhoneGridThreeHundredAndTwentyPointsWideHasSidesOfSeventySeven) {
  const PhotoCollectionGridMetrics phone =
      PhotoCollectionView::gridMetrics(320, DeviceUtility::kUserInterfaceIdiomPhone, 1, false, false);
  EXPECT_EQ(phone.columns, 4);
  EXPECT_EQ(phone.spacing, 4.0);
  EXPECT_EQ(phone.sectionInset, 0.0);
  EXPECT_EQ(phone.side, 77.0);
  // A tablet in landscape: six columns, one more on an 11-inch display, two on a 12.9-inch one.
  const int tablet = DeviceUtility::kUserInterfaceIdiomTablet;
  EXPECT_EQ(PhotoCollectionView::gridMetrics(1024, tablet, 3, false, false).columns, 6);
  EXPECT_EQ(PhotoCollectionView::gridMetrics(1024, tablet, 1, false, true).columns, 6);
  EXPECT_EQ(PhotoCollectionView::gridMetrics(1024, tablet, 4, true, false).columns, 8);
  // floor((1024 - 5 × 20 - 40) / 6) = 147.
  EXPECT_EQ(PhotoCollectionView::gridMetrics(1024, tablet, 3, false, false).side, 147.0);
}

// What computeDifferenceBetweenRect reports for two rectangles: (removed, added).
std::pair<std::vector<tk::Rect>, std::vector<tk::Rect>> Difference(const tk::Rect& oldRect, const tk::Rect& newRect) {
  std::vector<tk::Rect> removed, added;
  PhotoCollectionView::computeDifferenceBetweenRect(
      oldRect, newRect, [&](const tk::Rect& rect) { removed.push_back(rect); },
      [&](const tk::Rect& rect) { added.push_back(rect); });
  return {removed, added};
}

TEST(PhotoCollectionViewRules, PreheatingAddsWhatTheNewRectangleGainedAndRemovesWhatItLeft) {
  using Rects = std::vector<tk::Rect>;
  // Scrolled down by 100: the strip below is added, the strip above removed.
  EXPECT_EQ(Difference(tk::Rect(0, 0, 100, 200), tk::Rect(0, 100, 100, 200)),
            std::make_pair(Rects{tk::Rect(0, 0, 100, 100)}, Rects{tk::Rect(0, 200, 100, 100)}));
  // Scrolled back up.
  EXPECT_EQ(Difference(tk::Rect(0, 100, 100, 200), tk::Rect(0, 0, 100, 200)),
            std::make_pair(Rects{tk::Rect(0, 200, 100, 100)}, Rects{tk::Rect(0, 0, 100, 100)}));
  // Apart: all of the old one removed, all of the new one added.
  EXPECT_EQ(Difference(tk::Rect(0, 0, 100, 200), tk::Rect(0, 500, 100, 200)),
            std::make_pair(Rects{tk::Rect(0, 0, 100, 200)}, Rects{tk::Rect(0, 500, 100, 200)}));
  // From nothing (after a reset): only added.
  EXPECT_EQ(Difference(tk::Rect(), tk::Rect(0, -300, 100, 1200)),
            std::make_pair(Rects{}, Rects{tk::Rect(0, -300, 100, 1200)}));
}

TEST(PhotoCollectionViewRules, MovieDurationsAreRoundedToWholeSecondsWithHoursFromAnHourOn) {
  EXPECT_EQ(PhotoCollectionView::videoDurationText(4.4), "0:04");
  EXPECT_EQ(PhotoCollectionView::videoDurationText(4.5), "0:05");
  EXPECT_EQ(PhotoCollectionView::videoDurationText(65), "1:05");
  EXPECT_EQ(PhotoCollectionView::videoDurationText(3599.4), "59:59");
  EXPECT_EQ(PhotoCollectionView::videoDurationText(3600), "1:00:00");
  EXPECT_EQ(PhotoCollectionView::videoDurationText(3725), "1:02:05");
}

// --- The album ---

TEST_F(PhotoCollectionViewTest, TheLibraryAlbumShowsTheNewestPictureFirstAndAFolderAlbumItsFetchOrder) {
  Open(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"c.png", "b.png", "a.png"}));
  EXPECT_TRUE(gallery->assetsGroupIsSavedPhotos());
  EXPECT_TRUE(gallery->assetsGroupIsSmartAlbum());
  EXPECT_EQ(gallery->indexPathForAsset(*gallery->assetAtIndexPath(IndexPath(0, 2))), IndexPath(0, 2));
  EXPECT_FALSE(gallery->assetAtIndexPath(IndexPath(0, 3)));

  gallery->setPhotoCollectionAssetsGroup(FolderAlbum(pictures));
  ASSERT_TRUE(WaitForItems(FolderAlbum(pictures), 3));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  EXPECT_FALSE(gallery->assetsGroupIsSmartAlbum());
  // The first asset is selected once the album arrives.
  EXPECT_EQ(gallery->selectedIndexPath(), IndexPath(0, 0));
  EXPECT_EQ(gallery->collectionView()->indexPathsForSelectedItems(), std::vector<IndexPath>{IndexPath(0, 0)});
}

TEST_F(PhotoCollectionViewTest, AnAlbumIsFetchedOffTheMainThreadAndShownWhenItArrives) {
  Open(FolderAlbum(pictures));
  const std::size_t applied = gallery->appliedFetchCount();
  gallery->setPhotoCollectionAssetsGroup(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  // The call only asks: the grid is empty until the fetch comes back on the main queue.
  EXPECT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_EQ(gallery->appliedFetchCount(), applied);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return gallery->appliedFetchCount() == applied + 1; }, kPatience));
  EXPECT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 3);
  // Asking for the album shown changes nothing.
  gallery->setPhotoCollectionAssetsGroup(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  EXPECT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 3);
}

TEST_F(PhotoCollectionViewTest, EveryVisibleCellGetsItsThumbnailAsynchronously) {
  Open(FolderAlbum(pictures));
  ASSERT_EQ(gallery->collectionView()->visibleCells().size(), 3u);
  ASSERT_TRUE(WaitForPictures());
  const tk::ImagePtr first = CellAt(0)->imageView()->image();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixels().pixelColor(first->pixels().width() / 2, first->pixels().height() / 2),
            QColor(200, 40, 40));
  // The visible rows are preheated and kept.
  EXPECT_EQ(gallery->cachingImageManager().cachedAssetCount(), 3u);
  EXPECT_TRUE(gallery->thumbnailForIndexPath(IndexPath(0, 1), tk::ContentMode::ScaleAspectFit, true));
}

// --- Changes ---

TEST_F(PhotoCollectionViewTest, AFileAddedWhileTheGalleryIsOpenAppearsAndARemovedOneDisappears) {
  Open(FolderAlbum(pictures), configuration(true));
  const std::size_t inconsistent = tk::CollectionView::inconsistentUpdateCount();
  WritePicture(pictures + "/d.png", 50, 50, QColor(250, 250, 40), 4);
  // The watcher notices, the library indexes the folder again, its change notice reaches the gallery.
  ASSERT_TRUE(WaitForItems(FolderAlbum(pictures), 4));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}));

  std::filesystem::remove(pictures + "/b.png");
  ASSERT_TRUE(WaitForItems(FolderAlbum(pictures), 3));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.png", "c.png", "d.png"}));
  EXPECT_EQ(tk::CollectionView::inconsistentUpdateCount(), inconsistent);
  ASSERT_TRUE(WaitForPictures());
}

TEST_F(PhotoCollectionViewTest, TheSelectionStaysOnItsAssetWhenRowsAreInsertedBeforeIt) {
  Open(FolderAlbum(pictures));
  ASSERT_TRUE(gallery->selectItemAtIndexPath(IndexPath(0, 1), false, tk::CollectionViewScrollPosition::None));
  EXPECT_EQ(PathAt(gallery->lastSelectedIndex()), "b.png");
  // Taken before all the others.
  WritePicture(pictures + "/first.png", 40, 40, QColor(10, 10, 10), 0);
  Rescan(4);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"first.png", "a.png", "b.png", "c.png"}));
  EXPECT_EQ(gallery->lastSelectedIndex(), 2);
  EXPECT_EQ(gallery->selectedAsset()->path, pictures + "/b.png");
  ASSERT_TRUE(CellAt(2));
  EXPECT_TRUE(CellAt(2)->selectionView());
  EXPECT_FALSE(CellAt(1)->selectionView());
}

TEST_F(PhotoCollectionViewTest, AfterTheAlbumShrinksTheSelectionIsClampedToTheLastRow) {
  Open(FolderAlbum(pictures));
  ASSERT_TRUE(gallery->selectItemAtIndexPath(IndexPath(0, 2), false, tk::CollectionViewScrollPosition::None));
  std::filesystem::remove(pictures + "/c.png");
  Rescan(2);
  EXPECT_EQ(gallery->lastSelectedIndex(), 1);
  EXPECT_EQ(PathAt(gallery->lastSelectedIndex()), "b.png");
  // An empty album leaves the row as it was.
  std::filesystem::remove(pictures + "/a.png");
  std::filesystem::remove(pictures + "/b.png");
  Rescan(0);
  EXPECT_EQ(gallery->lastSelectedIndex(), 1);
  EXPECT_FALSE(gallery->selectedAsset());
}

TEST_F(PhotoCollectionViewTest, AChangeThatReordersTheAlbumReloadsItInTheNewOrder) {
  Open(FolderAlbum(pictures));
  const std::size_t inconsistent = tk::CollectionView::inconsistentUpdateCount();
  // a.png now taken last: a move.
  std::filesystem::last_write_time(pictures + "/a.png", Moment(60));
  Rescan(3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b.png", "c.png", "a.png"}));
  EXPECT_EQ(tk::CollectionView::inconsistentUpdateCount(), inconsistent);
}

TEST_F(PhotoCollectionViewTest, ChangesToTheLibraryAlbumAreMappedToItsReversedRows) {
  Open(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  const std::size_t inconsistent = tk::CollectionView::inconsistentUpdateCount();
  WritePicture(pictures + "/d.png", 50, 50, QColor(250, 250, 40), 4);
  std::filesystem::remove(pictures + "/a.png");
  Rescan(3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"d.png", "c.png", "b.png"}));
  EXPECT_EQ(tk::CollectionView::inconsistentUpdateCount(), inconsistent);
  ASSERT_TRUE(WaitForPictures());
  const tk::ImagePtr newest = CellAt(0)->imageView()->image();
  EXPECT_EQ(newest->pixels().pixelColor(newest->pixels().width() / 2, newest->pixels().height() / 2),
            QColor(250, 250, 40));
}

// --- Broken items and reuse ---

TEST_F(PhotoCollectionViewTest, ACorruptFileIsABrokenItemLoggedOnce) {
  WriteJunk(pictures + "/broken.jpg");
  std::filesystem::last_write_time(pictures + "/broken.jpg", Moment(5));
  Open(FolderAlbum(pictures));
  ASSERT_EQ(PathAt(3), "broken.jpg");
  ASSERT_TRUE(WaitForPictures());
  EXPECT_EQ(CellAt(3)->imageView()->image(), PhotoCachingImageManager::brokenImage());
  EXPECT_NE(CellAt(0)->imageView()->image(), PhotoCachingImageManager::brokenImage());
  EXPECT_EQ(gallery->cachingImageManager().loggedBrokenAssetCount(), 1u);

  // Asking again gives the placeholder again, without a second log line.
  std::optional<PhotoImageInfo> info;
  gallery->requestThumbnailForIndexPath(IndexPath(0, 3), tk::ContentMode::ScaleAspectFit, false,
                                        [&](const tk::ImagePtr&, const PhotoImageInfo& result) { info = result; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return info.has_value(); }, kPatience));
  EXPECT_TRUE(info->broken);
  EXPECT_EQ(gallery->cachingImageManager().loggedBrokenAssetCount(), 1u);
}

TEST_F(PhotoCollectionViewTest, AReusedCellNeverReceivesThePictureOfItsPreviousAsset) {
  Open(FolderAlbum(pictures));
  PhotoCollectionViewCellPtr cell = PhotoCollectionViewCell::make(tk::Rect(0, 0, 100, 100));
  int completions = 0;
  gallery->updatePhotoCollectionViewCell(cell, IndexPath(0, 0), PhotoCollectionLayout::Grid, true,
                                         [&](bool) { ++completions; });
  gallery->updatePhotoCollectionViewCell(cell, IndexPath(0, 2), PhotoCollectionLayout::Grid, true,
                                         [&](bool) { ++completions; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return completions > 0; }, kPatience));
  tk::MainQueue::drain();
  EXPECT_EQ(completions, 1);
  const tk::ImagePtr shown = cell->imageView()->image();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixels().pixelColor(shown->pixels().width() / 2, shown->pixels().height() / 2), QColor(40, 40, 200));
}

// --- Content editing and saving ---

TEST(PhotoCollectionViewRules, OnlyThisApplicationsAdjustmentDataOfItsVersionIsResumed) {
  EXPECT_TRUE(PhotoCollectionView::canHandleAdjustmentData({"com.quorvane.dabwork", "1.0", "a.png", {1, 2}}));
  EXPECT_FALSE(PhotoCollectionView::canHandleAdjustmentData({"com.quorvane.dabwork", "1.1", "a.png", {1, 2}}));
  EXPECT_FALSE(PhotoCollectionView::canHandleAdjustmentData({"com.example.other", "1.0", "a.png", {1, 2}}));
}

TEST(PhotoCollectionViewRules, RenderedContentIsMarkedAsTheApplicationsEditAndUpright) {
  const QVariantMap metadata = PhotoCollectionView::renderedContentMetadata({{"Orientation", 6}});
  EXPECT_EQ(metadata.value("Orientation").toInt(), 1);
  const QStringList keywords = metadata.value("{IPTC}").toMap().value("Keywords").toStringList();
  EXPECT_TRUE(keywords.contains("Dabwork"));
  EXPECT_TRUE(keywords.contains("Dabwork Edit"));
  EXPECT_TRUE(metadata.value("{TIFF}").toMap().value("Software").toString().startsWith("Dabwork"));
}

// Begins editing the asset at the row and waits for the input.
std::optional<std::vector<std::uint8_t>> BeginEditing(PhotoCollectionView& gallery, int row, tk::ImagePtr* preview = nullptr) {
  bool done = false;
  std::optional<std::vector<std::uint8_t>> adjustment;
  gallery.beginEditingAssetAtIndexPath(IndexPath(0, row), [&](const tk::ImagePtr& image,
                                                              const std::optional<std::vector<std::uint8_t>>& data) {
    done = true;
    adjustment = data;
    if (preview) *preview = image;
  });
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return done; }, kPatience));
  return adjustment;
}

TEST_F(PhotoCollectionViewTest, AnAssetUnderEditGivesItsPictureWholeOrInPart) {
  Open(FolderAlbum(pictures));
  EXPECT_FALSE(gallery->editingAsset());
  EXPECT_FALSE(gallery->imageDataForEditingAssetAtIndexPath(IndexPath(0, 0)));
  tk::ImagePtr preview;
  EXPECT_FALSE(BeginEditing(*gallery, 0, &preview));
  ASSERT_TRUE(preview);
  EXPECT_TRUE(gallery->editingAsset());
  const std::shared_ptr<ImageData> whole = gallery->imageDataForEditingAssetAtIndexPath(IndexPath(0, 0));
  ASSERT_TRUE(whole && whole->uiImage());
  EXPECT_EQ(whole->uiImage()->pixels().size(), QSize(80, 60));
  // (0, 0, 1, 0.5): the top half.
  const std::shared_ptr<ImageData> top = gallery->imageDataForEditingAssetAtIndexPath(IndexPath(0, 0), tk::Rect(0, 0, 1, 0.5));
  ASSERT_TRUE(top && top->uiImage());
  EXPECT_EQ(top->uiImage()->pixels().size(), QSize(80, 30));
  EXPECT_EQ(top->uiImage()->pixels().pixelColor(40, 15), QColor(200, 40, 40));
  gallery->cancelEditingForAssetIndexPath(IndexPath(0, 0));
  EXPECT_FALSE(gallery->editingAsset());

  // An input asked for and cancelled before it came is not kept.
  bool answered = false;
  gallery->beginEditingAssetAtIndexPath(IndexPath(0, 1), [&](const tk::ImagePtr& image,
                                                             const std::optional<std::vector<std::uint8_t>>&) {
    answered = true;
    EXPECT_FALSE(image);
  });
  gallery->cancelEditingForAssetIndexPath(IndexPath(0, 1));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return answered; }, kPatience));
  EXPECT_FALSE(gallery->editingAsset());
}

TEST_F(PhotoCollectionViewTest, AnEditFinishedInPlaceIsSavedBesideTheOriginalAndResumesFromItsData) {
  Open(FolderAlbum(pictures));
  ASSERT_FALSE(BeginEditing(*gallery, 0));
  QImage painting(80, 60, QImage::Format_RGB32);
  painting.fill(QColor(20, 160, 220));
  int completions = 0;
  bool saved = false, inPlace = false;
  gallery->finishEditingAssetAtIndexPath(IndexPath(0, 0), tk::Image::make(painting), {7, 8, 9}, {}, false,
                                         [&](bool success, bool place) {
                                           ++completions;
                                           saved = success;
                                           inPlace = place;
                                         });
  // Complete once the library saved it and the grid shows it.
  ASSERT_TRUE(WaitAdvancing([&] { return completions > 0; }));
  EXPECT_TRUE(saved);
  EXPECT_TRUE(inPlace);
  EXPECT_FALSE(gallery->editingAsset());
  EXPECT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 4);
  EXPECT_TRUE(std::filesystem::exists(pictures + "/a.png")) << "the original stays";
  Settle();
  tk::MainQueue::drain();
  EXPECT_EQ(completions, 1);

  // The edited version carries the data, which the next edit resumes from.
  std::optional<int> edited;
  for (int row = 0; row < 4; ++row)
    if (PathAt(row).find("edited") != std::string::npos) edited = row;
  ASSERT_TRUE(edited);
  const std::optional<std::vector<std::uint8_t>> resumed = BeginEditing(*gallery, *edited);
  ASSERT_TRUE(resumed);
  EXPECT_EQ(*resumed, (std::vector<std::uint8_t>{7, 8, 9}));
}

TEST_F(PhotoCollectionViewTest, APaintingSavedAnewAppearsInTheApplicationsAlbum) {
  Open(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  QImage painting(64, 64, QImage::Format_RGB32);
  painting.fill(QColor(220, 120, 20));
  int completions = 0;
  bool saved = false;
  gallery->saveNewAssetWithImage(tk::Image::make(painting), {}, [&](bool success) {
    ++completions;
    saved = success;
  });
  ASSERT_TRUE(WaitAdvancing([&] { return completions > 0; }));
  EXPECT_TRUE(saved);
  EXPECT_EQ(gallery->collectionView()->numberOfItemsInSection(0), 4);
  const photos::PhotoFetchResult album = PhotoCollectionView::assetsInAssetCollection(*library, library->applicationAlbum());
  ASSERT_EQ(album.count(), 1u);
  const std::optional<QVariantMap> metadata = PhotoCollectionView::metadataForAsset(album.assets.front());
  ASSERT_TRUE(metadata);
  EXPECT_TRUE(metadata->value("{TIFF}").toMap().value("Software").toString().startsWith("Dabwork"));
  Settle();
  EXPECT_EQ(completions, 1);
}

TEST_F(PhotoCollectionViewTest, TheChangeHandshakeCompletesFromTheRequestsOwnResult) {
  photos::PhotoLibraryConfiguration config = configuration();
  config.requestTimeout = std::chrono::milliseconds(200);
  Open(FolderAlbum(pictures), config);
  // A failed request completes at once, with its failure.
  std::vector<bool> failed;
  gallery->performAssetChanges([](PhotoCollectionView::SuccessCompletion done) { done(false); },
                               [&](bool success) { failed.push_back(success); });
  EXPECT_EQ(failed, std::vector<bool>{false});
  // A request that succeeds but brings no change notice completes when the time limit passes, with its
  // own result.
  std::vector<bool> quiet;
  gallery->performAssetChanges([](PhotoCollectionView::SuccessCompletion done) { done(true); },
                               [&](bool success) { quiet.push_back(success); });
  EXPECT_TRUE(quiet.empty());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !quiet.empty(); }, kPatience));
  EXPECT_EQ(quiet, std::vector<bool>{true});
  // A notice applied before the request's result does not complete it.
  std::vector<bool> early;
  PhotoCollectionView::SuccessCompletion later;
  gallery->performAssetChanges([&](PhotoCollectionView::SuccessCompletion done) { later = std::move(done); },
                               [&](bool success) { early.push_back(success); });
  WritePicture(pictures + "/d.png", 50, 50, QColor(250, 250, 40), 4);
  Rescan(4);
  EXPECT_TRUE(early.empty());
  later(true);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !early.empty(); }, kPatience));
  tk::MainQueue::drain();
  EXPECT_EQ(early, std::vector<bool>{true});
}

TEST_F(PhotoCollectionViewTest, AFavouriteIsKeptAndShownAfterTheChangeItBrings) {
  Open(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  EXPECT_FALSE(gallery->favoritedAtIndexPath(IndexPath(0, 0)));
  std::optional<bool> done;
  gallery->favoriteItemAtIndexPath(IndexPath(0, 0), true, [&](bool success) { done = success; });
  EXPECT_TRUE(tk::Application::shared().isIgnoringInteractionEvents());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return done.has_value(); }, kPatience));
  EXPECT_TRUE(*done);
  EXPECT_FALSE(tk::Application::shared().isIgnoringInteractionEvents());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return gallery->favoritedAtIndexPath(IndexPath(0, 0)); }, kPatience));
}

// --- A large album ---

// The main thread's longest turn while a large album arrives and while the grid scrolls through it. Run
// with DABWORK_GALLERY_ALBUM_SIZE set to the number of pictures (10000 for the figure the gallery is held
// to: no turn over 16 ms); skipped otherwise, since writing and indexing them takes a while.
TEST_F(PhotoCollectionViewTest, ALargeAlbumNeverHoldsTheMainThreadLong) {
  const char* size = std::getenv("DABWORK_GALLERY_ALBUM_SIZE");
  if (size == nullptr) GTEST_SKIP() << "DABWORK_GALLERY_ALBUM_SIZE is not set";
  const int count = std::atoi(size);
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(QColor(120, 130, 140));
  for (int i = 0; i < count; ++i) {
    const std::string folder = pictures + "/f" + std::to_string(i / 500);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(tile.save(QString::fromStdString(folder + "/p" + std::to_string(i) + ".png")));
  }
  Open(FolderAlbum(pictures));
  using Clock = std::chrono::steady_clock;
  double longest = 0.0;
  auto turn = [&](const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  };
  const std::size_t applied = gallery->appliedFetchCount();
  turn([&] { gallery->setPhotoCollectionAssetsGroup(PhotoAlbum::smart(PhotoSmartAlbum::Library)); });
  while (gallery->appliedFetchCount() == applied) turn([] { tk::MainQueue::runPending(); });
  turn([&] { window->layoutIfNeeded(); });
  const double arrival = longest;
  ASSERT_EQ(gallery->collectionView()->numberOfItemsInSection(0), count + 3);
  // A screen at a time, half the album down.
  const double screen = gallery->collectionView()->bounds().height();
  const double end = gallery->collectionView()->contentSize().height / 2.0;
  for (double y = 0.0; y < end; y += screen) {
    turn([&] {
      gallery->collectionView()->setContentOffset(tk::Point(0.0, y));
      window->layoutIfNeeded();
    });
    turn([] { tk::MainQueue::runPending(); });
  }
  std::printf("gallery_album_pictures %d\ngallery_album_arrival_longest_turn_ms %.2f\n"
              "gallery_scroll_longest_turn_ms %.2f\n",
              count + 3, arrival, longest);
  EXPECT_LE(longest, 16.0);
}

// --- A look at it ---

TEST_F(PhotoCollectionViewTest, TheGridOfTheDevelopmentPhotographsLooksLikeAGallery) {
#ifdef DABWORK_PHOTO_DIR
  const char* photoFolder = DABWORK_PHOTO_DIR;
#else
  const char* photoFolder = std::getenv("DABWORK_PHOTO_DIR");
#endif
  if (photoFolder == nullptr || !std::filesystem::is_directory(photoFolder)) GTEST_SKIP() << "no photographs";
  int minute = 10;
  for (const auto& entry : std::filesystem::directory_iterator(photoFolder)) {
    if (entry.path().extension() != ".jpg") continue;
    const std::string copy = pictures + "/" + entry.path().filename().string();
    std::filesystem::copy_file(entry.path(), copy);
    std::filesystem::last_write_time(copy, Moment(minute++));
  }
  WriteJunk(pictures + "/damaged.jpg");
  Open(PhotoAlbum::smart(PhotoSmartAlbum::Library));
  // The dark look, where the white selection frame shows.
  window->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  ASSERT_TRUE(WaitForPictures());
  ASSERT_TRUE(gallery->selectItemAtIndexPath(IndexPath(0, 1), false, tk::CollectionViewScrollPosition::None));
  Settle();
  const QImage shot = window->renderToImage();
  const char* out = std::getenv("DABWORK_GALLERY_SNAPSHOT");
  if (out != nullptr) shot.save(out);
  // Every cell shows a picture rather than the background.
  for (int row = 0; row < gallery->collectionView()->numberOfItemsInSection(0); ++row) {
    PhotoCollectionViewCell* cell = CellAt(row);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->imageView()->image()) << row;
  }
}

// --- The single layout ---

TEST_F(PhotoCollectionViewTest, TheSingleLayoutFillsACellWithTheFullScreenPictureAndAMoviesPlayer) {
  const std::string movie = pictures + "/clip.mov";
  WriteMovie(movie, 10, 9);
  Open(FolderAlbum(pictures));
  PhotoCollectionViewCellPtr cell = PhotoCollectionViewCell::make(tk::Rect(0, 0, 400, 600));
  int completions = 0;
  bool degraded = true;
  gallery->updatePhotoCollectionViewCell(cell, IndexPath(0, 0), PhotoCollectionLayout::Single, true, [&](bool flag) {
    ++completions;
    degraded = flag;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return completions > 0; }, kPatience));
  EXPECT_FALSE(degraded);
  ASSERT_TRUE(cell->imageView()->image());
  // The whole picture (smaller than the page, so not scaled), zoomable, with no ring left over.
  EXPECT_EQ(cell->imageView()->image()->pixels().size(), QSize(80, 60));
  EXPECT_TRUE(cell->imageView()->zoomEnabled());
  EXPECT_FALSE(cell->showProgressDecorator());
  EXPECT_FALSE(cell->showVideoDecorator());
  EXPECT_FALSE(cell->videoPlayer());
  if (!AppConstants::usePhotoCollectionVideo()) return;

  // A movie: its first frame, the play button, and a player once the movie is open; no zoom.
  ASSERT_EQ(PathAt(3), "clip.mov");
  gallery->updatePhotoCollectionViewCell(cell, IndexPath(0, 3), PhotoCollectionLayout::Single, true);
  EXPECT_TRUE(cell->showVideoPlayDecorator());
  EXPECT_FALSE(cell->showVideoDecorator());
  EXPECT_FALSE(cell->imageView()->zoomEnabled());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return cell->videoPlayer() != nullptr; }, kPatience));
  EXPECT_EQ(cell->videoPlayer()->item()->asset()->path(), movie);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return cell->imageView()->image()->pixels().size() == QSize(64, 48); },
                                       kPatience));
}

// --- Asset requests ---

// Counts the calls of a request's completion and progress.
struct Delivery {
  int completions = 0;
  int progressReports = 0;
  double lastProgress = 0.0;
  bool progressBeforeCompletion = false;
  tk::ImagePtr image;
  PhotoImageInfo info;

  PhotoCollectionView::ImageCompletion completion() {
    return [this](const tk::ImagePtr& result, const PhotoImageInfo& resultInfo) {
      ++completions;
      progressBeforeCompletion = progressReports > 0;
      image = result;
      info = resultInfo;
    };
  }
  PhotoCollectionView::ImageProgress progress() {
    return [this](double fraction, const std::string&, bool*, const PhotoImageInfo&) {
      ++progressReports;
      lastProgress = fraction;
    };
  }
};

TEST_F(PhotoCollectionViewTest, AFullResolutionRequestDeliversThePictureWithItsMetadataAndItsFinalProgress) {
  Open(FolderAlbum(pictures));
  Delivery delivery;
  gallery->requestFullResolutionImageForIndexPath(IndexPath(0, 0), tk::Rect(), delivery.completion(),
                                                  delivery.progress());
  EXPECT_EQ(delivery.completions, 0);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return delivery.completions > 0; }, kPatience));
  ASSERT_TRUE(delivery.image) << delivery.info.error;
  EXPECT_TRUE(delivery.info.error.empty());
  EXPECT_EQ(delivery.image->pixels().size(), QSize(80, 60));
  EXPECT_EQ(delivery.image->metadata().value("PixelWidth").toInt(), 80);
  EXPECT_TRUE(delivery.progressBeforeCompletion);
  EXPECT_EQ(delivery.progressReports, 1);
  EXPECT_EQ(delivery.lastProgress, 1.0);

  // The synchronous form waits for the same picture, keeping the main queue turning.
  const tk::ImagePtr waited = gallery->fullResolutionImageForIndexPath(IndexPath(0, 1));
  ASSERT_TRUE(waited);
  EXPECT_EQ(waited->pixels().size(), QSize(60, 80));
  EXPECT_FALSE(gallery->progressView());
}

TEST_F(PhotoCollectionViewTest, ACroppedRequestDeliversTheNormalisedPartOfThePicture) {
  Open(FolderAlbum(pictures));
  Delivery delivery;
  gallery->requestFullResolutionImageForIndexPath(IndexPath(0, 0), tk::Rect(0.5, 0.0, 0.5, 0.5),
                                                  delivery.completion());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return delivery.completions > 0; }, kPatience));
  ASSERT_TRUE(delivery.image) << delivery.info.error;
  EXPECT_EQ(delivery.image->pixels().size(), QSize(40, 30));
}

TEST_F(PhotoCollectionViewTest, ARequestForACorruptFileOrNoAssetCompletesOnceWithAnError) {
  WriteJunk(pictures + "/broken.jpg");
  Open(FolderAlbum(pictures));
  const std::optional<IndexPath> broken = [&]() -> std::optional<IndexPath> {
    for (int row = 0; row < 4; ++row)
      if (PathAt(row) == "broken.jpg") return IndexPath(0, row);
    return std::nullopt;
  }();
  ASSERT_TRUE(broken);
  Delivery corrupt, missing;
  gallery->requestFullResolutionImageForIndexPath(*broken, tk::Rect(), corrupt.completion(), corrupt.progress());
  gallery->requestFullResolutionImageForIndexPath(IndexPath(0, 9), tk::Rect(), missing.completion(), missing.progress());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return corrupt.completions > 0 && missing.completions > 0; }, kPatience));
  tk::MainQueue::drain();
  EXPECT_EQ(corrupt.completions, 1);
  EXPECT_FALSE(corrupt.image);
  EXPECT_FALSE(corrupt.info.error.empty());
  EXPECT_EQ(corrupt.progressReports, 0);
  EXPECT_EQ(missing.completions, 1);
  EXPECT_FALSE(missing.image);
  EXPECT_FALSE(missing.info.error.empty());
  // The metadata of a corrupt file is none.
  EXPECT_FALSE(gallery->metadataForIndexPath(*broken));
}

TEST_F(PhotoCollectionViewTest, ARequestWhoseReadHangsCompletesOnceWithAnErrorWhenItsTimeRunsOut) {
  photos::PhotoLibraryConfiguration config = configuration();
  config.requestTimeout = std::chrono::milliseconds(200);
  Open(FolderAlbum(pictures), config);
  // The read waits until the test lets it go.
  auto gate = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
  auto released = std::make_shared<bool>(false);
  auto reads = std::make_shared<std::atomic<int>>(0);
  PhotoAssetReader::setFileReaderForTesting([gate, released, reads](const std::string&, std::vector<std::uint8_t>&) {
    ++*reads;
    std::unique_lock<std::mutex> lock(gate->first);
    gate->second.wait(lock, [&] { return *released; });
    return ENOENT;
  });
  Delivery delivery;
  gallery->requestFullResolutionImageForIndexPath(IndexPath(0, 0), tk::Rect(), delivery.completion(),
                                                  delivery.progress());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return delivery.completions > 0; }, kPatience));
  EXPECT_EQ(delivery.info.error, "the request took too long");
  EXPECT_FALSE(delivery.image);
  EXPECT_EQ(reads->load(), 1);

  // The read ends later: its result is dropped.
  {
    std::lock_guard<std::mutex> lock(gate->first);
    *released = true;
  }
  gate->second.notify_all();
  PhotoAssetReader::queue().Sync([] {});
  tk::MainQueue::drain();
  EXPECT_EQ(delivery.completions, 1);
  EXPECT_EQ(delivery.progressReports, 0);
}

TEST_F(PhotoCollectionViewTest, TransientReadErrorsAreTriedAgainAndOthersFailAtOnce) {
  Open(FolderAlbum(pictures));
  auto reads = std::make_shared<std::atomic<int>>(0);
  auto failWith = std::make_shared<std::atomic<int>>(EIO);
  // Fails twice with the error, then reads the file.
  PhotoAssetReader::setFileReaderForTesting([reads, failWith](const std::string& path, std::vector<std::uint8_t>& bytes) {
    if (++*reads <= 2) return failWith->load();
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    return 0;
  });
  Delivery transient;
  gallery->requestFullResolutionImageForIndexPath(IndexPath(0, 0), tk::Rect(), transient.completion());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return transient.completions > 0; }, kPatience));
  EXPECT_TRUE(transient.image) << transient.info.error;
  EXPECT_EQ(reads->load(), 3);

  reads->store(0);
  failWith->store(EACCES);
  Delivery permanent;
  gallery->requestFullResolutionImageForIndexPath(IndexPath(0, 0), tk::Rect(), permanent.completion());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return permanent.completions > 0; }, kPatience));
  EXPECT_FALSE(permanent.image);
  EXPECT_NE(permanent.info.error.find("Permission denied"), std::string::npos) << permanent.info.error;
  EXPECT_EQ(reads->load(), 1);

  EXPECT_TRUE(PhotoAssetReader::isTransientError(EIO));
  EXPECT_TRUE(PhotoAssetReader::isTransientError(EAGAIN));
  EXPECT_FALSE(PhotoAssetReader::isTransientError(ENOENT));
  EXPECT_EQ(PhotoAssetReader::retryDelay(1), std::chrono::milliseconds(25));
  EXPECT_EQ(PhotoAssetReader::retryDelay(3), std::chrono::milliseconds(100));
}

TEST_F(PhotoCollectionViewTest, MetadataRequestsCompleteOnceAndANilAssetGivesNone) {
  Open(FolderAlbum(pictures));
  const std::optional<QVariantMap> metadata = gallery->metadataForIndexPath(IndexPath(0, 1));
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->value("PixelHeight").toInt(), 80);

  int completions = 0;
  std::optional<QVariantMap> asynchronous;
  gallery->requestMetadataForIndexPath(IndexPath(0, 2), [&](const std::optional<QVariantMap>& result) {
    ++completions;
    asynchronous = result;
  });
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return completions > 0; }, kPatience));
  tk::MainQueue::drain();
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(asynchronous);
  EXPECT_EQ(asynchronous->value("PixelWidth").toInt(), 70);
  // Nothing was left showing.
  EXPECT_FALSE(gallery->progressView());

  int none = 0;
  PhotoCollectionView::requestMetadataForAsset(std::nullopt, false, [&](const std::optional<QVariantMap>& result) {
    EXPECT_FALSE(result);
    ++none;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return none > 0; }, kPatience));
  EXPECT_FALSE(PhotoCollectionView::metadataForAsset(std::nullopt));
}

TEST_F(PhotoCollectionViewTest, AMovieIsDeliveredAsItsFirstFrameWithTheMovieAndShowsItsDurationInTheGrid) {
  const std::string movie = pictures + "/clip.mov";
  WriteMovie(movie, 30, 9);
  Open(FolderAlbum(pictures));
  if (!AppConstants::usePhotoCollectionVideo()) GTEST_SKIP() << "movies are not offered";
  ASSERT_EQ(PathAt(3), "clip.mov");
  ASSERT_TRUE(WaitForPictures());
  PhotoCollectionViewCell* cell = CellAt(3);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->showVideoDecorator());
  EXPECT_NE(cell->imageView()->image(), PhotoCachingImageManager::brokenImage());
  EXPECT_FALSE(CellAt(0)->showVideoDecorator());

  Delivery delivery;
  gallery->requestFullResolutionImageForIndexPath(IndexPath(0, 3), tk::Rect(), delivery.completion());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return delivery.completions > 0; }, kPatience));
  ASSERT_TRUE(delivery.image) << delivery.info.error;
  EXPECT_EQ(delivery.image->pixels().size(), QSize(64, 48));
  ASSERT_TRUE(VideoAsset::hasAssociatedVideoAsset(*delivery.image));
  EXPECT_EQ(VideoAsset::associatedVideoAsset(*delivery.image)->path(), movie);
  // A movie's metadata is the movie's own, not an image file's.
  const std::optional<QVariantMap> metadata = gallery->metadataForIndexPath(IndexPath(0, 3));
  ASSERT_TRUE(metadata);
  EXPECT_FALSE(metadata->contains("PixelWidth"));
}

TEST_F(PhotoCollectionViewTest, ALivePhotoIsDeliveredAsItsStillAndItsMovie) {
  WritePicture(pictures + "/live.png", 64, 48, QColor(90, 90, 90), 8, "LIVE-1");
  WriteMovie(pictures + "/live.mov", 5, 8, "LIVE-1");
  Open(FolderAlbum(pictures));
  std::optional<IndexPath> live;
  for (int row = 0; row < gallery->collectionView()->numberOfItemsInSection(0); ++row)
    if (gallery->assetAtIndexPath(IndexPath(0, row))->kind == photos::PhotoAssetKind::LivePhoto) live = IndexPath(0, row);
  ASSERT_TRUE(live);
  std::optional<PhotoLivePhoto> delivered;
  PhotoImageInfo info;
  gallery->requestLivePhotoForIndexPath(*live, [&](const PhotoLivePhoto& livePhoto, const PhotoImageInfo& result) {
    delivered = livePhoto;
    info = result;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return delivered.has_value(); }, kPatience));
  ASSERT_TRUE(delivered->image) << info.error;
  ASSERT_TRUE(delivered->movie);
  EXPECT_EQ(delivered->movie->path(), pictures + "/live.mov");

  // A picture is no Live Photo.
  std::optional<PhotoImageInfo> refused;
  gallery->requestLivePhotoForIndexPath(IndexPath(0, 0), [&](const PhotoLivePhoto& livePhoto, const PhotoImageInfo& result) {
    EXPECT_FALSE(livePhoto.image);
    refused = result;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return refused.has_value(); }, kPatience));
  EXPECT_FALSE(refused->error.empty());
}

}  // namespace
}  // namespace gallery_testing
