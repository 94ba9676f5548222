// A movie painted end to end through the painting view: a tiny clip with a tone track (and, in one test, a
// timed-metadata track), made here with the application's own movie writer, is painted in the view's style
// and written as H.264, HEVC and ProRes; ffprobe reads each back, and its frames are not the source's.
// Broken movies are refused without a file.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoAssetReader.h"
#include "app/media/testsupport/MovieFixtures.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/renderer/tests/RendererTest.h"
#include "app/utilities/AppConstants.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVVideoRecorder.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/views/Window.h"

namespace renderer_testing {
namespace PaintedMovieTests {

using namespace std::chrono_literals;
using dabwork::testing::Probe;
using dabwork::testing::ToneTrack;
using QV::Foundation::CImage;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::QVRecorderTime;
using QV::Foundation::QVVideoRecorder;
using QV::Foundation::QVVideoRecorderDelegate;
using QV::Foundation::VideoRecorderFrameRequest;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 9;
constexpr int kRate = 15;

// The source clip: kFrames frames of four coloured quadrants under a fine grain, kRate frames a second, and
// a 440 Hz tone, written by the application's writer and kept at a path of the test's own. The grain moves
// from frame to frame unless the clip is still: a still clip's frames are all the same picture, but for a
// camera's noise of ±cameraNoise levels that changes from frame to frame. With metadata samples, the clip
// has a timed-metadata track of them.
class SourceClip : public QVVideoRecorderDelegate {
public:
  explicit SourceClip(bool still = false, int cameraNoise = 0, std::vector<QVMetadataSample> metadata = {})
      : m_still(still), m_cameraNoise(cameraNoise), m_metadata(std::move(metadata)) {}

  bool doesHaveAudio() override { return true; }
  bool doesHaveMetadata() override { return !m_metadata.empty(); }
  void getVideoFrame(VideoRecorderFrameRequest* request) override {
    if (m_frame >= kFrames) return;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t* p = request->baseAddress + std::size_t(y) * request->bytesPerRow + std::size_t(x) * 4;
        // Fine grain over the quadrants, which the painting's strokes smooth away.
        const std::uint32_t moving = m_still ? 0u : std::uint32_t(m_frame);
        const std::uint32_t grain =
            (std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ moving * 83492791u) % 97u;
        const bool right = x >= kWidth / 2, bottom = y >= kHeight / 2;
        const int base[3] = {bottom ? 150 : 0, right ? 150 : 0, !right || bottom ? 150 : 0};
        for (int c = 0; c < 3; ++c) {
          const std::uint32_t hash = (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u ^
                                      std::uint32_t(c) * 97u ^ std::uint32_t(m_frame) * 2246822519u) >> 7;
          const int noise = m_cameraNoise > 0 ? int(hash % std::uint32_t(2 * m_cameraNoise + 1)) - m_cameraNoise : 0;
          p[c] = std::uint8_t(std::clamp(base[c] + int(grain) + noise, 0, 255));
        }
        p[3] = 255;
      }
    request->time = QVRecorderTime::Make(std::int64_t(m_frame) * 600 / kRate, 600);
    request->delivered = true;
    request->skip = false;
    ++m_frame;
  }
  void getAudioSample(std::unique_ptr<QVAudioSample>* slot) override {
    m_tone.next(ToneTrack::kSampleRate * kFrames / kRate, slot);
  }
  void getMetadataSample(std::unique_ptr<QVMetadataSample>* slot) override {
    if (m_metadataAt < m_metadata.size()) *slot = std::make_unique<QVMetadataSample>(m_metadata[m_metadataAt++]);
  }
  void willFinishRecording() override {}
  void didFinishRecording(const std::string& path) override {
    std::error_code code;
    std::filesystem::copy_file(path, m_keep, std::filesystem::copy_options::overwrite_existing, code);
    m_written = !code;
    m_done = true;
  }
  void didFailRecording(const std::string&) override { m_done = true; }

  // Writes the clip to path; false when it could not be written.
  bool write(const std::string& path) {
    m_keep = path;
    QVVideoRecorder recorder(this);
    // Noise is written as ProRes, which keeps it; at this tiny size H.264 codes it away.
    const char* format = m_cameraNoise > 0 ? "prores" : "h264";
    if (!recorder.startWithFrameRate(kRate, 1.0, kWidth, kHeight, nullptr, nullptr, format)) return false;
    return tk::MainQueue::spinUntil([&] { return m_done; }, 60s) && m_written;
  }

private:
  bool m_still = false;
  int m_cameraNoise = 0;
  std::vector<QVMetadataSample> m_metadata;
  std::size_t m_metadataAt = 0;
  int m_frame = 0;
  ToneTrack m_tone;
  std::string m_keep;
  bool m_done = false;
  bool m_written = false;
};

// The mean absolute difference of two BGRA frames of the same size (255 when the sizes differ).
double MeanDifference(const VideoAssetReader::Frame& a, const VideoAssetReader::Frame& b) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return 255.0;
  double sum = 0.0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width * 4; ++x)
      if (x % 4 != 3)
        sum += std::abs(int(a.pixels[std::size_t(y) * a.bytesPerRow + std::size_t(x)]) -
                        int(b.pixels[std::size_t(y) * b.bytesPerRow + std::size_t(x)]));
  return sum / (double(a.width) * a.height * 3);
}

class PaintedMovieTest : public tk::testing::ToolkitTest {
protected:
  void SetUp() override {
    tk::testing::ToolkitTest::SetUp();
    InstallTestResources();
    ASSERT_TRUE(m_folder.isValid());
    // The smallest working size keeps the painting quick.
    m_savedDetailLevel = AppConstants::detailLevel();
    AppConstants::setDetailLevel(0);
    m_window = tk::Window::make(tk::Rect(0, 0, 32, 24));
    m_view = CameraGraphicsView::make(tk::Rect(0, 0, 32, 24));
    m_window->addSubview(m_view);
    ASSERT_NE(m_view->graphicsController(), nullptr) << "no painting device over the view's layer";
  }
  void TearDown() override {
    m_view.reset();
    m_window.reset();
    AppConstants::setDetailLevel(m_savedDetailLevel);
    tk::testing::ToolkitTest::TearDown();
  }

  std::string Path(const std::string& name) const { return m_folder.filePath(QString::fromStdString(name)).toStdString(); }

  // Paints the movie at path in format; waits for the one outcome.
  VideoAssetOutputResult Paint(const std::shared_ptr<VideoAsset>& asset, const std::string& format) {
    VideoAssetOutputResult outcome;
    int calls = 0;
    m_view->initializeVideoAssetControllers();
    m_view->videoAssetOutputController()->exportFormat = format;
    m_progress.clear();
    m_view->processVideoAsset(
        asset, tk::Size(kWidth, kHeight), nullptr,
        [&](const VideoAssetOutputResult& result) {
          outcome = result;
          ++calls;
        },
        [&](double progress) { m_progress.push_back(progress); });
    EXPECT_TRUE(tk::MainQueue::spinUntil([&] { return calls > 0; }, 120s));
    tk::MainQueue::drain();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(m_view->processingVideoAsset);
    return outcome;
  }

  QTemporaryDir m_folder;
  double m_savedDetailLevel = 0.0;
  std::shared_ptr<tk::Window> m_window;
  std::shared_ptr<CameraGraphicsView> m_view;
  std::vector<double> m_progress;
};

TEST_F(PaintedMovieTest, AClipIsPaintedWithItsSoundInEveryFormat) {
  const std::string source = Path("source.mov");
  ASSERT_TRUE(SourceClip().write(source));
  ASSERT_EQ(Probe(source, "a:0", "codec_name"), "aac");
  std::shared_ptr<VideoAsset> asset = VideoAsset::open(source);
  ASSERT_NE(asset, nullptr);

  auto sourceReader = VideoAssetReader::open(source, false);
  ASSERT_NE(sourceReader, nullptr);
  VideoAssetReader::Frame sourceFrame;
  ASSERT_TRUE(sourceReader->copyNextVideoFrame(sourceFrame));

  struct Case {
    std::string format, codec;
  };
  for (const Case& c : {Case{"h264", "h264"}, Case{"hevc", "hevc"}, Case{"prores", "prores"}}) {
    SCOPED_TRACE(c.format);
    const VideoAssetOutputResult result = Paint(asset, c.format);
    ASSERT_TRUE(result.succeeded()) << result.error;
    EXPECT_FALSE(result.cancelled);
    const std::string painted = result.movie->path();
    EXPECT_NE(painted, source);
    EXPECT_EQ(Probe(painted, "v:0", "codec_name,width,height,avg_frame_rate,nb_read_frames"),
              c.codec + "," + std::to_string(kWidth) + "," + std::to_string(kHeight) + "," + std::to_string(kRate) +
                  "/1," + std::to_string(kFrames));
    EXPECT_EQ(Probe(painted, "a:0", "codec_name,sample_rate,channels"), "aac,44100,1");
    // The clip has no timed metadata, and neither has the painted movie.
    EXPECT_EQ(Probe(painted, "d", "codec_type"), "");
    // Progress rises to 1.
    ASSERT_FALSE(m_progress.empty());
    EXPECT_DOUBLE_EQ(m_progress.back(), 1.0);
    // The frames are painted, not copied.
    auto paintedReader = VideoAssetReader::open(painted, false);
    ASSERT_NE(paintedReader, nullptr);
    VideoAssetReader::Frame paintedFrame;
    ASSERT_TRUE(paintedReader->copyNextVideoFrame(paintedFrame));
    EXPECT_EQ(paintedFrame.time.value, 0);
    EXPECT_GT(MeanDifference(sourceFrame, paintedFrame), 8.0);
    std::filesystem::remove(painted);
  }
}

// The clip's timed metadata passes into the painted movie: the same keys, and every sample at its own time.
TEST_F(PaintedMovieTest, AClipIsPaintedWithItsTimedMetadata) {
  const std::string source = Path("metadata.mov");
  const std::vector<QVMetadataSample> samples = dabwork::testing::FocusMetadataSamples(6);
  ASSERT_TRUE(SourceClip(false, 0, samples).write(source));
  ASSERT_EQ(dabwork::testing::DescribeMetadata(dabwork::testing::ReadMetadataSamples(source)),
            dabwork::testing::DescribeMetadata(samples));
  std::shared_ptr<VideoAsset> asset = VideoAsset::open(source);
  ASSERT_NE(asset, nullptr);
  const VideoAssetOutputResult result = Paint(asset, "h264");
  ASSERT_TRUE(result.succeeded()) << result.error;
  const std::string painted = result.movie->path();
  EXPECT_EQ(Probe(painted, "v:0", "nb_read_frames"), std::to_string(kFrames));
  EXPECT_EQ(Probe(painted, "d", "codec_type,codec_tag_string,time_base,start_time,nb_frames"),
            "data,mebx,1/600,0.000000,6");
  auto reader = VideoAssetReader::open(painted, false);
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->readTimedMetadata());
  EXPECT_EQ(reader->metadataKeys().Keys(), dabwork::testing::FocusMetadataKeys());
  EXPECT_EQ(dabwork::testing::DescribeMetadata(dabwork::testing::ReadMetadataSamples(painted)),
            dabwork::testing::DescribeMetadata(samples));
  std::filesystem::remove(painted);
}

TEST_F(PaintedMovieTest, BrokenMoviesAreRefusedWithAnErrorAndNoFile) {
  const std::string source = Path("source.mov");
  ASSERT_TRUE(SourceClip().write(source));
  std::shared_ptr<VideoAsset> asset = VideoAsset::open(source);
  ASSERT_NE(asset, nullptr);
  const auto size = std::filesystem::file_size(source);

  const std::string folder = QV::Foundation::QVFileUtility::temporaryDirectory();
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();

  // The movie was readable when it was attached and is cut short by the time it is painted.
  std::filesystem::resize_file(source, size / 2);
  VideoAssetOutputResult truncated = Paint(asset, "h264");
  EXPECT_FALSE(truncated.succeeded());
  EXPECT_FALSE(truncated.cancelled);
  EXPECT_NE(truncated.error.find("source.mov"), std::string::npos) << truncated.error;

  // No asset at all.
  VideoAssetOutputResult none = Paint(nullptr, "h264");
  EXPECT_FALSE(none.succeeded());
  EXPECT_FALSE(none.error.empty());

  // Nothing was left behind in the private temporary folder.
  EXPECT_EQ(files(), before);
}

TEST_F(PaintedMovieTest, TheViewExportsAMovieWithAPresetAndHasNoDefaultPreset) {
  const std::string source = Path("source.mov");
  ASSERT_TRUE(SourceClip().write(source));
  std::shared_ptr<VideoAsset> asset = VideoAsset::open(source);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(m_view->exportVideoAssetWithDefaultPresetIfApplicable(asset), asset);

  VideoAssetExportController::Result outcome;
  int calls = 0;
  m_view->exportVideoAsset(asset, "Preset640x480",
                           [&](const VideoAssetExportController::Result& result) {
                             outcome = result;
                             ++calls;
                           },
                           nullptr);
  ASSERT_TRUE(tk::MainQueue::spinUntil([&] { return calls > 0; }, 60s));
  tk::MainQueue::drain();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(outcome.succeeded()) << outcome.error;
  // The preset never enlarges: the clip keeps its size.
  EXPECT_EQ(Probe(outcome.movie->path(), "v:0", "width,height,nb_read_frames"),
            std::to_string(kWidth) + "," + std::to_string(kHeight) + "," + std::to_string(kFrames));
  VideoAssetExportController::clearLastExport();
}

// A painted still scene does not flicker: the consecutive frames of a still clip, written by the movie
// encoder and painted, differ by less than 2/255 on average. Nothing of the painting itself changes from frame
// to frame; a camera's noise, which the painting would enlarge many times, is steadied away before painting.
TEST_F(PaintedMovieTest, AStillClipIsPaintedWithoutFlicker) {
  for (const int cameraNoise : {0, 3}) {
    SCOPED_TRACE("a camera's noise of ±" + std::to_string(cameraNoise) + " levels");
    const std::string source = Path("still" + std::to_string(cameraNoise) + ".mov");
    ASSERT_TRUE(SourceClip(true, cameraNoise).write(source));
    std::shared_ptr<VideoAsset> asset = VideoAsset::open(source);
    ASSERT_NE(asset, nullptr);
    // Written as the settings' format is by default, H.264, whose own small changes count too; under noise
    // as ProRes, which keeps every change (at this tiny size H.264 codes the noise away).
    const VideoAssetOutputResult result = Paint(asset, cameraNoise > 0 ? "prores" : "h264");
    ASSERT_TRUE(result.succeeded()) << result.error;
    auto reader = VideoAssetReader::open(result.movie->path(), false);
    ASSERT_NE(reader, nullptr);
    std::vector<VideoAssetReader::Frame> frames(1);
    while (reader->copyNextVideoFrame(frames.back())) frames.emplace_back();
    frames.pop_back();
    ASSERT_EQ(frames.size(), std::size_t(kFrames));
    double largest = 0.0;
    for (std::size_t i = 1; i < frames.size(); ++i)
      largest = std::max(largest, MeanDifference(frames[i - 1], frames[i]));
    EXPECT_LT(largest, 2.0) << "the largest mean difference between consecutive painted frames, of 255";
    std::filesystem::remove(result.movie->path());
  }
}

// A movie's frames are painted as images (see the recording tests): an image painting is byte for byte the
// painting in full that the view makes of the same picture, in styles with and without each layer.
TEST_F(PaintedMovieTest, AnImagePaintingIsThePaintingInFull) {
  m_view->setImageWithImage(tk::Image::fromCImage(QuadrantPhoto(kWidth, kHeight)));
  const auto paint = [this](int mode) {
    CImage painting;
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([&] {
      PigmoraGraphicsController* controller = m_view->graphicsController();
      const int saved = controller->OutputMode();
      controller->SetOutputMode(mode);
      painting = controller->RenderToImage(kWidth, kHeight);
      controller->SetOutputMode(saved);
    });
    return painting;
  };
  for (const char* style : {"O1", "N1", "E4", "NPencil3"}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(AdjustmentStyleFactory::hasPreset(style));
    AdjustmentStyleFactory::setStyle(style);
    const CImage full = paint(PigmoraGraphicsController::kOutputFull);
    const CImage image = paint(PigmoraGraphicsController::kOutputImage);
    ASSERT_FALSE(full.Empty());
    ASSERT_EQ(image.Width(), full.Width());
    ASSERT_EQ(image.Height(), full.Height());
    EXPECT_EQ(std::memcmp(image.Pixels(), full.Pixels(), full.ByteCount()), 0);
  }
}

}  // namespace PaintedMovieTests
}  // namespace renderer_testing
