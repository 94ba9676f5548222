#pragma once

// A movie player for the screens' movie views: it plays one item (a movie asset) on the toolkit's clock,
// showing at each display refresh the latest frame whose time has come (frames read in order with their
// own times by VideoSampleReader; earlier ones due at the same refresh are passed over), with the movie's
// sound (MovieSound) where there is an audio output. Views show its frames by observing them
// (addFrameObserver); the frame is the decoded picture with the track's turn as the image's orientation.
//
// Rules:
// - The player is paused until play; pause keeps the place, seekToTime moves it (clamped to the movie) and
//   shows the frame there at once, playing or not.
// - At the end of the movie (its length, or its last frame's time when that is later) the item's
//   kDidPlayToEndTimeNotification is posted (object: the item), once per reaching the end; then the player
//   pauses (ActionAtItemEnd::Pause, the default) or stays at the end (None). Playing at the end shows
//   nothing new and posts nothing until the place moves.
// - An item whose movie cannot be read shows no frame and never plays (a log line); nothing crashes.
// Main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/media/MovieSound.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoSampleReader.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

class MoviePlayerItem;
using MoviePlayerItemPtr = std::shared_ptr<MoviePlayerItem>;
class MoviePlayer;
using MoviePlayerPtr = std::shared_ptr<MoviePlayer>;

// What a player plays: one movie asset.
class MoviePlayerItem : public tk::Object {
public:
  static constexpr const char* kDidPlayToEndTimeNotification = "MoviePlayerItemDidPlayToEndTimeNotification";

  explicit MoviePlayerItem(std::shared_ptr<VideoAsset> asset) : m_asset(std::move(asset)) {}
  // Null for a null asset (a log line).
  static MoviePlayerItemPtr make(std::shared_ptr<VideoAsset> asset);
  const std::shared_ptr<VideoAsset>& asset() const { return m_asset; }

private:
  std::shared_ptr<VideoAsset> m_asset;
};

class MoviePlayer : public tk::Object {
public:
  enum class ActionAtItemEnd { Pause, None };
  using FrameObserver = std::function<void(const tk::ImagePtr& frame)>;

  explicit MoviePlayer(MoviePlayerItemPtr item);
  ~MoviePlayer() override;
  // Null for a null item (a log line).
  static MoviePlayerPtr make(MoviePlayerItemPtr item);

  const MoviePlayerItemPtr& item() const { return m_item; }

  void play();
  void pause();
  bool isPlaying() const { return m_playing; }
  // Seconds from the movie's start.
  double currentTime() const;
  void seekToTime(double seconds);
  double endTime() const { return m_endTime; }

  bool isMuted() const { return m_muted; }
  void setMuted(bool muted);
  ActionAtItemEnd actionAtItemEnd() const { return m_actionAtItemEnd; }
  void setActionAtItemEnd(ActionAtItemEnd action) { m_actionAtItemEnd = action; }

  // The frame shown now (null before one could be read).
  const tk::ImagePtr& currentFrame() const { return m_currentFrame; }
  // The observer hears of every new frame; the id removes it.
  int addFrameObserver(FrameObserver observer);
  void removeFrameObserver(int id);

private:
  // Reads from the place and shows the frame there.
  void openReaderAt(double seconds);
  void pump();
  void show(const VideoSamplePtr& sample);
  void reachEnd();

  MoviePlayerItemPtr m_item;
  std::unique_ptr<VideoSampleReader> m_reader;
  VideoSamplePtr m_pending;
  std::unique_ptr<MovieSound> m_sound;
  tk::DisplayLinkPtr m_displayLink;
  QV::Foundation::EImageOrientation m_orientation = QV::Foundation::EImageOrientation::Up;
  bool m_playing = false;
  bool m_atEnd = false;
  bool m_muted = false;
  ActionAtItemEnd m_actionAtItemEnd = ActionAtItemEnd::Pause;
  // The movie's place at the clock's time m_anchorClock.
  double m_anchorTime = 0.0;
  double m_anchorClock = 0.0;
  double m_endTime = 0.0;
  tk::ImagePtr m_currentFrame;
  std::map<int, FrameObserver> m_observers;
  int m_nextObserver = 1;
};
