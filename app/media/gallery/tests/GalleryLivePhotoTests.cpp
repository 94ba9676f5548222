#include <gtest/gtest.h>

#include <QColor>

#include <optional>
#include <string>

#include "app/media/LivePhoto.h"
#include "app/media/gallery/PhotoCollectionView.h"
#include "app/media/gallery/PhotoLibraryImportController.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"
#include "app/media/testsupport/LivePhotoFixtures.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "platform/toolkit/services/MainQueue.h"

namespace gallery_live_photo_testing {
namespace {

using gallery_test_files::WriteMovie;
using gallery_test_files::WritePicture;
using tk::IndexPath;

class GalleryLivePhotoTest : public gallery_test_files::GalleryWindowTest {};

class LivePhotoLibraryTest : public gallery_test_files::GalleryLibraryTest {
protected:
  // The library with the reader the gallery installs.
  photos::PhotoLibraryConfiguration readingConfiguration() const {
    photos::PhotoLibraryConfiguration configuration = libraryConfiguration();
    configuration.metadataReader = PhotoLibraryImportController::metadataReader();
    return configuration;
  }
};

TEST_F(LivePhotoLibraryTest, TheGallerysReaderPairsByIdentifierAndKnowsMotionPhotos) {
  WritePicture(pictures + "/IMG_1.JPG", 64, 48, QColor(90, 90, 90), 1, "5D3E-A");
  WriteMovie(pictures + "/IMG_1.MOV", 5, 1, "5D3E-A");
  WritePicture(pictures + "/IMG_2.JPG", 64, 48, QColor(90, 90, 90), 2);
  WriteMovie(pictures + "/IMG_2.MOV", 5, 2, "5D3E-B");
  ASSERT_TRUE(dabwork::testing::WriteMotionPhoto(pictures + "/PXL_3.MP.jpg", 64, 48, QColor(20, 160, 60), 6));
  OpenLibrary(readingConfiguration());
  if (HasFatalFailure()) return;

  const std::optional<photos::PhotoAsset> live = library->index().assetAtPath(pictures + "/IMG_1.JPG");
  ASSERT_TRUE(live.has_value());
  EXPECT_EQ(live->kind, photos::PhotoAssetKind::LivePhoto);
  EXPECT_EQ(live->moviePath, pictures + "/IMG_1.MOV");
  EXPECT_EQ(live->contentIdentifier, "5D3E-A");
  // The movie's duration is the Live Photo's.
  EXPECT_NEAR(live->duration, 0.5, 0.11);
  // One name without matching identifiers: two assets.
  EXPECT_EQ(library->index().assetAtPath(pictures + "/IMG_2.JPG")->kind, photos::PhotoAssetKind::Photo);
  EXPECT_EQ(library->index().assetAtPath(pictures + "/IMG_2.MOV")->kind, photos::PhotoAssetKind::Movie);

  const std::optional<photos::PhotoAsset> motion = library->index().assetAtPath(pictures + "/PXL_3.MP.jpg");
  ASSERT_TRUE(motion.has_value());
  EXPECT_EQ(motion->kind, photos::PhotoAssetKind::LivePhoto);
  EXPECT_TRUE(motion->moviePath.empty());
  EXPECT_EQ(motion->pixelWidth, 64);

  // A picked Live Photo asset gives the Live Photo the picture carries; a motion photo's movie is taken out.
  const LivePhotoPtr pair = PhotoLibraryImportController::livePhotoForAsset(*live);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->videoPath(), pictures + "/IMG_1.MOV");
  EXPECT_EQ(pair->identifier(), "5D3E-A");
  EXPECT_TRUE(pair->wasLoadedFromResourceURLs());
  std::string error;
  const LivePhotoPtr extracted = PhotoLibraryImportController::livePhotoForAsset(*motion, &error);
  ASSERT_TRUE(extracted) << error;
  EXPECT_EQ(extracted->photoPath(), pictures + "/PXL_3.MP.jpg");
  EXPECT_EQ(dabwork::testing::Probe(extracted->videoPath(), "v:0", "width,height,nb_read_frames"), "64,48,6");
  EXPECT_FALSE(PhotoLibraryImportController::livePhotoForAsset(*library->index().assetAtPath(pictures + "/IMG_2.JPG")));
}

TEST_F(GalleryLivePhotoTest, AMotionPhotoIsDeliveredWithItsMovieTakenOut) {
  ASSERT_TRUE(dabwork::testing::WriteMotionPhoto(pictures + "/PXL_4.MP.jpg", 64, 48, QColor(20, 160, 60), 6));
  WritePicture(pictures + "/plain.png", 40, 30, QColor(200, 40, 40), 2);
  OpenPictures();
  if (HasFatalFailure()) return;
  const int row = RowOfFile("PXL_4.MP.jpg");
  ASSERT_GE(row, 0);
  ASSERT_EQ(gallery->assetAtIndexPath(IndexPath(0, row))->kind, photos::PhotoAssetKind::LivePhoto);
  std::optional<PhotoLivePhoto> delivered;
  PhotoImageInfo info;
  gallery->requestLivePhotoForIndexPath(IndexPath(0, row), [&](const PhotoLivePhoto& livePhoto, const PhotoImageInfo& result) {
    delivered = livePhoto;
    info = result;
  });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return delivered.has_value(); }, kPatience));
  ASSERT_TRUE(delivered->image) << info.error;
  ASSERT_TRUE(delivered->movie) << info.error;
  EXPECT_NE(delivered->movie->path().find("/DabworkMotionPhoto-"), std::string::npos);
  EXPECT_NEAR(delivered->movie->duration(), 0.6, 0.11);
}

}  // namespace
}  // namespace gallery_live_photo_testing
