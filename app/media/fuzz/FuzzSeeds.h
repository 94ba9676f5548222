#pragma once

// What the picture fuzz targets share: their pixel cap, one run of the reader, and the tiny pictures their
// seeds are made of.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"
#include "foundation/CImage.h"
#include "fuzz/FuzzTarget.h"

namespace fuzzseeds {

// Four megapixels: enough for every path of the readers, small enough that a mutated header does not
// make each run allocate hundreds of megabytes.
constexpr std::uint64_t kFuzzPixelCap = 4'000'000;

// One run of the picture reader over the bytes: decoded by their own signature, or as the format named,
// then their header read alone; every failure is a clear error, never a crash.
inline void decodeAndReadHeader(const std::uint8_t* data, std::size_t size,
                                std::optional<ImageFileFormat> format = std::nullopt) {
  ImageDecoder::Options options;
  options.maximumPixelCount = kFuzzPixelCap;
  if (format) {
    ImageDecoder::decodeAs(*format, data, size, options);
  } else {
    ImageDecoder::decode(data, size, options);
  }
  ImageDecoder::readHeader(data, size, options);
}

// A 6 x 4 gradient with some transparency (RGBA8) or a grey ramp (Grey8).
inline QV::Foundation::CImage smallImage(QV::Foundation::CImage::EFormat format) {
  QV::Foundation::CImage image(6, 4, format);
  for (std::uint32_t y = 0; y < image.Height(); ++y) {
    for (std::uint32_t x = 0; x < image.Width(); ++x) {
      std::uint8_t* pixel = image.Pixel(x, y);
      for (unsigned c = 0; c < image.BytesPerPixel(); ++c) pixel[c] = static_cast<std::uint8_t>(40 * x + 30 * y + 70 * c);
      if (image.BytesPerPixel() == 4) pixel[3] = x == 0 ? 128 : 255;
    }
  }
  return image;
}

// A little-endian EXIF block (TIFF header, one directory) holding only the orientation tag.
inline std::vector<std::uint8_t> exifWithOrientation(int orientation) {
  return {'I', 'I', 42, 0, 8, 0, 0, 0,                                       // header, directory at 8
          1, 0,                                                              // one entry
          0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(orientation), 0, 0, 0,  // orientation, SHORT
          0, 0, 0, 0};                                                       // no next directory
}

inline std::vector<std::uint8_t> firstHalf(const std::vector<std::uint8_t>& bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
}

// The seeds of a picture format with a writer: the colour picture plain and tagged (a colour profile, and
// EXIF where the format carries it), the grey picture, and the plain file cut in half, named
// "plain.EXT", "TAGGED.EXT", "grey.EXT" and "truncated.EXT". encode(picture, kind) writes one file.
enum class PictureSeed { Plain, Tagged, Grey };
template <typename Encode>
bool writePictureSeeds(const std::string& folder, const std::string& extension, const std::string& taggedName,
                       Encode encode) {
  const QV::Foundation::CImage image = smallImage(QV::Foundation::CImage::EFormat::RGBA8);
  const QV::Foundation::CImage grey = smallImage(QV::Foundation::CImage::EFormat::Grey8);
  const std::vector<std::uint8_t> plain = encode(image, PictureSeed::Plain);
  return fuzzsupport::writeSeed(folder, "plain." + extension, plain) &&
         fuzzsupport::writeSeed(folder, taggedName + "." + extension, encode(image, PictureSeed::Tagged)) &&
         fuzzsupport::writeSeed(folder, "grey." + extension, encode(grey, PictureSeed::Grey)) &&
         fuzzsupport::writeSeed(folder, "truncated." + extension, firstHalf(plain));
}

}  // namespace fuzzseeds
