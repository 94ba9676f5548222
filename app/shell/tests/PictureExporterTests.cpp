// Picture export on the stand-in editing screen (whose full-size "painting" is the picture itself): the
// file another program reads back, the temporary file beside the target, cancelling, failures, the safe
// file name and the metadata written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

#include <sys/stat.h>

#include "app/media/ColorProfile.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageEncoder.h"
#include "app/media/ImageMetadata.h"
#include "app/media/VideoAsset.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/media/tests/Exiftool.h"
#include "app/shell/EditingNotifications.h"
#include "app/shell/PictureExporter.h"
#include "app/shell/PictureFileOpener.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/tests/ShellTest.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/FileModes.h"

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

}  // namespace

namespace picture_exporter_tests {

// exiftool writes tags into a file as a camera or a photo editor would have; false when it could not.
bool exiftoolWrite(const QString& path, const QStringList& tags) {
  return QV::Testing::RunProgram(media_testing::exiftool().toStdString(),
                                 media_testing::arguments(QStringList{"-q", "-overwrite_original"} + tags + QStringList{path}))
      .succeeded();
}

// An opaque gradient, sRGB.
QV::Foundation::CImage gradient(std::uint32_t width, std::uint32_t height) {
  QV::Foundation::CImage image(width, height, QV::Foundation::CImage::EFormat::RGBA8);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = image.Pixel(x, y);
      pixel[0] = std::uint8_t(x * 6), pixel[1] = std::uint8_t(y * 8), pixel[2] = 90, pixel[3] = 255;
    }
  image.SetColorSpace(QV::Foundation::CColorSpaceName::SRGB);
  return image;
}

// A camera's own sRGB profile: the same colours as ours, told apart by its description ("cRGB").
std::vector<std::uint8_t> cameraProfile() {
  std::vector<std::uint8_t> profile = ColorProfile::profileForColorSpace(QV::Foundation::CColorSpaceName::SRGB);
  const std::uint8_t description[] = {0, 's', 0, 'R', 0, 'G', 0, 'B'};
  const auto at = std::search(profile.begin(), profile.end(), std::begin(description), std::end(description));
  if (at != profile.end()) at[1] = 'c';
  return profile;
}

}  // namespace picture_exporter_tests

namespace {

using namespace picture_exporter_tests;

class CameraPhotoExportTest : public PictureExporterTest {
protected:
  void SetUp() override {
    PictureExporterTest::SetUp();
    if (HasFatalFailure()) return;
    if (media_testing::exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed (scripts/install-deps)";
  }

  // A camera photo with full metadata, its colour profile and an embedded thumbnail, opened as the user opens
  // a photo; false when it could not be made.
  bool openCameraPhoto() {
    ImageEncoder::Options options;
    options.iccProfile = cameraProfile();
    const QString photo = m_folder.filePath("IMG_0042.jpg");
    const QString thumbnail = m_folder.filePath("thumbnail.jpg");
    if (ImageEncoder::writeFile(gradient(40, 30), photo.toStdString(), ImageFileFormat::JPEG, options).empty() ||
        ImageEncoder::writeFile(gradient(8, 6), thumbnail.toStdString(), ImageFileFormat::JPEG, {}).empty())
      return false;
    const bool written = exiftoolWrite(
        photo, {"-EXIF:Make=Harbour Optics", "-EXIF:Model=HX-2", "-EXIF:DateTimeOriginal=2024:03:09 14:05:07",
                "-EXIF:Artist=Ana Lopes", "-EXIF:Copyright=(c) 2024 Ana Lopes", "-EXIF:Software=HX-2 firmware 1.1",
                "-EXIF:Orientation#=6", "-EXIF:GPSLatitude=33.9", "-EXIF:GPSLatitudeRef=S", "-EXIF:GPSLongitude=18.4",
                "-EXIF:GPSLongitudeRef=E", "-EXIF:GPSMapDatum=WGS-84", "-XMP-dc:Subject=harbour",
                "-XMP-dc:Subject=boats", "-XMP-dc:Creator=Ana Lopes", "-XMP-xmp:Rating=4",
                "-XMP-exif:GPSLatitude=33.9 S", "-XMP-exif:GPSLongitude=18.4 E", "-IPTC:By-line=Ana Lopes",
                "-IPTC:City=Cape Town", "-IPTC:Keywords=harbour", "-ThumbnailImage<=" + thumbnail});
    QFile::remove(thumbnail);
    if (!written) return false;
    const OpenedPicture opened = PictureFileOpener::readPicture(photo);
    if (!opened.ok()) return false;
    m_screen.clearAndSetFullSizeImage(opened.image, opened.name, opened.image->metadata(), {});
    tk::MainQueue::drain();
    return true;
  }
};

// The photo's own metadata comes through to the export: EXIF, IPTC and XMP, upright, with the painting's
// size, no thumbnail, the photo's own colour profile, the location only while geotagging is on, and the
// application's entries; opaque paintings have no alpha channel.
TEST_F(CameraPhotoExportTest, ThePhotosMetadataComesThroughIntoEveryFormat) {
  ASSERT_TRUE(openCameraPhoto());
  const struct {
    PictureExporter::Format format;
    const char* name;
    bool geotagging;
  } cases[] = {
      {PictureExporter::Format::JPEG, "Out.jpg", true},
      {PictureExporter::Format::PNG, "Out.png", true},
      {PictureExporter::Format::TIFF, "Out.tiff", true},
      {PictureExporter::Format::JPEG, "Private.jpg", false},
      {PictureExporter::Format::TIFF, "Private.tiff", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PigmoraAppSettings::sharedInstance().setUseGeotagging(c.geotagging);
    const QString path = m_folder.filePath(c.name);
    const Result result = exportAndWait(c.format, path);
    ASSERT_TRUE(result.ok) << result.error;
    const QJsonObject tags = media_testing::exiftoolTags(path);
    ASSERT_FALSE(tags.isEmpty());
    SCOPED_TRACE(QJsonDocument(tags).toJson().toStdString());
    EXPECT_TRUE(tags.value("ExifTool:Warning").isUndefined()) << "a clean file";
    EXPECT_EQ(tags.value("EXIF:Make").toString(), "Harbour Optics");
    EXPECT_EQ(tags.value("EXIF:Model").toString(), "HX-2");
    EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), "2024:03:09 14:05:07");
    EXPECT_EQ(tags.value("EXIF:Artist").toString(), "Ana Lopes");
    EXPECT_EQ(tags.value("EXIF:Copyright").toString(), "(c) 2024 Ana Lopes");
    EXPECT_TRUE(tags.value("EXIF:Software").toString().startsWith("Dabwork"));
    EXPECT_FALSE(tags.value("EXIF:CreateDate").toString().isEmpty()) << "the digitised date";
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1) << "the painting is upright";
    // The photo is stored 40 × 30 and turned a quarter: the painting is 30 × 40, and says so.
    EXPECT_EQ(tags.value("Composite:ImageSize").toString(), "30 40");
    EXPECT_EQ(tags.value("EXIF:ExifImageWidth").toInt(), 30);
    EXPECT_EQ(tags.value("EXIF:ExifImageHeight").toInt(), 40);
    EXPECT_FALSE(tags.contains("EXIF:ThumbnailImage") || tags.contains("EXIF:ThumbnailOffset")) << "no thumbnail";
    EXPECT_EQ(media_testing::listOf(tags.value("XMP:Subject")), (QStringList{"harbour", "boats", "Dabwork"}));
    EXPECT_EQ(media_testing::listOf(tags.value("IPTC:Keywords")), (QStringList{"harbour", "boats", "Dabwork"}));
    EXPECT_EQ(media_testing::listOf(tags.value("XMP:Creator")), QStringList{"Ana Lopes"});
    EXPECT_EQ(tags.value("XMP:Rating").toInt(), 4);
    EXPECT_EQ(tags.value("IPTC:By-line").toString(), "Ana Lopes");
    EXPECT_EQ(tags.value("IPTC:City").toString(), "Cape Town");
    EXPECT_EQ(tags.value("ICC_Profile:ProfileDescription").toString(), "cRGB") << "the photo's own profile";
    if (c.geotagging) {
      EXPECT_NEAR(tags.value("Composite:GPSLatitude").toDouble(), -33.9, 1e-5);
      EXPECT_NEAR(tags.value("Composite:GPSLongitude").toDouble(), 18.4, 1e-5);
      EXPECT_EQ(tags.value("EXIF:GPSMapDatum").toString(), "WGS-84");
      EXPECT_TRUE(tags.contains("XMP:GPSLatitude"));
    } else {
      for (const char* tag : {"EXIF:GPSLatitude", "EXIF:GPSMapDatum", "XMP:GPSLatitude", "Composite:GPSLatitude"})
        EXPECT_FALSE(tags.contains(tag)) << tag;
    }
    if (c.format == PictureExporter::Format::PNG) {
      EXPECT_EQ(tags.value("PNG:ColorType").toInt(), 2) << "RGB, no alpha";
    }
    if (c.format == PictureExporter::Format::TIFF) {
      EXPECT_EQ(tags.value("EXIF:SamplesPerPixel").toInt(), 3) << "no alpha";
    }
  }
}

// A picture whose pixels are converted on the way out (Display P3 is exported as sRGB, which every viewer
// shows right) carries the profile they were converted to, not the photo's.
TEST_F(PictureExporterTest, APictureConvertedOnTheWayOutCarriesTheProfileItWasConvertedTo) {
  if (media_testing::exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  QV::Foundation::CImage wide = gradient(20, 10);
  wide.SetColorSpace(QV::Foundation::CColorSpaceName::DisplayP3);
  const QString photo = m_folder.filePath("wide.png");
  ASSERT_FALSE(ImageEncoder::writeFile(wide, photo.toStdString(), ImageFileFormat::PNG, {}).empty());
  const OpenedPicture opened = PictureFileOpener::readPicture(photo);
  ASSERT_TRUE(opened.ok());
  EXPECT_FALSE(ImageMetadata(opened.image->metadata()).colorProfile().empty()) << "the photo's profile is kept";
  m_screen.clearAndSetFullSizeImage(opened.image, opened.name, opened.image->metadata(), {});
  tk::MainQueue::drain();
  const QString path = m_folder.filePath("Out.jpg");
  ASSERT_TRUE(exportAndWait(PictureExporter::Format::JPEG, path).ok);
  EXPECT_EQ(media_testing::exiftoolTags(path).value("ICC_Profile:ProfileDescription").toString(), "sRGB");
}

// A painting Dabwork exported is known for one of its own when it is opened again (the editing screen then
// asks what to do with it); a camera photo is not.
TEST_F(CameraPhotoExportTest, AnExportOpenedAgainIsKnownForOurOwn) {
  ASSERT_TRUE(openCameraPhoto());
  EXPECT_FALSE(ImageMetadata(m_screen.imageMetadata()).hasSoftwareMetadata(ImageMetadata::kProductKeyword));
  for (const auto& [format, name] : {std::pair{PictureExporter::Format::JPEG, "Again.jpg"},
                                     std::pair{PictureExporter::Format::PNG, "Again.png"},
                                     std::pair{PictureExporter::Format::TIFF, "Again.tiff"}}) {
    SCOPED_TRACE(name);
    const QString path = m_folder.filePath(name);
    ASSERT_TRUE(exportAndWait(format, path).ok);
    const OpenedPicture opened = PictureFileOpener::readPicture(path);
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(ImageMetadata(opened.image->metadata()).hasSoftwareMetadata(ImageMetadata::kProductKeyword));
  }
}

// A movie's export tells how much of the movie is painted, says when the movie is saved, and keeps the
// source's frame rate.
TEST_F(PictureExporterTest, AMovieExportShowsItsProgressAndSaysWhenItIsDone) {
  const std::string source = m_folder.filePath("clip30.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=30", "-frames:v", "6",
                                           "-c:v", "libx264", "-pix_fmt", "yuv420p", source}));
  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(source);
  ASSERT_NE(movie, nullptr);
  m_screen.clearAndSetFullSizeImage(movie->imageForVideoAsset(), "clip", {}, {});
  tk::MainQueue::drain();

  const QString path = m_folder.filePath("Painted clip.mov");
  Result result;
  m_exporter->exportToPath(PictureExporter::Format::JPEG, path.toStdString(),
                           [&](bool ok, const std::string& error) { result = {true, ok, error}; });
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->message(), "Painting the movie \u201CPainted clip.mov\u201D at full size.");
  // What the editing screen reports while it paints the movie.
  tk::NotificationCenter::defaultCenter().post(EditingNotifications::kMovieProgress, nullptr,
                                               {{EditingNotifications::kProgressKey, 0.42}});
  EXPECT_EQ(m_alerts->current()->message(), "Painting the movie \u201CPainted clip.mov\u201D: 42\u00A0%");
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(30)));
  ASSERT_TRUE(result.ok) << result.error;
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), PictureExporter::kFinishedTitle);
  EXPECT_EQ(m_alerts->current()->message(), "\u201CPainted clip.mov\u201D is saved.");
  EXPECT_EQ(dabwork::testing::Probe(path.toStdString(), "v:0", "r_frame_rate"), "30/1");
  // Progress reported after the end changes nothing.
  tk::NotificationCenter::defaultCenter().post(EditingNotifications::kMovieProgress, nullptr,
                                               {{EditingNotifications::kProgressKey, 0.9}});
  EXPECT_EQ(m_alerts->current()->title(), PictureExporter::kFinishedTitle);
}

// A screen whose painted movie is a copy of its source in the private temporary folder, as the painting
// view's is; it counts the paintings it makes.
class PaintedMovieScreen : public StandInEditingScreen {
public:
  std::string paintedPath;
  int paintings = 0;
  // The painted movie is cut to half once it was read, as a full disk or a crash would leave it.
  bool cutsPaintedMovie = false;
  void processedFullSizedImage(std::function<void(tk::ImagePtr)> completion) override {
    ++paintings;
    StandInEditingScreen::processedFullSizedImage([this, completion](tk::ImagePtr image) {
      tk::ImagePtr painted = image ? tk::Image::make(image->pixels()) : nullptr;
      if (painted && !paintedPath.empty()) painted->setAssociatedValue(VideoAsset::open(paintedPath));
      if (cutsPaintedMovie) QFile(QString::fromStdString(paintedPath)).resize(QFileInfo(QString::fromStdString(paintedPath)).size() / 2);
      completion(painted);
    });
  }
};

// The full-size painting is made once for the exports that follow, until the keep is cleared; a painting
// asked for before a clear is delivered but not kept.
TEST_F(PictureExporterTest, TheFullSizePaintingIsMadeOnceUntilTheKeepIsCleared) {
  PaintedMovieScreen screen;
  QImage image(12, 8, QImage::Format_ARGB32);
  image.fill(qRgba(200, 60, 30, 255));
  screen.clearAndSetFullSizeImage(tk::Image::make(image), "Harbour", sourceMetadata(), {});
  tk::MainQueue::drain();
  PictureExporter exporter(screen);
  const auto exportTo = [&](const QString& name) {
    Result result;
    exporter.exportToPath(PictureExporter::Format::PNG, m_folder.filePath(name).toStdString(),
                          [&](bool ok, const std::string& error) { result = {true, ok, error}; });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(20)));
    EXPECT_TRUE(result.ok) << result.error;
  };
  exportTo("one.png");
  exportTo("two.png");
  EXPECT_EQ(screen.paintings, 1);
  EXPECT_TRUE(exporter.hasProcessedFullSizedImage());

  exporter.clearProcessedFullSizedImage();
  EXPECT_FALSE(exporter.hasProcessedFullSizedImage());
  exportTo("three.png");
  EXPECT_EQ(screen.paintings, 2);

  // Two requests while the painting is made share it; a clear meanwhile leaves it unkept.
  exporter.clearProcessedFullSizedImage();
  int delivered = 0;
  exporter.processedFullSizedImage([&](tk::ImagePtr painting) { delivered += painting != nullptr; });
  exporter.processedFullSizedImage([&](tk::ImagePtr painting) { delivered += painting != nullptr; });
  exporter.clearProcessedFullSizedImage();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return delivered == 2; }, std::chrono::seconds(20)));
  EXPECT_EQ(screen.paintings, 3);
  EXPECT_FALSE(exporter.hasProcessedFullSizedImage()) << "painted before the clear, it may be out of date";
}

// The painted movie stays with the kept painting across exports and is removed from the temporary folder
// when the keep is cleared; the source is never touched.
TEST_F(PictureExporterTest, ThePaintedMovieIsKeptWithThePaintingAndGivenUpWhenTheKeepIsCleared) {
  const std::string source = m_folder.filePath("source.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=30", "-frames:v", "4",
                                           "-c:v", "libx264", "-pix_fmt", "yuv420p", source}));
  PaintedMovieScreen screen;
  screen.paintedPath = QV::Foundation::QVFileUtility::uniqueFilename(
      QV::Foundation::QVFileUtility::temporaryPath("PaintedMovie.mov"));
  ASSERT_FALSE(screen.paintedPath.empty());
  ASSERT_TRUE(QFile::remove(QString::fromStdString(screen.paintedPath)));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(source), QString::fromStdString(screen.paintedPath)));
  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(source);
  ASSERT_NE(movie, nullptr);
  screen.clearAndSetFullSizeImage(movie->imageForVideoAsset(), "source", {}, {});
  tk::MainQueue::drain();
  auto exporter = std::make_unique<PictureExporter>(screen);
  const auto exportTo = [&](const QString& path) {
    Result result;
    exporter->exportToPath(PictureExporter::Format::JPEG, path.toStdString(),
                           [&](bool ok, const std::string& error) { result = {true, ok, error}; });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(30)));
    EXPECT_TRUE(result.ok) << result.error;
  };
  const QString painted = QString::fromStdString(screen.paintedPath);
  exportTo(m_folder.filePath("Painted.mov"));
  exportTo(m_folder.filePath("Again.mov"));
  EXPECT_EQ(screen.paintings, 1);
  EXPECT_TRUE(QFile::exists(m_folder.filePath("Again.mov")));
  EXPECT_TRUE(QFile::exists(painted)) << "kept for the next export";
  // Anyone tidying the temporary folder leaves the kept movie alone.
  QV::Foundation::QVFileUtility::checkAndValidateFileNames();
  EXPECT_TRUE(QFile::exists(painted));

  exporter->clearProcessedFullSizedImage();
  EXPECT_FALSE(QFile::exists(painted)) << "given up with the keep";
  EXPECT_TRUE(QFile::exists(QString::fromStdString(source)));

  // A clear while an export copies the kept movie: the export ends whole, then the movie goes.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(source), painted));
  exporter->clearProcessedFullSizedImage();
  exportTo(m_folder.filePath("Third.mov"));
  ASSERT_TRUE(QFile::exists(painted));
  Result result;
  exporter->exportToPath(PictureExporter::Format::JPEG, m_folder.filePath("Fourth.mov").toStdString(),
                         [&](bool ok, const std::string& error) { result = {true, ok, error}; });
  // Kept: the export has taken the movie to copy in the same turn.
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return exporter->hasProcessedFullSizedImage(); }, std::chrono::seconds(30)));
  exporter->clearProcessedFullSizedImage();
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(30)));
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(QFile::exists(m_folder.filePath("Fourth.mov")));
  EXPECT_FALSE(QFile::exists(painted)) << "given up once the export that copied it had ended";

  // The exporter's end gives up what it keeps.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(source), painted));
  exporter->clearProcessedFullSizedImage();
  exportTo(m_folder.filePath("Fifth.mov"));
  ASSERT_TRUE(QFile::exists(painted));
  exporter.reset();
  EXPECT_FALSE(QFile::exists(painted));
}

// The modes of the export tests: an export written over a file keeps that file's mode whatever the umask;
// a new one gets the mode other programs give new files (0666 less the umask).
struct ModeRow {
  const char* name;
  int existing;  // the mode of the file exported over; -1: none
  mode_t umask;
  mode_t expected;
};
constexpr ModeRow kModeRows[] = {
    {"existing 0600", 0600, 022, 0600},
    {"existing 0640", 0640, 022, 0640},
    {"existing 0644 under umask 077", 0644, 077, 0644},
    {"new under umask 022", -1, 022, 0644},
    {"new under umask 027", -1, 027, 0640},
    {"new under umask 077", -1, 077, 0600},
};

TEST_F(PictureExporterTest, AnExportKeepsTheModeOfTheFileItReplacesAndANewOneTakesTheUmask) {
  showPicture();
  int n = 0;
  for (const ModeRow& row : kModeRows) {
    SCOPED_TRACE(row.name);
    const QString path = m_folder.filePath(QString("Mode%1.jpg").arg(n++));
    if (row.existing >= 0) {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("older");
      old.close();
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(row.existing)), 0);
    }
    Result result;
    {
      const testsupport::ScopedUmask mask(row.umask);
      result = exportAndWait(PictureExporter::Format::JPEG, path);
    }
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ImageDecoder::decodeFile(path.toStdString()).format, ImageFileFormat::JPEG);
    EXPECT_EQ(testsupport::ModeOf(QFile::encodeName(path).toStdString()), row.expected) << std::oct << testsupport::ModeOf(QFile::encodeName(path).toStdString());
  }
  EXPECT_EQ(folderEntries().filter(".part").size(), 0);
}

// The same for a movie export (the painted movie copied over the new file beside the target).
TEST_F(PictureExporterTest, AMovieExportKeepsTheModeOfTheFileItReplacesAndANewOneTakesTheUmask) {
  const std::string source = m_folder.filePath("source.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=30", "-frames:v", "4",
                                           "-c:v", "libx264", "-pix_fmt", "yuv420p", source}));
  PaintedMovieScreen screen;
  screen.paintedPath = source;
  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(source);
  ASSERT_NE(movie, nullptr);
  screen.clearAndSetFullSizeImage(movie->imageForVideoAsset(), "source", {}, {});
  tk::MainQueue::drain();
  PictureExporter exporter(screen);
  int n = 0;
  for (const ModeRow& row : kModeRows) {
    SCOPED_TRACE(row.name);
    const QString path = m_folder.filePath(QString("Mode%1.mov").arg(n++));
    if (row.existing >= 0) {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("older");
      old.close();
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(row.existing)), 0);
    }
    Result result;
    {
      const testsupport::ScopedUmask mask(row.umask);
      exporter.exportToPath(PictureExporter::Format::JPEG, path.toStdString(),
                            [&](bool ok, const std::string& error) { result = {true, ok, error}; });
      EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(30)));
    }
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_NE(VideoAsset::open(path.toStdString()), nullptr);
    EXPECT_EQ(testsupport::ModeOf(QFile::encodeName(path).toStdString()), row.expected) << std::oct << testsupport::ModeOf(QFile::encodeName(path).toStdString());
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(source))) << "the source is never given up";
  EXPECT_EQ(folderEntries().filter(".part").size(), 0);
}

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

// A write that fails half-way (the file-size cap, as a full disk would) says so and leaves the previous
// file whole, with no part of the new one beside it.
TEST_F(PictureExporterTest, AWriteThatFailsLeavesThePreviousFileWhole) {
  showPicture();
  for (const auto& [format, name] : {std::pair{PictureExporter::Format::JPEG, QString("Kept.jpg")},
                                     std::pair{PictureExporter::Format::PNG, QString("Kept.png")},
                                     std::pair{PictureExporter::Format::TIFF, QString("Kept.tiff")}}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = m_folder.filePath(name);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    Result result;
    {
      const QV::Testing::FileSizeLimit limit(64);
      ASSERT_TRUE(limit.active());
      result = exportAndWait(format, path);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot write"), std::string::npos) << result.error;
    ASSERT_NE(m_alerts->current(), nullptr);
    EXPECT_EQ(m_alerts->current()->title(), PictureExporter::kFailedTitle);
    ASSERT_TRUE(m_alerts->tap("OK"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous"));
    old.close();
  }
  EXPECT_EQ(folderEntries(), (QStringList{"Kept.jpg", "Kept.png", "Kept.tiff"}));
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
  // The refusal says why.
  ASSERT_FALSE(m_alerts->presented().empty());
  EXPECT_EQ(m_alerts->presented().back()->title(), PictureExporter::kFailedTitle);
  EXPECT_NE(m_alerts->presented().back()->message().find(PictureExporter::kAnotherExportRunning), std::string::npos);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return first.finished; }, std::chrono::seconds(20)));
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(folderEntries(), QStringList{"A.png"});
}

// A movie export that fails says why as the user reads it: the file named once, then one line without the
// files' paths or the libraries' words.
TEST_F(PictureExporterTest, AMovieExportThatFailsSaysWhyInPlainWords) {
  const std::string source = m_folder.filePath("clip.mov").toStdString();
  ASSERT_TRUE(dabwork::testing::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=30", "-frames:v", "4",
                                           "-c:v", "libx264", "-pix_fmt", "yuv420p", source}));
  const std::shared_ptr<VideoAsset> movie = VideoAsset::open(source);
  ASSERT_NE(movie, nullptr);
  PaintedMovieScreen screen;
  screen.paintedPath = m_folder.filePath("painted.mov").toStdString();
  ASSERT_TRUE(QFile::copy(QString::fromStdString(source), QString::fromStdString(screen.paintedPath)));
  screen.cutsPaintedMovie = true;
  screen.clearAndSetFullSizeImage(movie->imageForVideoAsset(), "clip", {}, {});
  tk::MainQueue::drain();
  PictureExporter exporter(screen);
  Result result;
  exporter.exportToPath(PictureExporter::Format::JPEG, m_folder.filePath("Painted clip.mov").toStdString(),
                        [&](bool ok, const std::string& error) { result = {true, ok, error}; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return result.finished; }, std::chrono::seconds(30)));
  EXPECT_FALSE(result.ok);
  tk::MainQueue::drain();
  ASSERT_NE(m_alerts->current(), nullptr);
  EXPECT_EQ(m_alerts->current()->title(), PictureExporter::kFailedTitle);
  const std::string message = m_alerts->current()->message();
  const std::string said = "\u201CPainted clip.mov\u201D could not be exported.\n";
  ASSERT_EQ(message.rfind(said, 0), 0u) << message;
  const std::string reason = message.substr(said.size());
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  EXPECT_EQ(reason.find('/'), std::string::npos) << "names a path: " << reason;
  EXPECT_EQ(reason.find('('), std::string::npos) << "carries a library's words: " << reason;
  EXPECT_EQ(reason.find("Invalid data"), std::string::npos) << "carries a library's words: " << reason;
  EXPECT_EQ(reason.find("VideoAssetMetadata"), std::string::npos) << reason;
  EXPECT_EQ(reason.back(), '.') << reason;
  EXPECT_FALSE(QFile::exists(m_folder.filePath("Painted clip.mov")));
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
