#include "app/media/MovieFrameSteadier.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

void MovieFrameSteadier::reset() {
  m_width = 0;
  m_height = 0;
  m_running.clear();
}

void MovieFrameSteadier::steady(std::uint8_t* pixels, int width, int height, std::size_t bytesPerRow) {
  if (pixels == nullptr || width <= 0 || height <= 0 || bytesPerRow < std::size_t(width) * 4) return;
  const std::size_t w = std::size_t(width), count = w * std::size_t(height);
  if (width != m_width || height != m_height || m_running.size() != count * 3) {
    // A new start: the frame as it is.
    m_width = width;
    m_height = height;
    m_running.resize(count * 3);
    m_change.resize(count);
    m_rowSums.resize(count);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = pixels + std::size_t(y) * bytesPerRow;
      std::uint8_t* running = m_running.data() + std::size_t(y) * w * 3;
      for (std::size_t x = 0; x < w; ++x) std::copy_n(row + x * 4, 3, running + x * 3);
    }
    return;
  }
  // Each pixel's change from the running picture: the sum of its three channels' differences.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + std::size_t(y) * bytesPerRow;
    const std::uint8_t* running = m_running.data() + std::size_t(y) * w * 3;
    std::uint16_t* change = m_change.data() + std::size_t(y) * w;
    for (std::size_t x = 0; x < w; ++x)
      change[x] = std::uint16_t(std::abs(int(row[x * 4]) - int(running[x * 3])) +
                                std::abs(int(row[x * 4 + 1]) - int(running[x * 3 + 1])) +
                                std::abs(int(row[x * 4 + 2]) - int(running[x * 3 + 2])));
  }
  // Summed along each row of the neighbourhood (the frame's edges repeated).
  constexpr int r = kRadius, side = 2 * kRadius + 1;
  for (int y = 0; y < height; ++y) {
    const std::uint16_t* change = m_change.data() + std::size_t(y) * w;
    std::uint32_t* sums = m_rowSums.data() + std::size_t(y) * w;
    std::uint32_t sum = 0;
    for (int i = -r; i <= r; ++i) sum += change[std::clamp(i, 0, width - 1)];
    for (int x = 0; x < width; ++x) {
      sums[x] = sum;
      sum += change[std::min(x + r + 1, width - 1)];
      sum -= change[std::max(x - r, 0)];
    }
  }
  // Then down the columns, a running sum per column: a neighbourhood that moved takes the frame, a still one
  // keeps the running picture.
  constexpr std::uint32_t kMoving = std::uint32_t(kMovingLevels) * 3 * side * side;
  const auto sumsOfRow = [&](int y) { return m_rowSums.data() + std::size_t(std::clamp(y, 0, height - 1)) * w; };
  m_columnSums.assign(w, 0);
  for (int i = -r; i <= r; ++i) {
    const std::uint32_t* sums = sumsOfRow(i);
    for (std::size_t x = 0; x < w; ++x) m_columnSums[x] += sums[x];
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels + std::size_t(y) * bytesPerRow;
    std::uint8_t* running = m_running.data() + std::size_t(y) * w * 3;
    for (std::size_t x = 0; x < w; ++x) {
      if (m_columnSums[x] >= kMoving)
        std::copy_n(row + x * 4, 3, running + x * 3);
      else
        std::copy_n(running + x * 3, 3, row + x * 4);
    }
    const std::uint32_t* entering = sumsOfRow(y + r + 1);
    const std::uint32_t* leaving = sumsOfRow(y - r);
    for (std::size_t x = 0; x < w; ++x) m_columnSums[x] += entering[x] - leaving[x];
  }
}

VideoFramePrefetcher::Source MovieFrameSteadier::steadied(VideoFramePrefetcher::Source source) {
  auto steadier = std::make_shared<MovieFrameSteadier>();
  return [source = std::move(source), steadier](VideoAssetReader::Frame& frame, std::string* error) {
    if (!source(frame, error)) return false;
    if (frame.height > 0 && frame.pixels.size() >= frame.bytesPerRow * std::size_t(frame.height))
      steadier->steady(frame.pixels.data(), frame.width, frame.height, frame.bytesPerRow);
    return true;
  };
}
