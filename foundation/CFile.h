#pragma once

// Dump files for inspecting intermediate results while developing the renderers: raw pixel buffers and
// images written as PNG files, read back, and compared pixel by pixel.
//
// Buffers are tightly packed rows, width × height pixels: RGBA bytes (red, green, blue, alpha, or blue,
// green, red, alpha with the bgra flag), RGBA half floats (IEEE binary16 bits) in the same order, R bytes or
// R half floats. The caller's buffer is never changed. A half float becomes a byte as floor(v × 255 + 0.5)
// clamped to 0…255, and a 16-bit sample as floor(v × 65535 + 0.5) clamped to 0…65535 (NaN as 0).
// alpha255 makes every alpha opaque. displayP3 tags the file with the Display P3 primaries, otherwise it is
// tagged sRGB; grey files carry no colour tag.
//
// Where the files go: a path without a folder (a plain file name) goes into the user's private temporary
// folder (QVFileUtility::temporaryDirectory); a path with a folder is taken as the caller names it. A file
// is never written over an existing file that is not one of the dump files this program wrote (nor over
// anything that is not a plain file): that is refused with a log line. Files are written to a new
// temporary file beside the target and then moved into place, so a reader never sees half a file.
// Adding a dump to the user's pictures is left to the application (QVFile), which has the photo library.
//
// Every operation returns whether it succeeded; bad arguments (a side below 1 or above
// CImage::kMaximumSide, no buffer, an empty path) are refused with a log line. Any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CImage.h"

namespace QV::Foundation {

class CFile {
public:
  // A PNG read back: rows top first, channels samples per pixel (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA),
  // 8 or 16 bits per sample, 16-bit samples big-endian as the file stores them.
  struct sPNG {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;
    int bitDepth = 0;
    std::vector<std::uint8_t> bytes;
    // Sample c of pixel (x, y).
    unsigned Sample(std::uint32_t x, std::uint32_t y, int c) const;
  };

  // The path a dump goes to: a plain file name inside the private temporary folder, any other path as it
  // is. Empty, with a log line, for an empty path or when the folder cannot be had.
  static std::string DumpPath(std::string_view path);

  // 8-bit RGBA PNG.
  static bool SaveRGBAToFile(const std::string& path, int width, int height, bool alpha255, bool bgra, bool displayP3,
                             const std::uint8_t* rgba);
  // Half floats converted to bytes, then as SaveRGBAToFile.
  static bool SaveRGBAAsUCharToFile(const std::string& path, int width, int height, bool alpha255, bool bgra,
                                    bool displayP3, const std::uint16_t* rgbaHalves);
  // 16-bit RGBA PNG of the half floats (alpha255: alpha 1.0).
  static bool SaveRGBAToFile(const std::string& path, int width, int height, bool alpha255, bool bgra, bool displayP3,
                             const std::uint16_t* rgbaHalves);
  // 8-bit grey PNG.
  static bool SaveRToFile(const std::string& path, int width, int height, bool displayP3, const std::uint8_t* r);
  static bool SaveRAsUCharToFile(const std::string& path, int width, int height, bool displayP3,
                                 const std::uint16_t* rHalves);
  // Each byte r as the opaque grey pixel (r, r, r, 255) of an 8-bit RGBA PNG.
  static bool SaveRAsRRR255ToFile(const std::string& path, int width, int height, bool displayP3,
                                  const std::uint8_t* r);
  // The first byte of each RGBA pixel as an 8-bit grey PNG.
  static bool SaveRGBAAsRToFile(const std::string& path, int width, int height, bool displayP3,
                                const std::uint8_t* rgba);
  // An image of the libraries (RGBA8 or Grey8, rows as stored); an empty image writes nothing.
  static bool SaveImageToFile(const std::string& path, const CImage& image);

  // The PNG file's bytes, as the file forms above would write them (for callers that store them
  // elsewhere, such as the photo album); empty, with a log line, for bad arguments.
  static std::vector<std::uint8_t> EncodeRGBA(int width, int height, bool alpha255, bool bgra, bool displayP3,
                                              const std::uint8_t* rgba);
  static std::vector<std::uint8_t> EncodeImage(const CImage& image);

  // Reads a PNG file (palette and low-bit grey expanded to 8 bits, transparency to alpha).
  static bool ReadPNG(const std::string& path, sPNG& out);
  // The number of pixels that differ in any byte between two PNG files of the same size (comparing as many
  // bytes per pixel as the narrower of the two has); -1, with a log line, when either cannot be read or
  // their sizes differ.
  static int Compare(const std::string& path1, const std::string& path2);

  static std::uint8_t HalfToByte(std::uint16_t half);
  static std::uint16_t HalfToUShort(std::uint16_t half);
};

}  // namespace QV::Foundation
