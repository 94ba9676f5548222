#include "foundation/QVRealTimeVideoRecorder.h"

#include <limits>

#include "foundation/CMovieFile.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"

namespace QV::Foundation {

namespace {

// The video encoder's time base: fine enough that frame times of any usual time scale keep their order.
constexpr int kVideoTimeScale = 90000;
constexpr int kAudioSampleRate = 44100;

}  // namespace

std::int64_t QVRecorderTime::TicksSince(const QVRecorderTime& start, int timeScale) const {
  const __int128 numerator = (__int128(value) * start.timescale - __int128(start.value) * timescale) * timeScale;
  const __int128 denominator = __int128(timescale) * start.timescale;
  const __int128 half = denominator / 2;
  const __int128 rounded = numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
  if (rounded > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (rounded < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(rounded);
}

int QVRecorderTime::Compare(const QVRecorderTime& other) const {
  if (!Valid() || !other.Valid()) return Valid() == other.Valid() ? 0 : (Valid() ? 1 : -1);
  const __int128 left = __int128(value) * other.timescale;
  const __int128 right = __int128(other.value) * timescale;
  return left < right ? -1 : (left > right ? 1 : 0);
}

bool QVRealTimeVideoRecorderFrame::sample(std::uint8_t*, unsigned long) { return false; }

bool QVRealTimeVideoRecorderFrame::sampleTime(QVRecorderTime* time) {
  if (time != nullptr) *time = QVRecorderTime::Make(0, 60);
  return false;
}

QVRecorderTime QVRealTimeVideoRecorderFrame::startTime() { return QVRecorderTime::Sentinel(); }

// One movie being written.
struct QVRealTimeVideoRecorder::sWriter {
  CMovieFile movie{"QVRealTimeVideoRecorder"};
  // The source frames: width x height BGRA rows of stride bytes.
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> pixels;
};

QVRealTimeVideoRecorder::QVRealTimeVideoRecorder() { initialize({}); }

QVRealTimeVideoRecorder::QVRealTimeVideoRecorder(const std::string& path) { initialize(path); }

QVRealTimeVideoRecorder::~QVRealTimeVideoRecorder() {
  stop();
  QVFileUtility::markUniqueFilenameForDelete(m_filename);
}

void QVRealTimeVideoRecorder::initialize(const std::string& path) {
  m_startTime = QVRecorderTime::Sentinel();
  m_lastTime = QVRecorderTime::Sentinel();
  m_started = false;
  m_basePath = path;
  // No path is held until a start reserves one: giving up a path this recorder never reserved would delete
  // a file that belongs to another recorder (or another running copy of the program).
  m_filename.clear();
  m_assetWriter.reset();
}

std::pair<int, int> QVRealTimeVideoRecorder::OutputSize(int width, int height, sSize preferred) {
  if (preferred.width == 0.0 && preferred.height == 0.0) return {width, height};
  const bool keep = (width > height && preferred.width > preferred.height) ||
                    (height > width && preferred.height > preferred.width);
  return keep ? std::pair<int, int>{int(preferred.width), int(preferred.height)}
              : std::pair<int, int>{int(preferred.height), int(preferred.width)};
}

std::int64_t QVRealTimeVideoRecorder::AverageBitRate(int width, int height, int frameRate, double multiplier) {
  return CMovieFile::AverageBitRate(width, height, frameRate, multiplier);
}

bool QVRealTimeVideoRecorder::start(int width, int height, const CAffineTransform* transform,
                                    std::shared_ptr<QVRealTimeVideoRecorderFrame> frameSource, bool audio,
                                    const Metadata* metadata) {
  return startWithFrameRate(-1, 1.0, width, height, transform, std::move(frameSource), audio, metadata, {});
}

bool QVRealTimeVideoRecorder::startWithFrameRate(int frameRate, double bitRateMultiplier, int width, int height,
                                                 const CAffineTransform* transform,
                                                 std::shared_ptr<QVRealTimeVideoRecorderFrame> frameSource,
                                                 bool audio, const Metadata* metadata, const std::string& format) {
  if (m_assetWriter != nullptr) return false;
  if (frameSource == nullptr || width < 2 || height < 2 || width > 16384 || height > 16384) {
    CLog::Format("QVRealTimeVideoRecorder: refused to record %d x %d frames%s", width, height,
                 frameSource == nullptr ? " without a frame source" : "");
    return false;
  }
  auto [outputWidth, outputHeight] = OutputSize(width, height, _preferredOutputSize);
  // 4:2:0 and 4:2:2 pictures have whole chroma samples only at even sizes.
  outputWidth &= ~1;
  outputHeight &= ~1;
  if (outputWidth < 2 || outputHeight < 2 || outputWidth > 16384 || outputHeight > 16384) {
    CLog::Format("QVRealTimeVideoRecorder: refused an output size of %d x %d", outputWidth, outputHeight);
    return false;
  }

  QVFileUtility::markUniqueFilenameForDelete(m_filename);
  const std::string base = m_basePath.empty() ? QVFileUtility::temporaryPath("Edit.mov") : m_basePath;
  m_filename = QVFileUtility::uniqueFilename(base);
  if (m_filename.empty()) {
    CLog::Format("QVRealTimeVideoRecorder: no movie file can be made for \"%s\"", base.c_str());
    return false;
  }
  m_assetWriter = std::make_unique<sWriter>();
  sWriter& w = *m_assetWriter;
  const CMovieFile::sVideoSettings video{.format = format, .sourceWidth = width, .sourceHeight = height,
                                         .width = outputWidth, .height = outputHeight, .frameRate = frameRate,
                                         .bitRateMultiplier = bitRateMultiplier, .timeScale = kVideoTimeScale,
                                         .realTime = true, .transform = transform};
  if (!w.movie.Open(m_filename, metadata) || !w.movie.AddVideo(video) ||
      (audio && !w.movie.AddAudio(kAudioSampleRate, 1)) || !w.movie.Begin()) {
    stop();
    return false;
  }
  w.width = width;
  w.height = height;
  w.stride = (width * 4 + 63) & ~63;
  w.pixels.assign(std::size_t(w.stride) * std::size_t(height), 0);
  m_videoRecorderFrame = std::move(frameSource);
  m_started = true;
  return true;
}

bool QVRealTimeVideoRecorder::readyForAnotherFrame() const {
  return m_assetWriter != nullptr && m_assetWriter->movie.Begun() && !m_assetWriter->movie.Failed();
}

bool QVRealTimeVideoRecorder::readyForMoreAudio() const {
  return readyForAnotherFrame() && m_assetWriter->movie.HasAudio();
}

bool QVRealTimeVideoRecorder::recordFrame() {
  if (!m_started || !readyForAnotherFrame() || m_videoRecorderFrame == nullptr) return false;
  QVRecorderTime t;
  if (!m_videoRecorderFrame->sampleTime(&t)) return false;
  if (!t.Valid()) {
    CLog::Format("QVRealTimeVideoRecorder: a frame without a valid time (time scale %d) is not recorded",
                 int(t.timescale));
    return false;
  }
  if (m_startTime == QVRecorderTime::Sentinel()) m_startTime = t;
  sWriter& w = *m_assetWriter;
  if (!m_videoRecorderFrame->sample(w.pixels.data(), static_cast<unsigned long>(w.stride))) return false;
  // A movie holds one frame per instant: a frame that is not after the last one is dropped.
  if (w.movie.VideoFrameCount() > 0 && t.Compare(m_lastTime) <= 0) return true;
  return appendVideo(t);
}

bool QVRealTimeVideoRecorder::appendVideo(const QVRecorderTime& t) {
  sWriter& w = *m_assetWriter;
  const std::int64_t pts = t.TicksSince(m_startTime, kVideoTimeScale);
  // Times closer together than the encoder's tick, or before the start, cannot be told apart in the movie.
  if (pts < 0 || (w.movie.VideoFrameCount() > 0 && pts <= w.movie.LastVideoPts())) return true;
  m_lastTime = t;
  return w.movie.AppendVideo(w.pixels.data(), w.stride, pts);
}

bool QVRealTimeVideoRecorder::recordAudio(const QVAudioSampleBuffer& buffer) {
  if (!m_started || !readyForMoreAudio()) return false;
  if (m_startTime == QVRecorderTime::Sentinel() && m_videoRecorderFrame != nullptr) {
    const QVRecorderTime start = m_videoRecorderFrame->startTime();
    if (!(start == QVRecorderTime::Sentinel()) && start.Valid()) m_startTime = start;
  }
  if (m_startTime == QVRecorderTime::Sentinel()) return false;
  if (!buffer.presentationTime.Valid() || buffer.presentationTime.Compare(m_startTime) < 0) return false;
  if (buffer.samples == nullptr || buffer.frameCount <= 0 || buffer.channels < 1 || buffer.channels > 8 ||
      buffer.sampleRate < 1000 || buffer.sampleRate > 384000) {
    CLog::Format("QVRealTimeVideoRecorder: refused audio of %d frames, %d channels at %d Hz", buffer.frameCount,
                 buffer.channels, buffer.sampleRate);
    return false;
  }
  sWriter& w = *m_assetWriter;
  return w.movie.AppendAudio(buffer.samples, buffer.frameCount, buffer.channels, buffer.sampleRate,
                             buffer.presentationTime.TicksSince(m_startTime, kAudioSampleRate));
}

void QVRealTimeVideoRecorder::stop() {
  if (m_assetWriter != nullptr) {
    CMovieFile& movie = m_assetWriter->movie;
    // Finish moves a complete movie onto filename(); without one the reserved path is given up, so
    // nothing is left behind.
    const bool complete = movie.Begun() && !movie.Failed() && movie.Finish();
    if (!complete) {
      movie.Discard();
      QVFileUtility::markUniqueFilenameForDelete(m_filename);
    }
  }
  clear();
}

void QVRealTimeVideoRecorder::clear() {
  m_startTime = QVRecorderTime::Sentinel();
  m_lastTime = QVRecorderTime::Sentinel();
  m_started = false;
  m_assetWriter.reset();
  m_videoRecorderFrame.reset();
}

}  // namespace QV::Foundation
