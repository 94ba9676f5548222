// Paints a movie through the painting view in a style and reports how fast it goes, one line per figure:
//
//   generate_ms     writing the source movie (not part of the painting);
//   total_ms        the whole painted movie: reading, painting every frame taken at the output rate,
//                   writing it with its encoder, finishing the file;
//   painted_frames  the frames of the painted movie;
//   painting_fps    painted_frames a second of total_ms.
//
//   DabworkMoviePaintBenchmark [--seconds S] [--rate R] [--width W] [--height H] [--paint-style CODE]
//                              [--format h264|hevc|prores] [--detail LEVEL] [--source MOVIE] [--keep PATH]
//
// The source is made here with the application's movie writer: S seconds (default 10) of W × H (default
// 1280 × 720) at R frames a second (default 30), a moving gradient. The style defaults to O1; the movie is
// painted at the working size of the default detail level and written as the settings' format unless
// --format says otherwise. --detail sets the detail level (0 to 4) that sets the working size; --source paints
// the given movie instead of making one; --keep copies the painted movie to PATH. Runs headless (Qt's
// offscreen platform, EGL on Mesa).

#include <QApplication>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/VideoAsset.h"
#include "app/utilities/AppConstants.h"
#include "app/media/VideoAssetReader.h"
#include "app/renderer/BundleImageResourceLoader.h"
#include "app/renderer/CameraGraphicsView.h"
#include "bench/BenchmarkClock.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVVideoRecorder.h"
#include "graphics/gl/CProgramCache.h"
#include "graphics/platform/ReleasedTextureMemory.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

namespace {

using namespace benchmark_clock;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::QVRecorderTime;
using QV::Foundation::VideoRecorderFrameRequest;

// The source movie: frameCount frames of a gradient that moves a little with every frame.
class GradientMovie : public QV::Foundation::QVVideoRecorderDelegate {
public:
  GradientMovie(int width, int height, int rate, int frameCount)
      : m_width(width), m_height(height), m_rate(rate), m_frameCount(frameCount) {}

  bool doesHaveAudio() override { return false; }
  bool doesHaveMetadata() override { return false; }
  void getVideoFrame(VideoRecorderFrameRequest* request) override {
    request->skip = false;
    request->delivered = m_frame < m_frameCount;
    if (!request->delivered) return;
    for (int y = 0; y < m_height; ++y) {
      std::uint8_t* row = request->baseAddress + std::size_t(y) * request->bytesPerRow;
      for (int x = 0; x < m_width; ++x) {
        row[x * 4 + 0] = std::uint8_t((x + m_frame * 4) * 255 / m_width);
        row[x * 4 + 1] = std::uint8_t(y * 255 / m_height);
        row[x * 4 + 2] = std::uint8_t(((x ^ y) + m_frame) & 0xff);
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

  bool done = false;
  std::string moviePath;

private:
  int m_width, m_height, m_rate, m_frameCount;
  int m_frame = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10, rate = 30, width = 1280, height = 720;
  std::string style = "O1", format, sourcePath, keepPath;
  int detail = -1;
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
    else {
      std::fprintf(stderr,
                   "usage: %s [--seconds S] [--rate R] [--width W] [--height H] [--paint-style CODE] "
                   "[--format h264|hevc|prores] [--detail LEVEL] [--source MOVIE] [--keep PATH]\n",
                   argv[0]);
      return 2;
    }
  }
  if (seconds < 1 || rate < 1 || width < 16 || height < 16 || width % 2 != 0 || height % 2 != 0) {
    std::fprintf(stderr, "seconds and rate must be at least 1, the sides even and at least 16\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QV::Graphics::KeepReleasedTextureMemory();  // as the program does at start-up
  QApplication application(argc, argv);
  BundleImageResourceLoader::Install(DABWORK_BENCH_RESOURCE_DIR);
  QV::Graphics::CProgramCache::Folder(
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString() + "/programs");

  if (detail >= 0) AppConstants::setDetailLevel(detail);
  GradientMovie source(width, height, rate, seconds * rate);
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
    tk::MainQueue::spinUntil([&] { return source.done; });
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

  VideoAssetOutputResult outcome;
  bool finished = false;
  const auto start = Clock::now();
  view->processVideoAsset(
      asset, tk::Size(0, 0), nullptr,
      [&](const VideoAssetOutputResult& result) {
        outcome = result;
        finished = true;
      },
      nullptr);
  tk::MainQueue::spinUntil([&] { return finished; });
  const double totalMs = Milliseconds(start, Clock::now());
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
  return 0;
}
