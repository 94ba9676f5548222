#include "app/controls/LivePhotoView.h"

#include <algorithm>

#include "app/media/MoviePlayer.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

constexpr unsigned kLivePhotoFlexibleSize = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;

}  // namespace

LivePhotoView::LivePhotoView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(std::nullopt);
  m_imageView = tk::ImageView::make(bounds());
  m_imageView->setAutoresizingMask(kLivePhotoFlexibleSize);
  m_imageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_imageView->setUserInteractionEnabled(false);
  addSubview(m_imageView);
  m_moviePlayerView = VideoPlayerView::make(bounds());
  m_moviePlayerView->setAutoresizingMask(kLivePhotoFlexibleSize);
  m_moviePlayerView->setShowsPlayButton(false);
  m_moviePlayerView->setUserInteractionEnabled(false);
  m_moviePlayerView->setHidden(true);
  // The player view is this view's own, and its block is cleared before this view goes.
  m_moviePlayerView->setStoppedBlock([this] { movieDidStop(); });
  addSubview(m_moviePlayerView);
}

LivePhotoView::~LivePhotoView() {
  if (m_hintEnd != 0) tk::MainQueue::cancel(m_hintEnd);
  m_playbackEndedBlock = nullptr;
  m_moviePlayerView->setStoppedBlock(nullptr);
  m_moviePlayerView->stop(false);
}

LivePhotoViewPtr LivePhotoView::make(const tk::Rect& frame) { return std::make_shared<LivePhotoView>(frame); }

void LivePhotoView::setLivePhoto(LivePhotoPair livePhoto) {
  stopPlayback();
  m_livePhoto = std::move(livePhoto);
  m_imageView->setImage(m_livePhoto.image);
  m_moviePlayerView->setPlayerItem(m_livePhoto.movie ? MoviePlayerItem::make(m_livePhoto.movie) : nullptr);
}

double LivePhotoView::hintStartTime(double movieDuration) {
  return std::max(0.0, (movieDuration - kHintDuration) / 2.0);
}

void LivePhotoView::startPlaybackWithStyle(PlaybackStyle style) {
  const MoviePlayerPtr player = m_moviePlayerView->player();
  if (style == PlaybackStyle::Undefined || !player) return;
  stopPlayback();
  const bool hint = style == PlaybackStyle::Hint;
  m_playbackStyle = style;
  m_moviePlayerView->setShouldMuteAudio(hint);
  player->seekToTime(hint ? hintStartTime(m_livePhoto.movie->duration()) : 0.0);
  m_moviePlayerView->setHidden(false);
  m_moviePlayerView->play();
  // A movie that cannot be decoded never plays, so it never ends by itself.
  if (!player->isPlaying()) {
    m_moviePlayerView->stop();
    return;
  }
  // A movie shorter than the hint ends it earlier, by its own end.
  if (hint)
    m_hintEnd = tk::MainQueue::after(
        kHintDuration,
        [this] {
          m_hintEnd = 0;
          m_moviePlayerView->stop();
        },
        this);
}

void LivePhotoView::stopPlayback() {
  if (isPlaying()) m_moviePlayerView->stop();
}

void LivePhotoView::movieDidStop() {
  if (m_hintEnd != 0) tk::MainQueue::cancel(m_hintEnd);
  m_hintEnd = 0;
  m_moviePlayerView->setHidden(true);
  const PlaybackStyle ended = m_playbackStyle;
  m_playbackStyle = PlaybackStyle::Undefined;
  if (ended == PlaybackStyle::Undefined) return;
  if (PlaybackBlock block = m_playbackEndedBlock) block(ended);
}

void LivePhotoView::layoutSubviews() {
  tk::View::layoutSubviews();
  m_imageView->setFrame(bounds());
  m_moviePlayerView->setFrame(bounds());
}
