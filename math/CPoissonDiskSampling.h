#pragma once

// Poisson-disk sampling of a width × height rectangle by the grid-and-active-list method: a background
// grid holds at most one point per cell, candidates are drawn in the ring [r, 2r) around a randomly chosen
// active point (up to 30 each), and an active point whose candidates all fail is retired. With wrap on,
// the neighbour test looks across the edges, so the pattern tiles seamlessly.
//
// No two samples lie closer than the radius (across the edges too, with wrap on): the neighbour test
// reaches as many cells as the radius spans, not only the 3 × 3 block, because a cell is narrower than the
// radius. The result is the set of occupied grid cells (Samples, or GridCell of every cell); an empty cell
// holds (-1, -1). With the clock seed off, equal arguments give equal samples.

#include <list>
#include <vector>

#include "math/CIVector.h"
#include "math/CVector.h"

namespace QV::Math {

class CFastPoissonDiskSampling {
public:
  using Point = CVector2<float>;

  CFastPoissonDiskSampling() = default;
  virtual ~CFastPoissonDiskSampling() = default;
  CFastPoissonDiskSampling(const CFastPoissonDiskSampling&) = delete;
  CFastPoissonDiskSampling& operator=(const CFastPoissonDiskSampling&) = delete;

  // Fills the grid with samples, replacing those of an earlier call. The random source is the 32-bit
  // Mersenne Twister with its default seed, or the calendar time in seconds when seedFromClock is set. A
  // width or height below 1, or a radius that is not positive and finite, leaves the grid empty.
  void Compute(int width, int height, float radius, bool seedFromClock, bool wrap);

  // Writes the point into its cell and appends it to the active list. No range test.
  void AddPoint(const Point& p);
  // The cell of a point (truncation of its coordinates times the cell scale). No range test.
  void GridRowColumn(const Point& p, int& row, int& column) const;
  int GridIndex(const Point& p) const;
  int GridIndex(int row, int column) const { return row * m_gridSize.x + column; }
  const Point* GridCell(int row, int column) const { return &m_grid[static_cast<std::size_t>(GridIndex(row, column))]; }
  // Clears out and fills it with the points of the 3 × 3 block of cells around (row, column): with wrap on
  // the block wraps around the grid and the points found across an edge are shifted by the domain's width
  // or height; with wrap off it is clipped to the grid.
  void NearbyPoints(int row, int column, std::vector<Point>& out) const { Nearby(row, column, 1, out); }

  // The occupied cells' points, row by row.
  std::vector<Point> Samples() const;
  const CIVector2<int>& DomainSize() const { return m_domainSize; }
  const CIVector2<int>& GridSize() const { return m_gridSize; }
  int CellSize() const { return m_cellSize; }
  bool Wrap() const { return m_wrap; }
  static bool IsEmpty(const Point& cell) { return cell.x == -1.0f; }

private:
  void Nearby(int row, int column, int reach, std::vector<Point>& out) const;

  std::vector<Point> m_grid;
  std::list<Point> m_active;
  double m_cellScale = 1.0;
  CIVector2<int> m_domainSize{0, 0};
  CIVector2<int> m_gridSize{0, 0};
  int m_cellSize = 1;
  bool m_wrap = true;
};

}  // namespace QV::Math
