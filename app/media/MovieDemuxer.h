#pragma once

// The opening of movie files through FFmpeg's demuxers, shared by the readers of the media classes (the
// facts and first frame of VideoFileReader, the frame-by-frame reading of VideoAssetReader): only the
// movie containers read here (QuickTime and MPEG-4, Matroska and WebM, AVI), only local files, or bytes in
// memory seen as a seekable file; plus the checks every reader makes of outside bytes (a frame size
// within the cap, every indexed sample inside the file), the track facts read the same way by all, and the
// opening of a track's decoder.
//
// Rules: open answers an empty text when the movie is open, else the reason (no log line: the reader that
// opened it reports it once). Any thread; one demuxer is used by one thread at a time. Needs FFmpeg and
// the foundation's image and log only (the fuzz targets are built from it).

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/CAffineTransform.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVStream;

class MovieDemuxer {
public:
  MovieDemuxer() = default;
  MovieDemuxer(const MovieDemuxer&) = delete;
  MovieDemuxer& operator=(const MovieDemuxer&) = delete;
  ~MovieDemuxer();

  // Empty text when opened, else the reason. Bytes in memory must outlive the demuxer.
  std::string open(const std::string& path);
  std::string open(const std::uint8_t* data, std::size_t size);

  // Null until opened.
  AVFormatContext* format() const { return m_format; }

  // --- Checks and facts shared by the readers ---
  // FFmpeg's own messages quieted to errors (once per process).
  static void quietLibraryLog();
  static std::string libraryError(int error);
  // A video track that is not a cover picture.
  static bool isVideoTrack(const AVStream* stream);
  // Empty text when a frame of width × height may be made under the pixel cap.
  static std::string checkFrameSize(int width, int height, std::uint64_t cap);
  // The display matrix; the identity when the track has none.
  static QV::Foundation::CAffineTransform displayTransform(const AVStream* stream);
  // Frames a second; 0 when the track does not say.
  static double frameRate(const AVStream* stream);
  // Empty text when every sample the container's index names lies inside the file; a movie cut short (a
  // copy or a download that stopped) still has its whole index at the start but not its samples.
  static std::string checkIndexedSamples(AVFormatContext* format);
  // Empty text when *decoder holds an open decoder of the stream, else the reason (a decoder made but not
  // opened is still the caller's to free). Pictures far beyond the pixel cap (0: none) are refused by the
  // decoder itself, whatever sizes the packets claim. threads: 0 leaves the count to the decoder.
  static std::string openDecoder(const AVStream* stream, std::uint64_t cap, int threads, AVCodecContext** decoder);

private:
  struct MemorySource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    static int Read(void* opaque, std::uint8_t* buffer, int count);
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);
  };
  std::string openWith(const char* path);

  MemorySource m_source;
  AVIOContext* m_io = nullptr;
  AVFormatContext* m_format = nullptr;
};
