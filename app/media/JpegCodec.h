#pragma once

// JPEG through libjpeg-turbo: reading (baseline and progressive; grey, YCbCr, CMYK and YCCK; the ICC
// profile and the EXIF block) and writing (grey or RGB, 4:2:0 below quality 90, else 4:4:4).
//
// Reading refuses what is not a whole picture: a file that ends before the picture does, or whose data
// stop early, is refused as truncated rather than painted grey; a progressive file with an absurd number
// of scans is refused as corrupt. The size is checked against the cap before any pixel memory is taken,
// and libjpeg's own working memory is bounded by it.
//
// Use ImageDecoder and ImageEncoder; these are their JPEG parts. Errors are return values; no logging.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"

class JpegCodec {
public:
  JpegCodec() = delete;

  static DecodedImage decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  static ImageHeader readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  // quality 1 to 100; profile and exif are embedded when not empty.
  static std::vector<std::uint8_t> encode(const QV::Foundation::CImage& image, int quality,
                                          const std::vector<std::uint8_t>& profile,
                                          const std::vector<std::uint8_t>& exif, std::string* error);
};
