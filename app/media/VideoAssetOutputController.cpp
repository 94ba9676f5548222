#include "app/media/VideoAssetOutputController.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/media/MovieFrameSteadier.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppSettingsReader.h"
#include "foundation/CLog.h"
#include "foundation/QVFileUtility.h"
#include "foundation/QVImageOrientation.h"
#include "platform/toolkit/services/Clock.h"

using QV::Foundation::CLog;
using QV::Foundation::QVAudioSample;
using QV::Foundation::QVFileUtility;
using QV::Foundation::QVImageOrientation;
using QV::Foundation::QVMetadataSample;
using QV::Foundation::QVRecorderTime;
using QV::Foundation::QVVideoRecorder;
using QV::Foundation::VideoRecorderFrameRequest;

namespace {

constexpr double kOutputFallbackFramerate = 15.0;

}  // namespace

VideoAssetOutputController::~VideoAssetOutputController() { stop(); }

void VideoAssetOutputController::setAssetURL(const std::string& path) { m_asset = VideoAsset::open(path); }

void VideoAssetOutputController::startWithMetadata(const VideoAssetMetadata::Items* metadata) {
  if (m_active && m_videoRecorder != nullptr && m_videoRecorder->isWriting()) {
    CLog::Line("VideoAssetOutputController: a movie is being painted already; the new start is ignored");
    return;
  }
  // The writer of an earlier run is done with; its file was moved away or given up.
  m_videoRecorder.reset();
  m_frames.reset();
  m_reader.reset();
  m_progress = 0.0;
  m_startTime.reset();
  m_cancelled = false;
  m_hasAudioTrack = false;
  m_hasMetadataTrack = false;
  m_soundPassesThrough = false;
  m_active = false;
  m_error.clear();
  m_reported = false;
  m_bufferTime = CMTime::Invalid();
  m_lastPaintedTime.reset();
  if (!m_lastMoviePath.empty()) QVFileUtility::markUniqueFilenameForDelete(m_lastMoviePath);
  m_lastMoviePath.clear();

  if (m_asset == nullptr) return fail("there is no movie to paint");
  if (m_graphicsView == nullptr) return fail("there is no painting view to paint the movie");
  const std::shared_ptr<VideoTrack> track = m_asset->firstVideoTrack();
  if (track == nullptr) return fail("the movie has no video track");
  std::string error;
  m_reader = VideoAssetReader::open(m_asset->path(), true, &error);
  if (m_reader == nullptr) return fail(error);
  std::unique_ptr<VideoAssetReader> frames = VideoAssetReader::open(m_asset->path(), false, &error);
  if (frames == nullptr) return fail(error);
  m_reader->leaveVideoTrack();
  // Still parts are steadied as the frames are decoded, so that the painting does not boil with the noise.
  m_frames = std::make_unique<VideoFramePrefetcher>(
      MovieFrameSteadier::steadied(VideoFramePrefetcher::readerSource(std::move(frames))));
  // The first frames are decoded while the painting and the writer get ready.
  m_frames->start();
  m_preferredTransform = m_reader->preferredTransform();
  QVImageOrientation::fromTransform(m_preferredTransform, m_imageOrientation);
  m_hasAudioTrack = m_reader->hasAudio();
  m_soundPassesThrough = m_hasAudioTrack && m_reader->soundPassesThrough();
  // A timed-metadata track without a readable key table is not passed on (the reader logs why).
  m_hasMetadataTrack = m_reader->readTimedMetadata();
  m_moreVideoTrackSamples = true;
  m_videoRecorder = std::make_unique<QVVideoRecorder>(this);

  const bool livePhoto = metadata != nullptr && VideoAssetMetadata::isLivePhotoVideo(*metadata);
  m_videoDimensions = livePhoto ? track->pixelVideoDimensions() : track->naturalSize();
  m_graphicsView->beginVideoAssetRecording();
  m_recordingOnView = true;
  const tk::Size working = AppConstants::maximumContentPreviewSizeForImageSize(
      tk::Size(std::trunc(m_videoDimensions.width), std::trunc(m_videoDimensions.height)));
  m_outputWidth = int(working.width);
  m_outputHeight = int(working.height);
  if (scaledOutputSize.width == 0.0 && scaledOutputSize.height == 0.0) scaledOutputSize = working;
  m_outputFramerate = m_asset->defaultOutputFramerate();
  if (!(m_outputFramerate >= 1.0)) {
    CLog::Format("VideoAssetOutputController: the movie names no frame rate; it is painted at %g frames a second",
                 kOutputFallbackFramerate);
    m_outputFramerate = kOutputFallbackFramerate;
  }
  const std::string format =
      exportFormat.empty() ? AppSettingsReader::current().videoExportFormat() : exportFormat;
  const bool started =
      m_videoRecorder->startWithFrameRate(int(m_outputFramerate), 1.0, int(scaledOutputSize.width),
                                          int(scaledOutputSize.height), &m_preferredTransform, nullptr, format);
  if (started) {
    m_active = true;
    return;
  }
  if (m_error.empty()) m_error = "the movie writer did not start";
  fail(m_error);
}

void VideoAssetOutputController::stop() {
  m_active = false;
  m_hasAudioTrack = false;
  m_hasMetadataTrack = false;
  if (m_reader != nullptr) m_reader->cancelReading();
  if (m_frames != nullptr) m_frames->cancel();
  if (m_videoRecorder != nullptr) m_videoRecorder->stop();
  endRecordingOnView();
  m_reported = true;
  m_videoRecorder.reset();
  m_frames.reset();
  m_reader.reset();
  m_asset.reset();
}

void VideoAssetOutputController::finishCancel() {
  if (m_videoRecorder != nullptr) m_videoRecorder->cancel();
}

void VideoAssetOutputController::endRecordingOnView() {
  if (!m_recordingOnView) return;
  m_recordingOnView = false;
  if (m_graphicsView != nullptr) m_graphicsView->endVideoAssetRecording();
}

void VideoAssetOutputController::fail(const std::string& reason) {
  if (m_reader != nullptr) m_reader->cancelReading();
  if (m_frames != nullptr) m_frames->cancel();
  endRecordingOnView();
  VideoAssetOutputResult result;
  result.cancelled = m_cancelled;
  result.error = reason;
  CLog::Line("VideoAssetOutputController: no painted movie: " + reason);
  complete(result);
}

void VideoAssetOutputController::complete(const VideoAssetOutputResult& result) {
  if (m_reported) return;
  m_reported = true;
  if (completionBlock) completionBlock(result);
}

void VideoAssetOutputController::setProgress(double progress) {
  m_progress = progress;
  if (!m_startTime) m_startTime = tk::Clock::shared().now();
  if (progressBlock) progressBlock(progress);
}

std::string VideoAssetOutputController::timeLeftDescription(long long seconds) {
  if (seconds <= 0) return "Finishing...";
  const long long hours = seconds / 3600, minutes = (seconds / 60) % 60, rest = seconds % 60;
  char text[64];
  if (hours == 0)
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, rest);
  else
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, rest);
  return std::string(text) + " remaining";
}

std::string VideoAssetOutputController::progressDescription() const {
  if (m_cancelled) return "Cancelling...";
  if (m_progress == 0.0) return "Calculating...";
  const double elapsed = m_startTime ? (tk::Clock::shared().now() - *m_startTime) * 1000.0 : 0.0;
  const double left = elapsed * (1.0 - m_progress) / m_progress / 1000.0;
  return timeLeftDescription(std::isfinite(left) && left > 0.0 ? static_cast<long long>(left) : 0);
}

bool VideoAssetOutputController::paint(VideoRecorderFrameRequest* request) {
  m_lastPaintedTime = m_frame.time;
  const bool delivered =
      m_graphicsView->renderForVideoAssetRecording({.width = int(m_frame.bytesPerRow / 4),
                                                    .height = m_frame.height,
                                                    .subWidth = m_frame.width,
                                                    .outputWidth = m_outputWidth,
                                                    .outputHeight = m_outputHeight,
                                                    .scaledOutputWidth = int(scaledOutputSize.width),
                                                    .scaledOutputHeight = int(scaledOutputSize.height),
                                                    .orientation = 0,
                                                    .cameraViewportImageOrientation = int(m_imageOrientation),
                                                    .pixels = m_frame.pixels.data(),
                                                    .pixelsTime = m_frame.time,
                                                    .bufferBytesPerRow = request->bytesPerRow,
                                                    .buffer = request->baseAddress,
                                                    .bufferTime = &m_bufferTime});
  request->delivered = delivered;
  request->skip = false;
  if (m_bufferTime.IsValid()) request->time = QVRecorderTime::Make(m_bufferTime.value, m_bufferTime.timescale);
  return delivered;
}

bool VideoAssetOutputController::flush(VideoRecorderFrameRequest* request) {
  // No source frame: the next frame still in the pipeline.
  const bool delivered =
      m_graphicsView->renderForVideoAssetRecording({.cameraViewportImageOrientation = int(m_imageOrientation),
                                                    .pixels = nullptr,
                                                    .pixelsTime = CMTime::Invalid(),
                                                    .bufferBytesPerRow = request->bytesPerRow,
                                                    .buffer = request->baseAddress,
                                                    .bufferTime = &m_bufferTime});
  request->delivered = delivered && m_bufferTime.IsValid();
  request->skip = false;
  if (m_bufferTime.IsValid()) request->time = QVRecorderTime::Make(m_bufferTime.value, m_bufferTime.timescale);
  setProgress(1.0);
  m_moreVideoTrackSamples = false;
  return request->delivered;
}

void VideoAssetOutputController::getVideoFrame(VideoRecorderFrameRequest* request) {
  request->delivered = false;
  request->skip = false;
  if (m_cancelled) return finishCancel();
  if (!m_error.empty() || m_frames == nullptr || m_graphicsView == nullptr) return;
  if (!m_moreVideoTrackSamples) {
    flush(request);
    return;
  }
  const double duration = m_asset != nullptr ? m_asset->duration() : 0.0;
  const double minimumStep = 1.0 / (m_outputFramerate + 1.0);
  // Source frames are taken until one painted frame has come out (or one is skipped after one has).
  while (m_frames->next(m_frame)) {
    const double t = m_frame.time.Seconds();
    const double d = m_lastPaintedTime ? t - m_lastPaintedTime->Seconds() : -1.0;
    bool out = false;
    if (d >= 0.0 && d < minimumStep) {
      // Too soon after the last painted frame: the writer keeps its buffer and asks again.
      request->delivered = true;
      request->skip = true;
      out = m_bufferTime.IsValid();
    } else {
      out = paint(request);
    }
    if (duration > 0.0) setProgress(std::clamp(t / duration, 0.0, 1.0));
    if (out) return;
  }
  if (m_frames->failed()) {
    // The partial movie is thrown away when the writer reports it.
    m_error = m_frames->error();
    request->delivered = false;
    finishCancel();
    return;
  }
  flush(request);
}

void VideoAssetOutputController::endOnReaderFailure() {
  if (!m_reader->failed()) return;
  // The partial movie is thrown away when the writer reports it.
  m_error = m_reader->error();
  finishCancel();
}

void VideoAssetOutputController::getAudioSample(std::unique_ptr<QVAudioSample>* slot) {
  slot->reset();
  if (m_cancelled) return finishCancel();
  if (!m_error.empty() || m_reader == nullptr) return;
  auto sample = std::make_unique<QVAudioSample>();
  // The source's sound goes into the movie unchanged where the movie can hold its coding; otherwise it is
  // decoded and encoded afresh.
  const bool read = m_soundPassesThrough ? m_reader->copyNextAudioPacket(*sample) : m_reader->copyNextAudioSample(*sample);
  if (read) {
    *slot = std::move(sample);
    return;
  }
  endOnReaderFailure();
}

void VideoAssetOutputController::getMetadataSample(std::unique_ptr<QVMetadataSample>* slot) {
  slot->reset();
  if (m_cancelled) return finishCancel();
  if (!m_error.empty() || m_reader == nullptr || !m_hasMetadataTrack) return;
  auto sample = std::make_unique<QVMetadataSample>();
  if (m_reader->copyNextMetadataSample(*sample)) {
    *slot = std::move(sample);
    return;
  }
  endOnReaderFailure();
}

void VideoAssetOutputController::willFinishRecording() {
  if (m_cancelled && m_reader != nullptr) m_reader->cancelReading();
  if (m_frames != nullptr) m_frames->cancel();
  endRecordingOnView();
}

void VideoAssetOutputController::didFinishRecording(const std::string& path) {
  if (m_cancelled) {
    VideoAssetOutputResult result;
    result.cancelled = true;
    return complete(result);
  }
  if (!m_error.empty()) return fail(m_error);
  // The writer gives its path up when it goes: the movie moves to a file of its own.
  const std::string destination =
      QVFileUtility::uniqueFilename(QVFileUtility::temporaryPath("PaintedMovie.mov"));
  if (destination.empty()) return fail("no file could be reserved for the painted movie");
  std::error_code code;
  std::filesystem::rename(path, destination, code);
  if (code) {
    QVFileUtility::markUniqueFilenameForDelete(destination);
    return fail("the painted movie could not be moved into place (" + code.message() + ")");
  }
  std::string error;
  VideoAssetOutputResult result;
  result.movie = VideoAsset::open(destination, &error);
  if (result.movie == nullptr) {
    QVFileUtility::markUniqueFilenameForDelete(destination);
    return fail(error);
  }
  m_lastMoviePath = destination;
  complete(result);
}

void VideoAssetOutputController::didFailRecording(const std::string& reason) {
  endRecordingOnView();
  if (m_cancelled) {
    VideoAssetOutputResult result;
    result.cancelled = true;
    result.error = m_error.empty() ? reason : m_error;
    return complete(result);
  }
  fail(m_error.empty() ? reason : m_error);
}
