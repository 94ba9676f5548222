#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/CLog.h"
#include "shaders/filter/QVBoundingBox.h"

namespace QV::Shaders {
namespace QVBoundingBoxTests {

using QV::Foundation::CLogCapture;
using QV::Math::CIVector4;

std::string Text(const CIVector4<int>& box) {
  return std::to_string(box.x) + " " + std::to_string(box.y) + " " + std::to_string(box.z) + " " +
         std::to_string(box.w);
}

// A width x height image of bytesPerPixel bytes per pixel, all `background`, with the listed pixels' byte
// `offset` set to `value`.
std::vector<unsigned char> Image(int width, int height, int bytesPerPixel, int offset, unsigned char background,
                                 const std::vector<std::pair<int, int>>& marked, unsigned char value) {
  std::vector<unsigned char> data(static_cast<std::size_t>(width * height * bytesPerPixel), background);
  for (const auto& [x, y] : marked) data[static_cast<std::size_t>((y * width + x) * bytesPerPixel + offset)] = value;
  return data;
}

struct sBoxCase {
  const char* what;
  int width, height, bytesPerPixel, offset;
  unsigned char background;
  std::vector<std::pair<int, int>> marked;
  unsigned char value;
  int threshold;
  bool above;
  bool found;
  std::string box;
};

TEST(QVBoundingBox, FindsTheInclusiveBoxOfTheMarkedPixels) {
  const sBoxCase cases[] = {
      {"the signature pad's use", 9, 7, 1, 0, 0, {{2, 5}, {6, 1}, {4, 3}}, 200, 0, true, true, "2 6 1 5"},
      {"one pixel", 9, 7, 1, 0, 0, {{3, 4}}, 1, 0, true, true, "3 3 4 4"},
      {"one pixel at the origin", 9, 7, 1, 0, 0, {{0, 0}}, 255, 0, true, true, "0 0 0 0"},
      {"the far corner", 9, 7, 1, 0, 0, {{8, 6}}, 255, 0, true, true, "8 8 6 6"},
      {"no ink", 9, 7, 1, 0, 0, {}, 0, 0, true, false, "0 0 0 0"},
      {"nothing is below zero", 9, 7, 1, 0, 0, {{1, 1}}, 9, 0, false, false, "0 0 0 0"},
      {"equal to the threshold, above", 5, 5, 1, 0, 0, {{1, 2}, {3, 3}}, 40, 40, true, false, "0 0 0 0"},
      {"equal to the threshold, below", 5, 5, 1, 0, 90, {{1, 2}}, 40, 40, false, false, "0 0 0 0"},
      {"below the threshold", 5, 5, 1, 0, 90, {{1, 2}, {4, 0}}, 39, 40, false, true, "1 4 0 2"},
      {"alpha of RGBA", 6, 4, 4, 3, 0, {{1, 3}, {5, 2}}, 128, 0, true, true, "1 5 2 3"},
      {"a full row", 6, 4, 1, 0, 0, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, 1, 0, true, true, "0 5 2 2"},
  };
  for (const sBoxCase& c : cases) {
    std::vector<unsigned char> data =
        Image(c.width, c.height, c.bytesPerPixel, c.offset, c.background, c.marked, c.value);
    // In the RGBA case the other bytes are ink everywhere; only the tested byte counts.
    if (c.bytesPerPixel == 4)
      for (std::size_t i = 0; i < data.size(); ++i)
        if (i % 4 != 3) data[i] = 255;
    CIVector4<int> box(7, 7, 7, 7);
    EXPECT_EQ(BoundingBox(c.width, c.height, c.bytesPerPixel, c.offset, c.threshold, c.above, data.data(), box),
              c.found)
        << c.what;
    EXPECT_EQ(Text(box), c.box) << c.what;
    EXPECT_EQ(Text(BoundingBox(c.width, c.height, c.bytesPerPixel, c.offset, c.threshold, c.above, data.data())), c.box)
        << c.what;
  }
}

TEST(QVBoundingBox, EmptyImagesReadNothing) {
  CLogCapture log;
  CIVector4<int> box(1, 2, 3, 4);
  // The data pointer is not even looked at.
  EXPECT_FALSE(BoundingBox(0, 5, 1, 0, 0, true, nullptr, box));
  EXPECT_EQ(Text(box), "0 0 0 0");
  EXPECT_FALSE(BoundingBox(5, -1, 1, 0, 0, true, nullptr, box));
  EXPECT_EQ(Text(BoundingBox(0, 0, 1, 0, 0, true, nullptr)), "0 0 0 0");
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(QVBoundingBox, UnusableLayoutsAreRefusedWithALogLine) {
  CLogCapture log;
  const std::vector<unsigned char> data(64, 255);
  CIVector4<int> box(1, 2, 3, 4);
  EXPECT_FALSE(BoundingBox(4, 4, 1, 0, 0, true, nullptr, box));
  EXPECT_FALSE(BoundingBox(4, 4, 0, 0, 0, true, data.data(), box));
  EXPECT_FALSE(BoundingBox(4, 4, 4, 4, 0, true, data.data(), box));
  EXPECT_FALSE(BoundingBox(4, 4, 4, -1, 0, true, data.data(), box));
  EXPECT_EQ(Text(box), "0 0 0 0");
  EXPECT_EQ(log.Count("BoundingBox"), 4);
}

}  // namespace QVBoundingBoxTests
}  // namespace QV::Shaders
