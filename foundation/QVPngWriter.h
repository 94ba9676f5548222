#pragma once

// The program's one PNG writer: pixels in, the bytes of a PNG file out. The picture encoder, the dump
// files and the texture dumps all write through it, each with its own settings: how hard zlib works,
// whether rows are filtered, which colour-space chunks the file carries, and the ICC profile and EXIF
// block to embed.
//
// libpng writes the chunks before the image data. The image data are filtered and deflated here, in bands
// of rows at the same time on several threads (QVParallelRanges): each band is a run of deflate blocks
// that ends on a byte boundary (zlib's sync flush), primed with the 32 KiB of filtered rows before it, so
// the bands joined make one zlib stream that reads as if made in one pass. The bands do not depend on the
// number of threads: the same pixels and settings always give the same bytes. Rows are filtered the way
// libpng chooses (the filter whose bytes, taken as signed, have the smallest sum of magnitudes).
//
// Pixels are rows of 8-bit grey, 8-bit RGBA (alpha not premultiplied), or 16-bit RGBA with big-endian
// samples as the file stores them; an 8-bit RGBA picture can be written without its alpha (as RGB).
// Errors are return values with a reason and no log line; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace QV::Foundation {

class QVPngWriter {
public:
  enum class EPixels {
    Grey8,
    RGBA8,
    // RGBA8 rows written as an RGB file: the fourth byte of every pixel is left out.
    RGBA8WithoutAlpha,
    // Four big-endian 16-bit samples a pixel.
    RGBA16,
  };

  // The colour-space chunks: none (the samples are values, such as heights, that no reader should
  // convert), sRGB (sRGB, gAMA and cHRM), or Display P3 (cHRM with the P3 primaries and the D65 white, and
  // gAMA for a curve close to sRGB's).
  enum class ETag { None, SRGB, DisplayP3 };

  struct sPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EPixels pixels = EPixels::RGBA8;
    // The top row; each next row starts bytesPerRow bytes after the one above.
    const std::uint8_t* firstRow = nullptr;
    std::size_t bytesPerRow = 0;
  };

  struct sSettings {
    // zlib's level 0 (stored blocks) to 9; -1 is zlib's default.
    int compressionLevel = -1;
    // false writes every row unfiltered (filter type none) instead of the adaptive choice.
    bool filterRows = true;
    // true deflates a band of rows by runs of one byte only (zlib's run-length strategy) unless strings at
    // the level deflate its first 16 KiB to less than 97 % of what runs do: on paintings and photographs,
    // whose filtered rows repeat little but runs, faster and smaller than by strings; on drawings on a
    // textured paper, whose strings repeat, as small as by strings.
    bool runLengthsFirst = false;
    ETag tag = ETag::None;
    // With a tag, also a cICP chunk naming the primaries and the sRGB transfer curve (full-range RGB).
    bool codePoints = false;
    // Embedded when not empty (iCCP, eXIf).
    std::span<const std::uint8_t> profile;
    std::span<const std::uint8_t> exif;
  };

  QVPngWriter() = delete;

  // The file's bytes; empty, with the reason in *error, for an empty picture, no pixels, a level
  // outside -1 ... 9, no memory, or a libpng or zlib failure.
  static std::vector<std::uint8_t> Encode(const sPicture& picture, const sSettings& settings,
                                          std::string* error = nullptr);
};

}  // namespace QV::Foundation
