#include "app/controls/VideoPlayerView.h"

#include "app/utilities/TouchViewUtility.h"
#include "platform/toolkit/services/NotificationCenter.h"

VideoPlayerView::VideoPlayerView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(std::nullopt);
  m_playerLayerView = tk::ImageView::make(bounds());
  m_playerLayerView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_playerLayerView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_playerLayerView->setUserInteractionEnabled(false);
  addSubview(m_playerLayerView);
  setShowsPlayButton(true);
}

VideoPlayerView::~VideoPlayerView() {
  stop(false);
  m_stoppedBlock = nullptr;
  tk::NotificationCenter::defaultCenter().removeObservers(this);
  if (auto button = m_videoButtonView.lock()) button->setBlock(nullptr);
  detachPlayer();
}

VideoPlayerViewPtr VideoPlayerView::make(const tk::Rect& frame) { return std::make_shared<VideoPlayerView>(frame); }

void VideoPlayerView::setShowsPlayButton(bool shows) {
  m_showsPlayButton = shows;
  if (!shows) {
    if (auto button = m_videoButtonView.lock()) {
      button->setBlock(nullptr);
      button->removeFromSuperview();
    }
    m_videoButtonView.reset();
    return;
  }
  if (m_videoButtonView.lock()) return;
  auto button = VideoButtonView::make(tk::Rect(0, 0, kPlayButtonSide, kPlayButtonSide));
  // The button lives inside this view, and its block is cleared before this view goes.
  button->setBlock([this] { play(); });
  addSubview(button);
  button->setCenter(tk::Point(bounds().size.width / 2.0, bounds().size.height / 2.0));
  m_videoButtonView = button;
}

void VideoPlayerView::setShouldLoopVideo(bool loop) {
  m_shouldLoopVideo = loop;
  if (m_player)
    m_player->setActionAtItemEnd(loop ? MoviePlayer::ActionAtItemEnd::None : MoviePlayer::ActionAtItemEnd::Pause);
}

void VideoPlayerView::setShouldMuteAudio(bool mute) {
  m_shouldMuteAudio = mute;
  if (m_player) m_player->setMuted(mute);
}

void VideoPlayerView::setPlayerItem(MoviePlayerItemPtr item) {
  m_playerItem = std::move(item);
  setPlayer(m_playerItem ? MoviePlayer::make(m_playerItem) : nullptr);
}

void VideoPlayerView::detachPlayer() {
  if (m_player && m_frameObserver != 0) m_player->removeFrameObserver(m_frameObserver);
  m_frameObserver = 0;
}

void VideoPlayerView::setPlayer(MoviePlayerPtr player) {
  detachPlayer();
  m_player = std::move(player);
  if (!m_player) {
    m_playerLayerView->setImage(nullptr);
    return;
  }
  m_frameObserver = m_player->addFrameObserver([this](const tk::ImagePtr& frame) { m_playerLayerView->setImage(frame); });
  m_player->seekToTime(0.0);
  m_playerLayerView->setImage(m_player->currentFrame());
}

void VideoPlayerView::play() {
  if (m_playing) return;
  m_playing = true;
  if (auto button = m_videoButtonView.lock()) {
    tk::View::animate(kPlayButtonFadeDuration, [button] { button->setAlpha(0.0); });
    std::weak_ptr<VideoPlayerView> weakSelf = sharedAs<VideoPlayerView>();
    TouchViewUtility::presentTouchPassthroughView(
        [weakSelf](const tk::Point&) {
          if (auto self = weakSelf.lock()) self->stop();
        },
        std::static_pointer_cast<tk::View>(button));
  }
  if (m_player) {
    tk::NotificationCenter::defaultCenter().addObserver(
        MoviePlayerItem::kDidPlayToEndTimeNotification, m_player->item().get(),
        [this](const tk::Notification&) { playerItemDidReachEnd(); }, this);
    m_player->play();
  }
}

void VideoPlayerView::stop() { stop(true); }

void VideoPlayerView::stop(bool restartWhenLooping) {
  if (!m_playing) return;
  tk::NotificationCenter::defaultCenter().removeObservers(this);
  auto button = m_videoButtonView.lock();
  if (button) TouchViewUtility::dismissTouchView();
  m_playing = false;
  if (m_player) {
    m_player->pause();
    if (m_shouldSeekToStartOnStop) m_player->seekToTime(0.0);
  }
  if (button) button->setAlpha(1.0);
  if (!m_shouldLoopVideo) {
    if (StoppedBlock block = m_stoppedBlock) block();
  } else if (restartWhenLooping) {
    play();
  }
}

void VideoPlayerView::playerItemDidReachEnd() { stop(); }

void VideoPlayerView::willMoveToSuperview(tk::View* newSuperview) {
  if (newSuperview != nullptr && m_shouldAutoPlay) play();
  tk::View::willMoveToSuperview(newSuperview);
}

void VideoPlayerView::layoutSubviews() {
  tk::View::layoutSubviews();
  if (auto button = m_videoButtonView.lock())
    button->setCenter(tk::Point(bounds().size.width / 2.0, bounds().size.height / 2.0));
  m_playerLayerView->setFrame(bounds());
}
