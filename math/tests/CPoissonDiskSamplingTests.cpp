#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "math/CPoissonDiskSampling.h"

namespace QV::Math {
namespace {

using P = CFastPoissonDiskSampling::Point;

// The distance of two samples, across the edges when the domain wraps.
float Distance(const P& a, const P& b, float width, float height, bool wrap) {
  float dx = std::fabs(a.x - b.x);
  float dy = std::fabs(a.y - b.y);
  if (wrap) {
    dx = std::fmin(dx, width - dx);
    dy = std::fmin(dy, height - dy);
  }
  return std::sqrt(dx * dx + dy * dy);
}

TEST(CFastPoissonDiskSampling, GridSizes) {
  struct Case {
    int width, height;
    float radius;
    int cell, columns, rows;
  };
  const Case cases[] = {{100, 50, 10, 8, 13, 7}, {6, 4, 1.2f, 1, 6, 4}, {9, 9, 1.4f, 1, 9, 9}, {20, 10, 3, 3, 7, 4}};
  for (const Case& c : cases) {
    CFastPoissonDiskSampling s;
    s.Compute(c.width, c.height, c.radius, false, true);
    EXPECT_EQ(s.CellSize(), c.cell) << c.radius;
    EXPECT_EQ(s.GridSize().x, c.columns) << c.radius;
    EXPECT_EQ(s.GridSize().y, c.rows) << c.radius;
    EXPECT_EQ(s.DomainSize().x, c.width);
  }
}

// Every sample lies in the domain, in its own cell, and no two lie closer than the radius.
TEST(CFastPoissonDiskSampling, SamplesKeepTheirDistance) {
  struct Case {
    int width, height;
    float radius;
    bool wrap;
  };
  const Case cases[] = {
      {100, 50, 10, true}, {100, 50, 10, false}, {64, 64, 3.5f, true}, {40, 30, 1.0f, false}, {37, 23, 5.3f, true}};
  for (const Case& c : cases) {
    CFastPoissonDiskSampling s;
    s.Compute(c.width, c.height, c.radius, false, c.wrap);
    const std::vector<P> samples = s.Samples();
    ASSERT_GT(samples.size(), 1u);
    for (int row = 0; row < s.GridSize().y; ++row)
      for (int column = 0; column < s.GridSize().x; ++column) {
        const P& p = *s.GridCell(row, column);
        if (CFastPoissonDiskSampling::IsEmpty(p)) continue;
        int r = -1, col = -1;
        s.GridRowColumn(p, r, col);
        EXPECT_EQ(r, row);
        EXPECT_EQ(col, column);
        EXPECT_EQ(s.GridIndex(p), s.GridIndex(row, column));
      }
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const P& a = samples[i];
      EXPECT_TRUE(a.x >= 0 && a.x < c.width && a.y >= 0 && a.y < c.height);
      for (std::size_t j = i + 1; j < samples.size(); ++j)
        EXPECT_GE(Distance(a, samples[j], float(c.width), float(c.height), c.wrap), c.radius * (1 - 1e-5f))
            << c.width << "x" << c.height << " r " << c.radius << " wrap " << c.wrap;
    }
  }
}

// The pattern fills the domain: no disc of radius 2r is left without a sample.
TEST(CFastPoissonDiskSampling, SamplesCoverTheDomain) {
  CFastPoissonDiskSampling s;
  const float r = 4;
  s.Compute(80, 60, r, false, true);
  const std::vector<P> samples = s.Samples();
  for (float y = 0.5f; y < 60; y += 3)
    for (float x = 0.5f; x < 80; x += 3) {
      float nearest = 1e9f;
      for (const P& p : samples) nearest = std::fmin(nearest, Distance(P(x, y), p, 80, 60, true));
      EXPECT_LT(nearest, 2 * r) << x << "," << y;
    }
}

TEST(CFastPoissonDiskSampling, FixedSeedRepeatsAndRecomputeStartsAfresh) {
  CFastPoissonDiskSampling a, b;
  a.Compute(50, 40, 3, false, false);
  b.Compute(50, 40, 3, false, false);
  const std::vector<P> first = a.Samples();
  const std::vector<P> second = b.Samples();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]);
  // A second computation on the same sampler does not keep the first one's samples.
  a.Compute(50, 40, 3, false, false);
  EXPECT_EQ(a.Samples().size(), first.size());
  a.Compute(10, 10, 20, false, false);
  EXPECT_EQ(a.Samples().size(), 1u);
}

TEST(CFastPoissonDiskSampling, BadArgumentsLeaveAnEmptyGrid) {
  const std::pair<int, int> sizes[] = {{0, 10}, {10, 0}, {-5, 3}};
  for (auto [w, h] : sizes) {
    CFastPoissonDiskSampling s;
    s.Compute(w, h, 2, false, true);
    EXPECT_TRUE(s.Samples().empty());
    EXPECT_EQ(s.GridSize().x, 0);
    std::vector<P> out{P(1, 1)};
    s.NearbyPoints(0, 0, out);
    EXPECT_TRUE(out.empty());
  }
  CFastPoissonDiskSampling s;
  s.Compute(10, 10, 0, false, true);
  EXPECT_TRUE(s.Samples().empty());
  s.Compute(10, 10, NAN, false, true);
  EXPECT_TRUE(s.Samples().empty());
}

TEST(CFastPoissonDiskSampling, NearbyPointsWrapAndClip) {
  // An 80 × 80 domain of 10 × 10 cells (radius 10 gives cell size 8); what NearbyPoints reports for the
  // corner cell is checked against the grid itself.
  CFastPoissonDiskSampling s;
  s.Compute(80, 80, 10, false, true);
  const int rows = s.GridSize().y;
  const int columns = s.GridSize().x;
  ASSERT_EQ(rows, 10);
  ASSERT_EQ(columns, 10);
  std::vector<P> out;
  s.NearbyPoints(0, 0, out);
  std::multiset<std::pair<float, float>> expected;
  for (int r : {rows - 1, 0, 1})
    for (int c : {columns - 1, 0, 1}) {
      P p = *s.GridCell(r, c);
      if (CFastPoissonDiskSampling::IsEmpty(p)) continue;
      if (r == rows - 1) p.y -= 80;
      if (c == columns - 1) p.x -= 80;
      expected.insert({p.x, p.y});
    }
  std::multiset<std::pair<float, float>> got;
  for (const P& p : out) got.insert({p.x, p.y});
  EXPECT_EQ(got, expected);

  CFastPoissonDiskSampling clipped;
  clipped.Compute(80, 80, 10, false, false);
  clipped.NearbyPoints(0, 0, out);
  std::multiset<std::pair<float, float>> near;
  for (int r : {0, 1})
    for (int c : {0, 1}) {
      const P& p = *clipped.GridCell(r, c);
      if (!CFastPoissonDiskSampling::IsEmpty(p)) near.insert({p.x, p.y});
    }
  got.clear();
  for (const P& p : out) got.insert({p.x, p.y});
  EXPECT_EQ(got, near);
}

TEST(CFastPoissonDiskSampling, AddPointFillsItsCell) {
  CFastPoissonDiskSampling s;
  s.Compute(24, 24, 10, false, false);  // cell size 8, 3 × 3 cells
  const P p(20.5f, 4.0f);
  s.AddPoint(p);
  EXPECT_EQ(*s.GridCell(0, 2), p);
  int row = -1, column = -1;
  s.GridRowColumn(p, row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(s.GridIndex(p), 2);
  EXPECT_EQ(s.GridIndex(2, 1), 7);
}

}  // namespace
}  // namespace QV::Math
