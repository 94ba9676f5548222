#include "shaders/filter/CThreadedPerreaultHistogram.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "foundation/CLog.h"
#include "shaders/core/LibraryNames.h"

namespace QV::Shaders {

using QV::Foundation::CLog;

namespace {

constexpr int kSinglePassPixels = 4096;

bool SinglePass(int threads, const CIVector2<int>& dimensions) {
  return threads == 1 || static_cast<long long>(dimensions.x) * dimensions.y <= kSinglePassPixels;
}

}  // namespace

template <typename T>
void CThreadedPerreaultHistogram<T>::SingleColumnTiles(int count, int x, int width, int length,
                                                       std::vector<CIVector4<int>>& tiles) {
  if (count <= 0) return;
  const int step = length / count;
  for (int k = 0; k < count - 1; ++k) tiles.emplace_back(x, k * step, width, step);
  tiles.emplace_back(x, (count - 1) * step, width, length - (count - 1) * step);
}

template <typename T>
void CThreadedPerreaultHistogram<T>::Tiles(int threads, const CIVector2<int>& dimensions,
                                           std::vector<CIVector4<int>>& tiles) {
  tiles.clear();
  if (SinglePass(threads, dimensions) || threads < 2) return;
  const int n = std::min(threads - threads % 2, 8);
  const int W = dimensions.x;
  const int H = dimensions.y;
  const int S = std::min(W, H);
  const int L = std::max(W, H);

  // Which layout gives tiles nearer to square: a is a tile's length along L over its width across S.
  bool oneColumn = true;
  if (n > 2) {
    const double ratio = static_cast<double>(L) / static_cast<double>(S);
    const double single = ratio / n;      // n tiles of S x L / n
    const double twin = 4.0 * ratio / n;  // n / 2 tiles of S / 2 x 2L / n
    oneColumn = std::abs(1.0 - twin) > std::abs(1.0 - single);
  }
  if (oneColumn) {
    SingleColumnTiles(n, 0, S, L, tiles);
  } else {
    SingleColumnTiles(n / 2, 0, S / 2, L, tiles);
    SingleColumnTiles(n / 2, S / 2, S - S / 2, L, tiles);
  }
  // The frame runs across S and along L; for a landscape image that is the image turned.
  if (W > H)
    for (CIVector4<int>& tile : tiles) tile.Set(tile.y, tile.x, tile.w, tile.z);
}

template <typename T>
void CThreadedPerreaultHistogram<T>::Process(int threads, const CIVector2<int>& dimensions, int size, double sigma,
                                             const unsigned char* input, unsigned char* output) {
  if (input == nullptr || output == nullptr || dimensions.x <= 0 || dimensions.y <= 0) {
    CLog::Format("CThreadedPerreaultHistogram: cannot filter a %d x %d image%s", dimensions.x, dimensions.y,
                 input == nullptr || output == nullptr ? " without input or output" : "");
    return;
  }
  if (SinglePass(threads, dimensions)) {
    T filter(dimensions, CIVector4<int>(0, 0, dimensions.x, dimensions.y), size, sigma, input);
    filter.Process(output);
    return;
  }
  if (threads < 2) {
    CLog::Format("CThreadedPerreaultHistogram: %d threads filter nothing", threads);
    return;
  }

  std::vector<CIVector4<int>> tiles;
  Tiles(threads, dimensions, tiles);
  std::vector<std::thread> workers;
  workers.reserve(tiles.size());
  for (const CIVector4<int>& tile : tiles) {
    const auto filterTile = [dimensions, tile, size, sigma, input, output] {
      T filter(dimensions, tile, size, sigma, input);
      filter.Process(output);
    };
    try {
      workers.emplace_back(filterTile);
    } catch (const std::system_error& error) {
      // No thread to be had: the tile is filtered here instead, with the same bytes.
      CLog::Format("CThreadedPerreaultHistogram: no thread for a tile (%s); filtering it on the caller's thread",
                   error.what());
      filterTile();
    }
  }
  for (std::thread& worker : workers) worker.join();
}

template class CThreadedPerreaultHistogram<CPerreaultHistogramBilateralFilter>;
template class CThreadedPerreaultHistogram<CPerreaultHistogramSurfaceBlurFilter>;

}  // namespace QV::Shaders
