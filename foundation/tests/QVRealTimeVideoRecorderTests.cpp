#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVRealTimeVideoRecorder.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/FilesOfTheWriting.h"

using QV::Foundation::QVAudioSampleBuffer;
using QV::Testing::FilesOfTheWriting;
using QV::Foundation::QVRealTimeVideoRecorder;
using QV::Foundation::QVRealTimeVideoRecorderFrame;
using QV::Foundation::QVRecorderTime;

namespace {

// A frame source that hands out generated frames at the times it is given, one time per frame.
class GeneratedFrames : public QVRealTimeVideoRecorderFrame {
public:
  GeneratedFrames(int width, int height) : m_width(width), m_height(height) {}

  bool sample(std::uint8_t* buffer, unsigned long bytesPerRow) override {
    ++m_sampled;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        std::uint8_t* p = buffer + std::size_t(y) * bytesPerRow + std::size_t(x) * 4;
        p[0] = std::uint8_t(x * 4);
        p[1] = std::uint8_t(y * 5);
        p[2] = std::uint8_t(m_sampled * 20);
        p[3] = 255;
      }
    return true;
  }
  bool sampleTime(QVRecorderTime* time) override {
    *time = m_time;
    return true;
  }
  QVRecorderTime startTime() override { return m_start; }

  QVRecorderTime m_time = QVRecorderTime::Make(0, 600);
  QVRecorderTime m_start = QVRecorderTime::Sentinel();
  int m_sampled = 0;

private:
  int m_width;
  int m_height;
};

std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What ffprobe reports of one stream of a movie (comma-separated entries), or empty.
std::string Probe(const std::string& path, const std::string& stream, const std::string& entries) {
  const std::string command = "ffprobe -v error -count_frames -select_streams " + stream +
                              " -show_entries stream=" + entries + " -of csv=p=0 " + Quoted(path) + " 2>/dev/null";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
    pclose(pipe);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == ',')) output.pop_back();
  return output;
}

// Records frames at the given times (value at time scale 600); returns how many recordFrame accepted.
int RecordAt(QVRealTimeVideoRecorder& recorder, GeneratedFrames& frames, const std::vector<int>& times) {
  int accepted = 0;
  for (int value : times) {
    frames.m_time = QVRecorderTime::Make(value, 600);
    if (recorder.recordFrame()) ++accepted;
  }
  return accepted;
}

std::vector<int> EveryThirtieth(int count) {
  std::vector<int> times;
  for (int i = 0; i < count; ++i) times.push_back(i * 20);
  return times;
}

}  // namespace

TEST(RealTimeVideoRecorder, WritesAnH264MovieOfTheFramesThatFfprobeReads) {
  QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, false, nullptr));
  EXPECT_TRUE(recorder.started());
  EXPECT_TRUE(recorder.readyForAnotherFrame());
  EXPECT_FALSE(recorder.readyForMoreAudio());
  EXPECT_EQ(RecordAt(recorder, *frames, EveryThirtieth(10)), 10);
  const std::string path = recorder.filename();
  recorder.stop();
  EXPECT_FALSE(recorder.started());
  EXPECT_FALSE(recorder.readyForAnotherFrame());
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::path(path).extension(), ".mov");
  EXPECT_EQ(Probe(path, "v:0", "codec_name,width,height,nb_read_frames"), "h264,64,48,10");
  // Only the finished movie is left: no partial file beside it.
  EXPECT_EQ(FilesOfTheWriting(path), std::vector<std::string>{});
}

// A movie whose writing fails half-way (the file-size cap, as a full disk would) is not put in place: the
// file reserved at its path is given up as it was, never replaced by half a movie, and no part of the movie
// is left beside it.
TEST(RealTimeVideoRecorder, AMovieThatCannotBeWrittenLeavesNothingBehind) {
  QVRealTimeVideoRecorder finished;
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  ASSERT_TRUE(finished.start(64, 48, nullptr, frames, false, nullptr));
  EXPECT_EQ(RecordAt(finished, *frames, EveryThirtieth(10)), 10);
  const std::string finishedPath = finished.filename();
  finished.stop();
  EXPECT_EQ(FilesOfTheWriting(finishedPath), std::vector<std::string>{});

  QVRealTimeVideoRecorder recorder;
  ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, false, nullptr));
  const std::string path = recorder.filename();
  const auto reserved = std::filesystem::file_size(path);
  {
    const QV::Testing::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    RecordAt(recorder, *frames, EveryThirtieth(30));
    recorder.stop();
  }
  std::error_code missing;
  const auto left = std::filesystem::file_size(path, missing);
  EXPECT_TRUE(missing || left == reserved) << left << " bytes at the movie's path";
  EXPECT_EQ(FilesOfTheWriting(path), std::vector<std::string>{});
}

TEST(RealTimeVideoRecorder, FramesNotAfterTheLastOneAreDropped) {
  QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, false, nullptr));
  // 20 and the first 40 are appended, the second 20, 40 and 0 are dropped, 60 is appended.
  EXPECT_EQ(RecordAt(recorder, *frames, {0, 20, 20, 40, 0, 40, 60}), 7);
  const std::string path = recorder.filename();
  recorder.stop();
  EXPECT_EQ(Probe(path, "v:0", "nb_read_frames"), "4");
}

TEST(RealTimeVideoRecorder, ScalesToThePreferredSizeTurnedToTheFrames) {
  QVRealTimeVideoRecorder recorder;
  recorder.setPreferredOutputSize({32.0, 48.0});
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, false, nullptr));
  EXPECT_EQ(RecordAt(recorder, *frames, EveryThirtieth(3)), 3);
  const std::string path = recorder.filename();
  recorder.stop();
  EXPECT_EQ(Probe(path, "v:0", "width,height,nb_read_frames"), "48,32,3");
}

TEST(RealTimeVideoRecorder, OutputSizeFollowsTheFramesOrientation) {
  struct Case {
    int width, height;
    QVRealTimeVideoRecorder::sSize preferred;
    int expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {1920, 1080, {1080, 1920}, 1920, 1080}, {1080, 1920, {1080, 1920}, 1080, 1920},
      {1000, 1000, {1080, 1920}, 1920, 1080}, {1920, 1080, {1920, 1080}, 1920, 1080},
      {640, 480, {0, 0}, 640, 480},           {640, 480, {320.7, 240.9}, 320, 240},
  };
  for (const Case& c : cases) {
    const auto size = QVRealTimeVideoRecorder::OutputSize(c.width, c.height, c.preferred);
    EXPECT_EQ(size.first, c.expectedWidth) << c.width << " x " << c.height;
    EXPECT_EQ(size.second, c.expectedHeight) << c.width << " x " << c.height;
  }
  EXPECT_EQ(QVRealTimeVideoRecorder::AverageBitRate(1280, 720, 30, 1.0), 17066667);
}

TEST(RealTimeVideoRecorder, AddsAnAacMonoTrackWhenAsked) {
  QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, true, nullptr));
  EXPECT_TRUE(recorder.readyForMoreAudio());
  std::vector<float> samples(4410 * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * float(std::sin(double(i / 2) * 0.0627));
  QVAudioSampleBuffer audio;
  audio.samples = samples.data();
  audio.frameCount = 4410;
  audio.channels = 2;
  audio.sampleRate = 44100;
  audio.presentationTime = QVRecorderTime::Make(0, 600);
  // Audio before the first frame, while the source has no start time, is refused.
  EXPECT_FALSE(recorder.recordAudio(audio));
  EXPECT_EQ(RecordAt(recorder, *frames, EveryThirtieth(6)), 6);
  for (int i = 0; i < 4; ++i) {
    audio.presentationTime = QVRecorderTime::Make(60 * i, 600);
    EXPECT_TRUE(recorder.recordAudio(audio));
  }
  const std::string path = recorder.filename();
  recorder.stop();
  EXPECT_EQ(Probe(path, "v:0", "codec_name,nb_read_frames"), "h264,6");
  EXPECT_EQ(Probe(path, "a:0", "codec_name,sample_rate,channels"), "aac,44100,1");
}

TEST(RealTimeVideoRecorder, AudioBeforeTheFirstFrameStartsAtTheSourcesStartTime) {
  QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  frames->m_start = QVRecorderTime::Make(600, 600);
  ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, true, nullptr));
  std::vector<float> samples(1024, 0.1f);
  QVAudioSampleBuffer audio;
  audio.samples = samples.data();
  audio.frameCount = 1024;
  audio.presentationTime = QVRecorderTime::Make(599, 600);
  EXPECT_FALSE(recorder.recordAudio(audio));  // earlier than the start
  audio.presentationTime = QVRecorderTime::Make(600, 600);
  EXPECT_TRUE(recorder.recordAudio(audio));
  audio.samples = nullptr;
  EXPECT_FALSE(recorder.recordAudio(audio));  // no samples
}

TEST(RealTimeVideoRecorder, RefusesWorkItCannotDo) {
  QVRealTimeVideoRecorder recorder;
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  EXPECT_FALSE(recorder.recordFrame());  // not started
  EXPECT_FALSE(recorder.start(0, 48, nullptr, frames, false, nullptr));
  EXPECT_FALSE(recorder.start(64, 48, nullptr, nullptr, false, nullptr));
  EXPECT_FALSE(recorder.started());
  ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, false, nullptr));
  EXPECT_FALSE(recorder.start(64, 48, nullptr, frames, false, nullptr));  // already writing
  // A source that answers no time or no pixels gives no frame.
  auto silent = std::make_shared<QVRealTimeVideoRecorderFrame>();
  QVRealTimeVideoRecorder other;
  ASSERT_TRUE(other.start(64, 48, nullptr, silent, false, nullptr));
  EXPECT_FALSE(other.recordFrame());
  const std::string empty = other.filename();
  other.stop();
  // A recording without frames leaves no movie behind.
  EXPECT_FALSE(std::filesystem::exists(empty));
  recorder.stop();
}

TEST(RealTimeVideoRecorder, BaseFrameSourceAnswersNothing) {
  QVRealTimeVideoRecorderFrame source;
  std::uint8_t pixel[4] = {};
  EXPECT_FALSE(source.sample(pixel, 4));
  QVRecorderTime time = QVRecorderTime::Make(7, 600);
  EXPECT_FALSE(source.sampleTime(&time));
  EXPECT_EQ(time.value, 0);
  EXPECT_TRUE(source.startTime() == QVRecorderTime::Sentinel());
  EXPECT_EQ(source.startTime().timescale, 60);
  EXPECT_TRUE(QVRecorderTime::Make(1, 60) == QVRecorderTime::Make(10, 600));
  EXPECT_LT(QVRecorderTime::Make(1, 60).Compare(QVRecorderTime::Make(11, 600)), 0);
}

TEST(RealTimeVideoRecorder, StartFailureOnAnUnwritablePlaceLeavesNothingBehind) {
  // A folder path that runs through a regular file: nothing can be made under it, even by root.
  const std::filesystem::path blocker =
      std::filesystem::temp_directory_path() / ("recorder-blocker-" + std::to_string(getpid()));
  std::ofstream(blocker) << "x";
  const std::string path = (blocker / "Movie.mov").string();
  {
    QVRealTimeVideoRecorder recorder(path);
    auto frames = std::make_shared<GeneratedFrames>(64, 48);
    EXPECT_FALSE(recorder.start(64, 48, nullptr, frames, true, nullptr));
    EXPECT_FALSE(recorder.started());
    EXPECT_FALSE(recorder.recordFrame());
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
  EXPECT_EQ(std::filesystem::file_size(blocker), 1u);
  std::filesystem::remove(blocker);
}

TEST(RealTimeVideoRecorder, DestructionGivesTheMovieUp) {
  std::string path;
  {
    QVRealTimeVideoRecorder recorder;
    auto frames = std::make_shared<GeneratedFrames>(64, 48);
    ASSERT_TRUE(recorder.start(64, 48, nullptr, frames, false, nullptr));
    EXPECT_EQ(RecordAt(recorder, *frames, EveryThirtieth(2)), 2);
    path = recorder.filename();
    // Destroyed while writing: finished, then given up.
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RealTimeVideoRecorder, AnotherRecorderNeverTakesAMovieAway) {
  // Two recorders on the default path: the second reserves a name of its own and gives up nothing it did
  // not reserve, so the first one's finished movie stays.
  QVRealTimeVideoRecorder first;
  auto frames = std::make_shared<GeneratedFrames>(64, 48);
  ASSERT_TRUE(first.start(64, 48, nullptr, frames, false, nullptr));
  EXPECT_EQ(RecordAt(first, *frames, EveryThirtieth(3)), 3);
  first.stop();
  const std::string path = first.filename();
  ASSERT_TRUE(std::filesystem::exists(path));
  {
    QVRealTimeVideoRecorder second;
    EXPECT_EQ(second.filename(), "");
    ASSERT_TRUE(second.start(64, 48, nullptr, frames, false, nullptr));
    EXPECT_NE(second.filename(), path);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_TRUE(std::filesystem::exists(path));
}
