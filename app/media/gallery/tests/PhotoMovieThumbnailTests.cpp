// Movie thumbnails in the desktop's shared thumbnail cache: a movie's first frame is made into a thumbnail
// once and then read from the cache, and an album whose cover is a movie shows that frame.

#include <gtest/gtest.h>

#include <QColor>

#include <filesystem>
#include <optional>
#include <string>

#include "app/controls/PhotoGroupCollectionViewCell.h"
#include "app/media/gallery/PhotoCachingImageManager.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/PhotoGroupCollectionView.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/toolkit/services/MainQueue.h"

namespace gallery_movie_thumbnail_testing {
namespace {

using gallery_test_files::WriteMovie;
using gallery_test_files::WritePicture;
using tk::IndexPath;

class PhotoMovieThumbnailTest : public gallery_test_files::GalleryWindowTest {
protected:
  void TearDown() override {
    list.reset();
    GalleryWindowTest::TearDown();
  }

  // The thumbnail of the file as the shared cache has it now.
  photos::ThumbnailResult CachedThumbnail(const std::string& path, photos::ThumbnailSize size) {
    std::optional<photos::ThumbnailResult> result;
    thumbnails->request(path, size, [&](const photos::ThumbnailResult& done) { result = done; });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return result.has_value(); }, kPatience));
    return result.value_or(photos::ThumbnailResult{});
  }

  PhotoGroupCollectionViewPtr list;
};

TEST_F(PhotoMovieThumbnailTest, AMoviesFirstFrameIsMadeOnceIntoTheSharedCache) {
  WritePicture(pictures + "/a.png", 80, 60, QColor(200, 40, 40), 1);
  WriteMovie(pictures + "/clip.mp4", 3, 2);
  OpenAlbum(photos::PhotoAlbum::forFolder(pictures), libraryConfiguration());
  ASSERT_TRUE(WaitForVisiblePictures());
  EXPECT_TRUE(photos::ThumbnailCache::readsMovieFrames());
  const int row = RowOfFile("clip.mp4");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(PhotoCellAt(row)->imageView()->image());
  // The thumbnail lies in the shared cache, so the next one to ask (this program or another) reads it.
  std::optional<photos::ThumbnailSize> size;
  for (const photos::ThumbnailSize kept : {photos::ThumbnailSize::Normal, photos::ThumbnailSize::Large})
    if (std::filesystem::exists(thumbnails->thumbnailPath(pictures + "/clip.mp4", kept))) size = kept;
  ASSERT_TRUE(size);
  const photos::ThumbnailResult cached = CachedThumbnail(pictures + "/clip.mp4", *size);
  EXPECT_TRUE(cached.ok) << cached.error;
  EXPECT_TRUE(cached.fromCache);
  EXPECT_EQ(cached.image.size(), QSize(64, 48));
}

TEST_F(PhotoMovieThumbnailTest, AnAlbumWhoseCoverIsAMovieShowsItsFirstFrame) {
  std::filesystem::create_directories(pictures + "/Clips");
  WriteMovie(pictures + "/Clips/clip.mp4", 3, 1);
  OpenLibrary(libraryConfiguration());
  thumbnails = std::make_shared<photos::ThumbnailCache>(root + "/cache/thumbnails");
  window = tk::Window::make(tk::Rect(0, 0, 400, 600));
  list = PhotoGroupCollectionView::make(window->bounds(), *library, *thumbnails);
  window->addSubview(list);
  window->makeKeyAndVisible();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return !list->collectionFetchResultCache().empty(); }, kPatience));
  window->layoutIfNeeded();
  std::optional<IndexPath> clips;
  for (const auto& [path, group] : list->collectionFetchResultCache())
    if (group->name() == "Clips") clips = path;
  ASSERT_TRUE(clips);
  list->collectionView()->scrollToItem(*clips, tk::CollectionViewScrollPosition::Top, false);
  list->collectionView()->layoutIfNeeded();
  auto* cell = dynamic_cast<PhotoGroupCollectionViewCell*>(list->collectionView()->cellForItem(*clips));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return cell->imageView()->image() != nullptr; }, kPatience));
}

}  // namespace
}  // namespace gallery_movie_thumbnail_testing
