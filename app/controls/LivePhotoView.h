#pragma once

// A view that shows a Live Photo (a still and the short movie taken around it) as its still and can bring
// it to life: the movie plays over the still in a VideoPlayerView and, when it ends, the still shows
// again. The gallery's context-menu preview plays the hint when the Live Photo arrives.
//
// Two playback styles:
// - Hint: a short stretch of the movie, muted, to tell the user that the still moves. The hint plays
//   kHintDuration seconds centred on the movie's middle, where a camera's Live Photo takes its still
//   (about a second and a half of movie on either side); a movie shorter than that plays whole. This is
//   the desktop's own choice: nothing on the desktop says how long a hint lasts.
// - Full: the whole movie from its start with its sound.
//
// startPlaybackWithStyle plays (nothing without a movie; a playback under way ends first); the end of the
// stretch or of the movie, or stopPlayback, ends it: the movie is hidden, the still shows, and
// playbackEndedBlock hears the style that ended. Setting a Live Photo ends a playback under way and shows
// its still. Still and movie are drawn aspect-fit over the whole bounds, so a movie of the still's shape
// lies exactly over it. The movie is read and decoded by the player (MoviePlayer), never here. Main thread.

#include <functional>
#include <memory>

#include "app/controls/VideoPlayerView.h"
#include "app/media/VideoAsset.h"
#include "platform/toolkit/services/Clock.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

// A Live Photo as the view shows it: its still picture and its movie (either may be missing).
struct LivePhotoPair {
  tk::ImagePtr image;
  std::shared_ptr<VideoAsset> movie;
};

class LivePhotoView;
using LivePhotoViewPtr = std::shared_ptr<LivePhotoView>;

class LivePhotoView : public tk::View {
public:
  enum class PlaybackStyle : int { Undefined = 0, Full = 1, Hint = 2 };
  using PlaybackBlock = std::function<void(PlaybackStyle style)>;

  // How long the hint plays, in seconds.
  static constexpr double kHintDuration = 1.0;

  explicit LivePhotoView(const tk::Rect& frame = tk::Rect());
  ~LivePhotoView() override;
  static LivePhotoViewPtr make(const tk::Rect& frame = tk::Rect());

  const LivePhotoPair& livePhoto() const { return m_livePhoto; }
  void setLivePhoto(LivePhotoPair livePhoto);

  // --- Playing ---
  // The style playing now; Undefined while the still shows.
  PlaybackStyle playbackStyle() const { return m_playbackStyle; }
  bool isPlaying() const { return m_playbackStyle != PlaybackStyle::Undefined; }
  // Undefined does nothing.
  void startPlaybackWithStyle(PlaybackStyle style);
  void stopPlayback();
  const PlaybackBlock& playbackEndedBlock() const { return m_playbackEndedBlock; }
  void setPlaybackEndedBlock(PlaybackBlock block) { m_playbackEndedBlock = std::move(block); }
  // Where in the movie the hint starts: the stretch centred on the middle, kept inside the movie.
  static double hintStartTime(double movieDuration);

  // --- Parts ---
  const tk::ImageViewPtr& imageView() const { return m_imageView; }
  // Hidden while the still shows.
  const VideoPlayerViewPtr& moviePlayerView() const { return m_moviePlayerView; }

  void layoutSubviews() override;

private:
  void movieDidStop();

  LivePhotoPair m_livePhoto;
  PlaybackStyle m_playbackStyle = PlaybackStyle::Undefined;
  PlaybackBlock m_playbackEndedBlock;
  tk::Clock::EventId m_hintEnd = 0;
  tk::ImageViewPtr m_imageView;
  VideoPlayerViewPtr m_moviePlayerView;
};
