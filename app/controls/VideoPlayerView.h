#pragma once

// A view that plays one movie (a MoviePlayer) over its bounds, for the gallery cell, the gallery's preview
// and the page view. It can show a round play button in its centre while stopped, start by itself when it
// is put into a superview, loop, mute, and stop at the user's next touch anywhere on the screen.
//
// Two states, stopped and playing:
// - play (only when stopped): playing; with a play button the button fades out over 0.2 s and a full-screen
//   pass-through touch layer (TouchViewUtility) is put up whose touch stops this view (a touch on the
//   button is swallowed, any other also reaches what lies below); the view listens for the end of its item;
//   the player plays.
// - stop(restartWhenLooping) (only when playing): the view stops listening and, with a play button, takes
//   the touch layer down; the player pauses and, with shouldSeekToStartOnStop, rewinds; the button comes
//   back. Not looping: stoppedBlock is called. Looping and restartWhenLooping: play again. The end of the
//   item stops the view with restarting, so a looping movie starts again from its start.
//
// The frames are shown by the player-layer host, a full-size image view (aspect fit unless the owner sets
// another content mode on playerLayerView). Loop and mute act on the current player only, so they are set
// after the item or player. There is no mute switch or audio session on the desktop: shouldIgnoreMuteSwitch
// is kept for the callers that set it and changes nothing. Main thread.

#include <functional>
#include <memory>

#include "app/controls/VideoButtonView.h"
#include "app/media/MoviePlayer.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

class VideoPlayerView;
using VideoPlayerViewPtr = std::shared_ptr<VideoPlayerView>;

class VideoPlayerView : public tk::View {
public:
  using StoppedBlock = std::function<void()>;

  // The play button's side, in points.
  static constexpr double kPlayButtonSide = 70.0;
  // How long the play button takes to fade out.
  static constexpr double kPlayButtonFadeDuration = 0.2;

  explicit VideoPlayerView(const tk::Rect& frame = tk::Rect());
  ~VideoPlayerView() override;
  static VideoPlayerViewPtr make(const tk::Rect& frame = tk::Rect());

  // --- Settings ---
  bool showsPlayButton() const { return m_showsPlayButton; }
  // Makes (70 × 70, centred) or removes the play button.
  void setShowsPlayButton(bool shows);
  bool shouldLoopVideo() const { return m_shouldLoopVideo; }
  // The current player stays at the end (true) or pauses there (false).
  void setShouldLoopVideo(bool loop);
  bool shouldMuteAudio() const { return m_shouldMuteAudio; }
  void setShouldMuteAudio(bool mute);
  bool shouldIgnoreMuteSwitch() const { return m_shouldIgnoreMuteSwitch; }
  void setShouldIgnoreMuteSwitch(bool ignore) { m_shouldIgnoreMuteSwitch = ignore; }
  bool shouldAutoPlay() const { return m_shouldAutoPlay; }
  void setShouldAutoPlay(bool autoPlay) { m_shouldAutoPlay = autoPlay; }
  bool shouldSeekToStartOnStop() const { return m_shouldSeekToStartOnStop; }
  void setShouldSeekToStartOnStop(bool seek) { m_shouldSeekToStartOnStop = seek; }
  const StoppedBlock& stoppedBlock() const { return m_stoppedBlock; }
  void setStoppedBlock(StoppedBlock block) { m_stoppedBlock = std::move(block); }

  // --- The movie ---
  const MoviePlayerItemPtr& playerItem() const { return m_playerItem; }
  // Keeps the item and plays it with a new player (a null item: no player).
  void setPlayerItem(MoviePlayerItemPtr item);
  const MoviePlayerPtr& player() const { return m_player; }
  // Shows the player's frames, rewound to the start; null shows nothing.
  void setPlayer(MoviePlayerPtr player);

  // --- Playing ---
  bool isPlaying() const { return m_playing; }
  void play();
  // stop(true).
  void stop();
  void stop(bool restartWhenLooping);
  void playerItemDidReachEnd();

  // --- Parts ---
  VideoButtonViewPtr videoButtonView() const { return m_videoButtonView.lock(); }
  const tk::ImageViewPtr& playerLayerView() const { return m_playerLayerView; }

  void willMoveToSuperview(tk::View* newSuperview) override;
  void layoutSubviews() override;

private:
  void detachPlayer();

  bool m_showsPlayButton = false;
  bool m_shouldLoopVideo = false;
  bool m_shouldMuteAudio = false;
  bool m_shouldIgnoreMuteSwitch = false;
  bool m_shouldAutoPlay = false;
  bool m_shouldSeekToStartOnStop = true;
  bool m_playing = false;
  StoppedBlock m_stoppedBlock;
  MoviePlayerItemPtr m_playerItem;
  MoviePlayerPtr m_player;
  int m_frameObserver = 0;
  std::weak_ptr<VideoButtonView> m_videoButtonView;
  tk::ImageViewPtr m_playerLayerView;
};
