#include "app/media/VideoAssetExportController.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CAffineTransform;
using QV::Foundation::CLog;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVFileUtility;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::QVRecorderTime;
using QV::Foundation::QVVideoRecorder;
using QV::Foundation::VideoRecorderFrameRequest;

namespace {

constexpr const char* kTag = "VideoAssetExportController: ";
constexpr double kFallbackFramerate = 30.0;

struct Preset {
  const char* name;
  // The box the upright frames fit into (long side, short side); zero keeps the size.
  int longSide, shortSide;
  const char* format;
};

constexpr Preset kPresets[] = {
    {"Preset640x480", 640, 480, "h264"},     {"Preset960x540", 960, 540, "h264"},
    {"Preset1280x720", 1280, 720, "h264"},   {"Preset1920x1080", 1920, 1080, "h264"},
    {"Preset3840x2160", 3840, 2160, "h264"}, {"PresetHighestQuality", 0, 0, "h264"},
    {"PresetHEVCHighestQuality", 0, 0, "hevc"},
};

const Preset* FindPreset(const std::string& name) {
  for (const Preset& preset : kPresets)
    if (name == preset.name) return &preset;
  return nullptr;
}

// The eight turns and mirrors: each of a, b, c, d is 0 or ±1, one non-zero entry in each row.
bool IsTurn(const CAffineTransform& t) {
  auto unit = [](double v) { return v == 0.0 || v == 1.0 || v == -1.0; };
  if (!unit(t.a) || !unit(t.b) || !unit(t.c) || !unit(t.d)) return false;
  return (t.a != 0.0 && t.d != 0.0 && t.b == 0.0 && t.c == 0.0) || (t.b != 0.0 && t.c != 0.0 && t.a == 0.0 && t.d == 0.0);
}

int EvenSide(double side) { return std::max(2, int(std::lround(side / 2.0)) * 2); }

// The controllers of the class-level exports, kept until their completion has run.
std::set<std::shared_ptr<VideoAssetExportController>>& RunningExports() {
  static std::set<std::shared_ptr<VideoAssetExportController>> running;
  return running;
}

std::string& LastClassExportPath() {
  static std::string path;
  return path;
}

}  // namespace

VideoAssetExportController::VideoAssetExportController() = default;

VideoAssetExportController::~VideoAssetExportController() {
  if (m_progressTimer != nullptr) m_progressTimer->invalidate();
  if (m_reader != nullptr) m_reader->cancelReading();
  if (m_videoRecorder != nullptr) m_videoRecorder->stop();
  m_videoRecorder.reset();
  // A file that never received a movie goes; a finished one stays for its holder.
  if (!m_exportedVideoAvailable && !m_exportedVideoPath.empty()) QVFileUtility::markUniqueFilenameForDelete(m_exportedVideoPath);
  releaseFile();
}

// --- Class-level exports ---

void VideoAssetExportController::exportAssetWithPreset(const std::shared_ptr<VideoAsset>& asset,
                                                       const std::string& preset, CompletionBlock completion,
                                                       ProgressBlock progress) {
  exportAssetWithPreset(asset, kDefaultAssetName, preset, std::move(completion), std::move(progress));
}

void VideoAssetExportController::exportAssetWithPreset(const std::shared_ptr<VideoAsset>& asset,
                                                       const std::string& assetName, const std::string& preset,
                                                       CompletionBlock completion, ProgressBlock progress) {
  clearLastExport();
  auto controller = std::make_shared<VideoAssetExportController>();
  controller->exportPreset = preset;
  RunningExports().insert(controller);
  VideoAssetExportController* raw = controller.get();
  raw->exportAsset(
      asset, assetName,
      [raw, completion = std::move(completion)](const Result& result) {
        if (completion) completion(result);
        // Let go after the writer's call that brought the result has returned.
        tk::MainQueue::async([raw] {
          auto& running = RunningExports();
          for (auto it = running.begin(); it != running.end(); ++it)
            if (it->get() == raw) {
              running.erase(it);
              break;
            }
        });
      },
      std::move(progress));
  if (!raw->m_exportedVideoPath.empty()) LastClassExportPath() = raw->m_exportedVideoPath;
}

void VideoAssetExportController::clearLastExport() {
  std::string& last = LastClassExportPath();
  if (last.empty()) return;
  QVFileUtility::markUniqueFilenameForDelete(last);
  last.clear();
}

std::optional<tk::Size> VideoAssetExportController::exportSize(const std::string& preset, const tk::Size& size) {
  const Preset* found = FindPreset(preset);
  if (found == nullptr) {
    CLog::Line(std::string(kTag) + "unknown export preset \"" + preset + "\"");
    return std::nullopt;
  }
  if (!(size.width >= 1.0 && size.height >= 1.0)) return tk::Size(0.0, 0.0);
  double scale = 1.0;
  if (found->longSide > 0) {
    const double longSide = std::max(size.width, size.height), shortSide = std::min(size.width, size.height);
    scale = std::min({1.0, found->longSide / longSide, found->shortSide / shortSide});
  }
  return tk::Size(EvenSide(size.width * scale), EvenSide(size.height * scale));
}

bool VideoAssetExportController::videoIsPortrait(const VideoAsset& asset) {
  const auto track = asset.firstVideoTrack();
  if (track == nullptr) return false;
  const CAffineTransform& t = track->preferredTransform();
  return t.a == 0.0 && t.d == 0.0 && ((t.b == 1.0 && t.c == -1.0) || (t.b == -1.0 && t.c == 1.0));
}

// --- One export ---

void VideoAssetExportController::exportAsset(const std::shared_ptr<VideoAsset>& asset, CompletionBlock completion,
                                             ProgressBlock progress) {
  exportAsset(asset, kDefaultAssetName, std::move(completion), std::move(progress));
}

void VideoAssetExportController::exportAsset(const std::shared_ptr<VideoAsset>& asset, const std::string& assetName,
                                             CompletionBlock completion, ProgressBlock progress) {
  if (m_exportedVideoAvailable) {
    Result result;
    result.movie = m_exportedVideo;
    if (completion) completion(result);
    return;
  }
  if (m_exporting) {
    CLog::Line(std::string(kTag) + "an export is running already; the new request is refused");
    Result result;
    result.error = "an export is running already";
    if (completion) completion(result);
    return;
  }
  clearExport();
  m_completion = std::move(completion);
  m_cancelled = false;
  m_hasMetadata = false;
  m_error.clear();
  m_progress = 0.0;
  m_lastWrittenTime.reset();
  m_exporting = true;

  std::string name = assetName.empty() ? kDefaultAssetName : assetName;
  if (name.rfind(kDefaultAssetName, 0) == 0) name.erase(0, std::char_traits<char>::length(kDefaultAssetName));
  m_exportedVideoPath = QVFileUtility::uniqueFilename(QVFileUtility::temporaryPath(name + ".mov"));
  if (m_exportedVideoPath.empty()) return fail("no file could be reserved for the exported movie");
  QVFileUtility::markUniqueFilename(m_exportedVideoPath, true);
  m_pathInUse = true;

  if (asset == nullptr) return fail("there is no movie to export");
  if (FindPreset(exportPreset) == nullptr) return fail("unknown export preset \"" + exportPreset + "\"");
  m_asset = asset;
  const auto track = asset->firstVideoTrack();
  if (track == nullptr) return fail("the movie has no video track");
  std::string error;
  m_reader = VideoAssetReader::open(asset->path(), true, &error);
  if (m_reader == nullptr) return fail(error);
  m_hasMetadata = m_reader->readTimedMetadata();

  // A time-lapse movie keeps its frames as stored; any other is turned upright.
  m_transform = track->preferredTransformWithoutTranslation();
  m_upright = !asset->isTimelapse();
  if (m_upright && !IsTurn(m_transform)) {
    CLog::Format("%sthe movie's display transform is not a turn (%g %g %g %g); its frames are kept as stored", kTag,
                 m_transform.a, m_transform.b, m_transform.c, m_transform.d);
    m_upright = false;
  }
  const tk::Size size = m_upright ? track->normalizedVideoDimensions() : track->naturalSize();
  const std::optional<tk::Size> output = exportSize(exportPreset, size);
  if (!output) return fail("unknown export preset \"" + exportPreset + "\"");
  if (output->width < 1.0) return fail("the movie's frames have no size");
  m_outputSize = *output;
  const double rate = m_upright ? asset->defaultPreviewFramerate() : asset->frameRate();
  m_outputFramerate = int(rate >= 1.0 ? std::trunc(rate) : kFallbackFramerate);

  progressBlock = std::move(progress);
  if (m_progressTimer != nullptr) m_progressTimer->invalidate();
  m_progressTimer = tk::Timer::scheduled(kProgressInterval, true, [this](tk::Timer& timer) { updateProgress(timer); });

  m_videoRecorder = std::make_unique<QVVideoRecorder>(this);
  const CAffineTransform identity;
  const std::string format = FindPreset(exportPreset)->format;
  if (m_videoRecorder->startWithFrameRate(m_outputFramerate, 1.0, int(m_outputSize.width), int(m_outputSize.height),
                                          m_upright ? &identity : &m_transform, nullptr, format))
    return;
  fail(m_error.empty() ? "the movie writer did not start" : m_error);
}

void VideoAssetExportController::cancel() {
  if (!m_exporting) return;
  m_cancelled = true;
}

void VideoAssetExportController::clearExport() {
  if (!m_exportedVideoPath.empty()) QVFileUtility::markUniqueFilenameForDelete(m_exportedVideoPath);
  releaseFile();
  m_exportedVideo.reset();
  m_exportedVideoAvailable = false;
}

void VideoAssetExportController::releaseFile() {
  if (!m_pathInUse) return;
  m_pathInUse = false;
  QVFileUtility::markUniqueFilename(m_exportedVideoPath, false);
}

void VideoAssetExportController::updateProgress(tk::Timer& timer) {
  if (progressBlock) progressBlock(m_progress);
  if (m_exporting) return;
  timer.invalidate();
  progressBlock = nullptr;
}

void VideoAssetExportController::fail(const std::string& reason) {
  if (m_reader != nullptr) m_reader->cancelReading();
  Result result;
  result.cancelled = m_cancelled;
  result.error = reason;
  if (!m_cancelled) CLog::Line(std::string(kTag) + "no exported movie: " + reason);
  // Nothing reached the reserved file: it goes.
  if (!m_exportedVideoPath.empty()) QVFileUtility::markUniqueFilenameForDelete(m_exportedVideoPath);
  releaseFile();
  complete(result);
}

void VideoAssetExportController::complete(const Result& result) {
  if (!m_exporting) return;
  m_exporting = false;
  m_reader.reset();
  m_asset.reset();
  CompletionBlock completion = std::move(m_completion);
  m_completion = nullptr;
  if (completion) completion(result);
}

void VideoAssetExportController::draw(VideoRecorderFrameRequest* request) const {
  // The frame's BGRA rows are Qt's 32-bit pixels on this byte order; the alpha is opaque.
  const QImage source(m_frame.pixels.data(), m_frame.width, m_frame.height, qsizetype(m_frame.bytesPerRow),
                      QImage::Format_RGB32);
  QImage turned = m_upright && !(m_transform.a == 1.0 && m_transform.d == 1.0)
                      ? source.transformed(QTransform(m_transform.a, m_transform.b, m_transform.c, m_transform.d, 0, 0))
                      : source;
  const int width = int(m_outputSize.width), height = int(m_outputSize.height);
  QImage target(request->baseAddress, width, height, qsizetype(request->bytesPerRow), QImage::Format_RGB32);
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRect(0, 0, width, height), turned);
}

void VideoAssetExportController::endOnReaderFailure() {
  if (!m_reader->failed()) return;
  // The partial movie is thrown away when the writer reports it.
  m_error = m_reader->error();
  if (m_videoRecorder != nullptr) m_videoRecorder->cancel();
}

void VideoAssetExportController::getVideoFrame(VideoRecorderFrameRequest* request) {
  request->delivered = false;
  request->skip = false;
  if (m_cancelled) {
    if (m_videoRecorder != nullptr) m_videoRecorder->cancel();
    return;
  }
  if (m_reader == nullptr || !m_error.empty()) return;
  const double duration = m_asset != nullptr ? m_asset->duration() : 0.0;
  const double minimumStep = m_upright ? 1.0 / (m_outputFramerate + 1.0) : 0.0;
  while (m_reader->copyNextVideoFrame(m_frame)) {
    const double t = m_frame.time.Seconds();
    if (duration > 0.0) m_progress = std::clamp(t / duration, 0.0, 1.0);
    const double d = m_lastWrittenTime ? t - m_lastWrittenTime->Seconds() : -1.0;
    if (d >= 0.0 && d < minimumStep) continue;
    m_lastWrittenTime = m_frame.time;
    draw(request);
    request->time = QVRecorderTime::Make(m_frame.time.value, m_frame.time.timescale);
    request->delivered = true;
    return;
  }
  endOnReaderFailure();
}

void VideoAssetExportController::getAudioSample(std::unique_ptr<QVAudioSample>* slot) {
  slot->reset();
  if (m_cancelled || m_reader == nullptr || !m_error.empty()) return;
  auto sample = std::make_unique<QVAudioSample>();
  if (m_reader->copyNextAudioSample(*sample)) {
    *slot = std::move(sample);
    return;
  }
  endOnReaderFailure();
}

void VideoAssetExportController::getMetadataSample(std::unique_ptr<QVMetadataSample>* slot) {
  slot->reset();
  if (m_cancelled || m_reader == nullptr || !m_error.empty() || !m_hasMetadata) return;
  auto sample = std::make_unique<QVMetadataSample>();
  if (m_reader->copyNextMetadataSample(*sample)) {
    *slot = std::move(sample);
    return;
  }
  endOnReaderFailure();
}

void VideoAssetExportController::didFinishRecording(const std::string& path) {
  if (m_cancelled) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return fail("the export was cancelled");
  }
  if (!m_error.empty()) return fail(m_error);
  // The writer gives its path up when it goes: the movie moves onto the reserved export file.
  std::error_code code;
  std::filesystem::rename(path, m_exportedVideoPath, code);
  if (code) return fail("the exported movie could not be moved into place (" + code.message() + ")");
  std::string error;
  std::shared_ptr<VideoAsset> movie = VideoAsset::open(m_exportedVideoPath, &error);
  if (movie == nullptr) return fail(error);
  if (m_asset != nullptr) movie->setMediaSubtypes(m_asset->mediaSubtypes());
  m_progress = 1.0;
  m_exportedVideo = movie;
  m_exportedVideoAvailable = true;
  Result result;
  result.movie = movie;
  complete(result);
}

void VideoAssetExportController::didFailRecording(const std::string& reason) {
  fail(m_error.empty() ? reason : m_error);
}
