// Picture export on the stand-in editing screen (whose full-size "painting" is the picture itself): the
// file another program reads back, the temporary file beside the target, cancelling, failures, the safe
// file name and the metadata written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "app/media/ImageDecoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/tests/Exiftool.h"
#include "app/shell/PictureExporter.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/tests/ShellTest.h"
#include "platform/toolkit/MainQueue.h"

namespace {

class PictureExporterTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    recordFileDialogs();
    m_exporter = std::make_unique<PictureExporter>(m_screen);
  }

  void TearDown() override {
    m_exporter.reset();
    ShellTest::TearDown();
  }

  static QVariantMap sourceMetadata() {
    return {{"Orientation", 6},
            {"{TIFF}", QVariantMap{{"Make", "Harbour Optics"}, {"Model", "HX-2"}, {"Orientation", 6}}},
            {"{Exif}", QVariantMap{{"FNumber", 2.8}, {"ISOSpeedRatings", QVariantList{200}}}},
            {"{GPS}", QVariantMap{{"Latitude", 48.5}, {"LatitudeRef", "N"}, {"Longitude", 2.25}, {"LongitudeRef", "E"}}}};
  }

  void showPicture() {
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(qRgba(200, 60, 30, 255));
    m_screen.clearAndSetFullSizeImage(tk::Image::make(image), "Harbour", sourceMetadata(), {});
    tk::MainQueue::drain();
  }

  struct Result {
    bool finished = false;
    bool ok = false;
    std::string error;
  };

  Result exportAndWait(PictureExporter::Format format, const QString& path) {
    Result result;
    m_exporter->exportToPath(format, path.toStdString(), [&](bool ok, const std::string& error) {
      result = {true, ok, error};
    });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(20)));
    return result;
  }

  QStringList folderEntries() const {
    QStringList names = QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll("settings.ini");
    names.sort();
    return names;
  }

  StandInEditingScreen m_screen;
  std::unique_ptr<PictureExporter> m_exporter;
};

TEST_F(PictureExporterTest, AJpegCarriesTheSourcesExifAndAnSrgbProfile) {
  if (media_testing::exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  showPicture();
  const QString path = m_folder.filePath("Harbour.jpg");
  const Result result = exportAndWait(PictureExporter::Format::JPEG, path);
  ASSERT_TRUE(result.ok) << result.error;

  const QJsonObject tags = media_testing::exiftoolTags(path);
  ASSERT_FALSE(tags.isEmpty());
  EXPECT_EQ(tags.value("EXIF:Make").toString(), "Harbour Optics");
  EXPECT_EQ(tags.value("EXIF:Model").toString(), "HX-2");
  EXPECT_DOUBLE_EQ(tags.value("EXIF:FNumber").toDouble(), 2.8);
  // The painting's pixels are upright.
  EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
  EXPECT_TRUE(tags.value("ICC_Profile:ProfileDescription").toString().contains("sRGB"))
      << tags.value("ICC_Profile:ProfileDescription").toString().toStdString();
  // Location only while the setting asks for it (it is off by default).
  EXPECT_FALSE(tags.contains("EXIF:GPSLatitude"));

  const QImage written(path);
  EXPECT_EQ(written.size(), QSize(12, 8));
  // Only the file itself is left: its temporary twin was renamed into place.
  EXPECT_EQ(folderEntries(), QStringList{"Harbour.jpg"});
  EXPECT_TRUE(m_alerts->current() == nullptr);
}

TEST_F(PictureExporterTest, PngAndTiffAreWrittenWholeOverAnOlderFile) {
  showPicture();
  for (const auto& [format, name] : {std::pair{PictureExporter::Format::PNG, QString("Out.png")},
                                     std::pair{PictureExporter::Format::TIFF, QString("Out.tiff")}}) {
    SCOPED_TRACE(name.toStdString());
    QFile old(m_folder.filePath(name));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    const Result result = exportAndWait(format, m_folder.filePath(name));
    ASSERT_TRUE(result.ok) << result.error;
    const DecodedImage written = ImageDecoder::decodeFile(m_folder.filePath(name).toStdString());
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_EQ(written.image.Width(), 12u);
    EXPECT_EQ(written.image.Height(), 8u);
    const std::uint8_t* pixel = written.image.Pixel(3, 3);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2]}), (std::vector<int>{200, 60, 30}));
  }
  EXPECT_EQ(folderEntries(), (QStringList{"Out.png", "Out.tiff"}));
}

TEST_F(PictureExporterTest, ProgressCanBeCancelledAndLeavesThePreviousFile) {
  showPicture();
  const QString path = m_folder.filePath("Kept.jpg");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("previous");
  old.close();

  Result result;
  m_exporter->exportToPath(PictureExporter::Format::JPEG, path.toStdString(),
                           [&](bool ok, const std::string& error) { result = {true, ok, error}; });
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), PictureExporter::kExportingTitle);
  EXPECT_TRUE(m_exporter->isExporting());
  ASSERT_TRUE(m_alerts->tap(PictureExporter::kCancelTitle));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(20)));
  tk::MainQueue::drain();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "");
  EXPECT_FALSE(m_exporter->isExporting());
  // No error alert for a cancel; the old file is untouched and nothing else is left.
  EXPECT_EQ(m_alerts->current(), nullptr);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("previous"));
  EXPECT_EQ(folderEntries(), QStringList{"Kept.jpg"});
}

TEST_F(PictureExporterTest, AFailureSaysSoAndASecondExportWaitsForTheFirst) {
  showPicture();
  const Result missing = exportAndWait(PictureExporter::Format::JPEG, m_folder.filePath("absent/Out.jpg"));
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.empty());
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), PictureExporter::kFailedTitle);
  EXPECT_NE(m_alerts->current()->message().find("\u201COut.jpg\u201D could not be exported"), std::string::npos);
  ASSERT_TRUE(m_alerts->tap("OK"));

  Result first;
  Result second;
  m_exporter->exportToPath(PictureExporter::Format::PNG, m_folder.filePath("A.png").toStdString(),
                           [&](bool ok, const std::string& error) { first = {true, ok, error}; });
  m_exporter->exportToPath(PictureExporter::Format::PNG, m_folder.filePath("B.png").toStdString(),
                           [&](bool ok, const std::string& error) { second = {true, ok, error}; });
  EXPECT_TRUE(second.finished);
  EXPECT_FALSE(second.ok);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return first.finished; }, std::chrono::seconds(20)));
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(folderEntries(), QStringList{"A.png"});
}

TEST_F(PictureExporterTest, TheSaveDialogSuggestsOneSafeNameWithTheFormatsExtension) {
  showPicture();
  m_exporter->exportAs(PictureExporter::Format::TIFF, "../Trip/2024: \"Sea\"");
  ASSERT_EQ(m_dialogs->saveRequests().size(), 1u);
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "_Trip_2024: \"Sea\".tiff");
  EXPECT_EQ(m_dialogs->saveRequests().back().types, std::vector<std::string>{"tiff"});
  m_dialogs->answer({});
  tk::MainQueue::drain();
  EXPECT_FALSE(m_exporter->isExporting());
}

TEST_F(PictureExporterTest, SafeFileNamesAreOnePathComponent) {
  const std::string longName(300, 'a');
  const std::string accented = std::string(199, 'b') + "\u00E9\u00E9";
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"Harbour", "Harbour"},
      {"a/b\\c", "a_b_c"},
      {"..", "Dabwork"},
      {"", "Dabwork"},
      {"  .hidden", "hidden"},
      {"tail. . ", "tail"},
      {"tab\there\nnew", "tab_here_new"},
      {longName, std::string(200, 'a')},
      // Cut back to a whole character.
      {accented, std::string(199, 'b')},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureExporter::safeFileName(c.name), c.expected) << c.name;
}

TEST_F(PictureExporterTest, ExportMetadataIsUprightSizedSignedAndKeepsLocationOnlyWhenAsked) {
  const QVariantMap without = PictureExporter::exportMetadata(sourceMetadata(), 640, 480, false);
  ImageMetadata metadata(without);
  EXPECT_EQ(metadata.orientation(), 1);
  EXPECT_EQ(metadata.value("{TIFF}", "Orientation").toInt(), 1);
  EXPECT_EQ(without.value("PixelWidth").toInt(), 640);
  EXPECT_EQ(without.value("PixelHeight").toInt(), 480);
  EXPECT_TRUE(metadata.hasSoftwareMetadata("Dabwork"));
  EXPECT_EQ(metadata.value("{TIFF}", "Make").toString(), "Harbour Optics");
  EXPECT_FALSE(without.contains("{GPS}"));

  const QVariantMap with = PictureExporter::exportMetadata(sourceMetadata(), 640, 480, true);
  EXPECT_DOUBLE_EQ(with.value("{GPS}").toMap().value("Latitude").toDouble(), 48.5);
}

}  // namespace
