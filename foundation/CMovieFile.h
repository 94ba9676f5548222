#pragma once

// One QuickTime movie being encoded, the part both movie writers share: H.264 (libx264), HEVC (libx265) or
// ProRes 422 (prores_ks) video made from 32-bit BGRA frames and tagged as sRGB, AAC audio made from float
// samples or a source's coded sound passed through unchanged, a timed-metadata track ('mebx', its samples
// given as key and value items), and the movie's key and value metadata.
//
// The FFmpeg writer has no timed-metadata sample description: the track is written as a data track and
// its description replaced with the 'mebx' one, listing the keys the samples used, when the movie is
// finished (CMovieAtoms), before the movie takes its path.
//
// Rules: the movie is written to a partial file beside its final path (QVAtomicFile: the mode of the
// file it replaces, else that of a new file); Finish flushes it to the disk and moves it onto the final path only when every append, the
// encoders' flush, the trailer and the close succeeded and at least one frame was written. Anything less (a
// failed append, a movie given up, a destroyed unfinished movie) leaves no partial file behind. After a
// failure every further append answers false. One thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CAffineTransform.h"
#include "foundation/CMovieAtoms.h"

namespace QV::Foundation {

// The coded form of a sound whose packets pass into a movie unchanged.
struct QVAudioPacketFormat {
  // FFmpeg's name of the codec: "aac", "mp3", "alac", "pcm_s16le"...
  std::string codec;
  int sampleRate = 0;
  int channels = 0;
  // Samples in each packet where fixed (0: not fixed), bytes a block (PCM and ADPCM), bits a coded sample.
  int frameSize = 0;
  int blockAlign = 0;
  int bitsPerCodedSample = 0;
  std::int64_t bitRate = 0;
  // The codec's set-up bytes (an AAC stream's AudioSpecificConfig...).
  std::vector<std::uint8_t> extradata;
  bool operator==(const QVAudioPacketFormat& other) const = default;
};

class CMovieFile {
public:
  using Metadata = std::vector<std::pair<std::string, std::string>>;

  struct sVideoSettings {
    // "hevc", "prores"; anything else is H.264.
    std::string format;
    // The frames handed in: sourceWidth x sourceHeight BGRA pixels.
    int sourceWidth = 0;
    int sourceHeight = 0;
    // The encoded size; the middle of the source with this aspect ratio is scaled to fill it. Rounded down
    // to even numbers (4:2:0 and 4:2:2 pictures have whole chroma samples only there).
    int width = 0;
    int height = 0;
    // With a frame rate other than -1 and a multiplier above 0, H.264 and HEVC get the average bit rate of
    // AverageBitRate and a key frame at least every frameRate frames; ProRes never does.
    int frameRate = -1;
    double bitRateMultiplier = 1.0;
    // Ticks a second of the times handed to AppendVideo.
    int timeScale = 90000;
    // Encode each frame as it comes, with no look-ahead (frames produced live).
    bool realTime = false;
    // The video track's display transform, or null.
    const CAffineTransform* transform = nullptr;
  };

  // The encoders' limits of the average bit rate: libx264 and libx265 count in whole kilobits a second,
  // and the highest levels of both allow 800 Mbit/s.
  static constexpr std::int64_t kMinBitRate = 1000;
  static constexpr std::int64_t kMaxBitRate = 800000000;
  // width x frame rate x height (in 64 bits) x multiplier x 50/81, rounded, then limited to the range above.
  static std::int64_t AverageBitRate(int width, int height, int frameRate, double multiplier);

  // owner begins the log lines ("QVVideoRecorder: ...").
  explicit CMovieFile(std::string owner);
  // An unfinished movie is given up (its partial file removed).
  ~CMovieFile();
  CMovieFile(const CMovieFile&) = delete;
  CMovieFile& operator=(const CMovieFile&) = delete;

  // Reserves a partial file beside path and makes the QuickTime writer with the metadata (may be null).
  bool Open(const std::string& path, const Metadata* metadata);
  bool AddVideo(const sVideoSettings& settings);
  // AAC at sampleRate with channels channels, 128 kbit/s per channel; samples of other rates and channel
  // counts are converted.
  bool AddAudio(int sampleRate, int channels);
  // The sound's packets of format, written as they come (AppendAudioPacket) at ticks of its sample rate.
  // False (logged) for a codec a QuickTime movie cannot hold (CanKeepAudio) or a format out of range.
  bool AddAudioPassthrough(const QVAudioPacketFormat& format);
  // Whether a QuickTime movie holds sound of the codec (FFmpeg's name) as it is.
  static bool CanKeepAudio(const std::string& codec);
  // A timed-metadata track whose sample times count timeScale ticks a second.
  bool AddMetadata(int timeScale);
  // Opens the partial file and writes the movie's header; the tracks are fixed from here on.
  bool Begin();

  // Encodes one frame of the source size, rows stride bytes apart, at pts ticks of the time scale. A frame
  // not after the last one is refused (false, logged) and fails the movie.
  bool AppendVideo(const std::uint8_t* bgra, int stride, std::int64_t pts);
  // Encodes frames x channels interleaved float samples at sampleRate. The first call places the audio at
  // firstPts ticks of the audio track's sample rate; later ones follow on without gaps.
  bool AppendAudio(const float* samples, int frames, int channels, int sampleRate, std::int64_t firstPts);

  // One packet of the passed-through sound at pts ticks of its sample rate (below 0: before the movie's start,
  // as a codec's priming), lasting duration ticks (0: as the codec says). A packet not after the last one is refused (false, logged) and fails the movie.
  bool AppendAudioPacket(const std::uint8_t* data, std::size_t size, std::int64_t pts, std::int64_t duration);
  // One timed-metadata sample of items at pts ticks of the metadata time scale, lasting duration ticks (0:
  // until the next). A sample not after the last one, or one whose keys cannot be listed, is refused
  // (false, logged) and fails the movie.
  bool AppendMetadata(const std::vector<QVMetadataItem>& items, std::int64_t pts, std::int64_t duration);

  // Flushes, writes the trailer, closes and moves the movie onto its path. True only for a complete movie;
  // otherwise the partial file is removed.
  bool Finish();
  // Gives the movie up: nothing more is written and the partial file is removed.
  void Discard();

  bool Begun() const;
  bool Failed() const;
  bool HasAudio() const;
  bool PassesAudioThrough() const;
  // The passed-through sound's format (empty codec when the sound is encoded here or absent).
  const QVAudioPacketFormat& AudioPacketFormat() const;
  int AudioSampleRate() const;
  bool HasMetadata() const;
  int MetadataTimeScale() const;
  std::int64_t MetadataSampleCount() const;
  std::int64_t VideoFrameCount() const;
  // The last frame's pts, or the smallest int64 before the first.
  std::int64_t LastVideoPts() const;

private:
  struct sState;
  bool Fail(const char* what, int error);
  void Close(bool keep);

  std::string m_owner;
  std::unique_ptr<sState> m_state;
};

}  // namespace QV::Foundation
