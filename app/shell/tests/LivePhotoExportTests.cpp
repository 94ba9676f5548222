// Exporting a Live Photo picture on the stand-in editing screen: the painted still first, then, once its
// save dialog has closed (saved or cancelled), the movie offered under the name with "Video" appended; the
// two files share one new identifier that exiftool and ffprobe read back; a movie that cannot be painted
// leaves no file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <chrono>
#include <string>

#include "app/media/ImageMetadata.h"
#include "app/media/ImageMetadataIO.h"
#include "app/media/ImageWriter.h"
#include "app/media/LivePhoto.h"
#include "app/media/LivePhotoContext.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/media/tests/Exiftool.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/shell/PictureExporter.h"
#include "app/shell/StandInEditingScreen.h"
#include "app/shell/tests/ShellTest.h"
#include "platform/toolkit/services/MainQueue.h"

namespace live_photo_export_testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kCameraIdentifier = "5D1E0C2B-CAMERA";

// A screen whose movie painting fails, as when the painting view has gone.
class NoMoviesScreen : public StandInEditingScreen {
public:
  void paintMovie(const std::shared_ptr<VideoAsset>&, PaintedMovieCompletion completion) override {
    tk::MainQueue::async([completion] { completion(nullptr, false); });
  }
};

// The movie-level content identifier as ffprobe reads it.
std::string probedIdentifier(const std::string& movie) {
  return dabwork::testing::ProbeFormatTag(movie, VideoAssetMetadata::kContentIdentifierKey);
}

class LivePhotoExportTest : public dabwork::testing::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    recordFileDialogs();
  }

  std::string path(const char* name) const { return m_folder.filePath(name).toStdString(); }

  // Shows the still of a camera's pair (carrying its Live Photo) on the screen.
  void showLivePhoto(StandInEditingScreen& screen) {
    QImage pixels(48, 32, QImage::Format_ARGB32);
    pixels.fill(qRgba(30, 90, 200, 255));
    ImageMetadata metadata;
    metadata.setLivePhotoIdentifier(kCameraIdentifier);
    const std::string still = path("IMG_0007.jpg"), plain = path("plain.mov"), movie = path("IMG_0007.mov");
    ASSERT_TRUE(ImageWriter::writeJpegRepresentation(*tk::Image::make(pixels), 0.9, metadata.dictionary(), still));
    ASSERT_TRUE(dabwork::testing::WriteQuadrantMovie(plain, 64, 32, 3));
    ASSERT_TRUE(VideoAssetMetadata::writeAsset(
        plain, movie, VideoAssetMetadata::Items{{VideoAssetMetadata::kContentIdentifierKey, kCameraIdentifier}}));
    const tk::ImagePtr picture = tk::Image::make(pixels);
    picture->setAssociatedValue(LivePhoto::make(still, movie, kCameraIdentifier));
    screen.clearAndSetFullSizeImage(picture, "IMG_0007", metadata.dictionary(), {});
    tk::MainQueue::drain();
  }

  struct Outcome {
    bool finished = false;
    bool ok = false;
    std::string error;
  };

  StandInEditingScreen m_screen;
};

TEST_F(LivePhotoExportTest, TheStillAndThenTheMovieAreExportedWithOneNewIdentifier) {
  showLivePhoto(m_screen);
  if (HasFatalFailure()) return;
  PictureExporter exporter(m_screen);
  ASSERT_NE(exporter.livePhoto(), nullptr);
  Outcome still, movie;
  exporter.exportAs(
      PictureExporter::Format::JPEG, "Harbour", [&](bool ok, const std::string& error) { still = {true, ok, error}; },
      [&](bool ok, const std::string& error) { movie = {true, ok, error}; });
  ASSERT_EQ(m_dialogs->saveRequests().size(), 1u);
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "Harbour.jpg");
  const std::string stillPath = path("Harbour.jpg"), moviePath = path("HarbourVideo.mov");
  ASSERT_TRUE(m_dialogs->answer({stillPath}));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return still.finished; }, 20s));
  ASSERT_TRUE(still.ok) << still.error;
  // The movie is offered only now, once the still is written.
  tk::MainQueue::drain();
  ASSERT_EQ(m_dialogs->saveRequests().size(), 2u);
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "HarbourVideo.mov");
  EXPECT_EQ(m_dialogs->saveRequests().back().types, std::vector<std::string>{"mov"});
  ASSERT_TRUE(m_dialogs->answer({moviePath}));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return movie.finished; }, 30s));
  ASSERT_TRUE(movie.ok) << movie.error;

  const std::optional<QVariantMap> stillMetadata = ImageMetadataIO::readMetadataFromFile(stillPath);
  ASSERT_TRUE(stillMetadata.has_value());
  const std::optional<QString> identifier = ImageMetadata(*stillMetadata).livePhotoIdentifier();
  ASSERT_TRUE(identifier.has_value());
  EXPECT_NE(identifier->toStdString(), kCameraIdentifier);
  EXPECT_EQ(identifier->size(), 36);
  EXPECT_EQ(probedIdentifier(moviePath), identifier->toStdString());
  EXPECT_EQ(dabwork::testing::Probe(moviePath, "v:0", "width,height,nb_read_frames"), "64,32,3");
  if (media_testing::exiftool().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  EXPECT_EQ(media_testing::exiftoolTags(QString::fromStdString(stillPath)).value("XMP:LivePhotoIdentifier").toString(),
            *identifier);
  // The pair reads back as one Live Photo with that identifier.
  const LivePhotoPtr reopened = LivePhotoContext::livePhotoWithPhotoUrl(stillPath, moviePath);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->identifier(), identifier->toStdString());
}

TEST_F(LivePhotoExportTest, TheMovieIsOfferedAlsoWhenTheStillsDialogIsCancelled) {
  showLivePhoto(m_screen);
  if (HasFatalFailure()) return;
  PictureExporter exporter(m_screen);
  Outcome movie;
  exporter.exportAs(PictureExporter::Format::PNG, "Harbour", {},
                    [&](bool ok, const std::string& error) { movie = {true, ok, error}; });
  ASSERT_TRUE(m_dialogs->answer({}));
  tk::MainQueue::drain();
  ASSERT_EQ(m_dialogs->saveRequests().size(), 2u);
  EXPECT_EQ(m_dialogs->saveRequests().back().suggestedName, "HarbourVideo.mov");
  const std::string moviePath = path("HarbourVideo.mov");
  ASSERT_TRUE(m_dialogs->answer({moviePath}));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return movie.finished; }, 30s));
  EXPECT_TRUE(movie.ok) << movie.error;
  EXPECT_EQ(probedIdentifier(moviePath).size(), 36u);
  // Cancelling the movie's dialog too ends it all.
  exporter.exportAs(PictureExporter::Format::PNG, "Harbour");
  ASSERT_TRUE(m_dialogs->answer({}));
  tk::MainQueue::drain();
  ASSERT_TRUE(m_dialogs->answer({}));
  tk::MainQueue::drain();
  EXPECT_EQ(m_dialogs->waiting(), 0u);
  EXPECT_FALSE(exporter.isExporting());
}

TEST_F(LivePhotoExportTest, AMovieThatCannotBePaintedLeavesNoFile) {
  NoMoviesScreen screen;
  showLivePhoto(screen);
  if (HasFatalFailure()) return;
  PictureExporter exporter(screen);
  Outcome movie;
  exporter.exportLivePhotoMovieToPath(exporter.livePhoto(), path("Broken.mov"), "ID",
                                      [&](bool ok, const std::string& error) { movie = {true, ok, error}; });
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return movie.finished; }, 20s));
  EXPECT_FALSE(movie.ok);
  EXPECT_EQ(movie.error, "The movie could not be painted.");
  EXPECT_FALSE(QFile::exists(m_folder.filePath("Broken.mov")));
  const QStringList left = QDir(m_folder.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();
}

TEST_F(LivePhotoExportTest, APictureWithoutALivePhotoIsExportedAlone) {
  QImage pixels(12, 8, QImage::Format_ARGB32);
  pixels.fill(qRgba(200, 60, 30, 255));
  m_screen.clearAndSetFullSizeImage(tk::Image::make(pixels), "Plain", {}, {});
  tk::MainQueue::drain();
  PictureExporter exporter(m_screen);
  EXPECT_EQ(exporter.livePhoto(), nullptr);
  Outcome still;
  exporter.exportAs(PictureExporter::Format::JPEG, "Plain",
                    [&](bool ok, const std::string& error) { still = {true, ok, error}; });
  ASSERT_TRUE(m_dialogs->answer({path("Plain.jpg")}));
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return still.finished; }, 20s));
  EXPECT_TRUE(still.ok) << still.error;
  tk::MainQueue::drain();
  EXPECT_EQ(m_dialogs->saveRequests().size(), 1u);
  const std::optional<QVariantMap> metadata = ImageMetadataIO::readMetadataFromFile(path("Plain.jpg"));
  ASSERT_TRUE(metadata.has_value());
  EXPECT_FALSE(ImageMetadata(*metadata).isLivePhoto());
}

}  // namespace
}  // namespace live_photo_export_testing
