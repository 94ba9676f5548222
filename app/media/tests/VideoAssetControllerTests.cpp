#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/media/MovieSound.h"
#include "app/media/VideoAssetController.h"
#include "app/media/VideoAssetReader.h"
#include "app/media/VideoSampleReader.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/utilities/AppSettingsReader.h"
#include "app/utilities/tests/FakeShellServices.h"
#include "platform/toolkit/testsupport/ToolkitTest.h"

using namespace dabwork::testing;

namespace {

constexpr int kFrames = 60;  // two seconds at 30 frames a second

// Sound that records what it is asked to do.
struct SoundLog {
  std::vector<std::string> calls;
};

class RecordingSound final : public MovieSound {
public:
  explicit RecordingSound(std::shared_ptr<SoundLog> log) : m_log(std::move(log)) {}
  void play() override { m_log->calls.push_back("play"); }
  void pause() override { m_log->calls.push_back("pause"); }
  void seek(double seconds) override { m_log->calls.push_back("seek " + std::to_string(seconds)); }
  void setMuted(bool muted) override { m_log->calls.push_back(muted ? "mute" : "unmute"); }

private:
  std::shared_ptr<SoundLog> m_log;
};

class RecordingOutput final : public MovieSoundOutput {
public:
  bool hasAudioOutput() override { return true; }
  std::unique_ptr<MovieSound> makeSound(const std::string& moviePath) override {
    log->calls.push_back("make " + moviePath);
    return std::make_unique<RecordingSound>(log);
  }
  std::shared_ptr<SoundLog> log = std::make_shared<SoundLog>();
};

class VideoAssetControllerTest : public tk::testing::ToolkitTest {
protected:
  // One movie for the suite: 64 × 48, 30 frames a second, each frame one grey level brighter than the last,
  // with a tone.
  static void SetUpTestSuite() {
    s_folder = new QTemporaryDir;
    s_movie = s_folder->filePath("ramp.mov").toStdString();
    s_madeMovie = RunFfmpeg({"-f", "lavfi", "-i", "color=black:size=64x48:rate=30,geq=lum='16+N*3':cb=128:cr=128",
                             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050", "-frames:v",
                             std::to_string(kFrames), "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
                             "aac", s_movie});
  }
  static void TearDownTestSuite() {
    delete s_folder;
    s_folder = nullptr;
  }

  void SetUp() override {
    ToolkitTest::SetUp();
    m_settings = dabwork::testing::FakeAppSettingsReader::install();
    ASSERT_TRUE(s_madeMovie);
    MovieSoundOutput::setOutputForTesting(m_output);
    m_controller = VideoAssetController::make();
    m_controller->setTarget([this](const VideoSamplePtr& sample) { m_frames.push_back(sample); });
  }
  void TearDown() override {
    m_controller.reset();
    MovieSoundOutput::setOutputForTesting(nullptr);
    AppSettingsReader::install(nullptr);
    ToolkitTest::TearDown();
  }

  std::string path(const std::string& name) const { return s_folder->filePath(QString::fromStdString(name)).toStdString(); }

  // Frame number of a frame time (the frames lie on whole thirtieths of a second).
  static int frameNumber(const VideoSamplePtr& sample) {
    return int(std::lround(sample->presentationTime.Seconds() * 30.0));
  }
  // The grey level of the frame's centre.
  static int grey(const VideoSamplePtr& sample) {
    const auto& pixels = sample->pixels;
    return pixels.Pixels()[(pixels.Height() / 2) * pixels.BytesPerRow() + (pixels.Width() / 2) * 4];
  }

  static QTemporaryDir* s_folder;
  static std::string s_movie;
  static bool s_madeMovie;

  std::shared_ptr<dabwork::testing::FakeAppSettingsReader> m_settings;
  std::shared_ptr<RecordingOutput> m_output = std::make_shared<RecordingOutput>();
  std::shared_ptr<VideoAssetController> m_controller;
  std::vector<VideoSamplePtr> m_frames;
};

QTemporaryDir* VideoAssetControllerTest::s_folder = nullptr;
std::string VideoAssetControllerTest::s_movie;
bool VideoAssetControllerTest::s_madeMovie = false;

// --- The reader ---

TEST_F(VideoAssetControllerTest, ReaderHandsOutEveryFrameInOrderWithTheTrackTimes) {
  std::string error;
  auto reader = VideoSampleReader::open(s_movie, 0, CMTime::Zero(), &error);
  ASSERT_TRUE(reader) << error;
  std::vector<VideoSamplePtr> samples;
  while (auto sample = reader->copyNextSample()) samples.push_back(sample);
  EXPECT_EQ(reader->status(), VideoSampleReader::Status::Completed);
  EXPECT_FALSE(reader->copyNextSample());
  ASSERT_EQ(samples.size(), std::size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    // Exactly k / 30 s, at the track's own scale.
    EXPECT_EQ(samples[i]->presentationTime, CMTime::Make(i, 30)) << i;
    EXPECT_EQ(samples[i]->presentationTime.timescale, reader->timescale());
    EXPECT_EQ(samples[i]->pixels.Width(), 64u);
    EXPECT_EQ(samples[i]->pixels.Height(), 48u);
    if (i > 0) {
      EXPECT_GT(grey(samples[i]), grey(samples[i - 1])) << i;
    }
  }
}

TEST_F(VideoAssetControllerTest, ReaderStartsWithTheFrameThatCoversTheStart) {
  struct Case {
    CMTime start;
    int firstFrame;
  };
  for (const Case& c : {Case{CMTime::Make(1, 1), 30}, Case{CMTime::Make(1010, 1000), 30},
                        Case{CMTime::Make(59, 30), 59}, Case{CMTime::Make(5, 1), 59}}) {
    auto reader = VideoSampleReader::open(s_movie, 0, c.start);
    ASSERT_TRUE(reader);
    auto first = reader->copyNextSample();
    ASSERT_TRUE(first);
    EXPECT_EQ(frameNumber(first), c.firstFrame) << c.start.Seconds();
    if (c.firstFrame < kFrames - 1) {
      EXPECT_EQ(frameNumber(reader->copyNextSample()), c.firstFrame + 1);
    }
  }
}

TEST_F(VideoAssetControllerTest, ReaderRefusesDamagedMoviesAndMissingTracks) {
  const auto bytes = ReadBytes(s_movie);
  ASSERT_GT(bytes.size(), 1000u);
  ASSERT_TRUE(WriteBytes(path("cut.mov"), {bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)}));
  std::vector<std::uint8_t> garbage(4096);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37 + 11);
  ASSERT_TRUE(WriteBytes(path("garbage.mov"), garbage));
  ASSERT_TRUE(WriteBytes(path("empty.mov"), {}));
  for (const std::string& file : {path("cut.mov"), path("garbage.mov"), path("empty.mov"), path("none.mov")}) {
    std::string error;
    EXPECT_FALSE(VideoSampleReader::open(file, 0, CMTime::Zero(), &error)) << file;
    EXPECT_FALSE(error.empty()) << file;
  }
  std::string error;
  EXPECT_FALSE(VideoSampleReader::open(s_movie, 1, CMTime::Zero(), &error));
  EXPECT_NE(error.find("no video track"), std::string::npos) << error;
  EXPECT_FALSE(VideoSampleReader::open(s_movie, -1, CMTime::Zero(), &error));
}

TEST_F(VideoAssetControllerTest, OneTrackIsReadByTheMovieReaderRedFirst) {
  const std::string movie = path("quadrants.mov");
  ASSERT_TRUE(WriteQuadrantMovie(movie, 64, 48, 5));
  auto blueFirst = VideoAssetReader::open(movie, false);
  auto redFirst = VideoAssetReader::openVideoTrack(movie, 0, CMTime::Zero(), VideoAssetReader::PixelOrder::RedFirst);
  ASSERT_NE(blueFirst, nullptr);
  ASSERT_NE(redFirst, nullptr);
  EXPECT_EQ(redFirst->timescale(), blueFirst->timescale());
  VideoAssetReader::Frame a, b;
  int frames = 0;
  while (blueFirst->copyNextVideoFrame(a)) {
    ASSERT_TRUE(redFirst->copyNextVideoFrame(b)) << frames;
    EXPECT_EQ(a.time, b.time) << frames;
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    bool swapped = true;
    for (std::size_t i = 0; i + 3 < a.pixels.size() && swapped; i += 4)
      swapped = a.pixels[i] == b.pixels[i + 2] && a.pixels[i + 1] == b.pixels[i + 1] && a.pixels[i + 2] == b.pixels[i];
    EXPECT_TRUE(swapped) << frames;
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_FALSE(redFirst->copyNextVideoFrame(b));
  EXPECT_FALSE(redFirst->failed());
  // The top-left quadrant is red: red first in memory.
  EXPECT_GT(b.pixels[0], 200);
  EXPECT_LT(b.pixels[2], 60);
}

TEST_F(VideoAssetControllerTest, CancelledReaderHandsOutNothingMore) {
  auto reader = VideoSampleReader::open(s_movie);
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->copyNextSample());
  reader->cancelReading();
  EXPECT_EQ(reader->status(), VideoSampleReader::Status::Cancelled);
  EXPECT_FALSE(reader->isReading());
  EXPECT_FALSE(reader->copyNextSample());
}

// --- The playback source ---

TEST_F(VideoAssetControllerTest, SettingAMovieShowsItsFirstFrameWithoutPlaying) {
  std::string error;
  ASSERT_TRUE(m_controller->setAssetPath(s_movie, &error)) << error;
  ASSERT_EQ(m_frames.size(), 1u);
  EXPECT_EQ(m_frames[0]->presentationTime, CMTime::Make(0, 30));
  EXPECT_FALSE(m_controller->isActive());
  EXPECT_FALSE(m_controller->displayLink());
  EXPECT_EQ(m_controller->videoDimensions(), tk::Size(64, 48));
  EXPECT_EQ(m_controller->bufferDimensions(), tk::Size(64, 48));
  advance(1.0);
  EXPECT_EQ(m_frames.size(), 1u);
  EXPECT_TRUE(m_output->log->calls.empty());
}

TEST_F(VideoAssetControllerTest, StartFromTheBeginningShowsTheFirstFrameAgainThenTheSecondAtItsTime) {
  m_settings->nativeVideoFramerate = true;
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  m_frames.clear();
  m_controller->start();
  EXPECT_TRUE(m_controller->isActive());
  EXPECT_DOUBLE_EQ(m_controller->playbackFrameRate(), 30.0);
  ASSERT_EQ(m_frames.size(), 1u);
  EXPECT_EQ(frameNumber(m_frames[0]), 0);
  EXPECT_FALSE(m_controller->lastShownTime());
  advance(1.0 / 60.0);
  EXPECT_EQ(m_frames.size(), 1u);  // the second frame is not due yet
  advance(1.0 / 60.0 + 1e-6);
  ASSERT_EQ(m_frames.size(), 2u);
  EXPECT_EQ(m_frames[1]->presentationTime, CMTime::Make(1, 30));
  // The sound starts with the first frame the pump hands out.
  ASSERT_EQ(m_output->log->calls.size(), 2u);
  EXPECT_EQ(m_output->log->calls[0], "make " + s_movie);
  EXPECT_EQ(m_output->log->calls[1], "play");
  // At the movie's own rate every frame comes in order, each once its time has come.
  advance(0.5);
  for (std::size_t i = 1; i < m_frames.size(); ++i) {
    EXPECT_EQ(frameNumber(m_frames[i]), int(i));
    EXPECT_GT(grey(m_frames[i]), grey(m_frames[i - 1]));
  }
  EXPECT_EQ(frameNumber(m_frames.back()), 16);  // 16 / 30 s is due at 2 / 60 s + 0.5 s
}

TEST_F(VideoAssetControllerTest, AtRateFifteenEveryOtherFrameIsShown) {
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  m_controller->start();
  EXPECT_DOUBLE_EQ(m_controller->playbackFrameRate(), 15.0);
  m_frames.clear();
  advance(1.0);
  ASSERT_GE(m_frames.size(), 14u);
  for (std::size_t i = 0; i < m_frames.size(); ++i) EXPECT_EQ(frameNumber(m_frames[i]), int(2 * i + 1));
}

TEST_F(VideoAssetControllerTest, AStallIsCaughtUpWithinOneRefreshByDroppingLateFrames) {
  m_settings->nativeVideoFramerate = true;
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  m_controller->start();
  advance(0.2);
  const int beforeStall = frameNumber(m_frames.back());
  EXPECT_EQ(beforeStall, 6);
  // No refresh for one second.
  m_controller->displayLink()->setPaused(true);
  advance(1.0);
  const std::size_t shown = m_frames.size();
  m_controller->displayLink()->setPaused(false);
  advance(1.0 / 60.0);
  ASSERT_EQ(m_frames.size(), shown + 1);
  const double elapsed = now() - m_controller->videoPlayStartTime();
  const double t = m_frames.back()->presentationTime.Seconds();
  EXPECT_LE(t, elapsed);
  EXPECT_LE(elapsed - t, 0.1);
  EXPECT_GT(elapsed - t + 1.0 / 30.0, 0.1);  // the first frame within 0.1 s, not a later one
}

TEST_F(VideoAssetControllerTest, SeekRestartsAtTheFractionWithTheSoundThereAndDoesNothingWhenStopped) {
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  m_frames.clear();
  m_controller->seekToRelativeTime(0.5);
  EXPECT_TRUE(m_frames.empty());
  EXPECT_FALSE(m_controller->isActive());

  m_controller->start();
  advance(0.1);
  m_frames.clear();
  m_output->log->calls.clear();
  m_controller->seekToRelativeTime(0.5);
  EXPECT_TRUE(m_controller->isActive());
  EXPECT_NEAR(m_controller->playbackStartTime().Seconds(), 1.0, 1e-9);
  ASSERT_EQ(m_frames.size(), 1u);  // the frame at the new place at once
  EXPECT_EQ(frameNumber(m_frames[0]), 30);
  advance(0.2);
  ASSERT_GT(m_frames.size(), 1u);
  EXPECT_GT(frameNumber(m_frames[1]), 30);
  ASSERT_EQ(m_output->log->calls.size(), 3u);
  EXPECT_EQ(m_output->log->calls[1], "seek " + std::to_string(1.0));
  EXPECT_EQ(m_output->log->calls[2], "play");
}

TEST_F(VideoAssetControllerTest, TheEndIsReportedOnceAndStopShowsTheFirstFrameAgain) {
  std::vector<bool> finished;
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  m_controller->setFinishedBlock([&](bool stopped) { finished.push_back(stopped); });
  m_controller->start();
  advance(3.0);
  ASSERT_EQ(finished, std::vector<bool>{false});
  EXPECT_TRUE(m_controller->isActive());
  EXPECT_FALSE(m_controller->displayLink());
  m_controller->setFinishedBlock(nullptr);
  m_frames.clear();
  m_controller->stop();
  EXPECT_FALSE(m_controller->isActive());
  ASSERT_EQ(m_frames.size(), 1u);
  EXPECT_EQ(frameNumber(m_frames[0]), 0);
  EXPECT_EQ(finished.size(), 1u);
  m_controller->stop();  // stopped already: nothing
  EXPECT_EQ(m_frames.size(), 1u);
}

TEST_F(VideoAssetControllerTest, StopWhilePlayingReportsTrueAndDropsTheSound) {
  std::vector<bool> finished;
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  m_controller->setFinishedBlock([&](bool stopped) { finished.push_back(stopped); });
  m_controller->start();
  advance(0.2);
  ASSERT_TRUE(m_controller->audioTrackPlayer());
  m_controller->stop();
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_FALSE(m_controller->audioTrackPlayer());
  EXPECT_FALSE(m_controller->displayLink());
  const std::size_t shown = m_frames.size();
  advance(0.5);
  EXPECT_EQ(m_frames.size(), shown);
}

TEST_F(VideoAssetControllerTest, LandscapeFollowsTheTurnOfTheTrack) {
  const QV::Foundation::CAffineTransform clockwise{0, 1, -1, 0, 0, 0};
  ASSERT_TRUE(WriteQuadrantMovie(path("turned.mov"), 64, 48, 3, &clockwise));
  ASSERT_TRUE(m_controller->setAssetPath(path("turned.mov")));
  EXPECT_EQ(m_controller->imageOrientation(), QV::Foundation::EImageOrientation::Right);
  EXPECT_EQ(m_controller->bufferDimensions(), tk::Size(64, 48));
  EXPECT_FALSE(m_controller->isLandscape());
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  EXPECT_EQ(m_controller->imageOrientation(), QV::Foundation::EImageOrientation::Up);
  EXPECT_TRUE(m_controller->isLandscape());
}

TEST_F(VideoAssetControllerTest, ADamagedMovieShowsNothingAndDoesNotStart) {
  const auto bytes = ReadBytes(s_movie);
  ASSERT_TRUE(WriteBytes(path("cut.mov"), {bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 3)}));
  std::string error;
  EXPECT_FALSE(m_controller->setAssetPath(path("cut.mov"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(m_controller->asset());
  m_controller->start();
  EXPECT_FALSE(m_controller->isActive());
  EXPECT_TRUE(m_frames.empty());
  m_controller->stop();
  m_controller->seekToRelativeTime(0.5);
  EXPECT_TRUE(m_frames.empty());
}

TEST_F(VideoAssetControllerTest, PlaysWithoutAnAudioOutput) {
  struct Silent final : MovieSoundOutput {
    bool hasAudioOutput() override { return false; }
    std::unique_ptr<MovieSound> makeSound(const std::string&) override {
      ADD_FAILURE() << "no sound is made without an output";
      return nullptr;
    }
  };
  MovieSoundOutput::setOutputForTesting(std::make_shared<Silent>());
  ASSERT_TRUE(m_controller->setAssetPath(s_movie));
  m_controller->start();
  advance(0.5);
  EXPECT_GT(m_frames.size(), 5u);
  EXPECT_FALSE(m_controller->audioTrackPlayer());
}

}  // namespace
