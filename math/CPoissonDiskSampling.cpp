#include "math/CPoissonDiskSampling.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <random>

#include "math/CConstants.h"

namespace QV::Math {

namespace {

constexpr int kCandidates = 30;

// A uniform real in [lo, hi) from the next 32 bits; the rare draw that rounds up to hi is kept below it.
float UniformReal(std::mt19937& random, float lo, float hi) {
  const float u = static_cast<float>(random()) * 2.3283064365386963e-10f;  // 2^-32
  float v = u * (hi - lo) + lo;
  if (!(v < hi)) v = std::nextafter(hi, lo);
  return v;
}

}  // namespace

void CFastPoissonDiskSampling::Compute(int width, int height, float radius, bool seedFromClock, bool wrap) {
  m_grid.clear();
  m_active.clear();
  m_domainSize = CIVector2<int>(width, height);
  m_wrap = wrap;
  if (width < 1 || height < 1 || !(radius > 0.0f) || !std::isfinite(radius)) {
    m_gridSize = CIVector2<int>(0, 0);
    return;
  }
  m_cellSize = static_cast<int>(std::max(1.0f, std::ceil(radius / 1.4142135f)));
  m_cellScale = static_cast<double>(1.0f / static_cast<float>(m_cellSize));
  m_gridSize = CIVector2<int>(static_cast<int>(std::ceil(width * m_cellScale)),
                              static_cast<int>(std::ceil(height * m_cellScale)));
  m_grid.assign(static_cast<std::size_t>(m_gridSize.x) * static_cast<std::size_t>(m_gridSize.y), Point(-1.0f, -1.0f));

  std::mt19937 random;
  if (seedFromClock) random.seed(static_cast<std::uint32_t>(std::time(nullptr)));

  // Cells as far as the radius reaches: a cell is at least r/√2 wide, so two cells each way at most.
  const int reach = std::max(1, static_cast<int>(std::ceil(radius / static_cast<float>(m_cellSize))));
  const float twoPi = static_cast<float>(CConstants::TwoPI);
  const float rr = radius * radius;

  const float x0 = UniformReal(random, 0.0f, static_cast<float>(width));
  const float y0 = UniformReal(random, 0.0f, static_cast<float>(height));
  AddPoint(Point(x0, y0));

  std::vector<Point> neighbours;
  while (!m_active.empty()) {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(m_active.size()) - 1);
    auto active = std::next(m_active.begin(), pick(random));
    const Point p = *active;
    bool added = false;
    for (int i = 0; i < kCandidates && !added; ++i) {
      const float d = UniformReal(random, radius, 2.0f * radius);
      const float theta = UniformReal(random, 0.0f, twoPi);
      const Point c(std::cos(theta) * d + p.x, std::sin(theta) * d + p.y);
      if (!(c.x >= 0.0f && c.x < static_cast<float>(width) && c.y >= 0.0f && c.y < static_cast<float>(height)))
        continue;
      int row, column;
      GridRowColumn(c, row, column);
      if (!IsEmpty(*GridCell(row, column))) continue;
      Nearby(row, column, reach, neighbours);
      bool tooClose = false;
      for (const Point& n : neighbours) {
        if ((c - n).MagnitudeSquared() < rr) {
          tooClose = true;
          break;
        }
      }
      if (tooClose) continue;
      AddPoint(c);
      added = true;
    }
    if (!added) m_active.erase(active);
  }
}

void CFastPoissonDiskSampling::AddPoint(const Point& p) {
  m_grid[static_cast<std::size_t>(GridIndex(p))] = p;
  m_active.push_back(p);
}

void CFastPoissonDiskSampling::GridRowColumn(const Point& p, int& row, int& column) const {
  row = static_cast<int>(static_cast<double>(p.y) * m_cellScale);
  column = static_cast<int>(static_cast<double>(p.x) * m_cellScale);
}

int CFastPoissonDiskSampling::GridIndex(const Point& p) const {
  return static_cast<int>(static_cast<double>(p.x) * m_cellScale) +
         static_cast<int>(static_cast<double>(p.y) * m_cellScale) * m_gridSize.x;
}

void CFastPoissonDiskSampling::Nearby(int row, int column, int reach, std::vector<Point>& out) const {
  out.clear();
  const int rows = m_gridSize.y;
  const int columns = m_gridSize.x;
  if (rows < 1 || columns < 1) return;
  if (m_wrap) {
    for (int r = row - reach; r <= row + reach; ++r) {
      // Floor division: how many domains the row lies beyond, and the row it wraps to.
      const int rowTurns = r >= 0 ? r / rows : -((-r + rows - 1) / rows);
      const int wrappedRow = r - rowTurns * rows;
      for (int c = column - reach; c <= column + reach; ++c) {
        const int columnTurns = c >= 0 ? c / columns : -((-c + columns - 1) / columns);
        const int wrappedColumn = c - columnTurns * columns;
        Point p = *GridCell(wrappedRow, wrappedColumn);
        if (IsEmpty(p)) continue;
        p.x += static_cast<float>(columnTurns * m_domainSize.x);
        p.y += static_cast<float>(rowTurns * m_domainSize.y);
        out.push_back(p);
      }
    }
  } else {
    const int r0 = std::max(row - reach, 0);
    const int r1 = std::min(row + reach, rows - 1);
    const int c0 = std::max(column - reach, 0);
    const int c1 = std::min(column + reach, columns - 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const Point& p = *GridCell(r, c);
        if (!IsEmpty(p)) out.push_back(p);
      }
  }
}

std::vector<CFastPoissonDiskSampling::Point> CFastPoissonDiskSampling::Samples() const {
  std::vector<Point> samples;
  for (const Point& p : m_grid)
    if (!IsEmpty(p)) samples.push_back(p);
  return samples;
}

}  // namespace QV::Math
