#pragma once

// Reads a movie from its start to its end, as the movie painting and the movie export take it: the frames
// of its first video track decoded and converted to 32-bit BGRA rows (blue first in memory), each with its
// presentation time in the track's own time base (the stream's ticks, not rounded to another scale), and
// the sound of its first audio track as interleaved float samples at the track's own rate (more than two
// channels are mixed down to stereo), each buffer with its presentation time at that rate.
//
// Movie files are outside data. open refuses what VideoFileReader refuses (no such file, an empty,
// truncated, corrupt or mislabelled file, no video track, no decoder, a frame larger than the pixel cap)
// with an error text and one log line. While reading, copyNextVideoFrame and copyNextAudioSample answer
// false both at the end of their track and on a failure (a packet that cannot be read or decoded, a frame
// that cannot be converted); failed() tells the two apart and error() gives the reason, logged once. After
// a failure or cancelReading no stream gives anything more.
//
// A reader made with openVideoTrack reads one video track alone (any of the movie's video tracks, no
// sound), from a start time: the frame that covers the start (the last that begins at or before it) comes
// first, then every later one; frames before it are decoded and passed over. Its pixels may be asked for
// red first (RGBA) instead of blue first.
//
// A reader also reads the movie's timed-metadata track when asked to (readTimedMetadata, before the first
// read): the last 'mebx' track, whose samples are handed out as their key and value items with their
// presentation times and durations in the track's own time base. FFmpeg does not hand over the track's key
// table, which the samples name their keys by: it is read from the movie's own index (CMovieAtoms), and a
// track whose key table cannot be read is refused with an error text and one log line (the rest of the movie
// is read as before). A sample that names no key of the table fails the reading as a damaged packet does.
//
// The tracks are read independently: packets of one track met while looking for another are kept until
// they are asked for, up to kMaximumQueuedPackets a track (beyond that the movie's tracks are too far apart
// and reading fails). A reader made with sound off keeps no sound packets.
//
// One thread at a time; no Qt and no toolkit (the fuzz target of the frame reader is built from it).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/media/MediaTime.h"
#include "app/media/VideoFileReader.h"
#include "foundation/CAffineTransform.h"
#include "foundation/CMovieAtoms.h"
#include "foundation/QVVideoRecorder.h"

class VideoAssetReader {
public:
  static constexpr std::size_t kMaximumQueuedPackets = 4096;

  // The order of a frame's four bytes a pixel in memory.
  enum class PixelOrder { BlueFirst, RedFirst };

  // One decoded frame. The buffers are reused from call to call when the same Frame is passed again.
  struct Frame {
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
    std::vector<std::uint8_t> pixels;
    CMTime time = CMTime::Invalid();
  };

  // Null (error text, log line) when the movie cannot be read. Bytes in memory must outlive the reader.
  static std::unique_ptr<VideoAssetReader> open(const std::string& path, bool readSound = true,
                                                std::string* error = nullptr,
                                                std::uint64_t maximumPixelCount = VideoFileReader::kMaximumFramePixels);
  static std::unique_ptr<VideoAssetReader> open(const std::uint8_t* data, std::size_t size, bool readSound = true,
                                                std::string* error = nullptr,
                                                std::uint64_t maximumPixelCount = VideoFileReader::kMaximumFramePixels);
  // One video track alone: videoTrack counts the movie's video tracks from 0 in the file's order; start: an
  // invalid or non-positive time reads from the beginning. Null (error text, log line) as open, and for a
  // track number that is not one of the movie's video tracks.
  static std::unique_ptr<VideoAssetReader> openVideoTrack(const std::string& path, int videoTrack, CMTime start,
                                                          PixelOrder order = PixelOrder::BlueFirst,
                                                          std::string* error = nullptr);
  ~VideoAssetReader();
  VideoAssetReader(const VideoAssetReader&) = delete;
  VideoAssetReader& operator=(const VideoAssetReader&) = delete;

  // The first video track's frame size (every frame is given at this size), display transform and
  // nominal frame rate (0 when the file does not say); the movie's length in seconds (0 when unknown).
  int width() const;
  int height() const;
  const QV::Foundation::CAffineTransform& preferredTransform() const;
  double nominalFrameRate() const;
  double duration() const;
  // The video track's time base as the frame times' scale: ticks per second.
  std::int32_t timescale() const;
  // Whether sound is read: the movie has an audio track with a decoder and sound was asked for.
  bool hasAudio() const;

  // The next frame in presentation order; false at the end of the track or on failure.
  bool copyNextVideoFrame(Frame& frame);
  // The next buffer of sound (frames of interleaved float samples); false at the end or on failure.
  bool copyNextAudioSample(QV::Foundation::QVAudioSample& sample);
  // Whether the sound's coded packets can pass into a QuickTime movie unchanged (copyNextAudioPacket).
  bool soundPassesThrough() const;
  // The next packet of the sound as it is coded: its bytes, its coding (the same object for every packet),
  // its presentation time and duration in the track's own time base; packets without a time are passed
  // over. False at the end or on failure. A reader hands its sound out either this way or decoded.
  bool copyNextAudioPacket(QV::Foundation::QVAudioSample& sample);

  // Reads the movie's timed-metadata track too (call before the first read). True when it is read; false
  // when the movie has none (error empty) or its key table cannot be read (error set, logged).
  bool readTimedMetadata(std::string* error = nullptr);
  bool hasMetadata() const;
  // The key table of the timed-metadata track being read (empty without one).
  const QV::Foundation::CTimedMetadataKeys& metadataKeys() const;
  // The next timed-metadata sample: its items, its presentation time and duration (0 when the movie does not
  // say) in the track's own time base; samples without a time are passed over. False at the end or on failure.
  bool copyNextMetadataSample(QV::Foundation::QVMetadataSample& sample);

  // Ends every stream; not a failure.
  void cancelReading();
  // Ends the video stream alone, for a reader kept for the sound while another reads the frames: the video
  // packets already kept are dropped and later ones are passed over. Not a failure.
  void leaveVideoTrack();
  bool failed() const;
  const std::string& error() const;

  // The reading state, defined with the reader.
  struct sState;

private:
  explicit VideoAssetReader(std::unique_ptr<sState> state);
  std::unique_ptr<sState> m_state;
};
