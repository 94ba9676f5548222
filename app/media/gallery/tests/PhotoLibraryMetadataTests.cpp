// The library's index as the gallery configures it: capture date and place from a picture's EXIF, duration
// and frame size from a movie, read with the media readers.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTimeZone>

#include <optional>
#include <string>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/gallery/PhotoLibraryImportController.h"
#include "app/media/gallery/tests/GalleryTestFiles.h"

namespace gallery_library_metadata_testing {
namespace {

using gallery_test_files::WriteMovie;
using gallery_test_files::WritePicture;

// Writes a JPEG of 48 × 32 carrying the metadata.
void WriteJpegWithMetadata(const std::string& path, const ImageMetadata& metadata) {
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(QColor(90, 140, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&buffer, "JPEG"));
  buffer.close();
  std::string error;
  ASSERT_TRUE(ImageMetadataIO::writeMetadata(bytes, metadata.dictionary(), &error)) << error;
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

class PhotoLibraryMetadataTest : public gallery_test_files::GalleryLibraryTest {
protected:
  photos::PhotoLibraryConfiguration readingConfiguration() const {
    photos::PhotoLibraryConfiguration configuration = libraryConfiguration();
    configuration.metadataReader = PhotoLibraryImportController::metadataReader();
    return configuration;
  }
};

TEST_F(PhotoLibraryMetadataTest, APicturesExifDateAndPlaceAreIndexed) {
  ImageMetadata metadata;
  metadata.setDateOriginal(QDateTime(QDate(2021, 6, 5), QTime(14, 30, 0)));
  metadata.setValue(ImageMetadata::kExifDictionary, "OffsetTimeOriginal", "+02:00");
  LocationUtility::Location place;
  place.latitude = 48.5;
  place.longitude = -3.25;
  metadata.setLocation(place);
  WriteJpegWithMetadata(pictures + "/placed.jpg", metadata);
  // Without an offset the date is local time.
  ImageMetadata local;
  local.setDateOriginal(QDateTime(QDate(2019, 1, 2), QTime(8, 0, 0)));
  WriteJpegWithMetadata(pictures + "/local.jpg", local);
  WritePicture(pictures + "/plain.png", 20, 10, QColor(10, 20, 30), 3);
  OpenLibrary(readingConfiguration());
  if (HasFatalFailure()) return;

  const std::optional<photos::PhotoAsset> placed = library->index().assetAtPath(pictures + "/placed.jpg");
  ASSERT_TRUE(placed.has_value());
  EXPECT_FALSE(placed->broken);
  // 14:30 at +02:00 is 12:30 UTC.
  EXPECT_EQ(placed->captureDate, QDateTime(QDate(2021, 6, 5), QTime(12, 30, 0), QTimeZone::utc()).toMSecsSinceEpoch());
  ASSERT_TRUE(placed->latitude.has_value());
  ASSERT_TRUE(placed->longitude.has_value());
  EXPECT_NEAR(*placed->latitude, 48.5, 1e-4);
  EXPECT_NEAR(*placed->longitude, -3.25, 1e-4);
  EXPECT_EQ(placed->pixelWidth, 48);
  EXPECT_EQ(placed->pixelHeight, 32);

  const std::optional<photos::PhotoAsset> localAsset = library->index().assetAtPath(pictures + "/local.jpg");
  ASSERT_TRUE(localAsset.has_value());
  EXPECT_EQ(localAsset->captureDate, QDateTime(QDate(2019, 1, 2), QTime(8, 0, 0)).toMSecsSinceEpoch());
  EXPECT_FALSE(localAsset->latitude.has_value());

  // A picture without EXIF keeps its file time.
  const std::optional<photos::PhotoAsset> plain = library->index().assetAtPath(pictures + "/plain.png");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->captureDate, plain->file.modificationTime / 1000000);
  EXPECT_EQ(plain->pixelWidth, 20);
}

TEST_F(PhotoLibraryMetadataTest, AMoviesDurationAndSizeAreIndexed) {
  WriteMovie(pictures + "/clip.mp4", 30, 1);
  OpenLibrary(readingConfiguration());
  if (HasFatalFailure()) return;
  const std::optional<photos::PhotoAsset> clip = library->index().assetAtPath(pictures + "/clip.mp4");
  ASSERT_TRUE(clip.has_value());
  EXPECT_TRUE(clip->isMovie());
  // 30 frames at 10 a second.
  EXPECT_NEAR(clip->duration, 3.0, 0.05);
  EXPECT_EQ(clip->pixelWidth, 64);
  EXPECT_EQ(clip->pixelHeight, 48);
}

}  // namespace
}  // namespace gallery_library_metadata_testing
