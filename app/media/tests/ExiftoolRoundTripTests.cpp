// What another program makes of the metadata we write, and what we make of its: exiftool reads our JPEG,
// PNG and TIFF files, and writes tags that our reader must find. Skipped (with the reason) when exiftool
// is not installed; scripts/install-deps installs it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/tests/Exiftool.h"
#include "app/media/tests/MetadataTestImages.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using media_testing::encoded;
using media_testing::fullMetadata;

using media_testing::exiftool;
using media_testing::exiftoolTags;
using media_testing::listOf;

class ExiftoolRoundTripTest : public tk::testing::ToolkitTest, public ::testing::WithParamInterface<std::string> {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    if (exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(directory.isValid());
  }

  QString writeFile(const QByteArray& data) {
    const QString path = directory.filePath(QString("picture.%1").arg(QString::fromStdString(GetParam())));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return path;
  }

  QTemporaryDir directory;
};

TEST_P(ExiftoolRoundTripTest, ExiftoolReadsWhatWeWrite) {
  QByteArray data = encoded(GetParam());
  ASSERT_TRUE(ImageMetadataIO::writeMetadata(data, fullMetadata()));
  const QJsonObject tags = exiftoolTags(writeFile(data));
  ASSERT_FALSE(tags.isEmpty());
  SCOPED_TRACE(QJsonDocument(tags).toJson().toStdString());
  EXPECT_TRUE(tags.value("ExifTool:Warning").isUndefined()) << "a clean file";
  EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 6);
  EXPECT_EQ(tags.value("EXIF:Software").toString(), "Dabwork 4.2");
  EXPECT_EQ(tags.value("EXIF:Make").toString(), "Maker");
  EXPECT_EQ(tags.value("EXIF:Model").toString(), "Model 3");
  EXPECT_EQ(tags.value("EXIF:ImageDescription").toString(), "a harbour");
  EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), "2024:03:09 14:05:07");
  EXPECT_EQ(tags.value("EXIF:CreateDate").toString(), "2024:03:10 08:00:01") << "the digitised date";
  EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "painted");
  EXPECT_DOUBLE_EQ(tags.value("EXIF:DigitalZoomRatio").toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(tags.value("EXIF:ExposureTime").toDouble(), 0.01);
  EXPECT_EQ(tags.value("EXIF:ISO").toInt(), 200);
  // South and east: the references, and exiftool's signed composite position.
  EXPECT_EQ(tags.value("EXIF:GPSLatitudeRef").toString(), "S");
  EXPECT_EQ(tags.value("EXIF:GPSLongitudeRef").toString(), "E");
  EXPECT_NEAR(tags.value("Composite:GPSLatitude").toDouble(), -33.9, 1e-5);
  EXPECT_NEAR(tags.value("Composite:GPSLongitude").toDouble(), 18.4, 1e-5);
  EXPECT_NEAR(tags.value("EXIF:GPSAltitude").toDouble(), 12.5, 1e-5);
  EXPECT_EQ(tags.value("EXIF:GPSImgDirectionRef").toString(), "T");
  EXPECT_NEAR(tags.value("EXIF:GPSImgDirection").toDouble(), 92.25, 1e-4);
  EXPECT_EQ(tags.value("Composite:GPSDateTime").toString(), "2024:03:09 13:04:37Z");
  const QStringList keywords{"Dabwork", "Dabwork Edit", "Hafen über"};
  EXPECT_EQ(listOf(tags.value("IPTC:Keywords")), keywords);
  EXPECT_EQ(listOf(tags.value("XMP:Subject")), keywords);
  EXPECT_EQ(tags.value("XMP:LivePhotoIdentifier").toString(), "4E1F-22");
}

TEST_P(ExiftoolRoundTripTest, WeReadWhatExiftoolWrites) {
  const QString path = writeFile(encoded(GetParam()));
  const QV::Testing::ProgramRun run = QV::Testing::RunProgram(exiftool().toStdString(), {"-overwrite_original", "-q", "-EXIF:Software=Other Tool 2", "-EXIF:Orientation#=8",
                             "-EXIF:GPSLatitude=12.5", "-EXIF:GPSLatitudeRef=N", "-EXIF:GPSLongitude=70.25",
                             "-EXIF:GPSLongitudeRef=W", "-EXIF:DateTimeOriginal=2023:01:02 03:04:05",
                             "-IPTC:Keywords=harbour", "-IPTC:Keywords=boats", path.toStdString()});
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  std::string error;
  const std::optional<QVariantMap> read = ImageMetadataIO::readMetadataFromFile(path.toStdString(), &error);
  ASSERT_TRUE(read.has_value()) << error;
  const ImageMetadata metadata(*read);
  EXPECT_EQ(metadata.softwareMetadata(), QString("Other Tool 2"));
  EXPECT_FALSE(metadata.hasSoftwareMetadata("Dabwork"));
  EXPECT_EQ(metadata.imageOrientation(), tk::ImageOrientation::Left);
  EXPECT_EQ(metadata.value("{Exif}", "DateTimeOriginal"), "2023:01:02 03:04:05");
  EXPECT_EQ(metadata.keywords(), (QStringList{"harbour", "boats"}));
  const auto location = metadata.location();
  ASSERT_TRUE(location.has_value());
  EXPECT_FLOAT_EQ(location->latitude, 12.5f);
  EXPECT_FLOAT_EQ(location->longitude, -70.25f);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExiftoolRoundTripTest, ::testing::Values("jpeg", "png", "tiff"));

}  // namespace
