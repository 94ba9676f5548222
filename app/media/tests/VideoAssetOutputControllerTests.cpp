// Painting a movie with a fake painting view: which source frames are painted at the output rate, the
// drain of the pipeline after the source, one completion on cancel, errors, and the time-left text.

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

// A cancel in the middle of the movie, with frames decoded ahead, completes once and leaves no file behind.
TEST_F(VideoAssetOutputControllerTest, ACancelledRunCompletesOnceWithoutAMovieOrAFile) {
  std::shared_ptr<VideoAsset> asset = Source(30);
  ASSERT_NE(asset, nullptr);
  const std::filesystem::path temporary = std::filesystem::path(QVFileUtility::temporaryPath("x")).parent_path();
  const auto files = [&temporary] {
    std::set<std::string> names;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, code)) names.insert(entry.path().string());
    return names;
  };
  const std::set<std::string> before = files();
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
  EXPECT_EQ(files(), before);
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
