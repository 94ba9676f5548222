#pragma once

// Runs one of the constant-time histogram filters (CPerreaultHistogramBilateralFilter or
// CPerreaultHistogramSurfaceBlurFilter) over a whole 8-bit image cut into 2, 4, 6 or 8 rectangular tiles that
// are filtered at the same time, one thread per tile. Every filter object reads its windows from the whole
// image, so the tiled result is byte for byte the result of one pass over the whole image.
//
// The caller's thread count only sets the number of tiles: rounded down to an even number, at most 8. Tiles
// are planned across the shorter side S and along the longer side L as one column of n tiles or two columns
// of n / 2, whichever gives tiles nearer to square (a tie gives two columns); the last tile of a column
// takes the remainder of the length. Images of 4096 pixels or fewer, and a thread count of 1, take one pass
// on the calling thread.
//
// Each tile's filter is built and run on its own thread and writes only its tile of the output; the input is
// shared read-only and must not change during the call, which returns when every tile is written. Nothing is
// locked. A thread count below 1 for an image larger than 4096 pixels, no input or output, or an image
// without area give one log line and leave the output untouched.

#include <vector>

#include "math/CIVector.h"
#include "shaders/filter/CPerreaultHistogram.h"

namespace QV::Shaders {

template <typename T>
class CThreadedPerreaultHistogram {
public:
  CThreadedPerreaultHistogram() = delete;

  // Filters the width x height image (one byte per pixel, rows of width bytes) into output (same layout)
  // with T's window size and sigma.
  static void Process(int threads, const QV::Math::CIVector2<int>& dimensions, int size, double sigma,
                      const unsigned char* input, unsigned char* output);

  // Appends count tiles (x, y, width, height) that cut the column from x to x + width - 1 along its length:
  // count - 1 tiles of length / count rows, then one that takes the rest. A count below 1 appends nothing.
  static void SingleColumnTiles(int count, int x, int width, int length, std::vector<QV::Math::CIVector4<int>>& tiles);

  // The tiles Process filters on separate threads for that thread count and image; empty when it filters in
  // one pass (or not at all).
  static void Tiles(int threads, const QV::Math::CIVector2<int>& dimensions,
                    std::vector<QV::Math::CIVector4<int>>& tiles);
};

extern template class CThreadedPerreaultHistogram<CPerreaultHistogramBilateralFilter>;
extern template class CThreadedPerreaultHistogram<CPerreaultHistogramSurfaceBlurFilter>;

}  // namespace QV::Shaders
