#pragma once

// Reads the frames of one video track of a movie file one after the other, in presentation order, decoded
// by the movie reader (VideoAssetReader, reading that track alone) and copied into the libraries' pixel
// buffer (CImage: RGBA8, sRGB, orientation Up, the frame as stored). Each frame comes as a sample with its
// presentation time in the track's own time base, exactly as the file gives it (a time base of 1/12800
// gives ticks at scale 12800), so that playback and painting pace and stamp frames with the source's times,
// not with counted ones.
//
// Reading may start at a time: the sample that covers it (the last frame that begins at or before it) comes
// first, then every later one. Before the start nothing is handed out.
//
// Rules:
// - open refuses what VideoFileReader refuses (a missing, empty, truncated, corrupt or oversized movie) and a
//   track number that is not one of the movie's video tracks: null, the reason in the error text, one log line.
// - Afterwards status() says Reading until the track has run out (Completed), a frame cannot be decoded
//   (Failed: error() says why, one log line) or cancelReading was called (Cancelled); copyNextSample then
//   answers null, and keeps answering null.
// - One thread at a time (the owner's); no shared state.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "app/media/MediaTime.h"
#include "foundation/CImage.h"

// One decoded frame.
struct VideoSample {
  QV::Foundation::CImage pixels;
  CMTime presentationTime;
};
using VideoSamplePtr = std::shared_ptr<const VideoSample>;

class VideoSampleReader {
public:
  enum class Status { Reading, Completed, Failed, Cancelled };

  // videoTrack counts the movie's video tracks from 0 in the file's order. start: an invalid or
  // non-positive time reads from the beginning.
  static std::unique_ptr<VideoSampleReader> open(const std::string& path, int videoTrack = 0,
                                                 CMTime start = CMTime::Zero(), std::string* error = nullptr);
  ~VideoSampleReader();
  VideoSampleReader(const VideoSampleReader&) = delete;
  VideoSampleReader& operator=(const VideoSampleReader&) = delete;

  // The next sample, or null when reading has ended (status() says how).
  VideoSamplePtr copyNextSample();
  void cancelReading();

  Status status() const { return m_status; }
  bool isReading() const { return m_status == Status::Reading; }
  const std::string& error() const { return m_error; }
  const std::string& path() const { return m_path; }
  // The track's time base as the times' scale: ticks per second.
  std::int32_t timescale() const { return m_timescale; }

private:
  struct Decoder;
  VideoSampleReader(std::string path, std::unique_ptr<Decoder> decoder);

  // Decodes until a frame is due to be handed out (queued), the track ends or decoding fails.
  void decodeMore();
  void fail(const std::string& reason);

  std::string m_path;
  std::unique_ptr<Decoder> m_decoder;
  Status m_status = Status::Reading;
  std::string m_error;
  std::int32_t m_timescale = 1;
  std::deque<VideoSamplePtr> m_ready;
};
