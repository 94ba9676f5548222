#pragma once

// HEIF (HEIC) through libheif: reading the primary picture of a file into RGBA8 with straight alpha, its
// colour description and its EXIF block; writing RGBA8 or Grey8 pictures as HEVC-coded HEIC when the
// library was built with an HEVC encoder (canEncode says so at run time).
//
// Reading takes the primary picture's size from its header (the image spatial extent) and checks it
// against the cap before anything is decoded; files whose boxes are damaged or whose coded data end early
// are refused.
//
// Orientation: HEIF files carry their rotation and mirroring in the container (the irot and imir
// properties), which libheif applies while decoding. HEIF pictures are therefore handed out upright, with
// the orientation Up; the EXIF orientation tag of a HEIF file is informative and not applied again. (The
// JPEG, PNG, TIFF and camera RAW readers keep the pixels as stored and give the orientation instead.)
//
// Colour: an embedded ICC profile is handed on as it is. A colour description by code points (nclx) is
// handed on as the profile of the space it names: Display P3 primaries as Display P3 (linear transfer:
// Linear Display P3), BT.709 primaries with linear transfer as Linear sRGB, everything else as sRGB (no
// profile).
//
// Use ImageDecoder and ImageEncoder; these are their HEIF parts. Errors are return values; no logging.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/media/ImageDecoder.h"

class HeifCodec {
public:
  HeifCodec() = delete;

  static DecodedImage decode(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);
  static ImageHeader readHeader(const std::uint8_t* data, std::size_t size, const ImageDecoder::Options& options);

  // The primary picture's EXIF block (from its TIFF header on) and XMP packet, read without decoding the
  // picture; both empty for a file that cannot be opened or is refused by the size checks.
  struct MetadataBlocks {
    std::vector<std::uint8_t> exif;
    std::vector<std::uint8_t> xmp;
  };
  static MetadataBlocks readMetadataBlocks(const std::uint8_t* data, std::size_t size);

  // Whether HEIC files can be written: libheif has an HEVC encoder.
  static bool canEncode();
  // quality 1 to 100 (clamped); profile, exif (from its TIFF header on) and xmp (a packet) are embedded
  // when not empty. Empty, with the reason, when there is no encoder or the picture cannot be coded.
  static std::vector<std::uint8_t> encode(const QV::Foundation::CImage& image, int quality,
                                          const std::vector<std::uint8_t>& profile,
                                          const std::vector<std::uint8_t>& exif, const std::vector<std::uint8_t>& xmp,
                                          std::string* error);
};
