#pragma once

// Writing pictures: the libraries' image (RGBA8 with straight alpha, or grey) as JPEG, PNG or TIFF bytes,
// or as HEIC where libheif has an HEVC encoder (HeifCodec::canEncode; otherwise the error says HEIC cannot
// be written), and as files written whole or not at all.
//
// Every file carries the ICC profile of the image's colour space (sRGB for an unlabelled image), or the
// profile given in Options; an EXIF block given in Options is embedded as it is. A file is written to a
// temporary file beside the target and renamed over it only once complete, so a failed write leaves the
// previous file (or none) in place, never a half-written one; writeFile answers the path only for a
// completed file.
//
// Errors are return values plus a single log line. Any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"
#include "foundation/CImage.h"

class ImageEncoder {
public:
  ImageEncoder() = delete;

  struct Options {
    // JPEG and HEIC quality, 1 to 100 (values outside are clamped).
    int quality = 90;
    // False writes no profile at all.
    bool embedColorProfile = true;
    // The profile to embed instead of the one of the image's colour space.
    std::vector<std::uint8_t> iccProfile;
    // An EXIF block from its TIFF header on, embedded as it is (JPEG APP1, PNG eXIf, the HEIC Exif item);
    // TIFF files do not carry it.
    std::vector<std::uint8_t> exif;
    // An XMP packet, embedded as it is in HEIC files (the HEIC XMP item); the other formats do not carry it
    // (their metadata is written into the encoded data afterwards).
    std::vector<std::uint8_t> xmp;
  };

  // The file's bytes; empty, with the reason in error, when the image cannot be written in the format
  // (an empty image, a format without a writer).
  static std::vector<std::uint8_t> encode(const QV::Foundation::CImage& image, ImageFileFormat format,
                                          const Options& options, std::string* error = nullptr);

  // Writes the image to path in the format (Unknown: the one that the extension names). Answers path
  // when the file is complete, and empty (with the reason in error) when nothing was written.
  static std::string writeFile(const QV::Foundation::CImage& image, const std::string& path,
                               ImageFileFormat format, const Options& options, std::string* error = nullptr);

  // Writes bytes to path whole (QVFileUtility::writeFileAtomically: a partial file beside it, flushed and
  // renamed over the target; a file written over keeps its mode and, where allowed, its group, a new one
  // gets 0666 less the umask); false (with the reason in error) when the target was not replaced.
  static bool writeBytesAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                   std::string* error = nullptr);
};
