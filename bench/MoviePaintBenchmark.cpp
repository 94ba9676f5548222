// Paints a movie through the painting view in a style and reports how fast it goes, one line per figure:
//
//   generate_ms     writing the source movie (not part of the painting);
//   total_ms        the whole painted movie: reading, painting every frame taken at the output rate,
//                   writing it with its encoder, finishing the file;
//   painted_frames  the frames of the painted movie;
//   painting_fps    painted_frames a second of total_ms;
//   source_difference_mean, painted_difference_mean, painted_difference_max
//                   how much consecutive frames differ, of the source and of the painted movie as it was
//                   written: the mean absolute difference of their colour channels, of 255, averaged over the
//                   pairs of consecutive frames, and the largest of the pairs (with the pair's place). For a
//                   still scene this is the painting's flicker; the painted figure over the source's says how
//                   much the painting enlarges the changes between source frames.
//
//   DabworkMoviePaintBenchmark [--seconds S] [--rate R] [--width W] [--height H] [--paint-style CODE]
//                              [--format h264|hevc|prores] [--detail LEVEL] [--source MOVIE] [--keep PATH]
//                              [--still] [--grain A] [--own-size] [--differences] [--passes]
//
// The source is made here with the application's movie writer: S seconds (default 10) of W × H (default
// 1280 × 720) at R frames a second (default 30), a moving gradient. --still keeps the gradient where it is on
// every frame; --grain adds a grain of up to ±A levels that changes from frame to frame, as a camera's noise
// does. The style defaults to O1; the movie is painted at the working size of the default detail level and
// written as the settings' format unless --format says otherwise (prores keeps the painting's own changes
// between frames, which the other encoders partly smooth away). The painted movie is written at the working
// size, or with --own-size at the source's own size, as the painting view writes its attached movie.
// --detail sets the detail level (0 to 4) that sets the working size; --source paints the given movie instead
// of making one; --keep copies the painted movie to PATH; --differences prints the difference of every pair
// of consecutive frames, source and painted ("difference K SOURCE PAINTED" between frames K-1 and K). Runs
// headless (Qt's offscreen platform, EGL on Mesa).
//
// With --passes, every pass of every painted frame is timed (the device is finished before each pass, so the
// run is a little slower and nothing overlaps), and a table is printed, most expensive first:
// "pass WALL_MS PER_FRAME_MS COUNT NAME". A pass's time runs from its start to the next pass's start; the
// recording pass, the last of a frame, is counted with the frame's hand-over that follows it (the read-back
// into the writer's buffer, the next source frame's upload and everything else between two frames).

#include <QApplication>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/VideoAsset.h"
#include "app/utilities/AppConstants.h"
#include "app/media/VideoAssetReader.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "bench/BenchmarkApplication.h"
#include "bench/BenchmarkClock.h"
#include "bench/BenchmarkCommandLine.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVVideoRecorder.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

namespace {

using namespace benchmark_clock;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::QVRecorderTime;
using QV::Foundation::VideoRecorderFrameRequest;

constexpr const char* kUsage =
    "[--seconds S] [--rate R] [--width W] [--height H] [--paint-style CODE] [--format h264|hevc|prores] "
    "[--detail LEVEL] [--source MOVIE] [--keep PATH] [--still] [--grain A] [--own-size] [--differences] [--passes]";

// The source movie: frameCount frames of a gradient that moves a little with every frame unless it is
// still, under a grain of up to ±grain levels drawn afresh for every frame.
class GradientMovie : public QV::Foundation::QVVideoRecorderDelegate {
public:
  GradientMovie(int width, int height, int rate, int frameCount, bool still, int grain)
      : m_width(width), m_height(height), m_rate(rate), m_frameCount(frameCount), m_still(still), m_grain(grain) {}

  bool doesHaveAudio() override { return false; }
  bool doesHaveMetadata() override { return false; }
  void getVideoFrame(VideoRecorderFrameRequest* request) override {
    request->skip = false;
    request->delivered = m_frame < m_frameCount;
    if (!request->delivered) return;
    const int step = m_still ? 0 : m_frame;
    for (int y = 0; y < m_height; ++y) {
      std::uint8_t* row = request->baseAddress + std::size_t(y) * request->bytesPerRow;
      for (int x = 0; x < m_width; ++x) {
        row[x * 4 + 0] = Grained((x + step * 4) * 255 / m_width);
        row[x * 4 + 1] = Grained(y * 255 / m_height);
        row[x * 4 + 2] = Grained(((x ^ y) + step) & 0xff);
        row[x * 4 + 3] = 255;
      }
    }
    request->time = QVRecorderTime::Make(m_frame, m_rate);
    ++m_frame;
  }
  void getAudioSample(std::unique_ptr<QVAudioSample>* slot) override { slot->reset(); }
  void getMetadataSample(std::unique_ptr<QVMetadataSample>* slot) override { slot->reset(); }
  void willFinishRecording() override {}
  void didFinishRecording(const std::string& path) override {
    // The writer gives its path up when it goes: the movie moves to a file of its own.
    const std::string destination =
        QV::Foundation::QVFileUtility::uniqueFilename(QV::Foundation::QVFileUtility::temporaryPath("BenchSource.mov"));
    std::error_code code;
    if (!destination.empty()) std::filesystem::rename(path, destination, code);
    if (!destination.empty() && !code) moviePath = destination;
    done = true;
  }
  void didFailRecording(const std::string& reason) override {
    std::fprintf(stderr, "the source movie could not be written: %s\n", reason.c_str());
    done = true;
  }

  // The frames handed to the writer so far.
  int framesDelivered() const { return m_frame; }

  bool done = false;
  std::string moviePath;

private:
  std::uint8_t Grained(int value) {
    if (m_grain > 0) {
      m_seed = m_seed * 1664525u + 1013904223u;
      value += int((m_seed >> 8) % unsigned(2 * m_grain + 1)) - m_grain;
    }
    return std::uint8_t(std::clamp(value, 0, 255));
  }

  int m_width, m_height, m_rate, m_frameCount;
  bool m_still;
  int m_grain;
  std::uint32_t m_seed = 1;
  int m_frame = 0;
};

// The mean absolute difference of two frames' colour channels, of 255; -1 when their sizes differ.
double MovieFrameDifference(const VideoAssetReader::Frame& a, const VideoAssetReader::Frame& b) {
  if (a.width != b.width || a.height != b.height || a.width == 0 || a.height == 0) return -1.0;
  std::uint64_t sum = 0;
  for (int y = 0; y < a.height; ++y) {
    const std::uint8_t* p = a.pixels.data() + std::size_t(y) * a.bytesPerRow;
    const std::uint8_t* q = b.pixels.data() + std::size_t(y) * b.bytesPerRow;
    for (int x = 0; x < a.width * 4; ++x)
      if (x % 4 != 3) sum += std::uint64_t(std::abs(int(p[x]) - int(q[x])));
  }
  return double(sum) / (double(a.width) * double(a.height) * 3.0);
}

// The differences between consecutive frames of a movie, in order; empty when it cannot be read.
std::vector<double> ConsecutiveFrameDifferences(const std::string& path) {
  std::vector<double> differences;
  auto reader = VideoAssetReader::open(path, false);
  if (reader == nullptr) return differences;
  VideoAssetReader::Frame previous, frame;
  if (!reader->copyNextVideoFrame(previous)) return differences;
  while (reader->copyNextVideoFrame(frame)) {
    differences.push_back(MovieFrameDifference(previous, frame));
    std::swap(previous, frame);
  }
  return differences;
}

// Times the passes of the painted frames on the render queue: each pass runs from its start (the device
// finished first) to the next pass's start. The recording pass is a frame's last: its time runs on through
// the frame's read-back and hand-over to the start of the next frame's first pass.
class MoviePassTimes {
public:
  void Begin(const std::string& name) {
    glFinish();
    const auto now = Clock::now();
    if (m_running) {
      sTotal& total = m_totals[m_open == "recording" ? std::string(kHandOver) : m_open];
      total.ms += Milliseconds(m_start, now);
      ++total.count;
    }
    m_open = name;
    m_start = now;
    m_running = true;
  }
  void Print(int frames) const {
    std::vector<std::pair<std::string, sTotal>> rows(m_totals.begin(), m_totals.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    double sum = 0.0;
    std::printf("passes of %d painted frames: wall_ms per_frame_ms count name\n", frames);
    for (const auto& [name, total] : rows) {
      std::printf("pass %10.1f %8.1f %6d %s\n", total.ms, frames > 0 ? total.ms / frames : 0.0, total.count,
                  name.c_str());
      sum += total.ms;
    }
    std::printf("passes_total %10.1f %8.1f\n", sum, frames > 0 ? sum / frames : 0.0);
  }

private:
  static constexpr const char* kHandOver = "recording, read-back and hand-over to the next frame";
  struct sTotal {
    double ms = 0.0;
    int count = 0;
  };
  std::map<std::string, sTotal> m_totals;
  std::string m_open;
  Clock::time_point m_start;
  bool m_running = false;
};

double MeanOf(const std::vector<double>& values) {
  double sum = 0.0;
  for (double value : values) sum += value;
  return values.empty() ? 0.0 : sum / double(values.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (benchmark_command_line::AsksForHelp(argc, argv)) {
    benchmark_command_line::PrintUsage(stdout, argv[0], kUsage);
    return 0;
  }
  int seconds = 10, rate = 30, width = 1280, height = 720;
  std::string style = "O1", format, sourcePath, keepPath;
  int detail = -1, grain = 0;
  bool still = false, ownSize = false, differences = false, passes = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) seconds = std::atoi(argv[++i]);
    else if (arg == "--rate" && i + 1 < argc) rate = std::atoi(argv[++i]);
    else if (arg == "--width" && i + 1 < argc) width = std::atoi(argv[++i]);
    else if (arg == "--height" && i + 1 < argc) height = std::atoi(argv[++i]);
    else if (arg == "--paint-style" && i + 1 < argc) style = argv[++i];
    else if (arg == "--format" && i + 1 < argc) format = argv[++i];
    else if (arg == "--detail" && i + 1 < argc) detail = std::atoi(argv[++i]);
    else if (arg == "--source" && i + 1 < argc) sourcePath = argv[++i];
    else if (arg == "--keep" && i + 1 < argc) keepPath = argv[++i];
    else if (arg == "--still") still = true;
    else if (arg == "--grain" && i + 1 < argc) grain = std::atoi(argv[++i]);
    else if (arg == "--own-size") ownSize = true;
    else if (arg == "--differences") differences = true;
    else if (arg == "--passes") passes = true;
    else return benchmark_command_line::UsageError(argv[0], kUsage);
  }
  if (seconds < 1 || rate < 1 || width < 16 || height < 16 || width % 2 != 0 || height % 2 != 0 || grain < 0 ||
      grain > 127) {
    std::fprintf(stderr, "seconds and rate must be at least 1, the sides even and at least 16, the grain 0 to 127\n");
    return benchmark_command_line::kUsageExit;
  }
  if (!sourcePath.empty() && !benchmark_command_line::CheckReadableFile(sourcePath, "movie")) return 1;
  benchmark_application::PrepareProcess();
  QApplication application(argc, argv);
  benchmark_application::InstallResources();

  if (detail >= 0) AppConstants::setDetailLevel(detail);
  GradientMovie source(width, height, rate, seconds * rate, still, grain);
  if (!sourcePath.empty()) {
    // A movie of the caller's own: copied, so that it is removed as the made one is.
    const std::string copy =
        QV::Foundation::QVFileUtility::uniqueFilename(QV::Foundation::QVFileUtility::temporaryPath("BenchSource.mov"));
    std::error_code code;
    std::filesystem::copy_file(sourcePath, copy, std::filesystem::copy_options::overwrite_existing, code);
    if (copy.empty() || code) {
      std::fprintf(stderr, "the movie %s cannot be copied\n", sourcePath.c_str());
      return 1;
    }
    source.moviePath = copy;
  } else {
    const auto start = Clock::now();
    QV::Foundation::QVVideoRecorder recorder(&source);
    if (!recorder.startWithFrameRate(rate, 1.0, width, height, nullptr, nullptr, "h264")) {
      std::fprintf(stderr, "the source movie could not be started\n");
      return 1;
    }
    benchmark_command_line::WaitFor("the source movie to be written", [&] { return source.done; },
                                    tk::MainQueue::spinUntil,
                                    [&source] { return std::uint64_t(source.framesDelivered()); });
    if (source.moviePath.empty()) return 1;
    std::printf("generate_ms %.1f (%dx%d, %d frames)\n", Milliseconds(start, Clock::now()), width, height,
                seconds * rate);
  }
  std::string error;
  const std::shared_ptr<VideoAsset> asset = VideoAsset::open(source.moviePath, &error);
  if (asset == nullptr) {
    std::fprintf(stderr, "the source movie cannot be read: %s\n", error.c_str());
    return 1;
  }

  auto window = tk::Window::make(tk::Rect(0, 0, 640, 360));
  auto view = CameraGraphicsView::make(tk::Rect(0, 0, 640, 360));
  window->addSubview(view);
  if (view->graphicsController() == nullptr) {
    std::fprintf(stderr, "no graphics device\n");
    return 1;
  }
  if (!AdjustmentStyleFactory::hasPreset(style)) {
    std::fprintf(stderr, "no style has the code %s\n", style.c_str());
    return 2;
  }
  AdjustmentStyleFactory::setStyle(style);
  view->initializeVideoAssetControllers();
  view->videoAssetOutputController()->exportFormat = format;

  MoviePassTimes passTimes;
  const auto onRenderQueue = [](const std::function<void()>& block) {
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(block);
  };
  if (passes)
    onRenderQueue([&] {
      view->graphicsController()->SetPassObserver(
          [&passTimes](const PigmoraGraphicsController::sPassRecord& record) { passTimes.Begin(record.what); });
    });
  VideoAssetOutputResult outcome;
  bool finished = false;
  // Each progress report is a sign that the painting goes on.
  std::uint64_t progressReports = 0;
  const auto start = Clock::now();
  view->processVideoAsset(
      asset, ownSize ? asset->normalizedVideoDimensions() : tk::Size(0, 0), nullptr,
      [&](const VideoAssetOutputResult& result) {
        outcome = result;
        finished = true;
      },
      [&progressReports](double) { ++progressReports; });
  benchmark_command_line::WaitFor("the painted movie", [&] { return finished; }, tk::MainQueue::spinUntil,
                                  [&progressReports] { return progressReports; });
  const double totalMs = Milliseconds(start, Clock::now());
  if (passes) onRenderQueue([&] { view->graphicsController()->SetPassObserver({}); });
  const std::vector<double> sourceDifferences = ConsecutiveFrameDifferences(source.moviePath);
  std::filesystem::remove(source.moviePath);
  if (!outcome.succeeded()) {
    std::fprintf(stderr, "the movie was not painted: %s\n", outcome.error.c_str());
    return 1;
  }
  int frames = 0;
  if (auto reader = VideoAssetReader::open(outcome.movie->path(), false)) {
    VideoAssetReader::Frame frame;
    while (reader->copyNextVideoFrame(frame)) ++frames;
  }
  const tk::Size size = outcome.movie->normalizedVideoDimensions();
  const std::vector<double> paintedDifferences = ConsecutiveFrameDifferences(outcome.movie->path());
  if (!keepPath.empty()) {
    std::error_code code;
    std::filesystem::copy_file(outcome.movie->path(), keepPath, std::filesystem::copy_options::overwrite_existing,
                               code);
    if (code) std::fprintf(stderr, "the painted movie could not be kept: %s\n", code.message().c_str());
  }
  std::filesystem::remove(outcome.movie->path());
  std::printf("total_ms %.1f (style %s, %gx%g)\n", totalMs, style.c_str(), size.width, size.height);
  std::printf("painted_frames %d\n", frames);
  std::printf("painting_fps %.2f\n", totalMs > 0.0 ? frames * 1000.0 / totalMs : 0.0);
  std::printf("source_difference_mean %.3f (of 255, %zu pairs)\n", MeanOf(sourceDifferences), sourceDifferences.size());
  std::printf("painted_difference_mean %.3f (of 255, %zu pairs)\n", MeanOf(paintedDifferences),
              paintedDifferences.size());
  if (!paintedDifferences.empty()) {
    const auto largest = std::max_element(paintedDifferences.begin(), paintedDifferences.end());
    std::printf("painted_difference_max %.3f (between frames %td and %td)\n", *largest,
                largest - paintedDifferences.begin(), largest - paintedDifferences.begin() + 1);
  }
  if (passes) passTimes.Print(frames);
  if (differences)
    for (std::size_t k = 0; k < std::max(sourceDifferences.size(), paintedDifferences.size()); ++k)
      std::printf("difference %zu %.3f %.3f\n", k + 1, k < sourceDifferences.size() ? sourceDifferences[k] : -1.0,
                  k < paintedDifferences.size() ? paintedDifferences[k] : -1.0);
  return 0;
}
