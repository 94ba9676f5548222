// Pictures written out with their metadata: the data and file writers, the named writer's file types,
// optimising for sharing, failures that leave nothing behind, and what exiftool reads from a JPEG, PNG and
// TIFF exported from a Display P3 photo with EXIF and GPS (skipped, with the reason, without exiftool).

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/ImageWriter.h"
#include "app/media/tests/Exiftool.h"
#include "foundation/CImage.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using QV::Foundation::CColorSpaceName;
using QV::Foundation::CImage;

// A 8 x 6 saturated gradient labelled Display P3.
tk::ImagePtr displayP3Photo() {
  CImage pixels(8, 6, CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < pixels.Height(); ++y) {
    for (std::uint32_t x = 0; x < pixels.Width(); ++x) {
      std::uint8_t* pixel = pixels.Pixel(x, y);
      pixel[0] = static_cast<std::uint8_t>(255 - 20 * x);
      pixel[1] = static_cast<std::uint8_t>(30 * y);
      pixel[2] = 10;
      pixel[3] = 255;
    }
  }
  pixels.SetColorSpace(CColorSpaceName::DisplayP3);
  return tk::Image::fromCImage(pixels);
}

class ImageWriterTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(directory.isValid());
    ImageMetadata::setNowForTesting(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7)));
  }
  void TearDown() override {
    ImageMetadata::setNowForTesting(std::nullopt);
    ToolkitTest::TearDown();
  }

  // What an exported painting carries: a photo's EXIF and GPS (south and east) completed with options 12.
  static QVariantMap exportMetadata() {
    ImageMetadata metadata;
    metadata.setMake("Maker", "Model 3");
    metadata.setDateOriginal(QDateTime(QDate(2024, 3, 1), QTime(9, 30, 0)));
    LocationUtility::Location location;
    location.latitude = -33.9;
    location.longitude = 18.4;
    location.altitude = 12.5;
    location.horizontalAccuracy = 4.0;
    metadata.setLocation(location);
    metadata.setImageOrientation(tk::ImageOrientation::Up);
    metadata.autoPopulate(ImageMetadata::kOptionDigitizedDate | ImageMetadata::kOptionSoftware);
    return metadata.dictionary();
  }

  std::string path(const char* name) const { return directory.filePath(name).toStdString(); }

  QTemporaryDir directory;
};

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

// --- The named writer, per file type ---

struct FileTypeCase {
  int type;
  const char* extension;
  ImageFileFormat format;
};

class ImageWriterFileTypeTest : public ImageWriterTest, public ::testing::WithParamInterface<FileTypeCase> {};

TEST_P(ImageWriterFileTypeTest, WritesTheTypeWithProfileAndMetadata) {
  const FileTypeCase& param = GetParam();
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  const std::string written = ImageWriter::writeImage(*photo, directory.path().toStdString(), "painting", param.type,
                                                      exportMetadata(), &error);
  ASSERT_EQ(written, path("painting") + param.extension) << error;

  const DecodedImage decoded = ImageDecoder::decodeFile(written);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.format, param.format);
  EXPECT_EQ(decoded.image.Width(), 8u);
  EXPECT_EQ(decoded.image.Height(), 6u);
  EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::DisplayP3) << "the profile travels with the picture";

  const std::optional<QVariantMap> read = ImageMetadataIO::readMetadataFromFile(written, &error);
  ASSERT_TRUE(read.has_value()) << error;
  const ImageMetadata metadata(*read);
  EXPECT_TRUE(metadata.hasSoftwareMetadata("Dabwork"));
  EXPECT_EQ(metadata.keywords(), QStringList{"Dabwork"});
  EXPECT_EQ(metadata.value(ImageMetadata::kTIFFDictionary, "Make"), "Maker");
  const auto location = metadata.location();
  ASSERT_TRUE(location.has_value());
  EXPECT_NEAR(location->latitude, -33.9, 1e-4);
  EXPECT_NEAR(location->longitude, 18.4, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Types, ImageWriterFileTypeTest,
                         ::testing::Values(FileTypeCase{ImageWriter::kFileTypeJPEG, ".jpg", ImageFileFormat::JPEG},
                                           FileTypeCase{ImageWriter::kFileTypePNG, ".png", ImageFileFormat::PNG},
                                           FileTypeCase{ImageWriter::kFileTypeTIFF, ".tiff", ImageFileFormat::TIFF}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

// --- Data ---

TEST_F(ImageWriterTest, JpegQualityChangesTheData) {
  const tk::ImagePtr photo = displayP3Photo();
  const QByteArray low = ImageWriter::jpegRepresentation(*photo, 0.1, {});
  const QByteArray high = ImageWriter::jpegRepresentation(*photo, 1.0, {});
  ASSERT_FALSE(low.isEmpty());
  ASSERT_FALSE(high.isEmpty());
  EXPECT_NE(low, high);
  // Out-of-range qualities are clamped, not refused.
  EXPECT_EQ(ImageWriter::jpegRepresentation(*photo, 7.0, {}), high);
}

TEST_F(ImageWriterTest, NoMetadataWritesNone) {
  const tk::ImagePtr photo = displayP3Photo();
  const QByteArray data = ImageWriter::pngRepresentation(*photo, {});
  ASSERT_FALSE(data.isEmpty());
  const std::optional<QVariantMap> read = ImageMetadataIO::readMetadata(data);
  ASSERT_TRUE(read.has_value());
  const ImageMetadata metadata(*read);
  EXPECT_FALSE(metadata.softwareMetadata().has_value());
  EXPECT_TRUE(metadata.keywords().isEmpty());
}

TEST_F(ImageWriterTest, OptimisingForSharingTurnsDisplayP3IntoSRGB) {
  const tk::ImagePtr photo = displayP3Photo();
  QByteArray shared;
  bool flagInside = false;
  ImageWriter::optimizeForSharing([&] {
    flagInside = ImageWriter::isOptimizingForSharing();
    shared = ImageWriter::pngRepresentation(*photo, {});
  });
  EXPECT_TRUE(flagInside);
  EXPECT_FALSE(ImageWriter::isOptimizingForSharing()) << "cleared after the closure";

  const std::vector<std::uint8_t> bytes(shared.begin(), shared.end());
  const DecodedImage decoded = ImageDecoder::decode(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::SRGB);
  // Saturated Display P3 red lies outside sRGB: the converted red is clipped, green and blue change.
  const CImage original = photo->toCImage();
  EXPECT_NE(std::vector<std::uint8_t>(decoded.image.Pixel(0, 5), decoded.image.Pixel(0, 5) + 4),
            std::vector<std::uint8_t>(original.Pixel(0, 5), original.Pixel(0, 5) + 4));

  // Not optimising (the flag given as false) keeps Display P3, and the flag is still cleared after.
  QByteArray kept;
  ImageWriter::optimizeForSharing([&] { kept = ImageWriter::pngRepresentation(*photo, {}); }, false);
  const DecodedImage keptDecoded = ImageDecoder::decode(std::vector<std::uint8_t>(kept.begin(), kept.end()));
  ASSERT_TRUE(keptDecoded.ok());
  EXPECT_EQ(keptDecoded.image.ColorSpace(), CColorSpaceName::DisplayP3);
  EXPECT_FALSE(ImageWriter::isOptimizingForSharing());
}

// --- Failures: an empty result, a reason, and nothing (or the old file) left at the target ---

TEST_F(ImageWriterTest, UnknownFileTypeWritesNothing) {
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  EXPECT_EQ(ImageWriter::writeImage(*photo, directory.path().toStdString(), "painting", 3, {}, &error), "");
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ImageWriterTest, MissingFolderIsReported) {
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  const std::string missing = path("no-such-folder");
  EXPECT_EQ(ImageWriter::writeImage(*photo, missing, "painting", ImageWriter::kFileTypeJPEG, {}, &error), "");
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing + "/painting.jpg")));
}

TEST_F(ImageWriterTest, FailedWriteLeavesThePreviousFile) {
  const tk::ImagePtr photo = displayP3Photo();
  const std::string target = path("painting.png");
  ASSERT_TRUE(ImageWriter::writePngRepresentation(*photo, {}, target));
  const std::vector<std::uint8_t> before = fileBytes(target);

  // An empty image cannot be written: the good file stays as it was, and no stray temporary file.
  tk::Image empty{QImage()};
  std::string error;
  EXPECT_EQ(ImageWriter::writeImage(empty, directory.path().toStdString(), "painting",
                                    ImageWriter::kFileTypePNG, {}, &error),
            "");
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(fileBytes(target), before);
  EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"painting.png"});
}

TEST_F(ImageWriterTest, NameWithAFolderIsRefused) {
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  EXPECT_EQ(ImageWriter::writeImage(*photo, directory.path().toStdString(), "../painting",
                                    ImageWriter::kFileTypeJPEG, {}, &error),
            "");
  EXPECT_FALSE(error.empty());
}

// --- exiftool's reading of exported files ---

using media_testing::exiftool;
using media_testing::listOf;

// exiftool's tags named by their specific group ("IFD0:Software").
QJsonObject exiftoolTags(const std::string& path) {
  return media_testing::exiftoolTags(QString::fromStdString(path), {"-G1"});
}

class ImageWriterExiftoolTest : public ImageWriterFileTypeTest {
protected:
  void SetUp() override {
    ImageWriterFileTypeTest::SetUp();
    if (exiftool().isEmpty())
      GTEST_SKIP() << "exiftool is not installed (scripts/install-deps installs libimage-exiftool-perl)";
  }
};

TEST_P(ImageWriterExiftoolTest, ExportKeepsWhatTheOptionsSay) {
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  const std::string written = ImageWriter::writeImage(*photo, directory.path().toStdString(), "export",
                                                      GetParam().type, exportMetadata(), &error);
  ASSERT_FALSE(written.empty()) << error;
  const QJsonObject tags = exiftoolTags(written);
  ASSERT_FALSE(tags.isEmpty());
  SCOPED_TRACE(QJsonDocument(tags).toJson().toStdString());

  EXPECT_TRUE(tags.value("ExifTool:Warning").isUndefined()) << "a clean file";
  EXPECT_TRUE(tags.value("IFD0:Software").toString().startsWith("Dabwork 4.2"));
  EXPECT_EQ(tags.value("IFD0:Make").toString(), "Maker");
  EXPECT_EQ(tags.value("ExifIFD:DateTimeOriginal").toString(), "2024:03:01 09:30:00");
  EXPECT_EQ(tags.value("ExifIFD:CreateDate").toString(), "2024:03:09 14:05:07") << "the digitised date, now";
  EXPECT_TRUE(listOf(tags.value("IPTC:Keywords")).contains("Dabwork"));
  EXPECT_TRUE(listOf(tags.value("XMP-dc:Subject")).contains("Dabwork"));
  EXPECT_EQ(tags.value("GPS:GPSLatitudeRef").toString(), "S");
  EXPECT_EQ(tags.value("GPS:GPSLongitudeRef").toString(), "E");
  EXPECT_NEAR(tags.value("GPS:GPSLatitude").toDouble(), 33.9, 1e-4);
  EXPECT_NEAR(tags.value("GPS:GPSLongitude").toDouble(), 18.4, 1e-4);
  EXPECT_NEAR(tags.value("GPS:GPSAltitude").toDouble(), 12.5, 1e-4);
  EXPECT_NEAR(tags.value("Composite:GPSLatitude").toDouble(), -33.9, 1e-4);
  EXPECT_NEAR(tags.value("Composite:GPSLongitude").toDouble(), 18.4, 1e-4);
  EXPECT_EQ(tags.value("ICC_Profile:ProfileDescription").toString(), "Display P3");
  EXPECT_EQ(tags.value("IFD0:Orientation").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, ImageWriterExiftoolTest,
                         ::testing::Values(FileTypeCase{ImageWriter::kFileTypeJPEG, ".jpg", ImageFileFormat::JPEG},
                                           FileTypeCase{ImageWriter::kFileTypePNG, ".png", ImageFileFormat::PNG},
                                           FileTypeCase{ImageWriter::kFileTypeTIFF, ".tiff", ImageFileFormat::TIFF}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

}  // namespace
