#pragma once

// Camera RAW pictures (DNG and the cameras' own formats) through LibRaw: the sensor data developed the
// way the camera's settings say (its white balance, its colour matrix, sRGB output) into 8-bit RGBA,
// opaque, with the orientation the file gives; the pixels stay as stored.
//
// The stored and the developed sizes are checked against the cap once the file's header has been read and
// before the sensor data are unpacked; a file whose sensor data are short or damaged is refused (LibRaw's
// reports of bad data are errors here, not warnings).
//
// Use ImageDecoder; this is its camera RAW part. Errors are return values; no logging. Any thread (the
// thread-safe LibRaw).

#include <cstddef>
#include <cstdint>

#include "app/media/ImageDecoder.h"

class RawCodec {
public:
  RawCodec() = delete;

  static DecodedImage decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  static ImageHeader readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
};
