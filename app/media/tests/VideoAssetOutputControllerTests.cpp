// Painting a movie with a fake painting view: which source frames are painted at the output rate, the
// drain of the pipeline after the source, the source's sound and timed metadata passed through, one
// completion on cancel, errors, and the time-left text.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetOutputController.h"
#include "app/media/VideoAssetReader.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using namespace std::chrono_literals;
using QV::Foundation::QVFileUtility;

// A painting view whose pipeline holds `delay` frames: each frame given comes out delay calls later
// (inverted, so that it is not the source), and without pixels the held frames come out one by one.
class FakePaintingView : public VideoAssetPaintingTarget {
public:
  int delay = 2;
  int begins = 0, ends = 0;
  std::vector<std::int64_t> paintedTimes;  // in the source's ticks, in the order given
  std::vector<CMTime> pipeline;
  VideoAssetOutputController* cancelOnFrame = nullptr;
  int cancelAt = -1;

  void beginVideoAssetRecording() override { ++begins; }
  void endVideoAssetRecording() override { ++ends; }
  bool renderForVideoAssetRecording(const VideoAssetRenderRequest& request) override {
    *request.bufferTime = CMTime::Invalid();
    if (request.pixels != nullptr) {
      EXPECT_GT(request.subWidth, 0);
      EXPECT_GT(request.height, 0);
      paintedTimes.push_back(request.pixelsTime.value);
      pipeline.push_back(request.pixelsTime);
      if (cancelOnFrame != nullptr && int(paintedTimes.size()) == cancelAt) cancelOnFrame->cancel();
      if (int(pipeline.size()) <= delay) return false;
    } else if (pipeline.empty()) {
      return false;
    }
    *request.bufferTime = pipeline.front();
    pipeline.erase(pipeline.begin());
    for (int y = 0; y < request.scaledOutputHeight; ++y)
      std::memset(static_cast<std::uint8_t*>(request.buffer) + std::size_t(y) * request.bufferBytesPerRow, 0x80,
                  std::size_t(request.scaledOutputWidth) * 4);
    return true;
  }
};

class VideoAssetOutputControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }
  std::string Path(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }
  // frames frames at 30 a second, 32 × 24.
  std::shared_ptr<VideoAsset> Source(int frames) {
    const std::string path = Path("source30.mov");
    if (!dabwork::testing::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=30", "-frames:v",
                                      std::to_string(frames), "-c:v", "libx264", "-pix_fmt", "yuv420p", path}))
      return nullptr;
    return VideoAsset::open(path);
  }
  // The files in the private temporary folder.
  static std::set<std::string> TemporaryFiles() {
    const std::filesystem::path temporary = std::filesystem::path(QVFileUtility::temporaryPath("x")).parent_path();
    std::set<std::string> names;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, code)) names.insert(entry.path().string());
    return names;
  }
  // Sets the controller up to paint the movie at path with view, as H.264 at the working size.
  static void Prepare(VideoAssetOutputController& controller, FakePaintingView& view, const std::string& path) {
    controller.setGraphicsView(&view);
    controller.setAsset(VideoAsset::open(path));
    controller.exportFormat = "h264";
  }
  VideoAssetOutputResult Run(VideoAssetOutputController& controller, int* calls) {
    VideoAssetOutputResult outcome;
    controller.completionBlock = [&](const VideoAssetOutputResult& result) {
      outcome = result;
      ++*calls;
    };
    controller.start();
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return *calls > 0; }, 60s));
    tk::MainQueue::drain();
    return outcome;
  }

  QTemporaryDir m_folder;
};

// A painted movie keeps the source's 30 frames a second (the preview plays at 15): every source frame is
// painted, and the frames still in the pipeline at the end are drained into the movie.
TEST_F(VideoAssetOutputControllerTest, ThePaintedMovieKeepsTheSourcesRateAndThePipelineDrains) {
  std::shared_ptr<VideoAsset> asset = Source(9);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->defaultPreviewFramerate(), 15.0);
  FakePaintingView view;
  VideoAssetOutputController controller;
  controller.setGraphicsView(&view);
  controller.setAsset(asset);
  controller.scaledOutputSize = tk::Size(32, 24);
  controller.exportFormat = "h264";
  int calls = 0;
  const VideoAssetOutputResult result = Run(controller, &calls);
  ASSERT_TRUE(result.succeeded()) << result.error;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(view.begins, 1);
  EXPECT_EQ(view.ends, 1);
  EXPECT_EQ(controller.outputFramerate(), 30.0);
  // Frames 0 to 8 of the source (its time base is 1/15360 s: 512 ticks a frame).
  EXPECT_EQ(view.paintedTimes, (std::vector<std::int64_t>{0, 512, 1024, 1536, 2048, 2560, 3072, 3584, 4096}));
  // Every painted frame reached the movie, the last two from the drained pipeline, at the source's rate.
  auto reader = VideoAssetReader::open(result.movie->path(), false);
  ASSERT_NE(reader, nullptr);
  VideoAssetReader::Frame frame;
  int frames = 0;
  while (reader->copyNextVideoFrame(frame)) ++frames;
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(dabwork::testing::Probe(result.movie->path(), "v:0", "r_frame_rate"), "30/1");
  EXPECT_DOUBLE_EQ(controller.progress(), 1.0);
  // A source without timed metadata gives a movie without it.
  EXPECT_FALSE(controller.hasMetadataTrack());
  EXPECT_EQ(dabwork::testing::Probe(result.movie->path(), "d", "codec_type"), "");
  std::filesystem::remove(result.movie->path());
}

// The source's sound goes into the painted movie as it is coded, packet for packet, where a QuickTime movie
// holds that coding.
TEST_F(VideoAssetOutputControllerTest, ThePaintedMovieKeepsTheSourcesSoundUnchanged) {
  struct sCase {
    const char* codec;
    const char* probe;
  };
  for (const sCase& c : {sCase{"ac3", "ac3,48000,2"}, sCase{"pcm_s16le", "pcm_s16le,22050,1"}}) {
    SCOPED_TRACE(c.codec);
    const std::string source = Path(std::string("sound-") + c.codec + ".mov");
    const std::string rate = std::string(c.probe).find("22050") != std::string::npos ? "22050" : "48000";
    const std::string channels = std::string(c.probe).back() == '1' ? "1" : "2";
    ASSERT_TRUE(dabwork::testing::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=30:duration=0.3", "-f", "lavfi", "-i",
         "sine=frequency=440:duration=0.3:sample_rate=" + rate, "-map", "0:v", "-map", "1:a", "-c:v", "libx264",
         "-pix_fmt", "yuv420p", "-ac", channels, "-c:a", c.codec, source}));
    FakePaintingView view;
    VideoAssetOutputController controller;
    controller.setGraphicsView(&view);
    controller.setAsset(VideoAsset::open(source));
    ASSERT_NE(controller.asset(), nullptr);
    controller.scaledOutputSize = tk::Size(32, 24);
    controller.exportFormat = "h264";
    int calls = 0;
    const VideoAssetOutputResult result = Run(controller, &calls);
    ASSERT_TRUE(result.succeeded()) << result.error;
    EXPECT_TRUE(controller.hasAudioTrack());
    EXPECT_EQ(dabwork::testing::Probe(source, "a:0", "codec_name,sample_rate,channels"), c.probe);
    EXPECT_EQ(dabwork::testing::Probe(result.movie->path(), "a:0", "codec_name,sample_rate,channels"), c.probe);
    const std::string sourceSound = Path("source.sound"), writtenSound = Path("written.sound");
    ASSERT_TRUE(dabwork::testing::RunFfmpeg({"-i", source, "-map", "0:a:0", "-c", "copy", "-f", "data", sourceSound}));
    ASSERT_TRUE(dabwork::testing::RunFfmpeg(
        {"-i", result.movie->path(), "-map", "0:a:0", "-c", "copy", "-f", "data", writtenSound}));
    EXPECT_EQ(dabwork::testing::ReadBytes(writtenSound), dabwork::testing::ReadBytes(sourceSound));
    std::filesystem::remove(result.movie->path());
  }
}

// The source's timed-metadata track goes into the painted movie unchanged: the same keys, and every sample
// with its items at its own time.
TEST_F(VideoAssetOutputControllerTest, ThePaintedMovieCarriesTheSourcesTimedMetadata) {
  const std::string source = Path("metadata.mov");
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovieWithMetadata(source, 32, 24, 4, dabwork::testing::FocusMetadataSamples(4)));
  FakePaintingView view;
  VideoAssetOutputController controller;
  Prepare(controller, view, source);
  ASSERT_NE(controller.asset(), nullptr);
  int calls = 0;
  const VideoAssetOutputResult result = Run(controller, &calls);
  ASSERT_TRUE(result.succeeded()) << result.error;
  EXPECT_TRUE(controller.hasMetadataTrack());
  EXPECT_EQ(view.paintedTimes.size(), 4u);
  const std::string painted = result.movie->path();
  EXPECT_EQ(dabwork::testing::Probe(painted, "d", "codec_type,codec_tag_string,time_base,start_time,nb_frames"),
            "data,mebx,1/600,0.000000,4");
  auto reader = VideoAssetReader::open(painted, false);
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->readTimedMetadata());
  EXPECT_EQ(reader->metadataKeys().Keys(), dabwork::testing::FocusMetadataKeys());
  EXPECT_EQ(dabwork::testing::DescribeMetadata(dabwork::testing::ReadMetadataSamples(painted)),
            dabwork::testing::DescribeMetadata(dabwork::testing::FocusMetadataSamples(4)));
  std::filesystem::remove(painted);
}

// A key table that cannot be read leaves the track out, and the movie is painted without it; a sample that
// names no key of the table fails the run with the reason and leaves no movie behind.
TEST_F(VideoAssetOutputControllerTest, DamagedTimedMetadataIsLeftOutOrFailsTheRunCleanly) {
  const std::string good = Path("metadata.mov");
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovieWithMetadata(good, 32, 24, 4, dabwork::testing::FocusMetadataSamples(4)));
  const std::vector<std::uint8_t> bytes = dabwork::testing::ReadBytes(good);
  const std::string text(bytes.begin(), bytes.end());
  // The last byte of the first key's local id: past the description's size and 'mebx', six reserved bytes
  // and the data reference index, the 'keys' box header and the key box's size.
  const std::size_t keyId = text.find("mebx") - 4 + 16 + 8 + 7;
  // The last byte of the local id of the third sample's first item, just before its value.
  const std::size_t itemId = text.find("focus value 2") - 1;
  ASSERT_LT(itemId, bytes.size());
  struct sCase {
    const char* name;
    std::size_t at;
    bool painted;
    const char* message;
  };
  for (const sCase& c : {sCase{"key table", keyId, true, "the keys are not numbered in order"},
                         sCase{"sample", itemId, false, "a timed-metadata sample is damaged"}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> damaged = bytes;
    damaged[c.at] = 9;
    const std::string source = Path(std::string("damaged ") + c.name + ".mov");
    ASSERT_TRUE(dabwork::testing::WriteBytes(source, damaged));
    const std::set<std::string> before = TemporaryFiles();
    VideoAssetOutputResult result;
    {
      FakePaintingView view;
      VideoAssetOutputController controller;
      Prepare(controller, view, source);
      ASSERT_NE(controller.asset(), nullptr);
      QV::Foundation::CLogCapture log;
      int calls = 0;
      result = Run(controller, &calls);
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(result.cancelled);
      EXPECT_EQ(controller.hasMetadataTrack(), !c.painted);
      EXPECT_GE(log.Count(c.message), 1) << ::testing::PrintToString(log.Lines());
    }
    if (c.painted) {
      ASSERT_TRUE(result.succeeded()) << result.error;
      EXPECT_EQ(dabwork::testing::Probe(result.movie->path(), "v:0", "nb_read_frames"), "4");
      EXPECT_EQ(dabwork::testing::Probe(result.movie->path(), "d", "codec_type"), "");
      std::filesystem::remove(result.movie->path());
    } else {
      EXPECT_FALSE(result.succeeded());
      EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
    // Nothing but the painted movie was left behind.
    EXPECT_EQ(TemporaryFiles(), before);
  }
}

// A cancel in the middle of the movie, with frames decoded ahead, completes once and leaves no file behind.
TEST_F(VideoAssetOutputControllerTest, ACancelledRunCompletesOnceWithoutAMovieOrAFile) {
  std::shared_ptr<VideoAsset> asset = Source(30);
  ASSERT_NE(asset, nullptr);
  const std::set<std::string> before = TemporaryFiles();
  {
    FakePaintingView view;
    VideoAssetOutputController controller;
    view.cancelOnFrame = &controller;
    view.cancelAt = 12;
    controller.setGraphicsView(&view);
    controller.setAsset(asset);
    int calls = 0;
    const VideoAssetOutputResult result = Run(controller, &calls);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(view.ends, 1);
    EXPECT_EQ(view.paintedTimes.size(), 12u);
    EXPECT_EQ(controller.progressDescription(), "Cancelling...");
  }
  EXPECT_EQ(TemporaryFiles(), before);
}

TEST_F(VideoAssetOutputControllerTest, WithoutAReadableMovieTheCompletionGetsAnError) {
  FakePaintingView view;
  VideoAssetOutputController controller;
  controller.setGraphicsView(&view);
  int calls = 0;
  VideoAssetOutputResult result = Run(controller, &calls);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result.succeeded());
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(view.begins, 0);
}

TEST(VideoAssetOutputControllerText, TimeLeft) {
  struct Case {
    long long seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "Finishing..."}, Case{75, "01:15 remaining"}, Case{3725, "01:02:05 remaining"}})
    EXPECT_EQ(VideoAssetOutputController::timeLeftDescription(c.seconds), c.text) << c.seconds;
  VideoAssetOutputController controller;
  EXPECT_EQ(controller.progressDescription(), "Calculating...");
}

}  // namespace
