#include "app/media/MoviePlayer.h"

#include <algorithm>
#include <cmath>

#include "foundation/CLog.h"
#include "foundation/QVImageOrientation.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/services/NotificationCenter.h"

using QV::Foundation::CLog;

MoviePlayerItemPtr MoviePlayerItem::make(std::shared_ptr<VideoAsset> asset) {
  if (!asset) {
    CLog::Line("MoviePlayerItem: no movie asset");
    return nullptr;
  }
  return std::make_shared<MoviePlayerItem>(std::move(asset));
}

MoviePlayer::MoviePlayer(MoviePlayerItemPtr item) : m_item(std::move(item)) {
  const auto& asset = m_item->asset();
  m_endTime = std::max(0.0, asset->duration());
  if (const auto track = asset->firstVideoTrack())
    QV::Foundation::QVImageOrientation::fromTransform(track->preferredTransform(), m_orientation);
  openReaderAt(0.0);
}

MoviePlayer::~MoviePlayer() {
  if (m_displayLink) m_displayLink->invalidate();
}

MoviePlayerPtr MoviePlayer::make(MoviePlayerItemPtr item) {
  if (!item || !item->asset()) {
    CLog::Line("MoviePlayer: no item to play");
    return nullptr;
  }
  return std::make_shared<MoviePlayer>(std::move(item));
}

double MoviePlayer::currentTime() const {
  if (!m_playing) return m_anchorTime;
  return std::min(m_endTime, m_anchorTime + (tk::Clock::shared().now() - m_anchorClock));
}

void MoviePlayer::openReaderAt(double seconds) {
  m_pending.reset();
  m_reader = VideoSampleReader::open(m_item->asset()->path(), 0, CMTime::Make(std::llround(seconds * 90000.0), 90000));
  if (!m_reader) return;
  if (VideoSamplePtr first = m_reader->copyNextSample()) {
    m_endTime = std::max(m_endTime, first->presentationTime.Seconds());
    show(first);
  }
}

void MoviePlayer::play() {
  if (m_playing) return;
  if (!m_reader) {
    CLog::Line("MoviePlayer: the movie cannot be read; it does not play");
    return;
  }
  m_playing = true;
  m_anchorClock = tk::Clock::shared().now();
  // The link is invalidated before this object goes, so it never calls a dead one.
  if (!m_displayLink) {
    m_displayLink = tk::DisplayLink::make([this](tk::DisplayLink&) { pump(); });
    m_displayLink->add();
  }
  m_displayLink->setPaused(false);
  if (!m_sound && m_item->asset()->hasAudio()) {
    m_sound = MovieSoundOutput::soundForMovie(m_item->asset()->path());
    if (m_sound) {
      m_sound->setMuted(m_muted);
      m_sound->seek(m_anchorTime);
    }
  }
  if (m_sound && !m_atEnd) m_sound->play();
}

void MoviePlayer::pause() {
  if (!m_playing) return;
  m_anchorTime = currentTime();
  m_playing = false;
  if (m_displayLink) m_displayLink->setPaused(true);
  if (m_sound) m_sound->pause();
}

void MoviePlayer::seekToTime(double seconds) {
  if (!std::isfinite(seconds)) {
    CLog::Line("MoviePlayer: a seek to a time that is not a number goes to the start");
    seconds = 0.0;
  }
  seconds = std::clamp(seconds, 0.0, m_endTime);
  m_anchorTime = seconds;
  m_anchorClock = tk::Clock::shared().now();
  m_atEnd = false;
  openReaderAt(seconds);
  if (m_sound) m_sound->seek(seconds);
}

void MoviePlayer::setMuted(bool muted) {
  if (m_muted == muted) return;
  m_muted = muted;
  if (m_sound) m_sound->setMuted(muted);
}

int MoviePlayer::addFrameObserver(FrameObserver observer) {
  if (!observer) return 0;
  const int id = m_nextObserver++;
  m_observers.emplace(id, std::move(observer));
  return id;
}

void MoviePlayer::removeFrameObserver(int id) { m_observers.erase(id); }

void MoviePlayer::pump() {
  if (!m_playing || m_atEnd || !m_reader) return;
  const double time = currentTime();
  VideoSamplePtr due;
  for (;;) {
    if (!m_pending) m_pending = m_reader->copyNextSample();
    if (!m_pending) break;
    if (m_pending->presentationTime.Seconds() > time) break;
    due = std::move(m_pending);
    m_endTime = std::max(m_endTime, due->presentationTime.Seconds());
  }
  if (due) show(due);
  if (!m_pending && !m_reader->isReading() && time >= m_endTime) reachEnd();
}

void MoviePlayer::show(const VideoSamplePtr& sample) {
  tk::ImagePtr frame = tk::Image::fromCImage(sample->pixels);
  if (m_orientation != QV::Foundation::EImageOrientation::Up) frame = tk::Image::make(frame->pixels(), 1.0, m_orientation);
  m_currentFrame = frame;
  // Observers may remove themselves while they run.
  const auto observers = m_observers;
  for (const auto& [id, observer] : observers) observer(frame);
}

void MoviePlayer::reachEnd() {
  m_atEnd = true;
  m_anchorTime = m_endTime;
  m_anchorClock = tk::Clock::shared().now();
  if (m_actionAtItemEnd == ActionAtItemEnd::Pause) pause();
  tk::NotificationCenter::defaultCenter().post(MoviePlayerItem::kDidPlayToEndTimeNotification, m_item.get());
}
