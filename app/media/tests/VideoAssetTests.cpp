#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "app/media/VideoAsset.h"
#include "app/media/VideoFileReader.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "foundation/CLog.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CLogCapture;
using namespace dabwork::testing;

namespace {

class VideoAssetTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    m_settings = dabwork::testing::FakeAppSettingsReader::install();
    ASSERT_TRUE(m_folder.isValid());
  }
  void TearDown() override {
    AppSettingsReader::install(nullptr);
    ToolkitTest::TearDown();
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

  QTemporaryDir m_folder;
  std::shared_ptr<dabwork::testing::FakeAppSettingsReader> m_settings;
};

// Whether the picture's pixel at (x, y) is near the quadrant colour (the movie is compressed).
::testing::AssertionResult QuadrantAt(const QImage& image, int x, int y, int quadrant) {
  const QuadrantColor& c = kQuadrantColors[quadrant];
  return tk::testing::colorNear(image.pixelColor(x, y), QColor(c.red, c.green, c.blue), 48);
}

TEST_F(VideoAssetTest, OpensAMovieAndReadsItsFacts) {
  std::string error;
  const auto asset = VideoAsset::open(movie("plain.mov"), &error);
  ASSERT_TRUE(asset) << error;
  EXPECT_TRUE(error.empty());
  ASSERT_EQ(asset->videoTracks().size(), 1u);
  const auto track = asset->firstVideoTrack();
  EXPECT_EQ(track->naturalSize(), tk::Size(32, 16));
  EXPECT_EQ(track->preferredTransform(), CAffineTransform::Identity());
  EXPECT_EQ(track->pixelVideoDimensions(), tk::Size(32, 16));
  EXPECT_EQ(asset->normalizedVideoDimensions(), tk::Size(32, 16));
  EXPECT_NEAR(asset->frameRate(), 10.0, 0.5);
  EXPECT_NEAR(asset->duration(), 0.5, 0.15);
  EXPECT_FALSE(asset->hasAudio());
  EXPECT_EQ(asset->assetIdentifier(), asset.get());
  EXPECT_NE(asset->assetIdentifier(), VideoAsset::open(asset->path())->assetIdentifier());
}

TEST_F(VideoAssetTest, PortraitMovieReportsTurnedSizeEncodedPixelsAndUprightTranslation) {
  const CAffineTransform clockwise{0, 1, -1, 0, 0, 0};
  const auto asset = VideoAsset::open(movie("portrait.mov", &clockwise));
  ASSERT_TRUE(asset);
  const auto track = asset->firstVideoTrack();
  EXPECT_EQ(track->preferredTransform(), clockwise);
  EXPECT_EQ(asset->normalizedVideoDimensions(), tk::Size(16, 32));
  EXPECT_EQ(track->pixelVideoDimensions(), tk::Size(32, 16));
  EXPECT_EQ(track->preferredTransformWithoutTranslation(), (CAffineTransform{0, 1, -1, 0, 16, 0}));
}

struct FirstFrameCase {
  const char* name;
  CAffineTransform transform;
};

// The first frame comes out upright for each of the eight turns and mirrors: every quadrant's centre
// lands where the upright transform puts it.
TEST_F(VideoAssetTest, FirstFramePictureIsTurnedUprightAndCarriesTheAsset) {
  const FirstFrameCase cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}},        {"flipped", {1, 0, 0, -1, 0, 0}},
      {"mirrored", {-1, 0, 0, 1, 0, 0}},       {"half turn", {-1, 0, 0, -1, 0, 0}},
      {"counter-clockwise", {0, -1, 1, 0, 0, 0}}, {"clockwise", {0, 1, -1, 0, 0, 0}},
      {"diagonal", {0, 1, 1, 0, 0, 0}},        {"other diagonal", {0, -1, -1, 0, 0, 0}},
  };
  int index = 0;
  for (const FirstFrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto asset = VideoAsset::open(movie("turned" + std::to_string(index++) + ".mov", &c.transform));
    ASSERT_TRUE(asset);
    const tk::ImagePtr image = asset->imageForVideoAsset();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), asset->normalizedVideoDimensions());
    EXPECT_EQ(image->orientation(), tk::ImageOrientation::Up);
    EXPECT_TRUE(VideoAsset::hasAssociatedVideoAsset(*image));
    EXPECT_EQ(VideoAsset::associatedVideoAsset(*image), asset);

    const CAffineTransform u = asset->firstVideoTrack()->preferredTransformWithoutTranslation();
    const std::pair<double, double> centres[4] = {{8, 4}, {24, 4}, {8, 12}, {24, 12}};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      const auto [x, y] = centres[quadrant];
      // The centre of the stored pixel (x, y) and where it is shown.
      const double cx = x + 0.5, cy = y + 0.5;
      const int shownX = int(std::floor(u.a * cx + u.c * cy + u.tx));
      const int shownY = int(std::floor(u.b * cx + u.d * cy + u.ty));
      EXPECT_TRUE(QuadrantAt(image->pixels(), shownX, shownY, quadrant)) << "quadrant " << quadrant;
    }
  }
}

TEST_F(VideoAssetTest, OtherObjectsCarryNoAsset) {
  const tk::ImagePtr picture = tk::Image::make(QImage(4, 4, QImage::Format_RGBA8888));
  EXPECT_FALSE(VideoAsset::hasAssociatedVideoAsset(*picture));
  picture->setAssociatedValue(std::string("not a movie"));
  EXPECT_FALSE(VideoAsset::hasAssociatedVideoAsset(*picture));
  EXPECT_EQ(VideoAsset::associatedVideoAsset(*picture), nullptr);
}

TEST_F(VideoAssetTest, SubtypesAndTheNativeRateSettingDecideTheFramerates) {
  const auto asset = VideoAsset::open(movie("library.mov"));
  ASSERT_TRUE(asset);
  // Not from the photo library: nothing attached.
  EXPECT_FALSE(asset->isTimelapse());
  EXPECT_EQ(asset->mediaSubtypes(), 0u);
  EXPECT_EQ(asset->preferredAudioTimePitchAlgorithm(), AudioTimePitchAlgorithm::Varispeed);
  EXPECT_EQ(asset->defaultPreviewFramerate(), 15.0);
  EXPECT_NEAR(asset->defaultOutputFramerate(), 10.0, 0.5) << "a painted movie keeps the source's rate";

  asset->setMediaSubtypes(VideoTrack::kMediaSubtypeTimelapse);
  EXPECT_EQ(asset->firstVideoTrack()->mediaSubtypes(), VideoTrack::kMediaSubtypeTimelapse);
  EXPECT_TRUE(asset->isTimelapse());
  EXPECT_FALSE(asset->isHighFramerate());
  EXPECT_EQ(asset->preferredAudioTimePitchAlgorithm(), AudioTimePitchAlgorithm::Spectral);
  EXPECT_EQ(asset->defaultPreviewFramerate(), 30.0);
  EXPECT_NEAR(asset->defaultOutputFramerate(), 10.0, 0.5);

  m_settings->nativeVideoFramerate = true;
  EXPECT_NEAR(asset->defaultPreviewFramerate(), 10.0, 0.5);
  EXPECT_NEAR(asset->defaultOutputFramerate(), 10.0, 0.5);
  // The track itself never consults the setting.
  EXPECT_EQ(asset->firstVideoTrack()->defaultPreviewFramerate(), 30.0);

  asset->setMediaSubtypes(VideoTrack::kMediaSubtypeHighFrameRate);
  EXPECT_TRUE(asset->isHighFramerate());
  EXPECT_EQ(asset->preferredAudioTimePitchAlgorithm(), AudioTimePitchAlgorithm::Varispeed);
}

TEST_F(VideoAssetTest, MovieWithoutVideoTrackGivesTheDefaults) {
  const std::string file = path("sound.m4a");
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", "-c:a", "aac", file}));
  const auto asset = VideoAsset::open(file);
  ASSERT_TRUE(asset);
  EXPECT_TRUE(asset->hasAudio());
  EXPECT_EQ(asset->firstVideoTrack(), nullptr);
  EXPECT_EQ(asset->normalizedVideoDimensions(), tk::Size());
  EXPECT_EQ(asset->mediaSubtypes(), 0u);
  asset->setMediaSubtypes(VideoTrack::kMediaSubtypeTimelapse);
  EXPECT_FALSE(asset->isTimelapse());
  EXPECT_FALSE(asset->isHighFramerate());
  EXPECT_EQ(asset->preferredAudioTimePitchAlgorithm(), AudioTimePitchAlgorithm::None);
  EXPECT_EQ(asset->frameRate(), 0.0);
  CLogCapture log;
  EXPECT_EQ(asset->imageForVideoAsset(), nullptr);
  EXPECT_EQ(log.Count("no video track"), 1);
}

TEST_F(VideoAssetTest, OtherContainersOpenToo) {
  const std::string file = path("clip.mkv");
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x16:rate=10", "-frames:v", "3", "-c:v", "ffv1", file}));
  const auto asset = VideoAsset::open(file);
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->normalizedVideoDimensions(), tk::Size(32, 16));
  const tk::ImagePtr image = asset->imageForVideoAsset();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), tk::Size(32, 16));
}

struct BadFileCase {
  const char* name;
  const char* file;
  // From a good movie with its index at the end, one with its index first, and a picture.
  using Bytes = std::vector<std::uint8_t>;
  Bytes (*bytes)(const Bytes& good, const Bytes& indexFirst, const Bytes& png);
  const char* reason;
};

TEST_F(VideoAssetTest, BadFilesAreRefusedWithAClearError) {
  const std::vector<std::uint8_t> good = ReadBytes(movie("good.mov"));
  ASSERT_GT(good.size(), 64u);
  const std::string pngFile = path("picture.png");
  ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(pngFile)));
  const std::vector<std::uint8_t> png = ReadBytes(pngFile);
  const std::string indexFirstFile = path("index-first.mp4");
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x16:rate=10", "-frames:v", "5", "-c:v", "libx264",
                         "-movflags", "+faststart", indexFirstFile}));
  const std::vector<std::uint8_t> indexFirst = ReadBytes(indexFirstFile);
  ASSERT_TRUE(VideoAsset::open(indexFirstFile));

  const BadFileCase cases[] = {
      {"zero bytes", "empty.mov", [](const auto&, const auto&, const auto&) { return std::vector<std::uint8_t>(); },
       "the file is empty"},
      {"truncated, index at the end", "half.mov",
       [](const auto& g, const auto&, const auto&) {
         return std::vector<std::uint8_t>(g.begin(), g.begin() + g.size() / 2);
       },
       "cut short"},
      {"truncated, index first", "half-index-first.mp4",
       [](const auto&, const auto& f, const auto&) {
         return std::vector<std::uint8_t>(f.begin(), f.begin() + f.size() * 3 / 4);
       },
       "the file is cut short"},
      {"noise", "noise.mov",
       [](const auto& g, const auto&, const auto&) {
         std::vector<std::uint8_t> noise(g.size());
         std::uint32_t state = 12345;
         for (auto& b : noise) b = std::uint8_t((state = state * 1103515245u + 12345u) >> 24);
         return noise;
       },
       "not a movie file"},
      {"picture named as a movie", "picture.mov", [](const auto&, const auto&, const auto& p) { return p; },
       "not a movie file"},
      {"text", "notes.mp4",
       [](const auto&, const auto&, const auto&) {
         const std::string text = "These are not the frames you are looking for.\n";
         return std::vector<std::uint8_t>(text.begin(), text.end());
       },
       "not a movie file"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.file);
    ASSERT_TRUE(WriteBytes(file, c.bytes(good, indexFirst, png)));
    CLogCapture log;
    std::string error;
    EXPECT_EQ(VideoAsset::open(file, &error), nullptr);
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(log.Count(c.reason), 1);
    EXPECT_TRUE(VideoFileReader::firstFrame(file).Empty());
  }

  std::string error;
  EXPECT_EQ(VideoAsset::open(path("missing.mov"), &error), nullptr);
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
  EXPECT_EQ(VideoAsset::open(m_folder.path().toStdString(), &error), nullptr);
  EXPECT_NE(error.find("not a file"), std::string::npos) << error;
  // A name the library would take for a network address stays a file name.
  EXPECT_EQ(VideoAsset::open("http://127.0.0.1:9/movie.mov", &error), nullptr);
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

// Every cut of a good movie, and every damaged byte of its first part, is read without a crash: either
// refused with a reason or read in full.
TEST_F(VideoAssetTest, CutAndDamagedMoviesNeverCrashTheReader) {
  const std::vector<std::uint8_t> good = ReadBytes(movie("source.mov"));
  ASSERT_FALSE(good.empty());
  const CLogCapture quiet;
  for (std::size_t size = 0; size < good.size(); size += std::max<std::size_t>(1, good.size() / 97)) {
    std::string error;
    const auto facts = VideoFileReader::readFacts(good.data(), size, &error);
    EXPECT_TRUE(facts || !error.empty()) << size;
    const auto frame = VideoFileReader::firstFrame(good.data(), size, &error);
    EXPECT_TRUE(!frame.Empty() || !error.empty()) << size;
  }
  for (std::size_t at = 0; at < good.size(); at += 7) {
    std::vector<std::uint8_t> damaged = good;
    damaged[at] ^= 0xA5;
    std::string error;
    const auto frame = VideoFileReader::firstFrame(damaged.data(), damaged.size(), &error);
    EXPECT_TRUE(!frame.Empty() || !error.empty()) << at;
  }
}

TEST_F(VideoAssetTest, FramesBeyondThePixelCapAreRefusedBeforeDecoding) {
  const std::string file = movie("capped.mov");
  std::string error;
  // 32 × 16 = 512 pixels: a cap of 511 refuses the movie as a header that asks too much would be.
  EXPECT_FALSE(VideoFileReader::readFacts(file, &error, 511));
  EXPECT_NE(error.find("the frame size 32 x 16 is too large"), std::string::npos) << error;
  EXPECT_TRUE(VideoFileReader::firstFrame(file, &error, 511).Empty());
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_TRUE(VideoFileReader::readFacts(file, &error, 512));
  EXPECT_FALSE(VideoFileReader::firstFrame(file, &error, 512).Empty());
  // A cap above the pictures' pixel cap is taken as that cap.
  EXPECT_TRUE(VideoFileReader::readFacts(file, &error, ~std::uint64_t(0)));
}

TEST_F(VideoAssetTest, BytesInMemoryReadLikeTheFile) {
  const std::string file = movie("memory.mov");
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  const auto fromFile = VideoFileReader::readFacts(file);
  const auto fromMemory = VideoFileReader::readFacts(bytes.data(), bytes.size());
  ASSERT_TRUE(fromFile && fromMemory);
  ASSERT_EQ(fromMemory->videoTracks.size(), 1u);
  EXPECT_EQ(fromMemory->videoTracks[0].naturalWidth, fromFile->videoTracks[0].naturalWidth);
  EXPECT_EQ(fromMemory->videoTracks[0].naturalHeight, fromFile->videoTracks[0].naturalHeight);
  EXPECT_EQ(fromMemory->videoTracks[0].preferredTransform, fromFile->videoTracks[0].preferredTransform);
  EXPECT_EQ(fromMemory->duration, fromFile->duration);
  const auto frame = VideoFileReader::firstFrame(bytes.data(), bytes.size());
  EXPECT_TRUE(frame.SamePixels(VideoFileReader::firstFrame(file)));
  std::string error;
  EXPECT_FALSE(VideoFileReader::readFacts(nullptr, 0, &error));
  EXPECT_NE(error.find("the movie is empty"), std::string::npos) << error;
}

}  // namespace
