// Exporting a movie with a preset: the rotation baked into the frames (upright, sides exchanged, no
// display rotation left), the frames, the sound and the timed metadata kept, the preset's size, only a
// success kept, unique export files, and the progress polled on the toolkit's clock.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetExportController.h"
#include "app/media/VideoAssetReader.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

namespace {

using namespace std::chrono_literals;
using dabwork::testing::Probe;
using dabwork::testing::RunFfmpeg;
using dabwork::testing::WriteQuadrantMovie;
using Result = VideoAssetExportController::Result;

class VideoAssetExportControllerTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
  }
  void TearDown() override {
    for (const std::string& path : m_written) std::filesystem::remove(path);
    tk::testing::ToolkitTest::TearDown();
  }
  std::string Path(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }

  // A 32 × 16 quadrant movie of six frames at ten a second, stored turned a quarter clockwise for display,
  // with a tone.
  std::shared_ptr<VideoAsset> TurnedClipWithSound() {
    const QV::Foundation::CAffineTransform clockwise{0, 1, -1, 0, 0, 0};
    const std::string silent = Path("turned.mov"), path = Path("turned-tone.mov");
    if (!WriteQuadrantMovie(silent, 32, 16, 6, &clockwise)) return nullptr;
    if (!RunFfmpeg({"-i", silent, "-f", "lavfi", "-i", "sine=frequency=440:duration=0.6", "-map", "0:v", "-map", "1:a",
                    "-c:v", "copy", "-c:a", "aac", path}))
      return nullptr;
    return VideoAsset::open(path);
  }

  Result Export(VideoAssetExportController& controller, const std::shared_ptr<VideoAsset>& asset, int* calls,
                const std::string& name = VideoAssetExportController::kDefaultAssetName) {
    Result outcome;
    controller.exportAsset(asset, name, [&](const Result& result) {
      outcome = result;
      ++*calls;
    }, nullptr);
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return *calls > 0; }, 60s));
    tk::MainQueue::drain();
    if (outcome.movie != nullptr) m_written.push_back(outcome.movie->path());
    return outcome;
  }

  QTemporaryDir m_folder;
  std::vector<std::string> m_written;
};

TEST_F(VideoAssetExportControllerTest, ATurnedMovieIsExportedUprightWithItsFramesAndSound) {
  const std::shared_ptr<VideoAsset> asset = TurnedClipWithSound();
  ASSERT_NE(asset, nullptr);
  ASSERT_TRUE(VideoAssetExportController::videoIsPortrait(*asset));
  VideoAssetExportController controller;
  int calls = 0;
  const Result result = Export(controller, asset, &calls);
  ASSERT_TRUE(result.succeeded()) << result.error;
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(controller.exportedVideoAvailable());
  EXPECT_EQ(result.movie->path(), controller.exportedVideoPath());
  EXPECT_EQ(std::filesystem::path(result.movie->path()).extension(), ".mov");

  // The sides are exchanged and no display rotation is left; every frame (ten a second is under the
  // preview rate) and the sound are there.
  const std::string path = result.movie->path();
  EXPECT_EQ(Probe(path, "v:0", "width,height,nb_read_frames"), "16,32,6");
  EXPECT_EQ(Probe(path, "a:0", "codec_type"), "audio");
  EXPECT_FALSE(VideoAssetExportController::videoIsPortrait(*result.movie));
  EXPECT_EQ(result.movie->firstVideoTrack()->naturalSize(), tk::Size(16, 32));

  // A quarter turn clockwise puts the stored top left (red) at the top right and the stored bottom left
  // (blue) at the top left.
  auto reader = VideoAssetReader::open(path, false);
  ASSERT_NE(reader, nullptr);
  VideoAssetReader::Frame frame;
  ASSERT_TRUE(reader->copyNextVideoFrame(frame));
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = frame.pixels.data() + std::size_t(y) * frame.bytesPerRow + std::size_t(x) * 4;
    return QColor(p[2], p[1], p[0]);
  };
  auto quadrant = [](int i) {
    const auto& c = dabwork::testing::kQuadrantColors[i];
    return QColor(c.red, c.green, c.blue);
  };
  EXPECT_TRUE(tk::testing::colorNear(pixel(12, 4), quadrant(0), 40));
  EXPECT_TRUE(tk::testing::colorNear(pixel(3, 4), quadrant(2), 40));
  EXPECT_TRUE(tk::testing::colorNear(pixel(3, 28), quadrant(3), 40));
  EXPECT_TRUE(tk::testing::colorNear(pixel(12, 28), quadrant(1), 40));
}

// The timed-metadata track passes into the exported movie with its keys and every sample at its own time.
TEST_F(VideoAssetExportControllerTest, TheTimedMetadataIsExportedUnchanged) {
  const std::string source = Path("metadata.mov");
  ASSERT_TRUE(dabwork::testing::WriteQuadrantMovieWithMetadata(source, 32, 16, 6, dabwork::testing::FocusMetadataSamples(6)));
  VideoAssetExportController controller;
  int calls = 0;
  const Result result = Export(controller, VideoAsset::open(source), &calls);
  ASSERT_TRUE(result.succeeded()) << result.error;
  EXPECT_EQ(Probe(result.movie->path(), "d", "codec_type,codec_tag_string,nb_frames"), "data,mebx,6");
  EXPECT_EQ(dabwork::testing::DescribeMetadata(dabwork::testing::ReadMetadataSamples(result.movie->path())),
            dabwork::testing::DescribeMetadata(dabwork::testing::FocusMetadataSamples(6)));
}

TEST_F(VideoAssetExportControllerTest, PresetsFitTheUprightSizeIntoTheirBoxWithoutEnlarging) {
  struct Case {
    const char* preset;
    tk::Size size, expected;
  };
  const Case cases[] = {
      {"Preset1280x720", {1920, 1080}, {1280, 720}},     {"Preset1280x720", {1080, 1920}, {720, 1280}},
      {"Preset1280x720", {320, 240}, {320, 240}},        {"Preset640x480", {1920, 1080}, {640, 360}},
      {"PresetHighestQuality", {1921, 1081}, {1922, 1082}}, {"Preset960x540", {1000, 1000}, {540, 540}},
  };
  for (const Case& c : cases) {
    const auto size = VideoAssetExportController::exportSize(c.preset, c.size);
    ASSERT_TRUE(size.has_value()) << c.preset;
    EXPECT_EQ(*size, c.expected) << c.preset << " " << c.size.width << "x" << c.size.height;
  }
  EXPECT_FALSE(VideoAssetExportController::exportSize("NoSuchPreset", {640, 480}).has_value());
}

TEST_F(VideoAssetExportControllerTest, AFailedExportIsNotKeptAndLeavesNoFile) {
  const std::string path = Path("plain.mov");
  ASSERT_TRUE(WriteQuadrantMovie(path, 32, 16, 3));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(path);
  ASSERT_NE(asset, nullptr);
  VideoAssetExportController controller;
  controller.exportPreset = "NoSuchPreset";
  int calls = 0;
  const Result failed = Export(controller, asset, &calls);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(failed.succeeded());
  EXPECT_FALSE(failed.cancelled);
  EXPECT_NE(failed.error.find("NoSuchPreset"), std::string::npos);
  EXPECT_FALSE(controller.exportedVideoAvailable());
  EXPECT_EQ(controller.exportedVideo(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(controller.exportedVideoPath()));

  // The next request exports again.
  controller.exportPreset = VideoAssetExportController::kDefaultPreset;
  calls = 0;
  const Result good = Export(controller, asset, &calls);
  ASSERT_TRUE(good.succeeded()) << good.error;
  EXPECT_TRUE(controller.exportedVideoAvailable());
}

TEST_F(VideoAssetExportControllerTest, WithoutAMovieTheCompletionGetsAnError) {
  VideoAssetExportController controller;
  int calls = 0;
  const Result result = Export(controller, nullptr, &calls);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result.succeeded());
  EXPECT_FALSE(result.error.empty());
  EXPECT_FALSE(controller.exportedVideoAvailable());
}

TEST_F(VideoAssetExportControllerTest, AFinishedControllerAnswersWithItsMovieAndTwoExportsGetTwoFiles) {
  const std::string path = Path("plain.mov");
  ASSERT_TRUE(WriteQuadrantMovie(path, 32, 16, 3));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(path);
  ASSERT_NE(asset, nullptr);
  VideoAssetExportController first, second;
  int calls = 0;
  const Result one = Export(first, asset, &calls);
  ASSERT_TRUE(one.succeeded()) << one.error;
  calls = 0;
  const Result two = Export(second, asset, &calls);
  ASSERT_TRUE(two.succeeded()) << two.error;
  EXPECT_NE(one.movie->path(), two.movie->path());
  EXPECT_TRUE(std::filesystem::exists(one.movie->path()));
  EXPECT_TRUE(std::filesystem::exists(two.movie->path()));

  // Asked again, the first hands back its movie at once, without writing.
  const auto written = std::filesystem::last_write_time(one.movie->path());
  std::shared_ptr<VideoAsset> again;
  first.exportAsset(asset, [&](const Result& result) { again = result.movie; }, nullptr);
  EXPECT_EQ(again, one.movie);
  EXPECT_FALSE(first.exporting());
  EXPECT_EQ(std::filesystem::last_write_time(one.movie->path()), written);
}

TEST_F(VideoAssetExportControllerTest, ProgressIsPolledOnTheToolkitClockUntilTheExportHasEnded) {
  const std::string path = Path("plain.mov");
  ASSERT_TRUE(WriteQuadrantMovie(path, 32, 16, 4));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(path);
  ASSERT_NE(asset, nullptr);
  VideoAssetExportController controller;
  std::vector<double> reports;
  int calls = 0;
  controller.exportAsset(asset, [&](const Result&) { ++calls; }, [&](double p) { reports.push_back(p); });
  ASSERT_TRUE(controller.exporting());
  // Nothing before the first tenth of a second of the toolkit's clock.
  EXPECT_TRUE(reports.empty());
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return calls > 0; }, 60s));
  advance(VideoAssetExportController::kProgressInterval / 2);
  EXPECT_TRUE(reports.empty());
  // The first firing after the end reports the whole movie and stops the polling.
  advance(VideoAssetExportController::kProgressInterval / 2);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_DOUBLE_EQ(reports.back(), 1.0);
  EXPECT_FALSE(static_cast<bool>(controller.progressBlock));
  advance(1.0);
  EXPECT_EQ(reports.size(), 1u);
  m_written.push_back(controller.exportedVideoPath());
}

TEST_F(VideoAssetExportControllerTest, ClassLevelExportsKeepTheirControllerUntilTheCompletionAndGiveTheLastFileUp) {
  const std::string path = Path("plain.mov");
  ASSERT_TRUE(WriteQuadrantMovie(path, 32, 16, 3));
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(path);
  ASSERT_NE(asset, nullptr);
  std::shared_ptr<VideoAsset> first;
  VideoAssetExportController::exportAssetWithPreset(asset, VideoAssetExportController::kDefaultPreset,
                                                    [&](const Result& result) { first = result.movie; }, nullptr);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return first != nullptr; }, 60s));
  tk::MainQueue::drain();
  ASSERT_TRUE(std::filesystem::exists(first->path()));
  EXPECT_EQ(std::filesystem::path(first->path()).filename().string().rfind("Dabwork", 0), 0u);

  std::shared_ptr<VideoAsset> second;
  VideoAssetExportController::exportAssetWithPreset(asset, VideoAssetExportController::kDefaultPreset,
                                                    [&](const Result& result) { second = result.movie; }, nullptr);
  // The previous class-level export is given up when the next starts: its name may be taken again, by the
  // empty reservation of the new export.
  EXPECT_TRUE(!std::filesystem::exists(first->path()) || std::filesystem::file_size(first->path()) == 0);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return second != nullptr; }, 60s));
  tk::MainQueue::drain();
  EXPECT_TRUE(std::filesystem::exists(second->path()));
  m_written.push_back(second->path());
  VideoAssetExportController::clearLastExport();
  EXPECT_FALSE(std::filesystem::exists(second->path()));
}

}  // namespace
