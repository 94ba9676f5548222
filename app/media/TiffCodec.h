#pragma once

// TIFF through libtiff: reading the first page (every photometric interpretation and sample layout that
// libtiff's RGBA interface handles: grey, palette, RGB, CMYK, YCbCr, 8 and 16 bits, strips and tiles),
// its ICC profile and its orientation tag, into RGBA8 with straight alpha. Writing RGBA8 (RGB with
// unassociated alpha) or Grey8, deflate-compressed, with the profile.
//
// Reading refuses a file whose strips or tiles are missing, short or damaged; the size is checked against
// the cap before any pixel memory is taken, and libtiff's own allocations are bounded.
//
// Use ImageDecoder and ImageEncoder; these are their TIFF parts. Errors are return values; no logging.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"

class TiffCodec {
public:
  TiffCodec() = delete;

  static DecodedImage decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  static ImageHeader readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  // profile is embedded when not empty.
  static std::vector<std::uint8_t> encode(const QV::Foundation::CImage& image,
                                          const std::vector<std::uint8_t>& profile, std::string* error);
};
