// Pictures written out with their metadata: the data and file writers, the named writer's file types,
// optimising for sharing, failures that leave nothing behind, and what exiftool reads from a JPEG, PNG,
// TIFF and HEIC exported from a Display P3 photo with EXIF and GPS (skipped, with the reason, without
// exiftool; the HEIC cases skip where this libheif has no HEVC encoder).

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

#include "app/media/HeifCodec.h"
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
  if (param.type == ImageWriter::kFileTypeHEIC && !ImageWriter::heicRepresentationSupported())
    GTEST_SKIP() << "this libheif has no HEVC encoder";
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
                                           FileTypeCase{ImageWriter::kFileTypeTIFF, ".tiff", ImageFileFormat::TIFF},
                                           FileTypeCase{ImageWriter::kFileTypeHEIC, ".heic", ImageFileFormat::HEIF}),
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
  EXPECT_EQ(ImageWriter::writeImage(*photo, directory.path().toStdString(), "painting", 4, {}, &error), "");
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

// --- HEIC ---

// The writer's choices: the four file types and their extensions; HEIC where an encoder exists.
TEST_F(ImageWriterTest, TheFileTypesAreJpegPngTiffAndHeic) {
  EXPECT_EQ(ImageWriter::extensionForFileType(ImageWriter::kFileTypeJPEG), ".jpg");
  EXPECT_EQ(ImageWriter::extensionForFileType(ImageWriter::kFileTypePNG), ".png");
  EXPECT_EQ(ImageWriter::extensionForFileType(ImageWriter::kFileTypeTIFF), ".tiff");
  EXPECT_EQ(ImageWriter::extensionForFileType(ImageWriter::kFileTypeHEIC), ".heic");
  EXPECT_EQ(int(ImageWriter::kFileTypeHEIC), 3);
  EXPECT_EQ(ImageWriter::extensionForFileType(4), "");
  EXPECT_EQ(ImageWriter::extensionForFileType(-1), "");
  EXPECT_EQ(ImageWriter::heicRepresentationSupported(), HeifCodec::canEncode());
  EXPECT_EQ(ImageWriter::heicRepresentationSupported(), ImageWriter::heicRepresentationSupported());
}

class ImageWriterHeicTest : public ImageWriterTest {
protected:
  void SetUp() override {
    ImageWriterTest::SetUp();
    if (!ImageWriter::heicRepresentationSupported()) GTEST_SKIP() << "this libheif has no HEVC encoder";
  }

  // exportMetadata for a picture whose stored pixels are shown turned a quarter clockwise (orientation 6),
  // with the source's pixel size in its EXIF.
  static QVariantMap turnedMetadata() {
    ImageMetadata metadata(exportMetadata());
    metadata.setOrientation(6);
    metadata.setValue(ImageMetadata::kExifDictionary, "PixelXDimension", 4000);
    metadata.setValue(ImageMetadata::kExifDictionary, "PixelYDimension", 3000);
    return metadata.dictionary();
  }
};

TEST_F(ImageWriterHeicTest, HeicDataIsUprightWithItsMetadata) {
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  const QByteArray data = ImageWriter::heicRepresentation(*photo, 0.95, turnedMetadata(), &error);
  ASSERT_FALSE(data.isEmpty()) << error;
  const std::vector<std::uint8_t> bytes(data.begin(), data.end());
  const DecodedImage decoded = ImageDecoder::decode(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.format, ImageFileFormat::HEIF);
  // Turned a quarter clockwise: 8 x 6 stored becomes 6 x 8, the stored top-left corner (strong red, no
  // green) at the top right, the stored bottom-right corner (green) at the bottom left.
  ASSERT_EQ(decoded.image.Width(), 6u);
  ASSERT_EQ(decoded.image.Height(), 8u);
  EXPECT_EQ(decoded.image.ColorSpace(), CColorSpaceName::DisplayP3);
  const std::uint8_t* topRight = decoded.image.Pixel(5, 0);
  EXPECT_GT(topRight[0], 200);
  EXPECT_LT(topRight[1], 60);
  const std::uint8_t* bottomLeft = decoded.image.Pixel(0, 7);
  EXPECT_GT(bottomLeft[1], 100);
  EXPECT_LT(bottomLeft[0], 170);

  const std::optional<QVariantMap> read = ImageMetadataIO::readMetadata(data, &error);
  ASSERT_TRUE(read.has_value()) << error;
  const ImageMetadata metadata(*read);
  EXPECT_EQ(metadata.orientation(), 1) << "the pixels are upright";
  EXPECT_EQ(metadata.value(ImageMetadata::kTIFFDictionary, "Orientation").toInt(), 1);
  EXPECT_TRUE(metadata.hasSoftwareMetadata("Dabwork"));
  EXPECT_EQ(metadata.keywords(), QStringList{"Dabwork"}) << "carried by the XMP subject list";
  EXPECT_EQ(metadata.value(ImageMetadata::kTIFFDictionary, "Make"), "Maker");
  EXPECT_EQ(metadata.value(ImageMetadata::kExifDictionary, "DateTimeOriginal"), "2024:03:01 09:30:00");
  const auto location = metadata.location();
  ASSERT_TRUE(location.has_value());
  EXPECT_NEAR(location->latitude, -33.9, 1e-4);
  EXPECT_NEAR(location->longitude, 18.4, 1e-4);
}

TEST_F(ImageWriterHeicTest, UprightMetadataLeavesThePixelsAsStored) {
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  const std::string written = ImageWriter::writeImage(*photo, directory.path().toStdString(), "upright",
                                                      ImageWriter::kFileTypeHEIC, exportMetadata(), &error);
  ASSERT_EQ(written, path("upright.heic")) << error;
  const DecodedImage decoded = ImageDecoder::decodeFile(written);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.image.Width(), 8u);
  EXPECT_EQ(decoded.image.Height(), 6u);
  EXPECT_GT(decoded.image.Pixel(0, 0)[0], 200);
  EXPECT_LT(decoded.image.Pixel(0, 0)[1], 60);
}

TEST_F(ImageWriterHeicTest, QualityChangesTheData) {
  const tk::ImagePtr photo = displayP3Photo();
  const QByteArray low = ImageWriter::heicRepresentation(*photo, 0.05, {});
  const QByteArray high = ImageWriter::heicRepresentation(*photo, 1.0, {});
  ASSERT_FALSE(low.isEmpty());
  ASSERT_FALSE(high.isEmpty());
  EXPECT_NE(low, high);
}

// The encoder refuses metadata too large for the file (an XMP packet beyond its item limit): no file is made, a previous one stays as it was,
// and no temporary file is left beside it.
TEST_F(ImageWriterHeicTest, AFailingEncoderLeavesNoFile) {
  const tk::ImagePtr photo = displayP3Photo();
  QVariantMap oversized = exportMetadata();
  oversized.insert(ImageMetadata::kXMPPacketKey,
                   QString("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/"
                           "22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/"
                           "elements/1.1/\"><dc:source>%1</dc:source></rdf:Description></rdf:RDF></x:xmpmeta>")
                       .arg(QString(17 * 1024 * 1024, QChar('a'))));
  std::string error;
  EXPECT_EQ(ImageWriter::writeImage(*photo, directory.path().toStdString(), "painting", ImageWriter::kFileTypeHEIC,
                                    oversized, &error),
            "");
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  const std::string target = path("painting.heic");
  ASSERT_TRUE(ImageWriter::writeHeicRepresentation(*photo, 0.9, exportMetadata(), target, &error)) << error;
  const std::vector<std::uint8_t> before = fileBytes(target);
  error.clear();
  EXPECT_FALSE(ImageWriter::writeHeicRepresentation(*photo, 0.9, oversized, target, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(fileBytes(target), before);
  EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"painting.heic"});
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

// exiftool's reading of an exported HEIC: the same EXIF, the keywords in the XMP (HEIC has no IPTC),
// upright, with the upright pixel size and the Display P3 profile.
TEST_F(ImageWriterHeicTest, ExiftoolReadsTheExportedHeic) {
  if (exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed (scripts/install-deps installs libimage-exiftool-perl)";
  const tk::ImagePtr photo = displayP3Photo();
  std::string error;
  const std::string written = ImageWriter::writeImage(*photo, directory.path().toStdString(), "export",
                                                      ImageWriter::kFileTypeHEIC, turnedMetadata(), &error);
  ASSERT_FALSE(written.empty()) << error;
  const QJsonObject tags = exiftoolTags(written);
  ASSERT_FALSE(tags.isEmpty());
  SCOPED_TRACE(QJsonDocument(tags).toJson().toStdString());

  EXPECT_TRUE(tags.value("ExifTool:Warning").isUndefined()) << "a clean file";
  EXPECT_EQ(tags.value("File:FileType").toString(), "HEIC");
  EXPECT_TRUE(tags.value("IFD0:Software").toString().startsWith("Dabwork 4.2"));
  EXPECT_EQ(tags.value("IFD0:Make").toString(), "Maker");
  EXPECT_EQ(tags.value("ExifIFD:DateTimeOriginal").toString(), "2024:03:01 09:30:00");
  EXPECT_EQ(tags.value("ExifIFD:CreateDate").toString(), "2024:03:09 14:05:07");
  EXPECT_TRUE(listOf(tags.value("XMP-dc:Subject")).contains("Dabwork"));
  EXPECT_NEAR(tags.value("Composite:GPSLatitude").toDouble(), -33.9, 1e-4);
  EXPECT_NEAR(tags.value("Composite:GPSLongitude").toDouble(), 18.4, 1e-4);
  EXPECT_EQ(tags.value("ICC_Profile:ProfileDescription").toString(), "Display P3");
  EXPECT_EQ(tags.value("IFD0:Orientation").toInt(), 1);
  EXPECT_EQ(tags.value("ExifIFD:ExifImageWidth").toInt(), 6);
  EXPECT_EQ(tags.value("ExifIFD:ExifImageHeight").toInt(), 8);
  EXPECT_EQ(tags.value("Composite:ImageSize").toString(), "6 8");
}

}  // namespace
