#pragma once

// Plays a movie into the painting view in real time: the frames of its video track are decoded one after
// the other (VideoSampleReader), paced against the toolkit's clock by a display link that fires on every
// refresh, and each frame that is due is handed to the frame receiver; the movie's sound plays alongside
// (MovieSound). Setting a movie shows its first frame at once; a fraction of the movie can be sought while
// it plays, and the end of the movie and a stop are reported through finishedBlock.
//
// Pacing (one pump step, copyNextSampleBuffer): a frame whose time is later than the clock's time since the
// start stays pending; a frame within 1 / (playbackFrameRate + 1) s after the last shown one is dropped as
// too close; a frame more than 0.1 s late is dropped and the next one tried at once; any other frame is
// shown. So the receiver gets at most about playbackFrameRate frames a second and catches up at once after a
// stall. Before the first frame of a start from the beginning nothing counts as shown, so no frame is
// dropped as too close to it (whatever its time).
//
// Rules:
// - Frames go to the receiver on the main thread; the sample stays valid during the call and the receiver
//   keeps the shared pointer when it needs the frame longer.
// - A movie that cannot be read (no video track, a reader that cannot be made or fails at once) shows
//   nothing, and start leaves active false.
// - The sound starts with the first frame the pump hands out; without an audio output or an audio track the
//   movie plays silently.
// - finishedBlock gets false when the movie ran out (once; active stays true until stop) and true when stop
//   ended playback.
// - A movie whose frames cannot be read from the place asked (start leaves active false) or stop being
//   readable while it plays (a damaged frame: finishedBlock(false) comes early) leaves the reader's reason
//   in failure(); the next start or stop forgets it.
// Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/media/MediaTime.h"
#include "app/media/MovieSound.h"
#include "app/media/VideoAsset.h"
#include "app/media/VideoSampleReader.h"
#include "foundation/CImage.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Object.h"

class VideoAssetController : public tk::Object {
public:
  using FrameReceiver = std::function<void(const VideoSamplePtr& sample)>;
  // Recorded only: playback sends nothing to it (the sound plays by itself).
  using AudioReceiver = std::function<void()>;
  using FinishedBlock = std::function<void(bool stopped)>;

  VideoAssetController() = default;
  ~VideoAssetController() override;
  static std::shared_ptr<VideoAssetController> make();

  // --- The movie ---
  const std::shared_ptr<VideoAsset>& asset() const { return m_asset; }
  // Drops what plays now, keeps the asset and shows its first frame (null: nothing is shown).
  void setAsset(std::shared_ptr<VideoAsset> asset);
  // Opens the movie at path and sets it; false (the error text, a log line) when it is not a movie, which
  // leaves no asset.
  bool setAssetPath(const std::string& path, std::string* error = nullptr);

  void setTarget(FrameReceiver receiver) { m_receiver = std::move(receiver); }
  void setAudioTarget(AudioReceiver receiver) { m_audioReceiver = std::move(receiver); }
  const AudioReceiver& audioTarget() const { return m_audioReceiver; }

  // --- Playback ---
  // Reads from time, showing the frame there (prepareForPlayback() reads from the beginning).
  void prepareForPlayback(CMTime time = CMTime::Zero());
  void start(CMTime time = CMTime::Zero());
  // Only while active: shows the first frame again, drops the display link and the sound, then
  // finishedBlock(true).
  void stop();
  // Only while active: starts again at the fraction (0...1, clamped) of the movie's length.
  void seekToRelativeTime(double fraction);

  // The frame pump, once per refresh of the display link, and one step of it (true: try again at once).
  void nextSampleBuffer();
  bool copyNextSampleBuffer();
  void releaseAssets();
  void initAssets();

  // --- State ---
  bool isActive() const { return m_active; }
  // Why the last start could not play or playback ended before the movie's end (empty otherwise).
  const std::string& failure() const { return m_failure; }
  const FinishedBlock& finishedBlock() const { return m_finishedBlock; }
  void setFinishedBlock(FinishedBlock block) { m_finishedBlock = std::move(block); }
  double playbackFrameRate() const { return m_playbackFrameRate; }
  void setPlaybackFrameRate(double rate) { m_playbackFrameRate = rate; }
  CMTime playbackStartTime() const { return m_playbackStartTime; }
  // The toolkit clock's time that stands for the movie's time zero.
  double videoPlayStartTime() const { return m_videoPlayStartTime; }
  // The time of the last frame handed out by the pump; none before the first.
  std::optional<CMTime> lastShownTime() const { return m_lastShownTime; }
  // The natural size of the first video track and the pixel size of the first decoded frame.
  tk::Size videoDimensions() const { return m_videoDimensions; }
  tk::Size bufferDimensions() const { return m_bufferDimensions; }
  // From the display transform of the movie's last video track (the one that is read).
  QV::Foundation::EImageOrientation imageOrientation() const { return m_imageOrientation; }
  // Whether the picture is wider than high once turned upright.
  bool isLandscape() const;

  const VideoSampleReader* assetReader() const { return m_reader.get(); }
  // The link that paces the frames while playing (null otherwise).
  const tk::DisplayLinkPtr& displayLink() const { return m_displayLink; }
  bool hasPendingSample() const { return m_pending != nullptr; }
  const MovieSound* audioTrackPlayer() const { return m_sound.get(); }

private:
  void hand(const VideoSamplePtr& sample);
  void startAudio();

  std::shared_ptr<VideoAsset> m_asset;
  std::unique_ptr<VideoSampleReader> m_reader;
  // Counts the readers made, so that a receiver that stops or restarts playback is noticed.
  unsigned m_readerGeneration = 0;
  int m_videoTrack = -1;
  std::unique_ptr<MovieSound> m_sound;
  tk::Size m_videoDimensions;
  tk::Size m_bufferDimensions;
  std::optional<CMTime> m_lastShownTime;
  QV::Foundation::EImageOrientation m_imageOrientation = QV::Foundation::EImageOrientation::Up;
  bool m_active = false;
  tk::DisplayLinkPtr m_displayLink;
  double m_videoPlayStartTime = 0.0;
  VideoSamplePtr m_pending;
  FrameReceiver m_receiver;
  AudioReceiver m_audioReceiver;
  double m_playbackFrameRate = 15.0;
  FinishedBlock m_finishedBlock;
  CMTime m_playbackStartTime = CMTime::Zero();
  std::string m_failure;
};
