#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The sizes a HEIF file declares anywhere, read from its boxes before libheif decodes it.
//
// libheif checks the extent of the primary picture, but the decoder sizes its buffers from other places
// too: the output size of a grid or overlay, the extents of auxiliary pictures (alpha, depth,
// thumbnails) and the sequence parameter sets of the coded streams, in the configuration box and in the
// coded data itself. A small file can claim gigapixels in any of them. This walks the boxes (bounded
// reads only) and refuses any declared picture larger than the cap, so that nothing is allocated for it.
// It also refuses a derived picture (grid, identity, overlay) made of an item that is not a picture,
// which libheif 1.15 does not survive.
namespace heifsizes {

struct Limits {
  std::uint64_t maximumPixelCount = 0;
  std::uint64_t maximumSide = 0;
};

// Empty when every size the file declares fits the limits; otherwise what is too large. A file whose
// boxes cannot be walked is left to libheif, which refuses it with its own error.
std::string checkDeclaredSizes(const std::uint8_t* data, std::size_t size, const Limits& limits);

// The picture size of an HEVC sequence parameter set NAL unit (with its two-byte header, emulation
// prevention bytes still in); false when it is not one or is cut short.
bool spsPictureSize(const std::uint8_t* nal, std::size_t size, std::uint64_t* width, std::uint64_t* height);

}  // namespace heifsizes
