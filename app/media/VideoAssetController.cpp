#include "app/media/VideoAssetController.h"

#include <algorithm>
#include <cmath>

#include "foundation/CLog.h"
#include "foundation/QVImageOrientation.h"
#include "platform/toolkit/services/Clock.h"

using QV::Foundation::CLog;
using QV::Foundation::EImageOrientation;
using QV::Foundation::QVImageOrientation;

namespace {

// A frame later than this behind the clock is dropped.
constexpr double kLateFrameSeconds = 0.1;

}  // namespace

VideoAssetController::~VideoAssetController() {
  releaseAssets();
  m_finishedBlock = nullptr;
}

std::shared_ptr<VideoAssetController> VideoAssetController::make() {
  return std::make_shared<VideoAssetController>();
}

void VideoAssetController::setAsset(std::shared_ptr<VideoAsset> asset) {
  releaseAssets();
  m_asset = std::move(asset);
  prepareForPlayback();
}

bool VideoAssetController::setAssetPath(const std::string& path, std::string* error) {
  auto asset = VideoAsset::open(path, error);
  if (!asset) return false;
  setAsset(std::move(asset));
  return true;
}

void VideoAssetController::releaseAssets() {
  if (m_displayLink) {
    m_displayLink->invalidate();
    m_displayLink.reset();
  }
  if (m_reader) {
    m_reader.reset();
    m_sound.reset();
  }
  m_pending.reset();
}

void VideoAssetController::initAssets() {
  if (!m_asset) return;
  const auto& tracks = m_asset->videoTracks();
  if (tracks.empty()) return;
  // The last video track is the one read, and its transform gives the orientation.
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    m_videoTrack = int(i);
    QVImageOrientation::fromTransform(tracks[i]->preferredTransform(), m_imageOrientation);
  }
  m_reader = VideoSampleReader::open(m_asset->path(), m_videoTrack, m_playbackStartTime, &m_failure);
  ++m_readerGeneration;
}

void VideoAssetController::prepareForPlayback(CMTime time) {
  releaseAssets();
  m_failure.clear();
  if (!m_asset) return;
  m_playbackStartTime = time.IsValid() && time.value > 0 ? time : CMTime::Zero();
  initAssets();
  if (!m_reader || !m_reader->isReading()) return;
  m_videoDimensions = m_asset->firstVideoTrack()->naturalSize();
  VideoSamplePtr sample = m_reader->copyNextSample();
  if (!sample) return;
  m_bufferDimensions = tk::Size(sample->pixels.Width(), sample->pixels.Height());
  // The frame shown while the movie does not play.
  hand(sample);
}

void VideoAssetController::start(CMTime time) {
  if (!m_asset) {
    m_active = false;
    return;
  }
  prepareForPlayback(time);
  if (!m_reader || !m_reader->isReading()) {
    m_active = false;
    if (m_failure.empty() && m_reader) m_failure = m_reader->error();
    if (m_failure.empty()) m_failure = "the movie has no frame that can be read";
    return;
  }
  const double now = tk::Clock::shared().now();
  if (m_playbackStartTime.IsZero()) {
    m_lastShownTime.reset();
    m_videoPlayStartTime = now;
  } else {
    m_lastShownTime = m_playbackStartTime;
    m_videoPlayStartTime = now - m_playbackStartTime.Seconds();
  }
  m_playbackFrameRate = m_asset->defaultPreviewFramerate();
  // The link is invalidated before this object goes (releaseAssets), so it never calls a dead one.
  m_displayLink = tk::DisplayLink::make([this](tk::DisplayLink&) { nextSampleBuffer(); });
  m_displayLink->setFrameInterval(1);
  m_displayLink->add(tk::DisplayLink::RunLoopMode::Default);
  m_active = true;
}

void VideoAssetController::stop() {
  if (!m_active) return;
  m_active = false;
  prepareForPlayback();
  if (FinishedBlock block = m_finishedBlock) block(true);
}

void VideoAssetController::seekToRelativeTime(double fraction) {
  if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0) {
    CLog::Line("VideoAssetController: seek fraction " + std::to_string(fraction) + " is outside 0...1; clamped");
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  }
  const double duration = m_reader && m_asset ? m_asset->duration() : 0.0;
  // In the track's own ticks, so that the start lands on the frame times exactly where it can.
  const std::int32_t timescale = m_reader ? m_reader->timescale() : 600;
  const CMTime time = CMTime::Make(std::llround(duration * fraction * timescale), timescale);
  if (m_active) start(time);
}

void VideoAssetController::nextSampleBuffer() {
  if (!m_reader || !m_reader->isReading()) {
    if (m_reader && m_reader->status() == VideoSampleReader::Status::Failed) m_failure = m_reader->error();
    if (m_displayLink) {
      m_displayLink->invalidate();
      m_displayLink.reset();
    }
    if (FinishedBlock block = m_finishedBlock) block(false);
    return;
  }
  while (copyNextSampleBuffer()) {
  }
}

bool VideoAssetController::copyNextSampleBuffer() {
  if (!m_reader) return false;
  if (!m_pending) {
    m_pending = m_reader->copyNextSample();
    if (!m_pending) return false;
  }
  const double t = m_pending->presentationTime.Seconds();
  const double elapsed = tk::Clock::shared().now() - m_videoPlayStartTime;
  if (t > elapsed) return false;
  if (m_lastShownTime) {
    const double sinceLast = t - m_lastShownTime->Seconds();
    if (sinceLast >= 0.0 && sinceLast <= 1.0 / (m_playbackFrameRate + 1.0)) {
      m_pending.reset();
      return false;
    }
  }
  if (elapsed - t > kLateFrameSeconds) {
    m_pending.reset();
    return true;
  }
  const VideoSamplePtr sample = std::move(m_pending);
  m_lastShownTime = sample->presentationTime;
  const unsigned generation = m_readerGeneration;
  hand(sample);
  // Not when the receiver stopped or restarted playback during the call.
  if (generation == m_readerGeneration && m_reader) startAudio();
  return false;
}

void VideoAssetController::hand(const VideoSamplePtr& sample) {
  if (m_receiver) m_receiver(sample);
}

void VideoAssetController::startAudio() {
  if (m_sound || !m_asset || !m_asset->hasAudio()) return;
  m_sound = MovieSoundOutput::soundForMovie(m_asset->path());
  if (!m_sound) return;
  if (!m_playbackStartTime.IsZero()) m_sound->seek(m_playbackStartTime.Seconds());
  m_sound->play();
}

bool VideoAssetController::isLandscape() const {
  const double width = m_bufferDimensions.width;
  const double height = m_bufferDimensions.height;
  switch (m_imageOrientation) {
    case EImageOrientation::Up:
    case EImageOrientation::Down:
    case EImageOrientation::UpMirrored:
    case EImageOrientation::DownMirrored:
      return width >= height;
    default:
      return height > width;
  }
}
