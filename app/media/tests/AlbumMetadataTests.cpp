// The album saver of the utilities with the media subsystem's metadata: what the saved PNG file carries.

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/MediaImageMetadataProvider.h"
#include "app/utilities/AccessViewController.h"
#include "app/utilities/ImageMetadataUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

// Photo access granted, nothing else asked.
struct GrantingSystem : AccessViewController::System {
  int photoAuthorizationStatus(int) override { return AccessViewController::kGranted; }
  void requestPhotoAuthorization(int, std::function<void(int)> answer) override { answer(AccessViewController::kGranted); }
  int captureAuthorizationStatus(AccessViewController::MediaType) override { return 0; }
  void requestCaptureAccess(AccessViewController::MediaType, std::function<void(bool)> answer) override { answer(false); }
  int locationAuthorizationStatus() override { return 0; }
};

class AlbumMetadataTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(pictures.isValid());
    AccessViewController::setSystemForTesting(std::make_shared<GrantingSystem>());
    ImageMetadataUtility::setPicturesDirectoryForTesting(pictures.path().toStdString());
    MediaImageMetadataProvider::registerShared();
    ImageMetadata::setNowForTesting(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::LocalTime));
  }
  void TearDown() override {
    ImageMetadata::setNowForTesting(std::nullopt);
    ImageMetadataUtility::setMetadataProvider(nullptr);
    ImageMetadataUtility::setPicturesDirectoryForTesting("");
    AccessViewController::setSystemForTesting(nullptr);
    ToolkitTest::TearDown();
  }

  // Saves and reads back the one file's metadata.
  std::optional<QVariantMap> saveAndRead(const tk::ImagePtr& image, const QVariantMap* metadata, int options) {
    bool done = false, failed = false;
    ImageMetadataUtility::saveToAlbumWithMetadata(image, metadata, options, [&](const AppError* error) {
      done = true;
      failed = error != nullptr;
    });
    tk::MainQueue::drain();
    EXPECT_TRUE(done && !failed);
    const QDir album(QString::fromStdString(ImageMetadataUtility::albumDirectory()));
    const QStringList files = album.entryList(QDir::Files);
    if (files.size() != 1) return std::nullopt;
    path = album.filePath(files[0]);
    return ImageMetadataIO::readMetadataFromFile(path.toStdString());
  }

  QTemporaryDir pictures;
  QString path;
};

tk::ImagePtr turnedImage() {
  QImage pixels(8, 6, QImage::Format_ARGB32);
  pixels.fill(Qt::blue);
  return tk::Image::make(pixels, 1.0, tk::ImageOrientation::Right);
}

TEST_F(AlbumMetadataTest, ASharedPaintingCarriesOurMarksWithoutBurstData) {
  ImageMetadata source;
  source.setOrientation(6);
  source.setValue("{MakerNote}", "11", "burst-3");
  source.setLivePhotoIdentifier("4E1F-22");
  source.setMake("Maker", "Model 3");
  const QVariantMap metadata = source.dictionary();
  const auto read = saveAndRead(turnedImage(), &metadata, 44);
  ASSERT_TRUE(read.has_value());
  const ImageMetadata saved(*read);
  EXPECT_EQ(saved.softwareMetadata(), QString("Dabwork 4.2"));
  EXPECT_EQ(saved.keywords(), QStringList{"Dabwork"});
  EXPECT_EQ(saved.value("{Exif}", "DateTimeDigitized"), "2024:03:09 14:05:07");
  EXPECT_EQ(saved.orientation(), 1);
  EXPECT_FALSE(saved.hasBurstMetadata());
  EXPECT_EQ(saved.livePhotoIdentifier(), QString("4E1F-22"));
  EXPECT_EQ(saved.value("{TIFF}", "Make"), "Maker");
  // The pixels are upright: six wide, eight high.
  EXPECT_EQ(QImageReader(path).size(), QSize(6, 8));
}

TEST_F(AlbumMetadataTest, AnUntouchedCameraPhotoKeepsItsOrientationUpright) {
  ImageMetadata source;
  source.setOrientation(6);
  const QVariantMap metadata = source.dictionary();
  const auto read = saveAndRead(turnedImage(), &metadata, 4);
  ASSERT_TRUE(read.has_value());
  const ImageMetadata saved(*read);
  EXPECT_EQ(saved.orientation(), 1) << "the pixels were written upright";
  EXPECT_FALSE(saved.softwareMetadata().has_value());
  EXPECT_TRUE(saved.value("{Exif}", "DateTimeDigitized").isValid());
}

TEST_F(AlbumMetadataTest, WithoutMetadataTheDefaultsAreFilledIn) {
  const auto read = saveAndRead(turnedImage(), nullptr, 0);
  ASSERT_TRUE(read.has_value());
  const ImageMetadata saved(*read);
  EXPECT_EQ(saved.orientation(), 1);
  EXPECT_EQ(saved.value("{Exif}", "DateTimeOriginal"), "2024:03:09 14:05:07");
  EXPECT_EQ(saved.value("{Exif}", "DateTimeDigitized"), "2024:03:09 14:05:07");
  EXPECT_TRUE(saved.hasSoftwareMetadata("Dabwork"));
  EXPECT_TRUE(saved.hasKeyword("Dabwork"));
}

}  // namespace
