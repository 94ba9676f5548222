#pragma once

// PNG through libpng: reading (every colour type and bit depth, interlaced or not, transparency, the ICC
// profile and the eXIf block) into RGBA8, or Grey8 for grey pictures without transparency; 16-bit
// samples are reduced to 8 bits. Writing RGBA8 as RGBA or Grey8 as grey, with the profile and EXIF.
//
// Reading refuses a file whose image data end early, whose critical chunks are damaged, or whose
// ancillary chunks would take unreasonable memory; the size is checked against the cap before any pixel
// memory is taken.
//
// Writing goes through the program's one PNG writer (QVPngWriter), by runs first and at a fast zlib level
// (2) where strings do better, in bands of rows on several threads: a 4-megapixel painting is written in
// well under a third of a second.
//
// Use ImageDecoder and ImageEncoder; these are their PNG parts. Errors are return values; no logging.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"

class PngCodec {
public:
  PngCodec() = delete;

  static DecodedImage decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  static ImageHeader readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  // profile and exif are embedded when not empty.
  static std::vector<std::uint8_t> encode(const QV::Foundation::CImage& image,
                                          const std::vector<std::uint8_t>& profile,
                                          const std::vector<std::uint8_t>& exif, std::string* error);
};
