#pragma once

// Reads what the media classes need from a movie file through FFmpeg's demuxers and decoders: the facts
// of its video tracks and its length (readFacts), and the first frame of its first video track as stored,
// not yet turned upright (firstFrame). The movie comes from a path or from bytes in memory.
//
// Movie files are outside data: every failure (no such file, an empty, truncated, corrupt or mislabelled
// file, no video track, no decoder, a frame larger than the pixel cap) answers nothing, the reason
// in the error text and one log line; nothing crashes and nothing is allocated for a frame before its size
// has been checked. Any thread; no shared state. Needs FFmpeg, the foundation's image and log, and nothing
// of Qt or the toolkit (so that the fuzz target of the movie reader is built from it alone).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"
#include "foundation/CAffineTransform.h"
#include "foundation/CImage.h"

class VideoFileReader {
public:
  VideoFileReader() = delete;

  // The most pixels a movie frame may have (width × height): the pictures' pixel cap (ImageDecoder.h).
  // Callers that want less (the fuzz target) pass a smaller cap; a larger one is taken as this.
  static constexpr std::uint64_t kMaximumFramePixels = kImageMaximumPixelCount;

  // One video track (VideoTrack::Facts in plain numbers).
  struct TrackFacts {
    // The encoded frame size with the sample aspect ratio applied.
    double naturalWidth = 0.0;
    double naturalHeight = 0.0;
    // The display matrix; the identity when the file has none.
    QV::Foundation::CAffineTransform preferredTransform;
    // Frames a second; 0 when the file does not say.
    double nominalFrameRate = 0.0;
    int encodedWidth = 0;
    int encodedHeight = 0;
  };

  struct Facts {
    // Seconds; 0 when the file does not say.
    double duration = 0.0;
    bool hasAudio = false;
    // In the file's order; the first is the one the media classes ask.
    std::vector<TrackFacts> videoTracks;
  };

  static std::optional<Facts> readFacts(const std::string& path, std::string* error = nullptr,
                                        std::uint64_t maximumPixelCount = kMaximumFramePixels);
  static std::optional<Facts> readFacts(const std::uint8_t* data, std::size_t size, std::string* error = nullptr,
                                        std::uint64_t maximumPixelCount = kMaximumFramePixels);

  // RGBA8 pixels of the first frame, orientation Up, colour space sRGB; empty on failure.
  static QV::Foundation::CImage firstFrame(const std::string& path, std::string* error = nullptr,
                                           std::uint64_t maximumPixelCount = kMaximumFramePixels);
  static QV::Foundation::CImage firstFrame(const std::uint8_t* data, std::size_t size, std::string* error = nullptr,
                                           std::uint64_t maximumPixelCount = kMaximumFramePixels);
};
