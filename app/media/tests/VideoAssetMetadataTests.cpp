#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "app/media/ImageMetadata.h"
#include "app/media/ImageWriter.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetMetadata.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "foundation/CMovieFile.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"
#include "testsupport/FileSizeLimit.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CLogCapture;
using Items = VideoAssetMetadata::Items;
using namespace dabwork::testing;

namespace {

class VideoAssetMetadataTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }

  std::string path(const std::string& name) const {
    return m_folder.filePath(QString::fromStdString(name)).toStdString();
  }

  // A 32 × 16 movie of five quadrant frames.
  std::string movie(const std::string& name, const CAffineTransform* transform = nullptr) {
    const std::string file = path(name);
    EXPECT_TRUE(WriteQuadrantMovie(file, 32, 16, 5, transform));
    return file;
  }

  QStringList files() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir m_folder;
};

// The movie-level tag read straight with the demuxer; nullopt when missing.
std::optional<std::string> Tag(const std::string& file, const char* key) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0) return std::nullopt;
  std::optional<std::string> value;
  if (const AVDictionaryEntry* entry = av_dict_get(context->metadata, key, nullptr, 0)) value = entry->value;
  avformat_close_input(&context);
  return value;
}

QVariantMap Metadata(const std::optional<QString>& software, const QStringList& keywords) {
  ImageMetadata metadata;
  if (software) metadata.setSoftware(*software);
  if (!keywords.isEmpty()) metadata.setKeywords(keywords);
  return metadata.dictionary();
}

TEST(VideoAssetMetadataItems, ItemsMadeFromPictureMetadata) {
  struct Case {
    const char* name;
    QVariantMap metadata;
    std::optional<Items> expected;
  };
  const Case cases[] = {
      {"nothing", QVariantMap{}, std::nullopt},
      {"neither entry", Metadata(std::nullopt, {}), std::nullopt},
      {"software", Metadata(QString("Dabwork 4.2"), {}), Items{{"software", "Dabwork 4.2"}}},
      {"keywords joined", Metadata(std::nullopt, {"Dabwork", "Dabwork Edit"}), Items{{"subject", "Dabwork,Dabwork Edit"}}},
      {"both", Metadata(QString("Dabwork 4.2"), {"Dabwork"}), Items{{"software", "Dabwork 4.2"}, {"subject", "Dabwork"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VideoAssetMetadata::assetMetadataForImageMetadata(c.metadata), c.expected);
  }
}

TEST(VideoAssetMetadataItems, LivePhotoIdentifierReplacesTheFirstOneAndGoesLast) {
  EXPECT_EQ(VideoAssetMetadata::livePhotoIdentifier({{"software", "x"}}), std::nullopt);
  EXPECT_FALSE(VideoAssetMetadata::isLivePhotoVideo({}));
  const Items items = VideoAssetMetadata::metadataWithLivePhotoIdentifier(
      {{"content.identifier", "old"}, {"software", "x"}, {"content.identifier", "older"}}, "new");
  EXPECT_EQ(items, (Items{{"software", "x"}, {"content.identifier", "older"}, {"content.identifier", "new"}}));
  EXPECT_EQ(VideoAssetMetadata::livePhotoIdentifier(items), "older");
  EXPECT_EQ(VideoAssetMetadata::metadataWithLivePhotoIdentifier({}, "A1"), (Items{{"content.identifier", "A1"}}));
}

TEST_F(VideoAssetMetadataTest, CopyCarriesTheItemsAndStillPlays) {
  const std::string source = movie("source.mov");
  const std::string copy = path("copy.mov");
  std::string error;
  ASSERT_TRUE(VideoAssetMetadata::writeAsset(source, copy, Metadata(QString("Dabwork 4.2"), {"Dabwork", "Dabwork Edit"}),
                                             &error))
      << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(Tag(copy, "software"), "Dabwork 4.2");
  EXPECT_EQ(Tag(copy, "subject"), "Dabwork,Dabwork Edit");
  EXPECT_EQ(files(), QStringList({"copy.mov", "source.mov"}));

  const ImageMetadata read(VideoAssetMetadata::imageMetadata(copy));
  EXPECT_EQ(read.softwareMetadata(), QString("Dabwork 4.2"));
  EXPECT_EQ(read.keywords(), QStringList({"Dabwork", "Dabwork Edit"}));

  const auto original = VideoAsset::open(source);
  const auto copied = VideoAsset::open(copy, &error);
  ASSERT_TRUE(original && copied) << error;
  EXPECT_EQ(copied->normalizedVideoDimensions(), tk::Size(32, 16));
  EXPECT_NEAR(copied->duration(), original->duration(), 0.01);
  EXPECT_NEAR(copied->frameRate(), original->frameRate(), 0.01);
  const tk::ImagePtr frame = copied->imageForVideoAsset();
  ASSERT_TRUE(frame);
  const tk::ImagePtr originalFrame = original->imageForVideoAsset();
  ASSERT_TRUE(originalFrame);
  // Not re-encoded: the decoded frame is the same to the byte.
  EXPECT_EQ(frame->pixels(), originalFrame->pixels());
  const QuadrantColor& topLeft = kQuadrantColors[0];
  EXPECT_TRUE(tk::testing::colorNear(frame->pixels().pixelColor(4, 4), QColor(topLeft.red, topLeft.green, topLeft.blue), 48));
}

// A copy that fails half-way (the file-size cap, as a full disk would) leaves the file it was to replace
// whole and nothing beside it.
// A movie whose frames are stored out of order (B-frames) keeps every frame and its length in the copy:
// the last frame, read without a duration, used to fall outside the copy's edit.
TEST_F(VideoAssetMetadataTest, CopyOfAMovieWithReorderedFramesKeepsEveryFrame) {
  // Written as the painted-movie export writes (H.264 with look-ahead): its frames come without durations.
  const std::string source = path("reordered.mov");
  {
    QV::Foundation::CMovieFile movie("VideoAssetMetadataTest");
    ASSERT_TRUE(movie.Open(source, nullptr));
    QV::Foundation::CMovieFile::sVideoSettings video;
    video.sourceWidth = video.width = 64;
    video.sourceHeight = video.height = 32;
    video.frameRate = 10;
    ASSERT_TRUE(movie.AddVideo(video));
    ASSERT_TRUE(movie.Begin());
    std::vector<std::uint8_t> pixels(64 * 32 * 4);
    for (int i = 0; i < 4; ++i) {
      std::fill(pixels.begin(), pixels.end(), std::uint8_t(40 * i));
      ASSERT_TRUE(movie.AppendVideo(pixels.data(), 64 * 4, std::int64_t(i) * 9000));
    }
    ASSERT_TRUE(movie.Finish());
  }
  ASSERT_EQ(Probe(source, "v:0", "nb_read_frames"), "4");
  const std::string copy = path("copy.mov");
  ASSERT_TRUE(VideoAssetMetadata::writeAsset(source, copy, Items{{VideoAssetMetadata::kContentIdentifierKey, "ID"}}));
  EXPECT_EQ(Probe(copy, "v:0", "nb_read_frames"), "4");
  EXPECT_EQ(Probe(copy, "v:0", "duration"), Probe(source, "v:0", "duration"));
}

TEST_F(VideoAssetMetadataTest, ACopyThatFailsLeavesThePreviousFileWhole) {
  const std::string source = movie("source.mov");
  const std::string copy = path("copy.mov");
  {
    QFile previous(QString::fromStdString(copy));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
  }
  ASSERT_GT(QFileInfo(QString::fromStdString(source)).size(), 1024);
  std::string error;
  bool written = true;
  {
    const QV::Testing::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    written = VideoAssetMetadata::writeAsset(source, copy, Items{{"software", "Dabwork 4.2"}}, &error);
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  QFile previous(QString::fromStdString(copy));
  ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
  EXPECT_EQ(previous.readAll(), QByteArray("previous"));
  EXPECT_EQ(files(), QStringList({"copy.mov", "source.mov"}));
}

TEST_F(VideoAssetMetadataTest, CopyKeepsTheDisplayTransformAndTheLivePhotoIdentifier) {
  const CAffineTransform clockwise{0, 1, -1, 0, 0, 0};
  const std::string source = movie("portrait.mov", &clockwise);
  const std::string copy = path("copy.mov");
  const Items items = VideoAssetMetadata::metadataWithLivePhotoIdentifier({{"software", "Dabwork 4.2"}}, "A1B2-C3");
  ASSERT_TRUE(VideoAssetMetadata::writeAsset(source, copy, items));
  const auto asset = VideoAsset::open(copy);
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->firstVideoTrack()->preferredTransform(), clockwise);
  EXPECT_EQ(asset->normalizedVideoDimensions(), tk::Size(16, 32));
  const std::optional<Items> read = VideoAssetMetadata::readItems(copy);
  ASSERT_TRUE(read);
  EXPECT_EQ(VideoAssetMetadata::livePhotoIdentifier(*read), "A1B2-C3");
  EXPECT_EQ(Tag(copy, "software"), "Dabwork 4.2");
}

TEST_F(VideoAssetMetadataTest, CopyWithoutItemsAndIntoTheTemporaryFolder) {
  const std::string source = movie("source.mov");
  const std::string copy = path("plain.mov");
  ASSERT_TRUE(VideoAssetMetadata::writeAsset(source, copy, QVariantMap{}));
  EXPECT_EQ(Tag(copy, "software"), std::nullopt);
  EXPECT_TRUE(VideoAssetMetadata::imageMetadata(copy).isEmpty());

  const std::string temporary = VideoAssetMetadata::writeAssetWithMetadata(source, Metadata(QString("Dabwork 4.2"), {}));
  ASSERT_FALSE(temporary.empty());
  EXPECT_EQ(QFileInfo(QString::fromStdString(temporary)).fileName(), "Dabwork.mov");
  EXPECT_EQ(Tag(temporary, "software"), "Dabwork 4.2");
  // An existing file of that name is replaced.
  ASSERT_EQ(VideoAssetMetadata::writeAssetWithMetadata(source, Metadata(QString("Dabwork 5.0"), {})), temporary);
  EXPECT_EQ(Tag(temporary, "software"), "Dabwork 5.0");
  std::remove(temporary.c_str());
}

TEST_F(VideoAssetMetadataTest, BadSourcesAreRefusedAndLeaveNothing) {
  const std::vector<std::uint8_t> good = ReadBytes(movie("good.mov"));
  ASSERT_GT(good.size(), 100u);
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> bytes;  // nullopt: no file
  };
  std::vector<std::uint8_t> noise(4096);
  std::uint32_t state = 7;
  for (auto& b : noise) b = std::uint8_t((state = state * 1103515245u + 12345u) >> 24);
  const std::string text = "Not a movie at all.\n";
  const Case cases[] = {
      {"missing", std::nullopt},
      {"zero bytes", std::vector<std::uint8_t>{}},
      {"noise", noise},
      {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 3))},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = path("bad" + std::to_string(index) + ".mov");
    if (c.bytes) {
      ASSERT_TRUE(WriteBytes(source, *c.bytes));
    }
    const std::string target = path("target" + std::to_string(index++) + ".mov");
    const QStringList before = files();
    CLogCapture log;
    std::string error;
    EXPECT_FALSE(VideoAssetMetadata::writeAsset(source, target, Metadata(QString("Dabwork 4.2"), {}), &error));
    EXPECT_NE(error.find(source), std::string::npos) << error;
    EXPECT_EQ(log.Count("VideoAssetMetadata"), 1);
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(VideoAssetMetadata::imageMetadata(source).isEmpty());
  }
}

TEST_F(VideoAssetMetadataTest, FailedCopyLeavesAnExistingTargetAlone) {
  const std::string target = path("kept.mov");
  ASSERT_TRUE(WriteBytes(target, {1, 2, 3}));
  ASSERT_TRUE(WriteBytes(path("bad.mov"), {9, 9, 9, 9}));
  const CLogCapture quiet;
  EXPECT_FALSE(VideoAssetMetadata::writeAsset(path("bad.mov"), target, QVariantMap{}));
  EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
  // No folder for the temporary file.
  std::string error;
  EXPECT_FALSE(VideoAssetMetadata::writeAsset(movie("good.mov"), path("missing/copy.mov"), QVariantMap{}, &error));
  EXPECT_NE(error.find("temporary file"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST_F(VideoAssetMetadataTest, WritingAMoviesPictureWritesTheMovie) {
  const auto asset = VideoAsset::open(movie("source.mov"));
  ASSERT_TRUE(asset);
  const tk::ImagePtr picture = asset->imageForVideoAsset();
  ASSERT_TRUE(picture);
  std::string error;
  const std::string written = ImageWriter::writeImage(*picture, m_folder.path().toStdString(), "ignored",
                                                      ImageWriter::kFileTypePNG, Metadata(QString("Dabwork 4.2"), {}),
                                                      &error);
  ASSERT_FALSE(written.empty()) << error;
  EXPECT_EQ(QFileInfo(QString::fromStdString(written)).fileName(), "Dabwork.mov");
  EXPECT_EQ(Tag(written, "software"), "Dabwork 4.2");
  EXPECT_TRUE(VideoAsset::open(written));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("ignored.png"))));
  std::remove(written.c_str());
}

}  // namespace
