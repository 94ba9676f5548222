#pragma once

// A movie file as the screens and the movie code see it: its path, its length, its video tracks
// (VideoTrack) and the answers about its first video track that playback, painting and export ask for
// (displayed size, media subtypes, frame rates, the audio time-pitch algorithm); and the picture that
// stands for it, a toolkit image of its first frame turned upright with the asset attached as the image's
// default associated value, so that code built for pictures can carry a movie and the places that care
// can reach it (hasAssociatedVideoAsset, associatedVideoAsset).
//
// Rules: open reads the movie's facts once (VideoFileReader) and refuses a file that is not a readable
// movie (null, a clear error text and a log line); afterwards nothing fails: an asset without a video
// track answers zero sizes, no subtypes, no pitch algorithm, frame rate 0, and no first-frame picture.
// Main thread (associated values are toolkit object state).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/media/VideoFileReader.h"
#include "app/media/VideoTrack.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/values/Object.h"

class VideoAsset : public tk::Object {
public:
  // Null (error text, log line) when the file is missing, empty, truncated, corrupt or not a movie.
  static std::shared_ptr<VideoAsset> open(const std::string& path, std::string* error = nullptr);
  VideoAsset(std::string path, const VideoFileReader::Facts& facts);

  const std::string& path() const { return m_path; }
  double duration() const { return m_duration; }
  bool hasAudio() const { return m_hasAudio; }
  const std::vector<std::shared_ptr<VideoTrack>>& videoTracks() const { return m_videoTracks; }
  // Null without a video track.
  std::shared_ptr<VideoTrack> firstVideoTrack() const;

  // --- The first video track's answers (the value in brackets without one) ---
  // Its displayed size (zero).
  tk::Size normalizedVideoDimensions() const;
  // Its media subtypes (0); setting attaches them to it (nothing without one).
  std::uint64_t mediaSubtypes() const;
  void setMediaSubtypes(std::uint64_t subtypes);
  // (None).
  AudioTimePitchAlgorithm preferredAudioTimePitchAlgorithm() const;
  // Its nominal frame rate (0).
  double frameRate() const;
  // (false).
  bool isTimelapse() const;
  bool isHighFramerate() const;
  // frameRate when the settings ask for the native rate (AppConstants::useNativeFramerateForVideo), else
  // 30 for a time-lapse movie and 15 for any other.
  double defaultPreviewFramerate() const;
  // A painted movie keeps the source's rate whatever the preview plays at: frameRate, or the preview rate
  // when the movie names none.
  double defaultOutputFramerate() const;

  // Equal for the same asset object, different for another.
  const void* assetIdentifier() const { return this; }

  // The first frame, turned by the first track's display transform when it is one of the eight turns and
  // mirrors (another transform is not applied: logged, the frame as stored), as an upright image of scale 1
  // with this asset attached. Null (logged) when the frame cannot be decoded or the asset is not held by a
  // shared pointer.
  tk::ImagePtr imageForVideoAsset();

  // Whether the object's default associated value is a movie asset, and that asset (null when it holds
  // something else or nothing).
  static bool hasAssociatedVideoAsset(tk::Object& object);
  static std::shared_ptr<VideoAsset> associatedVideoAsset(tk::Object& object);

private:
  std::string m_path;
  double m_duration = 0.0;
  bool m_hasAudio = false;
  std::vector<std::shared_ptr<VideoTrack>> m_videoTracks;
};
